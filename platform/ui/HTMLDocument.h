#pragma once
// The HTML texts of the program's controls (labels, panels, the status bar, hint
// windows) rendered by Qt's rich-text engine.
//
// A text that begins with "<html>" (case ignored) is HTML; any other text is plain.
// The texts are written for the original controls, so they are rewritten first
// (NormalizeHtml): colour names such as "clBlue" and "$BBGGRR" numbers become "#rrggbb",
// <font name=...> becomes <font face=...>, and a font size is a point size, not one of
// HTML's seven steps. Pictures are named ("Image0".."Image3") and come from the
// control's image-needed callback; a name it does not know shows no picture, and no
// file is ever read for an image.

#include <QPainter>
#include <QPixmap>
#include <QString>
#include <QTextDocument>
#include <functional>

// Gives the picture for a name, or a null pixmap to leave it unset.
using THTMLImageNeeded = std::function<QPixmap(const QString& name)>;

bool IsHtmlText(const QString& text);
QString NormalizeHtml(const QString& html);

class THTMLDocument : public QTextDocument {
public:
  explicit THTMLDocument(QObject* parent = nullptr);

  void SetImageNeeded(THTMLImageNeeded handler);
  // The colour links are drawn in; an invalid colour gives the palette's link colour.
  void SetLinkColor(const QColor& Color);
  // HTML (normalised) or plain text, by IsHtmlText.
  void SetText(const QString& text);
  const QString& Text() const { return FText; }
  // Draws the document with its top-left corner at origin; text without a colour of its
  // own takes textColor.
  void Paint(QPainter& painter, const QPointF& origin, const QColor& textColor) const;

protected:
  QVariant loadResource(int type, const QUrl& name) override;

private:
  THTMLImageNeeded FImageNeeded;
  QString FText;
};

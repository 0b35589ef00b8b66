#pragma once
// A label whose caption is an HTML text (see HTMLDocument.h) with named pictures from
// its image-needed callback; a caption without "<html>" shows as plain text. With
// AutoSize (the default) the label takes the size its caption needs on one line.

#include <QWidget>

#include "platform/ui/HTMLDocument.h"

class TElHTMLLabel : public QWidget {
  Q_OBJECT
public:
  explicit TElHTMLLabel(QWidget* parent = nullptr);

  QString Caption() const { return FDocument.Text(); }
  void SetCaption(const QString& caption);
  void SetImageNeeded(THTMLImageNeeded handler);
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool autoSize);
  // With ShrinkToFit (and AutoSize off) a caption larger than the label is drawn smaller,
  // on one line, so that all of it shows.
  void SetShrinkToFit(bool on);
  // The factor the caption is drawn at (1: full size).
  qreal Scale() const;

  QSize sizeHint() const override;
  // The caption as laid out, and where it is drawn: from the label's top-left corner, or
  // centred on the label's height when it is taller, so that its text keeps inside.
  const THTMLDocument& Document() const { return FDocument; }
  QPointF CaptionOrigin() const;

protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void Relayout();

  THTMLDocument FDocument;
  bool FAutoSize = true;
  bool FShrinkToFit = false;
};

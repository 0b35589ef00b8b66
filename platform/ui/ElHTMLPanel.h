#pragma once
// A panel whose caption is an HTML text (see HTMLDocument.h) laid out over the panel's
// width and centred vertically; named pictures come from its image-needed callback, and a
// click on a link of the caption goes to its link-click callback with the link's target.
// It may paint a vertical gradient under its caption.

#include <QColor>
#include <QPointF>
#include <functional>

#include "platform/ui/ElPanel.h"
#include "platform/ui/HTMLDocument.h"

class TElHTMLPanel : public TElPanel {
  Q_OBJECT
public:
  explicit TElHTMLPanel(QWidget* parent = nullptr);

  void SetCaption(const QString& caption) override;
  void SetImageNeeded(THTMLImageNeeded handler);
  void SetLinkClick(std::function<void(const QString& Href)> handler);
  // The colour of the caption's links (the palette's link colour until set).
  void SetLinkColor(const QColor& Color);
  // From the top colour to the bottom one in Steps bands of equal height; 0 Steps: none.
  void SetGradient(const QColor& Top, const QColor& Bottom, int Steps);
  // With ShrinkToFit a caption taller than the panel is drawn smaller, so that all of it
  // shows (it is laid out wider by the same factor, so it keeps the panel's width).
  void SetShrinkToFit(bool On);
  // The factor the caption is drawn at (1: full size).
  qreal Scale() const { return FScale; }
  // The caption as laid out (at full size; Scale gives the factor it is drawn at).
  const THTMLDocument& Document() const { return FDocument; }
  // Where the caption was drawn last, in the panel's coordinates.
  QRectF ContentRect() const;
  // The link target at a point of the panel, or an empty text.
  QString LinkAt(const QPoint& pos);

protected:
  void DrawCaption(QPainter& painter, const QRect& area) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  void Layout(const QRect& area);

  THTMLDocument FDocument;
  std::function<void(const QString&)> FLinkClick;
  QPointF FOrigin;
  qreal FScale = 1;
  bool FShrinkToFit = false;
  QColor FGradientTop;
  QColor FGradientBottom;
  int FGradientSteps = 0;
};

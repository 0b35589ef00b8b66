/*
 * Draws an HTML caption over a TElPanel. DrawCaption paints the gradient bands, then Layout fixes
 * the text width, the shrink factor and the centred origin, and the document is painted through
 * that translation and scale. LinkAt repeats the layout over contentsRect, so mouse points map
 * into the same document coordinates for the cursor and link clicks.
 */
#include "platform/ui/ElHTMLPanel.h"

#include <QAbstractTextDocumentLayout>
#include <QMouseEvent>

TElHTMLPanel::TElHTMLPanel(QWidget* parent) : TElPanel(parent) {}

void TElHTMLPanel::SetCaption(const QString& caption) {
  FDocument.SetText(caption);
  // The base keeps the caption too, so Caption() and the empty-caption checks see it, and it
  // schedules the repaint.
  TElPanel::SetCaption(caption);
}

void TElHTMLPanel::SetImageNeeded(THTMLImageNeeded handler) {
  FDocument.SetImageNeeded(std::move(handler));
  update();
}

void TElHTMLPanel::SetLinkClick(std::function<void(const QString& Href)> handler) {
  FLinkClick = std::move(handler);
  // Mouse tracking is on only with a handler, so moves without a button still reach mouseMoveEvent
  // for the cursor change.
  setMouseTracking(static_cast<bool>(FLinkClick));
}

QRectF TElHTMLPanel::ContentRect() const {
  return QRectF(FOrigin, FDocument.size() * FScale);
}

void TElHTMLPanel::SetLinkColor(const QColor& Color) {
  FDocument.SetLinkColor(Color);
  update();
}

void TElHTMLPanel::SetGradient(const QColor& Top, const QColor& Bottom, int Steps) {
  FGradientTop = Top;
  FGradientBottom = Bottom;
  FGradientSteps = std::max(Steps, 0);
  update();
}

void TElHTMLPanel::SetShrinkToFit(bool On) {
  FShrinkToFit = On;
  update();
}

void TElHTMLPanel::Layout(const QRect& area) {
  FDocument.setDefaultFont(font());
  FDocument.setTextWidth(area.width());
  FScale = 1;
  const qreal height = FDocument.size().height();
  // E.g. a 200x50 area and a text 100 pixels high: the factor is 0.5 and the text is laid out 400
  // wide, so when drawn it is again 200 wide and at most 50 high.
  if (FShrinkToFit && height > area.height() && area.height() > 0) {
    // Laid out wider, the text wraps less, so at this factor it fits both ways.
    FScale = area.height() / height;
    FDocument.setTextWidth(area.width() / FScale);
  }
  // Centred vertically but never above the area's top, so a text that still overflows starts at
  // the top and is clipped below.
  FOrigin = QPointF(area.left(),
                    area.top() + std::max<qreal>(0, (area.height() - FDocument.size().height() * FScale) / 2));
}

void TElHTMLPanel::DrawCaption(QPainter& painter, const QRect& area) {
  const QRect r = rect();
  for (int i = 0; i < FGradientSteps; ++i) {
    const int top = r.top() + r.height() * i / FGradientSteps;
    const int bottom = r.top() + r.height() * (i + 1) / FGradientSteps;
    // i runs 0..last, so band 0 is Top and the last band is Bottom; 3 steps over 90 pixels give
    // 30-pixel bands at mixes 0, 1/2 and 1, and one step gives Top alone.
    const int last = std::max(FGradientSteps - 1, 1);
    const auto mix = [i, last](int a, int b) { return a + (b - a) * i / last; };
    painter.fillRect(QRect(r.left(), top, r.width(), bottom - top),
                     QColor(mix(FGradientTop.red(), FGradientBottom.red()),
                            mix(FGradientTop.green(), FGradientBottom.green()),
                            mix(FGradientTop.blue(), FGradientBottom.blue())));
  }
  if (Caption().isEmpty())
    return;
  Layout(area);
  painter.save();
  painter.setClipRect(area);
  painter.translate(FOrigin);
  painter.scale(FScale, FScale);
  FDocument.Paint(painter, QPointF(0, 0), palette().color(QPalette::WindowText));
  painter.restore();
}

QString TElHTMLPanel::LinkAt(const QPoint& pos) {
  if (Caption().isEmpty())
    return {};
  Layout(contentsRect());
  // Undoes the translation and the scale to get the point in the document's own coordinates.
  return FDocument.documentLayout()->anchorAt((QPointF(pos) - FOrigin) / FScale);
}

void TElHTMLPanel::mouseMoveEvent(QMouseEvent* event) {
  if (FLinkClick)
    setCursor(LinkAt(event->position().toPoint()).isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
  TElPanel::mouseMoveEvent(event);
}

void TElHTMLPanel::mouseReleaseEvent(QMouseEvent* event) {
  if (FLinkClick && event->button() == Qt::LeftButton) {
    const QString href = LinkAt(event->position().toPoint());
    if (!href.isEmpty()) {
      FLinkClick(href);
      // A link click takes the release, so the base handler does not see it.
      return;
    }
  }
  TElPanel::mouseReleaseEvent(event);
}

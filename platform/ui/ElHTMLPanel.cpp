#include "platform/ui/ElHTMLPanel.h"

TElHTMLPanel::TElHTMLPanel(QWidget* parent) : TElPanel(parent) {}

void TElHTMLPanel::SetCaption(const QString& caption) {
  FDocument.SetText(caption);
  TElPanel::SetCaption(caption);
}

void TElHTMLPanel::SetImageNeeded(THTMLImageNeeded handler) {
  FDocument.SetImageNeeded(std::move(handler));
  update();
}

void TElHTMLPanel::DrawCaption(QPainter& painter, const QRect& area) {
  if (Caption().isEmpty())
    return;
  FDocument.setDefaultFont(font());
  FDocument.setTextWidth(area.width());
  const qreal top = area.top() + std::max<qreal>(0, (area.height() - FDocument.size().height()) / 2);
  painter.save();
  painter.setClipRect(area);
  FDocument.Paint(painter, QPointF(area.left(), top), palette().color(QPalette::WindowText));
  painter.restore();
}

/*
 * Paints a raised panel frame and then its caption, word-wrapped with the set alignment, inside
 * the contents rectangle; subclasses replace DrawCaption to paint their own caption.
 */
#include "platform/ui/ElPanel.h"

#include <QPainter>

TElPanel::TElPanel(QWidget* parent) : QFrame(parent) {
  setFrameStyle(QFrame::Panel | QFrame::Raised);
}

void TElPanel::SetCaption(const QString& caption) {
  FCaption = caption;
  update();
}

void TElPanel::SetAlignment(Qt::Alignment alignment) {
  FAlignment = alignment;
  update();
}

void TElPanel::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  QPainter painter(this);
  DrawCaption(painter, contentsRect());
}

void TElPanel::DrawCaption(QPainter& painter, const QRect& area) {
  // An empty caption draws nothing.
  if (FCaption.isEmpty())
    return;
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawText(area, static_cast<int>(FAlignment) | Qt::TextWordWrap, FCaption);
}

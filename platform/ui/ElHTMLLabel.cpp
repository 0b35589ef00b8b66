#include "platform/ui/ElHTMLLabel.h"

#include <QEvent>
#include <QPainter>
#include <cmath>

TElHTMLLabel::TElHTMLLabel(QWidget* parent) : QWidget(parent) {
  FDocument.setDocumentMargin(0);
  Relayout();
}

void TElHTMLLabel::SetCaption(const QString& caption) {
  FDocument.SetText(caption);
  Relayout();
}

void TElHTMLLabel::SetImageNeeded(THTMLImageNeeded handler) {
  FDocument.SetImageNeeded(std::move(handler));
  Relayout();
}

void TElHTMLLabel::SetAutoSize(bool autoSize) {
  FAutoSize = autoSize;
  Relayout();
}

QSize TElHTMLLabel::sizeHint() const {
  const QSizeF size = FDocument.size();
  return QSize(static_cast<int>(std::ceil(size.width())), static_cast<int>(std::ceil(size.height())));
}

void TElHTMLLabel::Relayout() {
  FDocument.setDefaultFont(font());
  if (FAutoSize) {
    FDocument.setTextWidth(-1);
    FDocument.setTextWidth(FDocument.idealWidth());
    resize(sizeHint());
  } else {
    FDocument.setTextWidth(width());
  }
  updateGeometry();
  update();
}

void TElHTMLLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  FDocument.Paint(painter, QPointF(0, 0), palette().color(QPalette::WindowText));
}

void TElHTMLLabel::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::FontChange)
    Relayout();
}

void TElHTMLLabel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (!FAutoSize)
    FDocument.setTextWidth(width());
}

/*
 * Lays out and paints an HTML caption on a label in one of three modes. AutoSize lays it out at
 * its one-line ideal width and resizes the label to fit. ShrinkToFit uses that width too and
 * scales the caption down when drawn. Otherwise the caption wraps to the label's width. Every
 * setter and each font change go through Relayout, and a resize rewraps only in the plain mode.
 */
#include "platform/ui/ElHTMLLabel.h"

#include <QEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

TElHTMLLabel::TElHTMLLabel(QWidget* parent) : QWidget(parent) {
  // No document margin, so the caption starts at the label's corner and sizeHint is the text's own
  // size.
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

void TElHTMLLabel::SetShrinkToFit(bool on) {
  FShrinkToFit = on;
  Relayout();
}

qreal TElHTMLLabel::Scale() const {
  if (!FShrinkToFit || FAutoSize)
    return 1;
  const QSizeF size = FDocument.size();
  qreal scale = 1;
  // E.g. a 200x20 caption in a 100x40 label: the width gives 0.5 and the height keeps 1, so the
  // smaller factor, 0.5, keeps both ways inside.
  if (size.width() > width() && size.width() > 0)
    scale = std::min(scale, width() / size.width());
  if (size.height() > height() && size.height() > 0)
    scale = std::min(scale, height() / size.height());
  return scale;
}

QSize TElHTMLLabel::sizeHint() const {
  const QSizeF size = FDocument.size();
  return QSize(static_cast<int>(std::ceil(size.width())), static_cast<int>(std::ceil(size.height())));
}

void TElHTMLLabel::Relayout() {
  FDocument.setDefaultFont(font());
  if (FAutoSize) {
    // Width -1 removes wrapping, so idealWidth is the one-line width, which then fixes the layout.
    FDocument.setTextWidth(-1);
    FDocument.setTextWidth(FDocument.idealWidth());
    resize(sizeHint());
  } else if (FShrinkToFit) {
    FDocument.setTextWidth(-1);
    FDocument.setTextWidth(FDocument.idealWidth());
  } else {
    FDocument.setTextWidth(width());
  }
  updateGeometry();
  update();
}

QPointF TElHTMLLabel::CaptionOrigin() const {
  return QPointF(0, std::min<qreal>(0, (height() - FDocument.size().height() * Scale()) / 2));
}

void TElHTMLLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.translate(CaptionOrigin());
  painter.scale(Scale(), Scale());
  FDocument.Paint(painter, QPointF(0, 0), palette().color(QPalette::WindowText));
}

void TElHTMLLabel::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::FontChange)
    Relayout();
}

void TElHTMLLabel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (!FAutoSize && !FShrinkToFit)
    FDocument.setTextWidth(width());
}

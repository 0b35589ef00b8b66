#include "platform/ui/ElHTMLHint.h"

#include <QPainter>
#include <cmath>

#include "platform/ui/VclColors.h"

namespace {

constexpr int kMargin = 2;  // between the border and the text

}  // namespace

TElHTMLHintWindow::TElHTMLHintWindow(QWidget* owner)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput),
      FColor(VclColorToQColor(QStringLiteral("clInfoBk"))) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
}

void TElHTMLHintWindow::SetImageNeeded(THTMLImageNeeded handler) {
  FDocument.SetImageNeeded(std::move(handler));
  update();
}

void TElHTMLHintWindow::SetColor(const QColor& color) {
  FColor = color;
  update();
}

void TElHTMLHintWindow::LayOut(const QString& hint, int maxWidth) {
  FDocument.setDefaultFont(font());
  if (hint != FDocument.Text())
    FDocument.SetText(hint);
  FDocument.setTextWidth(-1);
  const qreal ideal = FDocument.idealWidth();
  if (maxWidth > 0 && ideal > maxWidth)
    FDocument.setTextWidth(maxWidth);
  else
    FDocument.setTextWidth(ideal);
}

QRect TElHTMLHintWindow::CalcHintRect(int maxWidth, const QString& hint) {
  const int inner = maxWidth > 0 ? std::max(1, maxWidth - 2 * (kMargin + 1)) : 0;
  LayOut(hint, inner);
  const QSizeF size = FDocument.size();
  return QRect(0, 0, static_cast<int>(std::ceil(size.width())) + 2 * (kMargin + 1),
               static_cast<int>(std::ceil(size.height())) + 2 * (kMargin + 1));
}

void TElHTMLHintWindow::ActivateHint(const QRect& rect, const QString& hint) {
  LayOut(hint, std::max(1, rect.width() - 2 * (kMargin + 1)));
  setGeometry(rect);
  show();
  raise();
  update();
}

void TElHTMLHintWindow::ShowAt(const QPoint& screenPos, const QString& hint, int maxWidth) {
  ActivateHint(CalcHintRect(maxWidth, hint).translated(screenPos), hint);
}

void TElHTMLHintWindow::ReleaseHint() { hide(); }

void TElHTMLHintWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), FColor);
  painter.setPen(palette().color(QPalette::Shadow));
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  FDocument.Paint(painter, QPointF(kMargin + 1, kMargin + 1),
                  palette().color(QPalette::ToolTipText));
}

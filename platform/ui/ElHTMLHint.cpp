#include "platform/ui/ElHTMLHint.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QWindow>
#include <cmath>

#include "platform/ui/VclColors.h"

namespace {

constexpr int kMargin = 2;  // between the border and the text

}  // namespace

TElHTMLHintWindow::TElHTMLHintWindow(QWidget* owner)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput),
      FColor(VclColorToQColor(QStringLiteral("clInfoBk"))) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  // The pointer reaches whatever lies under the hint, also where the window system would
  // give the hint the mouse.
  setAttribute(Qt::WA_TransparentForMouseEvents);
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
  // On X11 the shown window kept taking the pointer (the flag given at creation did not
  // reach the mapped window); setting it again on the shown window lets the pointer and
  // clicks through to the text under the hint.
  windowHandle()->setFlag(Qt::WindowTransparentForInput, false);
  windowHandle()->setFlag(Qt::WindowTransparentForInput, true);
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

TElHTMLHint::TElHTMLHint(QObject* parent) : QObject(parent) {
  if (QCoreApplication* app = QCoreApplication::instance())
    app->installEventFilter(this);
}

TElHTMLHint::~TElHTMLHint() {
  if (QCoreApplication* app = QCoreApplication::instance())
    app->removeEventFilter(this);
}

void TElHTMLHint::SetImageNeeded(THTMLImageNeeded handler) {
  FWindow.SetImageNeeded(std::move(handler));
}

bool TElHTMLHint::eventFilter(QObject* watched, QEvent* event) {
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget)
    return false;
  switch (event->type()) {
    case QEvent::ToolTip: {
      const QString tip = widget->toolTip();
      if (!IsHtmlText(tip))
        return false;
      // Below the pointer, as a tool tip shows.
      const QPoint at = static_cast<QHelpEvent*>(event)->globalPos() + QPoint(0, 20);
      FWindow.ShowAt(at, tip, FMaxWidth);
      FShownFor = widget;
      return true;
    }
    case QEvent::Leave:
    case QEvent::Hide:
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
    case QEvent::Wheel:
      if (widget == FShownFor) {
        FWindow.ReleaseHint();
        FShownFor = nullptr;
      }
      return false;
    default:
      return false;
  }
}

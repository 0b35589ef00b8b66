/*
 * Draws the rectangle that flies between the main window and the tray. TrayRectangle picks the
 * tray end, and DrawTrayAnimation reads the window's frame and screen and makes a TTrayAnimation.
 * That window moves itself from one rectangle to the other with a child QVariantAnimation and
 * closes when the animation finishes. Because it deletes itself on close, a pointer to it is only
 * good while the flight lasts.
 */
#include "app/desktop/TrayAnimation.h"

#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QVariantAnimation>

namespace {

constexpr int kTraySquare = 32;
constexpr int kAnimationMs = 250;

QRect Corner(const QRect& screen, bool right, bool bottom) {
  const int left = right ? screen.right() + 1 - kTraySquare : screen.left();
  const int top = bottom ? screen.bottom() + 1 - kTraySquare : screen.top();
  return QRect(left, top, kTraySquare, kTraySquare);
}

}  // namespace

// The checks run in this order, so a taskbar at the bottom or right wins over one at the top or
// left. Example: a (0,0,1920,1080) screen with (0,0,1920,1040) available has an available bottom
// of 1039, below 1079, which gives (1888,1048,32,32).
QRect TrayRectangle(const QRect& Screen, const QRect& Available, const QRect& TrayIcon) {
  if (TrayIcon.isValid() && !TrayIcon.isEmpty())
    return TrayIcon;
  if (Available.bottom() < Screen.bottom() || Available.right() < Screen.right())
    return Corner(Screen, true, true);
  if (Available.top() > Screen.top())
    return Corner(Screen, true, false);
  if (Available.left() > Screen.left())
    return Corner(Screen, false, true);
  return Corner(Screen, true, true);
}

TTrayAnimation::TTrayAnimation(const QRect& From, const QRect& To, int Milliseconds)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus),
      FFrom(From),
      FTo(To) {
  setObjectName(QStringLiteral("TrayAnimation"));
  setAttribute(Qt::WA_ShowWithoutActivating);
  // Together with the finished-to-close connection, this makes the window free itself, and its
  // child animation, when the flight ends.
  setAttribute(Qt::WA_DeleteOnClose);
  setGeometry(From);
  auto* animation = new QVariantAnimation(this);
  animation->setStartValue(From);
  animation->setEndValue(To);
  animation->setDuration(Milliseconds);
  connect(animation, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& value) { setGeometry(value.toRect()); });
  connect(animation, &QVariantAnimation::finished, this, &QWidget::close);
  show();
  animation->start();
}

void TTrayAnimation::paintEvent(QPaintEvent*) {
  // A caption bar in flight: the active caption colour with a darker rim.
  QPainter painter(this);
  const QColor caption = palette().color(QPalette::Active, QPalette::Highlight);
  painter.fillRect(rect(), caption);
  painter.setPen(caption.darker(150));
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

TTrayAnimation* DrawTrayAnimation(QWidget* Window, bool ToTray, bool ForceAnimation, const QRect& TrayIcon) {
  if (!Window || (!ForceAnimation && !QApplication::isEffectEnabled(Qt::UI_General)))
    return nullptr;
  const QScreen* screen = Window->screen();
  if (!screen)
    return nullptr;
  // frameGeometry includes the window's frame, so the flight starts or ends on the window's outer
  // edge.
  const QRect window = Window->frameGeometry();
  const QRect tray = TrayRectangle(screen->geometry(), screen->availableGeometry(), TrayIcon);
  return ToTray ? new TTrayAnimation(window, tray, kAnimationMs) : new TTrayAnimation(tray, window, kAnimationMs);
}

#include "platform/ui/CoolTrayIcon.h"

#include <QEvent>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

#include "platform/ui/ElMenus.h"

namespace {

std::optional<bool>& TrayAvailableSeam() {
  static std::optional<bool> seam;
  return seam;
}

}  // namespace

TCoolTrayIcon::TCoolTrayIcon(QWidget* Owner) : FOwner(Owner) {
  FTray = std::make_unique<QSystemTrayIcon>();
  connect(FTray.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    if ((reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) && OnClick)
      OnClick();
  });
  FOwner->installEventFilter(this);
}

TCoolTrayIcon::~TCoolTrayIcon() {
  if (FOwner)
    FOwner->removeEventFilter(this);
}

void TCoolTrayIcon::SetHint(const QString& Hint) {
  FHint = Hint;
  FTray->setToolTip(Hint);
}

void TCoolTrayIcon::SetIcon(const QIcon& Icon) {
  FIcon = Icon;
  UpdateIcon();
}

void TCoolTrayIcon::SetIconVisible(bool Visible) {
  FIconVisible = Visible;
  UpdateIcon();
}

void TCoolTrayIcon::SetPopupMenu(TElPopupMenu* Menu) {
  FMenu = Menu;
  FTray->setContextMenu(Menu ? Menu->Menu() : nullptr);
}

bool TCoolTrayIcon::TrayAvailable() {
  if (TrayAvailableSeam())
    return *TrayAvailableSeam();
  return QSystemTrayIcon::isSystemTrayAvailable();
}

void TCoolTrayIcon::SetTrayAvailableForTest(std::optional<bool> Available) { TrayAvailableSeam() = Available; }

bool TCoolTrayIcon::IconShown() const { return TrayAvailable() && FTray->isVisible(); }

QRect TCoolTrayIcon::IconGeometry() const { return IconShown() ? FTray->geometry() : QRect(); }

void TCoolTrayIcon::UpdateIcon() {
  FTray->setIcon(FIcon);
  UpdateVisibility();
}

void TCoolTrayIcon::UpdateVisibility() {
  // Never shown without a notification area: QSystemTrayIcon warns then.
  FTray->setVisible(FIconVisible && !FIcon.isNull() && TrayAvailable());
}

void TCoolTrayIcon::HideMainForm() {
  if (FOwner)
    FOwner->hide();
}

void TCoolTrayIcon::ShowMainForm() {
  if (!FOwner)
    return;
  FOwner->setWindowState(FOwner->windowState() & ~Qt::WindowMinimized);
  FOwner->show();
  FOwner->raise();
  FOwner->activateWindow();
}

bool TCoolTrayIcon::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched != FOwner || Event->type() != QEvent::WindowStateChange || !FMinimizeToTray || !FOwner->isMinimized() ||
      !FOwner->isVisible())
    return QObject::eventFilter(Watched, Event);
  // The notification area may have come or gone since the start: the icon follows it now,
  // and without an icon to come back by the owner minimises as usual.
  UpdateVisibility();
  if (IconShown()) {
    if (OnMinimizeToTray)
      OnMinimizeToTray();
    // Hidden once the state change is through. The minimised state stays until the window is
    // shown again: leaving it on a hidden window maps the window on X11 without the window
    // being shown, so it stood on the screen unpainted.
    QTimer::singleShot(0, this, [this] {
      if (FOwner && FOwner->isMinimized())
        HideMainForm();
    });
  }
  return QObject::eventFilter(Watched, Event);
}

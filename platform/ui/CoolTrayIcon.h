#pragma once
// The notification-area (tray) icon of a main window over QSystemTrayIcon: a tooltip, an
// icon, a popup menu, and minimise to tray. With MinimizeToTray on, minimising the owner
// raises OnMinimizeToTray and hides the owner (HideMainForm); ShowMainForm brings it back.
// A click on the icon raises OnClick.
//
// Where the desktop has no notification area (QSystemTrayIcon::isSystemTrayAvailable() is
// false, as offscreen and under a bare X server) there is no icon: minimising the owner
// minimises it as usual and OnMinimizeToTray is not raised. The desktop is asked again at
// each minimising, so a notification area that comes after the start gets the icon then,
// and the owner goes to the tray only while its icon is shown.

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QSystemTrayIcon;
class QWidget;
class TElPopupMenu;

class TCoolTrayIcon : public QObject {
  Q_OBJECT
public:
  // Owner: the main window.
  explicit TCoolTrayIcon(QWidget* Owner);
  ~TCoolTrayIcon() override;

  QString Hint() const { return FHint; }
  void SetHint(const QString& Hint);
  void SetIcon(const QIcon& Icon);
  bool IconVisible() const { return FIconVisible; }
  void SetIconVisible(bool Visible);
  void SetPopupMenu(TElPopupMenu* Menu);
  bool MinimizeToTray() const { return FMinimizeToTray; }
  void SetMinimizeToTray(bool On) { FMinimizeToTray = On; }

  // Whether the desktop has a notification area (or what the test seam says).
  static bool TrayAvailable();
  // Test seam: forces the answer of TrayAvailable (nullopt: ask the desktop).
  static void SetTrayAvailableForTest(std::optional<bool> Available);

  // Whether the icon is in the notification area now.
  bool IconShown() const;
  // The icon's rectangle on the screen; null when there is no icon or the desktop does
  // not tell where it is.
  QRect IconGeometry() const;

  // Hides the owner (and its taskbar button) / shows it again in its normal state.
  void HideMainForm();
  void ShowMainForm();

  std::function<void()> OnClick;
  std::function<void()> OnMinimizeToTray;

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  void UpdateIcon();
  // Shows the icon while it is wanted and the desktop has a notification area, else hides it.
  void UpdateVisibility();

  QPointer<QWidget> FOwner;
  std::unique_ptr<QSystemTrayIcon> FTray;
  QPointer<TElPopupMenu> FMenu;
  QString FHint;
  QIcon FIcon;
  bool FIconVisible = true;
  bool FMinimizeToTray = true;
};

#pragma once
// TDesktopServices: the main window's desktop services.
// - The tray icon CoolTrayIcon1 (tooltip "Orvana", the tray menu ElPopupMenu3, minimise to
//   tray): minimising hides the window into the tray with a rectangle flying there, a
//   click on the icon or "Show Window" brings it back (which shows it again, so the
//   window's show handler runs). Without a notification area the window minimises as
//   usual and nothing is hidden.
// - "Show Balloon Hint": a balloon with a random tip of the day (any of the 18) at the tray
//   icon, or at the bottom-right corner of the screen where no tray icon can be found.
// - Help topics of "orvhelp.chm" beside the program, in our help window.
// - "Help Online..." and "Check for Updates": the web page and the download page of the
//   links' settings (section [Links] of misc.ini, read when the unit is made). A help
//   topic opens whatever the connection, which then only decides the status line's
//   wording; an address opens in the browser when connected, else the no-connection
//   warning shows. "Technical Support..." writes a mail to the support address without
//   a connection check, or tells where to set an address when none is set.
// - The application hint handler (the long part of a hint into status panel 1) and the
//   image handlers of the window's HTML controls.
// Everything runs on the window thread.

#include <QObject>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/WebCollection.h"

class QObject;
class QAbstractButton;
class QWidget;
class TBalloon;
class TCoolTrayIcon;
class TElHTMLHint;
class TElFolderDialog;
class TElMenuItem;
class TElPopupMenu;
class TElPromptDialog;
class THelpWindow;
class TMainServices;
class TTrayAnimation;
struct TAppState;

struct TDesktopControls {
  QWidget* Form = nullptr;                  // the main window
  TElPopupMenu* TrayMenu = nullptr;         // ElPopupMenu3
  TElPromptDialog* PromptDialog = nullptr;  // ElPromptDialog1: prompt texts 6 and 7
};

// The window's controls whose commands the services carry out.
struct TDesktopCommands {
  // Menu items by object name: miShowWindow, miHideWindow, miShowBalloonHint, smiOnline,
  // smiUpdates, smiTechSupp, smiTopics, miHelp.
  std::function<TElMenuItem*(const QString&)> MenuItem;
  // The help buttons of the main tool bar and the list pages (tbHelpMain, ElToolButton63,
  // ElToolButton70).
  std::vector<QAbstractButton*> HelpButtons;
  TElFolderDialog* FolderDialog = nullptr;  // ElFolderDialog1, its Help button
};

class TDesktopServices : public QObject {
  Q_OBJECT
public:
  static constexpr int kTipCount = 18;

  TDesktopServices(TAppState& State, TMainServices& Services, const TDesktopControls& Controls);
  ~TDesktopServices();

  // --- The tray ---
  void AnimateTray(bool ToTray, bool ForceAnimation);
  void CoolTrayIcon1MinimizeToTray();
  void CoolTrayIcon1Click();
  // Connects the commands' items and buttons, and the application's hints, to the handlers
  // below through the window's handler adapter.
  void ConnectControls(const TDesktopCommands& Commands);

  void miShowWindowClick();
  void miHideWindowClick();
  // A second start asks for the window: out of the tray, or out of the minimised state,
  // to the front. A window that is not shown yet, or has closed, stays as it is.
  void BringToFront();
  void miShowBalloonHintClick();
  bool Hidden() const { return FHidden; }
  TCoolTrayIcon& CoolTrayIcon1() const { return *FTrayIcon; }
  // The balloon shown last from the tray menu, while it is on the screen.
  TBalloon* Balloon() const;
  // The animation started last, while it runs.
  TTrayAnimation* Animation() const;
  // Where a balloon from the tray points: the tray icon's left edge, 20 below its top;
  // without one, the same on the 32 x 32 square in the screen's bottom-right corner.
  QPoint BalloonPoint() const;

  // --- Help ---
  // The topic page of a sender: "edit.htm" for ElToolButton63 (word list), "card.htm" for
  // ElToolButton70 (drill), "tovik.htm" for all others (smiTopics, miHelp, tbHelpMain).
  static QString HelpTopicOf(const QObject* Sender);
  THelpWindow* smiTopicsClick(const QObject* Sender);
  THelpWindow* ElFolderDialog1CustomButtonClick();
  THelpWindow* ShowHelpTopic(const QString& Topic);

  // --- Web and mail ---
  void smiOnlineClick();
  void smiUpdatesClick();
  void smiTechSuppClick();
  const TLinkSettings& Links() const { return FLinks; }

  // --- Hints and images ---
  void ApplicationEvents1Hint(const QString& Hint);
  void ApplicationEvents1ShowHint() {}
  QPixmap ElHTMLHint1ImageNeeded(const QString& Name) const;
  QPixmap ElStatusBar1HTMLImageNeeded(const QString& Name) const;
  QPixmap ElHTMLLabel1ImageNeeded(const QString& Name) const;
  QPixmap ElHTMLPanel3ImageNeeded(const QString& Name) const;

  // Seams: the connection check and the desktop's "open" of an address.
  std::function<bool()> IsConnected;
  std::function<void(const QUrl&)> OpenUrl;

signals:
  // The hover bubble of the reading page is to hide (the window goes to the tray).
  void HideHoverHint();

private:
  void OpenWebLink(const TLinkTarget& Target, const char* Key);
  QPixmap PictureFor(const QString& Name, const char* Wanted, int Index) const;

  TAppState& FState;
  TMainServices& FServices;
  TDesktopControls FControls;
  TLinkSettings FLinks;
  std::unique_ptr<TCoolTrayIcon> FTrayIcon;
  std::unique_ptr<TElHTMLHint> ElHTMLHint1;  // the application's HTML tool tips
  bool FHidden = false;
  QPointer<TBalloon> FBalloon;
  QPointer<TTrayAnimation> FAnimation;
};

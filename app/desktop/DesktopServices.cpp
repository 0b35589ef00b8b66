/*
 * Carries out the main window's desktop commands: the tray icon and its flying rectangle, the
 * tip-of-the-day balloon, help topics, web and mail links, and the images and status text of the
 * HTML controls. The constructor reads the link settings, logs each problem they hold, and builds
 * the tray icon and the HTML hint. ConnectControls must then be called to wire the menu items,
 * help buttons, folder dialog and application hint signal to the handlers, each one wrapped by the
 * window's life handler. FHidden is shared by the minimise-to-tray handler, the tray click and
 * BringToFront: it is set only when the window goes into the tray and cleared when it comes back.
 * OpenWebLink and smiTechSuppClick go through the public IsConnected and OpenUrl function members,
 * so either can be replaced.
 */
#include "app/desktop/DesktopServices.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QScreen>
#include <QWidget>

#include "app/desktop/BalloonHint.h"
#include "app/desktop/TrayAnimation.h"
#include "app/graphics/uresource.h"
#include "app/base/AppState.h"
#include "app/base/MainServices.h"
#include "platform/core/Random.h"
#include "platform/ui/Application.h"
#include "platform/ui/CoolTrayIcon.h"
#include "platform/ui/ElFolderDialog.h"
#include "platform/ui/ElMenus.h"
#include "platform/ui/ElHTMLHint.h"
#include "platform/ui/ElPromptDialog.h"
#include "platform/ui/HtmlHelp.h"

namespace {

// Side of the square in the screen's bottom-right corner that BalloonPoint aims at when the tray
// icon's geometry is unknown.
constexpr int kTraySquare = 32;

// ExeDir is joined with no separator, so it must already end with one.
QString MiscIniPath(const TAppState& state) { return state.ExeDir + QStringLiteral("misc.ini"); }

}  // namespace

TDesktopServices::TDesktopServices(TAppState& State, TMainServices& Services, const TDesktopControls& Controls)
    : IsConnected(IsInternetConnected),
      OpenUrl([](const QUrl& url) { QDesktopServices::openUrl(url); }),
      FState(State),
      FServices(Services),
      FControls(Controls),
      FLinks(ReadLinkSettingsFile(MiscIniPath(State).toStdString())) {
  // Problems are only logged here; OpenWebLink later looks up the one for its own key to word the
  // status line.
  for (const std::string& problem : FLinks.Problems)
    FServices.LogLine(QString::fromStdString(problem));
  FTrayIcon = std::make_unique<TCoolTrayIcon>(Controls.Form);
  FTrayIcon->setObjectName(QStringLiteral("CoolTrayIcon1"));
  FTrayIcon->SetHint(QStringLiteral("Orvana"));
  FTrayIcon->SetPopupMenu(Controls.TrayMenu);
  FTrayIcon->SetMinimizeToTray(true);
  // An empty path means the resource was not found, and no icon is set here.
  const QString icon = FindResourcePath("Zeduzuravi");
  if (!icon.isEmpty())
    FTrayIcon->SetIcon(QIcon(icon));
  FTrayIcon->SetIconVisible(true);
  // The tray callbacks go through State.Life.Handler rather than being bound directly, like every
  // handler connected in ConnectControls.
  FTrayIcon->OnClick = State.Life.Handler([this] { CoolTrayIcon1Click(); });
  FTrayIcon->OnMinimizeToTray = State.Life.Handler([this] { CoolTrayIcon1MinimizeToTray(); });
  ElHTMLHint1 = std::make_unique<TElHTMLHint>();
  ElHTMLHint1->setObjectName(QStringLiteral("ElHTMLHint1"));
  // The hint asks for images by name; only "Image0" gets one, picture 0.
  ElHTMLHint1->SetImageNeeded([this](const QString& name) { return ElHTMLHint1ImageNeeded(name); });
}

// The flying rectangle is a window of its own: it goes with the services it belongs to.
TDesktopServices::~TDesktopServices() { delete FAnimation; }

// Call once after construction: Qt's connect does not drop duplicates, so a second call would run
// each handler twice per click.
void TDesktopServices::ConnectControls(const TDesktopCommands& Commands) {
  const TWindowLife& life = FState.Life;
  using Handler = void (TDesktopServices::*)();
  // These commands take no sender, so they are bound by member pointer; a name MenuItem cannot
  // resolve gives null and is skipped.
  const std::pair<const char*, Handler> items[] = {
      {"miShowWindow", &TDesktopServices::miShowWindowClick},
      {"miHideWindow", &TDesktopServices::miHideWindowClick},
      {"miShowBalloonHint", &TDesktopServices::miShowBalloonHintClick},
      {"smiOnline", &TDesktopServices::smiOnlineClick},
      {"smiUpdates", &TDesktopServices::smiUpdatesClick},
      {"smiTechSupp", &TDesktopServices::smiTechSuppClick},
  };
  for (const auto& [name, handler] : items)
    if (TElMenuItem* item = Commands.MenuItem(QString::fromLatin1(name)))
      connect(item, &TElMenuItem::Clicked, this, life.Handler([this, handler] { (this->*handler)(); }));
  // Help opens at the topic of the control that asked.
  std::vector<QObject*> helpers;
  // Either item may be null; qobject_cast of null gives null, so neither branch below connects it.
  for (const char* name : {"smiTopics", "miHelp"})
    helpers.push_back(Commands.MenuItem(QString::fromLatin1(name)));
  for (QAbstractButton* button : Commands.HelpButtons)
    helpers.push_back(button);
  // Each sender is captured so that smiTopicsClick can choose the topic by the sender's object
  // name.
  for (QObject* sender : helpers) {
    if (auto* item = qobject_cast<TElMenuItem*>(sender))
      connect(item, &TElMenuItem::Clicked, this, life.Handler([this, item] { smiTopicsClick(item); }));
    else if (auto* button = qobject_cast<QAbstractButton*>(sender))
      connect(button, &QAbstractButton::clicked, this, life.Handler([this, button] { smiTopicsClick(button); }));
  }
  // Both the folder dialog and the application instance are optional; if either is missing, its
  // signal stays unconnected.
  if (Commands.FolderDialog)
    connect(Commands.FolderDialog, &TElFolderDialog::CustomButtonClick, this,
            life.Handler([this] { ElFolderDialog1CustomButtonClick(); }));
  if (TApplication* app = TApplication::Instance())
    connect(app, &TApplication::Hint, this, life.Handler([this](const QString& hint) { ApplicationEvents1Hint(hint); }));
}

TBalloon* TDesktopServices::Balloon() const { return FBalloon; }
// FBalloon and FAnimation are QPointers, so once a balloon or an animation deletes itself they
// read as null. This makes the delete in AnimateTray a no-op for a flight that has already ended.
TTrayAnimation* TDesktopServices::Animation() const { return FAnimation; }

// --- The tray ---

void TDesktopServices::AnimateTray(bool ToTray, bool ForceAnimation) {
  // One rectangle flies at a time: a new flight replaces one still under way.
  delete FAnimation;
  // DrawTrayAnimation returns null when nothing is drawn (no window or no screen), and FAnimation
  // then holds null.
  FAnimation = DrawTrayAnimation(FControls.Form, ToTray, ForceAnimation, FTrayIcon->IconGeometry());
}

void TDesktopServices::CoolTrayIcon1MinimizeToTray() {
  // The flight is always forced here, whatever the desktop's effects setting.
  AnimateTray(true, true);
  FHidden = true;
}

void TDesktopServices::CoolTrayIcon1Click() {
  // A click while the window is shown does nothing; only after a minimise to tray does the window
  // fly back.
  if (!FHidden)
    return;
  // The flight is made before ShowMainForm, taking the window's current frame geometry as its far
  // end.
  AnimateTray(false, true);
  FTrayIcon->ShowMainForm();
  FHidden = false;
}

void TDesktopServices::miShowWindowClick() { CoolTrayIcon1Click(); }

void TDesktopServices::BringToFront() {
  QWidget* form = FControls.Form;
  // A closed window is left alone before anything else, the tray case included.
  if (FState.Life.Closed())
    return;
  if (FHidden) {
    CoolTrayIcon1Click();
    return;
  }
  // A window that is neither in the tray nor shown yet stays hidden.
  if (!form->isVisible())
    return;
  // Back to the state it had before it was minimised, maximised included.
  if (form->isMinimized())
    form->setWindowState(form->windowState() & ~Qt::WindowMinimized);
  // The window is raised and then activated, so it comes to the front and also takes the keyboard
  // focus.
  form->raise();
  form->activateWindow();
}

void TDesktopServices::miHideWindowClick() {
  // Minimising raises the minimise-to-tray event where there is a tray.
  FControls.Form->setWindowState(FControls.Form->windowState() | Qt::WindowMinimized);
  // The signal is emitted whether or not the window actually went to the tray.
  emit HideHoverHint();
}

QPoint TDesktopServices::BalloonPoint() const {
  QRect tray = FTrayIcon->IconGeometry();
  // Example: a 1920 x 1080 screen at the origin and no tray geometry give right() 1919 and
  // bottom() 1079. The square is then (1888, 1048, 32, 32) and the point is (1888, 1068).
  if (!tray.isValid() || tray.isEmpty()) {
    const QScreen* screen = FControls.Form->screen();
    // Without a screen, a 640 x 480 area at the origin is assumed.
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 640, 480);
    tray = QRect(area.right() + 1 - kTraySquare, area.bottom() + 1 - kTraySquare, kTraySquare, kTraySquare);
  }
  return QPoint(tray.left(), tray.top() + 20);
}

void TDesktopServices::miShowBalloonHintClick() {
  // Each click makes a new balloon; earlier ones stay until they close, and FBalloon only tracks
  // the newest.
  auto* balloon = new TBalloon(FControls.Form);
  FBalloon = balloon;
  const QPoint point = BalloonPoint();
  // The tip number is a zero-based index into Tips and is shown plus one in the title, so tip 0
  // reads "#1".
  const int tip = Random(kTipCount);
  const QString title =
      QStringLiteral("Orvana! ") + FServices.UIText(9) + QStringLiteral(" #") + QString::number(tip + 1);
  // Icon 3, closes after 3000 ms, wraps at 70 characters, and the body sits above the point with
  // the stem near its right edge.
  balloon->ShowBalloon(point.x(), point.y(), title, FState.DailyTipTexts.Tips[static_cast<size_t>(tip)], 3, 3000, 70, kBalloonAboveRight);
}

// --- Help ---

QString TDesktopServices::HelpTopicOf(const QObject* Sender) {
  // A null sender, or any name not matched below, gets the general topic.
  const QString name = Sender ? Sender->objectName() : QString();
  if (name == QLatin1String("ElToolButton63"))
    return QStringLiteral("edit.htm");
  if (name == QLatin1String("ElToolButton70"))
    return QStringLiteral("card.htm");
  return QStringLiteral("tovik.htm");
}

THelpWindow* TDesktopServices::ShowHelpTopic(const QString& Topic) {
  // The help file path and the topic are joined with "::/" to name a page inside the help file;
  // the result is whatever HtmlHelp returns.
  return HtmlHelp(FControls.Form, FState.ExeDir + QStringLiteral("orvhelp.chm::/") + Topic, HH_DISPLAY_TOPIC, 0);
}

THelpWindow* TDesktopServices::smiTopicsClick(const QObject* Sender) { return ShowHelpTopic(HelpTopicOf(Sender)); }

THelpWindow* TDesktopServices::ElFolderDialog1CustomButtonClick() { return ShowHelpTopic(QStringLiteral("tovik.htm")); }

// --- Web and mail ---

void TDesktopServices::OpenWebLink(const TLinkTarget& Target, const char* Key) {
  // The connection is checked once, and that one result both chooses the action and words the
  // status line.
  const bool connected = IsConnected();
  switch (WebLinkAction(Target, connected)) {
    case TWebAction::OpenHelpTopic: {
      ShowHelpTopic(QString::fromStdString(Target.Value));
      QString status = connected ? QStringLiteral("No web address is set: the help tells about it instead.")
                                 : QStringLiteral("No connection to the Internet: the help tells about it instead.");
      // A logged problem that starts with Key followed by "=" replaces the wording; if several
      // match, the last one wins. It is HTML-escaped because the status line shows HTML.
      for (const std::string& problem : FLinks.Problems)
        if (problem.rfind(std::string(Key) + "=", 0) == 0)
          status = QStringLiteral("Setting not used: ") + QString::fromStdString(problem).toHtmlEscaped();
      FServices.SetStatusHtml(status);
      break;
    }
    case TWebAction::OpenWebAddress:
      // In StrictMode an address with invalid characters gives an invalid QUrl, which is still
      // handed to OpenUrl.
      OpenUrl(QUrl(QString::fromStdString(Target.Value), QUrl::StrictMode));
      break;
    case TWebAction::WarnNoConnection:
      // PromptDialog must be set; its texts 6 and 7 are the notice's two strings.
      FServices.ShowNotice(TMsgDlgType::mtWarning, FControls.PromptDialog->Texts(6), FControls.PromptDialog->Texts(7));
      break;
  }
}

void TDesktopServices::smiOnlineClick() { OpenWebLink(FLinks.WebPage, kWebPageKey); }

void TDesktopServices::smiUpdatesClick() { OpenWebLink(FLinks.DownloadPage, kDownloadPageKey); }

void TDesktopServices::smiTechSuppClick() {
  const std::string link = SupportMailLink(FLinks);
  // An empty link means no support address is set; the notice then names the settings file where
  // one can be added.
  if (link.empty()) {
    FServices.ShowNotice(TMsgDlgType::mtInformation, QStringLiteral("Orvana"),
                         QString::fromStdString(NoSupportAddressText(MiscIniPath(FState).toStdString())));
    return;
  }
  OpenUrl(QUrl(QString::fromStdString(link), QUrl::StrictMode));
}

// --- Hints and images ---

void TDesktopServices::ApplicationEvents1Hint(const QString& Hint) { FServices.SetStatusHtml(GetLongHint(Hint)); }

QPixmap TDesktopServices::PictureFor(const QString& Name, const char* Wanted, int Index) const {
  // A null pixmap comes back unless Name is exactly Wanted, and also for an out-of-range Index or
  // a null picture, such as before the pictures are made or after the exit.
  if (Name != QLatin1String(Wanted))
    return {};
  const QImage picture = Index >= 0 && static_cast<size_t>(Index) < FState.Pictures.size()
                             ? FState.Pictures[static_cast<size_t>(Index)]
                             : QImage();
  return picture.isNull() ? QPixmap() : QPixmap::fromImage(picture);
}

QPixmap TDesktopServices::ElHTMLHint1ImageNeeded(const QString& Name) const { return PictureFor(Name, "Image0", 0); }
QPixmap TDesktopServices::ElStatusBar1HTMLImageNeeded(const QString& Name) const {
  return PictureFor(Name, "Image0", 0);
}
QPixmap TDesktopServices::ElHTMLLabel1ImageNeeded(const QString& Name) const { return PictureFor(Name, "Image1", 1); }
// Panel 3 asks for "Image3" but is given picture 6.
QPixmap TDesktopServices::ElHTMLPanel3ImageNeeded(const QString& Name) const { return PictureFor(Name, "Image3", 6); }

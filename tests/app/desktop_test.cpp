// The desktop services on a window of their own with recording services: the tray and its
// animation, balloons, help topics, the web and mail links, the hint and image handlers.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <set>

#include "app/desktop/BalloonHint.h"
#include "app/desktop/DesktopServices.h"
#include "app/desktop/TrayAnimation.h"
#include "app/graphics/GraphicsConvert.h"
#include "app/graphics/uresource.h"
#include "app/base/AppState.h"
#include "app/text/WideStrUtils.h"
#include "platform/audio/Bass.h"
#include "platform/core/IniFiles.h"
#include "platform/core/Random.h"
#include "platform/ui/CoolTrayIcon.h"
#include "platform/ui/ElMenus.h"
#include "platform/ui/ElPromptDialog.h"
#include "platform/ui/HtmlHelp.h"
#include "tests/app/fake_services.h"
#include "tests/platform/ui_test_app.h"

namespace {

// Interface text 9 reads "Tip" and every other index reads as empty, so any other text the unit
// asks for through these services comes back blank.
class TTestServices : public TFakeServices {
public:
  QString UIText(int Index) const override { return Index == 9 ? QStringLiteral("Tip") : QString(); }
};

// What the window gives the unit: tips "tip@<index>", seven red pictures 4 + index wide,
// and a count of the hover bubble's hides asked for.
class TFakeHost {
public:
  // Writes "tip@<i>" for each of the kTipCount tips and replaces the pictures with seven red
  // images, each 4 high and 4 + its index wide. The width alone tells them apart, so picture 6 is
  // the one 10 wide.
  void Fill(TAppState& State) {
    for (int i = 0; i < TDailyTipTexts::kTipCount; ++i)
      State.DailyTipTexts.Tips[static_cast<size_t>(i)] = QStringLiteral("tip@%1").arg(i);
    State.Pictures.clear();
    for (int i = 0; i < 7; ++i) {
      QImage picture(4 + i, 4, QImage::Format_BGR888);
      picture.fill(Qt::red);
      State.Pictures.push_back(picture);
    }
  }
  // Raised by the lambda that Make connects to HideHoverHint, once for each hide the unit asks
  // for.
  int HoverHidden = 0;
};

// Runs the event loop until done() holds or two seconds pass.
template <class F>
bool WaitFor(F done) {
  // Tests done() every 10 ms while the event loop runs, so timers and deferred deletes get their
  // turn. It asks once more after the loop, so a condition met during the last wait still counts;
  // after two seconds without it the result is false.
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < 2000)
    QTest::qWait(10);
  return done();
}

// A 32 by 32 square in the primary screen's bottom-right corner. On a 1000 by 800 screen right()
// is 999 and bottom() is 799, which gives (968, 768, 32, 32), the same square TrayRectangle
// returns below when no icon place is given and the taskbar is at the bottom, on the right or
// absent.
QRect ScreenCorner() {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  return QRect(screen.right() - 31, screen.bottom() - 31, 32, 32);
}

class Desktop : public UiTest {
protected:
  // The temporary folder acts as the program folder. Its path gets a trailing slash so file names
  // such as "misc.ini" can be added straight on. Texts 6 and 7 are set here because the offline
  // test expects text 7 among the prompts.
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(FProgram.isValid());
    State.ExeDir = FProgram.path() + QLatin1Char('/');
    Services.Folder = State.ExeDir;
    Form.setObjectName(QStringLiteral("frmorv"));
    Form.setGeometry(100, 100, 300, 200);
    Prompt.SetTexts(6, QStringLiteral("Connection to Internet!"));
    Prompt.SetTexts(7, QStringLiteral("Connection to Internet is required!"));
  }
  void TearDown() override {
    // The services go first, so their tray icon, flights and balloons are gone before the widgets
    // they were given. The forced tray state is reset so the next test sees the platform's own.
    // deleteLater'd objects are then delivered before UiTest tears down.
    Unit.reset();
    TCoolTrayIcon::SetTrayAvailableForTest(std::nullopt);
    HtmlHelpCloseAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    UiTest::TearDown();
  }
  // Builds the unit only now, after a test has set the tray state, links file or help file, since
  // construction reads them; the bad-link test checks the log right after Make. The lambdas
  // capture this, so flipping Connected later changes what the next click sees, and no real
  // browser opens.
  void Make() {
    Host.Fill(State);
    Unit = std::make_unique<TDesktopServices>(State, Services, TDesktopControls{&Form, &TrayMenu, &Prompt});
    QObject::connect(Unit.get(), &TDesktopServices::HideHoverHint, [this] { ++Host.HoverHidden; });
    Unit->IsConnected = [this] { return Connected; };
    Unit->OpenUrl = [this](const QUrl& url) { Opened.append(url); };
  }
  // Writes keys into the [Links] section of misc.ini in the program folder; UpdateFile puts them
  // on disk, and Make must come after this.
  void WriteLinks(const std::vector<std::pair<std::string, std::string>>& values) {
    TMemIniFile ini((State.ExeDir + QStringLiteral("misc.ini")).toStdString());
    for (const auto& [key, value] : values)
      ini.WriteString("Links", key, value);
    ini.UpdateFile();
  }
  // The help tests expect the help window to read orvhelp.chm from the program folder, so the file
  // is copied there from the build's help folder.
  void CopyHelpFile() {
    ASSERT_TRUE(QFile::copy(QStringLiteral(ORVANA_HELP_DIR "/orvhelp.chm"), State.ExeDir + "orvhelp.chm"));
  }

  QTemporaryDir FProgram;
  TAppState State;
  TTestServices Services;
  TFakeHost Host;
  QWidget Form;
  TElPopupMenu TrayMenu;
  TElPromptDialog Prompt;
  // Declared after Form, TrayMenu and Prompt, so even without TearDown it would be destroyed
  // before the controls it holds.
  std::unique_ptr<TDesktopServices> Unit;
  bool Connected = true;
  QList<QUrl> Opened;
};

// Screen 1000 by 800. A known icon place wins. Without one, the 32-pixel square goes into the
// screen corner on the taskbar's side: available top 30 puts it at y 0, and available left 40 puts
// it at x 0. Bottom, right or no taskbar all give (968, 768).
TEST(TrayRectangle, TrayIconElseTheTaskbarsCornerElseBottomRight) {
  const QRect screen(0, 0, 1000, 800);
  const struct {
    const char* Case;
    QRect Available;
    QRect Icon;
    QRect Expected;
  } cases[] = {
      {"tray icon known", QRect(0, 0, 1000, 770), QRect(900, 775, 22, 22), QRect(900, 775, 22, 22)},
      {"taskbar at the bottom", QRect(0, 0, 1000, 770), {}, QRect(968, 768, 32, 32)},
      {"taskbar on the right", QRect(0, 0, 960, 800), {}, QRect(968, 768, 32, 32)},
      {"taskbar at the top", QRect(0, 30, 1000, 770), {}, QRect(968, 0, 32, 32)},
      {"taskbar on the left", QRect(40, 0, 960, 800), {}, QRect(0, 768, 32, 32)},
      {"no taskbar", screen, {}, QRect(968, 768, 32, 32)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TrayRectangle(screen, c.Available, c.Icon), c.Expected) << c.Case;
}

TEST_F(Desktop, WithoutATrayHideWindowMinimisesAsUsual) {
  TCoolTrayIcon::SetTrayAvailableForTest(false);
  Make();
  Form.show();
  EXPECT_EQ(Unit->CoolTrayIcon1().Hint(), QStringLiteral("Orvana"));
  // With no tray, hiding falls back to a plain minimise: the window stays visible and no flight
  // starts, yet the hover hint is still asked away once.
  Unit->miHideWindowClick();
  QCoreApplication::processEvents();
  EXPECT_TRUE(Form.isMinimized());
  EXPECT_TRUE(Form.isVisible());
  EXPECT_FALSE(Unit->Hidden());
  EXPECT_EQ(Unit->Animation(), nullptr);
  EXPECT_EQ(Host.HoverHidden, 1);
  // Nothing is in the tray to come back from.
  Unit->miShowWindowClick();
  EXPECT_TRUE(Form.isMinimized());
}

TEST_F(Desktop, MinimisingGoesToTheTrayAndTheTrayBringsTheWindowBack) {
  TCoolTrayIcon::SetTrayAvailableForTest(true);
  Make();
  Form.show();
  // Taken before hiding, because the flight to the tray starts from the window's frame and the
  // flight back ends there.
  const QRect window = Form.frameGeometry();
  // A click on the icon while the window shows does nothing.
  Unit->CoolTrayIcon1Click();
  EXPECT_EQ(Unit->Animation(), nullptr);

  // Hiding with a tray starts a flight from the window to the screen's corner square and takes the
  // window off screen.
  Unit->miHideWindowClick();
  EXPECT_TRUE(Unit->Hidden());
  ASSERT_NE(Unit->Animation(), nullptr);
  EXPECT_EQ(Unit->Animation()->From(), window);
  EXPECT_EQ(Unit->Animation()->To(), ScreenCorner());
  EXPECT_TRUE(Unit->Animation()->isVisible());
  QCoreApplication::processEvents();
  EXPECT_FALSE(Form.isVisible());
  // The flying rectangle ends and goes.
  QPointer<TTrayAnimation> toTray = Unit->Animation();
  EXPECT_TRUE(WaitFor([&] { return toTray.isNull(); }));

  // The click on the icon now restores the window at once and flies the reverse way, from the
  // corner back to the window.
  Unit->CoolTrayIcon1Click();
  EXPECT_FALSE(Unit->Hidden());
  EXPECT_TRUE(Form.isVisible());
  EXPECT_FALSE(Form.isMinimized());
  ASSERT_NE(Unit->Animation(), nullptr);
  EXPECT_EQ(Unit->Animation()->From(), ScreenCorner());
  EXPECT_EQ(Unit->Animation()->To(), window);
  const QPointer<TTrayAnimation> fromTray = Unit->Animation();

  // The window minimised by the user goes the same way; "Show Window" brings it back.
  // Each new flight replaces the one under way.
  Form.setWindowState(Qt::WindowMinimized);
  // The unit notices the minimise through the event loop, not through a call. The earlier flight
  // is deleted at 281, showing that a new flight replaces the one under way.
  QCoreApplication::processEvents();
  EXPECT_TRUE(Unit->Hidden());
  EXPECT_FALSE(Form.isVisible());
  EXPECT_TRUE(fromTray.isNull());
  Unit->miShowWindowClick();
  EXPECT_TRUE(Form.isVisible());
  EXPECT_FALSE(Unit->Hidden());

  // A rectangle still in flight goes with the services.
  const QPointer<TTrayAnimation> last = Unit->Animation();
  ASSERT_FALSE(last.isNull());
  // The flight in progress belongs to the services, so destroying them deletes it.
  Unit.reset();
  EXPECT_TRUE(last.isNull());
}

// The stem's tip in window coordinates, by position.
QPoint StemTip(const TBalloonLayout& layout, uint8_t position) {
  // Even positions put the stem at the right, 20 from the right edge; odd ones 20 from the left.
  // Above positions put the tip at the bottom edge, below ones at y 2. The default covers the
  // remaining below-left place.
  switch (position) {
    case kBalloonAboveRight:
      return {layout.Width - 20, layout.Height};
    case kBalloonAboveLeft:
      return {20, layout.Height};
    case kBalloonBelowRight:
      return {layout.Width - 20, 2};
    default:
      return {20, 2};
  }
}

// Every position must bring the stem's tip onto the point (500, 400) and keep lines to 30
// characters.
TEST(BalloonLayout, StemTipOnThePointBodyAboveOrBelowAndWidthFromTheWidestLine) {
  QFont text(QStringLiteral("DejaVu Sans"), 9);
  QFont title = text;
  title.setBold(true);
  const QString longText = QStringLiteral("Press the Play button, and Orvana reads the text to you one word after "
                                          "the other. Each word gets a mark and you hear it.");
  for (uint8_t position = 0; position < 4; ++position) {
    SCOPED_TRACE(position);
    const TBalloonLayout layout = BalloonLayout(title, text, 500, 400, QStringLiteral("Orvana! Tip #5"), longText,
                                                30, position);
    EXPECT_EQ(layout.Place + StemTip(layout, position), QPoint(500, 400));
    const bool below = position >= 2;
    // The body lies above or below the point and the stem joins it.
    const QPoint inBody(layout.Width / 2, below ? layout.Height - 5 : 5);
    // A point just inside the stem, 3 toward the body's middle and 4 toward the body. The outer
    // corner at x 2 on the stem's side must lie outside, so the shape is not the whole rectangle.
    const QPoint inStem = StemTip(layout, position) + QPoint(position % 2 == 0 ? -3 : 3, below ? 4 : -4);
    EXPECT_TRUE(layout.Shape.contains(inBody));
    EXPECT_TRUE(layout.Shape.contains(inStem));
    EXPECT_FALSE(layout.Shape.contains(QPoint(2, below ? 2 : layout.Height - 2)));
    // Lines of at most 30 characters; the widest decides the width.
    ASSERT_GE(layout.Lines.size(), 4);
    // Measured with the text font, since the width follows the widest wrapped line.
    int widest = 0;
    for (const QString& line : layout.Lines) {
      EXPECT_LE(line.size(), 30);
      widest = std::max(widest, WideTextWidth(text, line));
    }
    // Width is the larger of the widest line plus 20 and the title width plus 42.
    EXPECT_EQ(layout.Width, std::max(widest + 20, WideTextWidth(title, QStringLiteral("Orvana! Tip #5")) + 42));
    const int titleHeight = WideTextHeight(title, QStringLiteral("Orvana! Tip #5")) + 30;
    const int lineHeight = WideTextHeight(text, QStringLiteral("QqYyHW9"));
    // Height is the title height plus 30, one text line height per line, plus 12, plus 5 more when
    // the body sits below the point. The line height is measured on the sample "QqYyHW9".
    EXPECT_EQ(layout.Height, titleHeight + lineHeight * layout.Lines.size() + 12 + (below ? 5 : 0));
    // Below the point everything moves down past the stem: the icon from y 7 to 30 and the text
    // from 7 to 50.
    EXPECT_EQ(layout.Icon, QPoint(10, below ? 30 : 7));
    EXPECT_EQ(layout.Title, QPoint(32, below ? 32 : 9));
    EXPECT_EQ(layout.TextRect.top(), below ? 50 : 7);
  }
  // Without text (or only blanks) the title alone sets the width.
  for (const QString& empty : {QString(), QStringLiteral("   ")}) {
    // With 70 characters allowed, the title alone still decides the width, and the height drops to
    // the title part plus 12.
    const TBalloonLayout layout = BalloonLayout(title, text, 500, 400, QStringLiteral("A long title for a balloon"),
                                                empty, 70, 0);
    EXPECT_TRUE(layout.Lines.isEmpty());
    EXPECT_EQ(layout.Width, WideTextWidth(title, QStringLiteral("A long title for a balloon")) + 42);
    EXPECT_EQ(layout.Height, WideTextHeight(title, QStringLiteral("A long title for a balloon")) + 30 + 12);
  }
}

TEST_F(Desktop, BalloonShowsItsTextChimesAndGoesOnItsTimeoutOrAClick) {
  // The chime needs an initialised audio output on the default device; BASS_Free at the end
  // releases it.
  ASSERT_NE(BASS_Init(-1, 44100, 0, nullptr, nullptr), BASS_FALSE);
  QPointer<TBalloon> balloon = new TBalloon(&Form);
  // Timeout 80 ms, so it closes within WaitFor. Position 3 puts the stem's tip at (20, 2), so the
  // window lands at 600 − 20, 500 − 2 = (580, 498).
  balloon->ShowBalloon(600, 500, QStringLiteral("Title"), QStringLiteral("Two@@words   and@more"), 1, 80, 70, 3);
  EXPECT_TRUE(balloon->isVisible());
  // "@@" and the run of blanks each collapse to one blank, since "@" reads as a blank.
  EXPECT_EQ(balloon->Text(), QStringLiteral("Two words and more"));
  EXPECT_EQ(balloon->pos(), QPoint(580, 498));
  EXPECT_EQ(balloon->size(), QSize(balloon->Layout().Width, balloon->Layout().Height));
  EXPECT_FALSE(balloon->mask().isEmpty());
  // The icon of number 1 is the error bitmap, drawn transparent.
  EXPECT_EQ(balloon->IconPicture().size(), QSize(16, 16));
  EXPECT_EQ(balloon->IconPicture(), TransparentBitmap(LoadBitmapResource("XPERROR")));
  // The chime plays from the program's own wave.
  ASSERT_NE(balloon->SoundChannel(), 0u);
  EXPECT_EQ(BASS_ChannelIsActive(balloon->SoundChannel()), BASS_ACTIVE_PLAYING);
  // More than 1000 bytes long, so a real wave loaded rather than an empty stream.
  EXPECT_GT(BASS_ChannelGetLength(balloon->SoundChannel()), 1000u);
  EXPECT_TRUE(WaitFor([&] { return balloon.isNull(); }));

  QPointer<TBalloon> clicked = new TBalloon(&Form);
  // A one-minute timeout, so only the click at (width/2, 10), inside the body of an above balloon,
  // can close it in time.
  clicked->ShowBalloon(600, 500, QStringLiteral("Title"), QString(), 9, 60000, 70, 0);
  EXPECT_EQ(clicked->IconPicture(), TransparentBitmap(LoadBitmapResource("XPINFO")));
  QTest::mouseClick(clicked, Qt::LeftButton, {}, QPoint(clicked->width() / 2, 10));
  EXPECT_TRUE(WaitFor([&] { return clicked.isNull(); }));
  BASS_Free();
}

TEST_F(Desktop, TrayBalloonShowsARandomTipOfAllEighteenAtTheScreensCorner) {
  Make();
  // A fixed seed makes the 200 draws repeatable. They must hit every number from 1 to 18.
  RandSeed(7);
  std::set<int> seen;
  for (int i = 0; i < 200; ++i) {
    Unit->miShowBalloonHintClick();
    TBalloon* balloon = Unit->Balloon();
    ASSERT_NE(balloon, nullptr);
    const QString title = balloon->Title();
    ASSERT_TRUE(title.startsWith(QStringLiteral("Orvana! Tip #"))) << title.toStdString();
    // "Orvana! Tip #" is 13 characters, so the number starts at index 13.
    const int number = title.mid(13).toInt();
    // The tip's "@" shows as a blank.
    EXPECT_EQ(balloon->Text(), QStringLiteral("tip %1").arg(number - 1));
    // Tip number n shows the text of tip n − 1: number 1 shows "tip 0".
    seen.insert(number);
    if (i == 0) {
      // Only the first balloon is checked for the three-second timeout, the info icon and
      // placement.
      EXPECT_EQ(balloon->CloseTimer().interval(), 3000);
      EXPECT_EQ(balloon->IconPicture(), TransparentBitmap(LoadBitmapResource("XPINFOEX")));
      // Position 0 at the bottom-right square: the stem's tip at its left edge, 20 below its top.
      const QPoint point = ScreenCorner().topLeft() + QPoint(0, 20);
      // On a 1000 by 800 screen the corner square starts at (968, 768), so the point is (968,
      // 788). Position 0 puts the stem's tip at (width − 20, height) inside the balloon.
      EXPECT_EQ(Unit->BalloonPoint(), point);
      EXPECT_EQ(balloon->pos() + QPoint(balloon->width() - 20, balloon->height()), point);
    }
    // Each balloon is closed before the next click, so Balloon() always returns the newest one.
    balloon->close();
  }
  EXPECT_EQ(seen.size(), 18u);
  EXPECT_EQ(*seen.begin(), 1);
  EXPECT_EQ(*seen.rbegin(), 18);
}

TEST_F(Desktop, HelpTopicsOpenInTheHelpWindow) {
  CopyHelpFile();
  Make();
  const struct {
    const char* Sender;
    const char* Topic;
  } cases[] = {
      {"smiTopics", "/tovik.htm"},       {"miHelp", "/tovik.htm"},         {"tbHelpMain", "/tovik.htm"},
      {"ElToolButton63", "/edit.htm"}, {"ElToolButton70", "/card.htm"},
  };
  for (const auto& c : cases) {
    // The handler picks the topic from the sender's object name alone, so a bare QObject with that
    // name drives it.
    QObject sender;
    sender.setObjectName(QString::fromLatin1(c.Sender));
    THelpWindow* window = Unit->smiTopicsClick(&sender);
    ASSERT_NE(window, nullptr) << c.Sender;
    EXPECT_EQ(window->CurrentTopic(), QString::fromLatin1(c.Topic)) << c.Sender;
    EXPECT_EQ(window->FileName(), State.ExeDir + QStringLiteral("orvhelp.chm"));
    // A non-empty title shows that the page actually loaded from the help file.
    EXPECT_FALSE(window->Browser()->documentTitle().isEmpty()) << c.Sender;
  }
  // The folder dialog's "Help" opens the same page as "Help Topics...", in the one window.
  THelpWindow* folderHelp = Unit->ElFolderDialog1CustomButtonClick();
  ASSERT_NE(folderHelp, nullptr);
  EXPECT_EQ(folderHelp->CurrentTopic(), QStringLiteral("/tovik.htm"));
  // Both handlers reuse a single help window instead of opening a second.
  EXPECT_EQ(HtmlHelpWindows().size(), 1);
}

TEST_F(Desktop, ShippedLinksOpenTheHelpsPagesWhateverTheConnection) {
  CopyHelpFile();
  Make();
  // With no links in misc.ini, the help's own pages open whether online or not. Status panel 1
  // mentions the missing connection only when offline.
  for (const bool connected : {true, false}) {
    Connected = connected;
    Unit->smiOnlineClick();
    ASSERT_EQ(HtmlHelpWindows().size(), 1);
    EXPECT_EQ(HtmlHelpWindows()[0]->CurrentTopic(), QStringLiteral("/about.htm"));
    EXPECT_EQ(Services.Status[1].contains(QLatin1String("No connection")), !connected);
    Unit->smiUpdatesClick();
    EXPECT_EQ(HtmlHelpWindows()[0]->CurrentTopic(), QStringLiteral("/newversion.htm"));
  }
  EXPECT_TRUE(Opened.isEmpty());
  EXPECT_TRUE(Services.Prompts.isEmpty());
  // No support address: the user learns where to set one, and no mail starts.
  Unit->smiTechSuppClick();
  ASSERT_EQ(Services.Prompts.size(), 1);
  EXPECT_TRUE(Services.Prompts[0].contains(State.ExeDir + QStringLiteral("misc.ini")));
  EXPECT_TRUE(Services.Prompts[0].contains(QStringLiteral("SupportMail=")));
  EXPECT_TRUE(Opened.isEmpty());
}

TEST_F(Desktop, ConfiguredAddressesOpenWhenConnectedAndMailNeedsNoConnection) {
  // Written before Make, so the unit reads these addresses at construction.
  WriteLinks({{"WebPage", "https://www.debian.org/"},
              {"DownloadPage", "https://www.debian.org/distrib/"},
              {"SupportMail", "orvana-help@lists.debian.org"}});
  Make();
  Unit->smiOnlineClick();
  Unit->smiUpdatesClick();
  ASSERT_EQ(Opened.size(), 2);
  EXPECT_EQ(Opened[0], QUrl(QStringLiteral("https://www.debian.org/")));
  EXPECT_EQ(Opened[1], QUrl(QStringLiteral("https://www.debian.org/distrib/")));

  // Offline, the web links open nothing and prompt text 7 once per click; mail is sent to OpenUrl
  // regardless.
  Connected = false;
  Unit->smiOnlineClick();
  Unit->smiUpdatesClick();
  EXPECT_EQ(Opened.size(), 2);
  EXPECT_EQ(Services.Prompts, QStringList({QStringLiteral("Connection to Internet is required!"),
                                           QStringLiteral("Connection to Internet is required!")}));
  Unit->smiTechSuppClick();
  ASSERT_EQ(Opened.size(), 3);
  // The subject's blanks are percent-encoded in the fully encoded form.
  EXPECT_EQ(Opened[2].toString(QUrl::FullyEncoded),
            QStringLiteral("mailto:orvana-help@lists.debian.org?subject=Orvana!%20Technical%20Support!"));
  EXPECT_TRUE(HtmlHelpWindows().isEmpty());
}

TEST_F(Desktop, UnusableLinkSettingIsNamedAndTheDefaultServes) {
  CopyHelpFile();
  // An ftp address is refused. It is logged once at construction and named in the status bar, and
  // the help's about page opens instead.
  WriteLinks({{"WebPage", "ftp://files.debian.org/"}});
  Make();
  EXPECT_EQ(Services.Log.size(), 1);
  Unit->smiOnlineClick();
  ASSERT_EQ(HtmlHelpWindows().size(), 1);
  EXPECT_EQ(HtmlHelpWindows()[0]->CurrentTopic(), QStringLiteral("/about.htm"));
  EXPECT_TRUE(Services.Status[1].contains(QStringLiteral("WebPage=ftp://files.debian.org/")));
  EXPECT_TRUE(Opened.isEmpty());
}

TEST_F(Desktop, HintGoesToTheStatusBarAndImagesComeByName) {
  Make();
  // The part after "|" goes to status panel 1; without a "|", the whole hint does.
  Unit->ApplicationEvents1Hint(QStringLiteral("Exit|Exit the program"));
  EXPECT_EQ(Services.Status[1], QStringLiteral("Exit the program"));
  Unit->ApplicationEvents1Hint(QStringLiteral("Only one part"));
  EXPECT_EQ(Services.Status[1], QStringLiteral("Only one part"));

  using THandler = QPixmap (TDesktopServices::*)(const QString&) const;
  // Each handler serves a single picture by name. Image3 maps to picture 6, so its result is 10
  // wide.
  const struct {
    THandler Handler;
    const char* Name;
    int Picture;  // by its width: 4 + index
  } cases[] = {
      {&TDesktopServices::ElHTMLHint1ImageNeeded, "Image0", 0},
      {&TDesktopServices::ElStatusBar1HTMLImageNeeded, "Image0", 0},
      {&TDesktopServices::ElHTMLLabel1ImageNeeded, "Image1", 1},
      {&TDesktopServices::ElHTMLPanel3ImageNeeded, "Image3", 6},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(((*Unit).*c.Handler)(QString::fromLatin1(c.Name)).width(), 4 + c.Picture) << c.Name;
    for (const char* other : {"Image0", "Image1", "Image2", "Image3", "image0"})
      if (qstrcmp(other, c.Name) != 0) {
        EXPECT_TRUE(((*Unit).*c.Handler)(QString::fromLatin1(other)).isNull()) << c.Name << " " << other;
      }
  }
}

}  // namespace

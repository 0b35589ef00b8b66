#include <gtest/gtest.h>

#include <QBackingStore>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/start/SplashPause.h"
#include "app/start/UnitRecentList.h"
#include "app/start/usplashscreen.h"
#include "platform/core/Registry.h"
#include "platform/ui/Clock.h"
#include "platform/ui/ElBiProgressBar.h"
#include "platform/ui/ElMenus.h"
#include "tests/platform/ui_test_app.h"

namespace {

// A tick count that moves on by step ms at every read.
class TSteppingClock : public TClock {
public:
  TSteppingClock(int64_t start, int64_t step) : FNow(start), FStep(step) {}
  int64_t MonotonicMs() const override { return FNow += FStep; }
  int Reads() const { return static_cast<int>((FNow - FStart) / FStep); }

private:
  mutable int64_t FNow;
  int64_t FStart = FNow;
  int64_t FStep;
};

TEST(SplashPause, WaitsForTheTickCountToMove250) {
  TSteppingClock clock(1000, 10);
  TScopedClock scoped(clock);
  SplashPause();
  // One read for the start, then polls until 250 ms later.
  EXPECT_EQ(clock.Reads(), 26);
}

TEST(SplashPause, ReturnsAtOnceJustBeforeTheSignedWrap) {
  TSteppingClock clock((int64_t{1} << 31) - 100, 1);
  TScopedClock scoped(clock);
  SplashPause();
  EXPECT_EQ(clock.Reads(), 1);
}

// Each test gets its own registry file.
class AppStartTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(FConfig.isValid());
    ::setenv("XDG_CONFIG_HOME", FConfig.path().toUtf8().constData(), 1);
  }
  void TearDown() override {
    ::unsetenv("XDG_CONFIG_HOME");
    UiTest::TearDown();
  }
  QTemporaryDir FConfig;
};

TEST_F(AppStartTest, SplashShowsTheStoredVersionStatusDotsAndFourSteps) {
  {
    TSplashScreen first;
    EXPECT_TRUE(first.VersionCaption().contains("<b>version: </b>")) << first.VersionCaption().toStdString();
  }
  WriteRegString("", "AppVersion", "1.0.3.45");
  TSplashScreen splash;
  EXPECT_TRUE(splash.VersionCaption().contains("version: 1.0.3.45"));
  EXPECT_FALSE(splash.ElHTMLPanel1ImageNeeded("Image0").isNull());
  EXPECT_TRUE(splash.ElHTMLPanel1ImageNeeded("Image1").isNull());

  const std::vector<std::pair<QString, QString>> steps = {
      {"Loading Data ...", "Loading Data ....."},
      {"Create main window...", "Create main window......"},
      {"Indexing data...", "Indexing data......."},
      {"Pack initialization...", "Pack initialization........"}};
  int progress = 0;
  for (const auto& [msg, shown] : steps) {
    splash.ShowStatus(msg);
    splash.StepProgress();
    progress += 10;
    EXPECT_TRUE(splash.StatusCaption().contains("<b>" + shown + "</b>")) << splash.StatusCaption().toStdString();
    EXPECT_EQ(splash.Progress(), progress);
  }
  splash.StepProgress();
  EXPECT_EQ(splash.Progress(), 0);
}

// The start-up runs no messages between the steps: each step must reach the screen at once.
TEST_F(AppStartTest, SplashPaintsEachStepAtOnce) {
  TSplashScreen splash;
  splash.show();
  QCoreApplication::processEvents();
  const auto* shown = dynamic_cast<const QImage*>(splash.backingStore()->paintDevice());
  ASSERT_NE(shown, nullptr);
  // The bar lies at (16, 242) and is 468 wide: 20 of 40 fills its left half.
  const QPoint filled(16 + 200, 248), empty(16 + 300, 248);
  const QRgb background = shown->pixel(empty);
  splash.ShowStatus("Loading Data ...");
  splash.StepProgress();
  splash.ShowStatus("Create main window...");
  splash.StepProgress();
  EXPECT_NE(shown->pixel(filled), background);
  EXPECT_EQ(shown->pixel(empty), background);
}

// The start-up runs nothing between its steps but the pauses: they must let the splash
// paint, as under a window manager it is exposed only after it was shown.
TEST_F(AppStartTest, PausesLetTheSplashPaint) {
  TSplashScreen splash;
  splash.show();
  QCoreApplication::processEvents();
  const auto* shown = dynamic_cast<const QImage*>(splash.backingStore()->paintDevice());
  ASSERT_NE(shown, nullptr);
  // A change that asks for a paint (as an expose does) instead of painting at once.
  auto* bar = splash.findChild<TElBiProgressBar*>("ElBiProgressBar1");
  ASSERT_NE(bar, nullptr);
  const QPoint end(16 + 460, 248);
  const QRgb empty = shown->pixel(end);
  bar->SetLightValue(40);
  EXPECT_EQ(shown->pixel(end), empty);
  SplashPause();
  EXPECT_NE(shown->pixel(end), empty);
}

// The status line is as tall as its text, descenders included, and stays clear of the
// progress bar below it.
TEST_F(AppStartTest, StatusLineShowsItsWholeText) {
  TSplashScreen splash;
  splash.ShowStatus("Loading Data ...");
  const auto* status = splash.findChild<QWidget*>("ElHTMLLabel1");
  const auto* bar = splash.findChild<QWidget*>("ElBiProgressBar1");
  ASSERT_TRUE(status && bar);
  EXPECT_GE(status->height(), status->sizeHint().height());
  EXPECT_LE(status->geometry().bottom(), bar->geometry().top() - 1)
      << status->geometry().bottom() << " " << bar->geometry().top();
}

QByteArray ReadText(const std::string& fileName) {
  QFile file(QString::fromStdString(fileName));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The File menu as the main window has it when the list is made: 11 items.
class RecentListTest : public AppStartTest {
protected:
  void SetUp() override {
    AppStartTest::SetUp();
    TElMenuItem* file = FMenu.Items()->Add("File");
    for (int i = 0; i < 11; ++i) file->Add(i == 5 || i == 9 ? "-" : QString("Item %1").arg(i));
  }
  TElMenuItem* File() { return FMenu.Items()->Items(0); }
  std::vector<QString> VisibleFileItems() {
    std::vector<QString> out;
    for (int i = 12; i < File()->Count(); ++i)
      if (File()->Items(i)->Visible()) out.push_back(File()->Items(i)->Caption());
    return out;
  }
  std::unique_ptr<TRecentList> MakeList() {
    return std::make_unique<TRecentList>("Orvana", 7, 0, &FMenu,
                                         [this](const std::string& path) { FSelected.push_back(path); });
  }

  QWidget FWindow;
  TElMainMenu FMenu{&FWindow};
  std::vector<std::string> FSelected;
};

TEST_F(RecentListTest, FirstStartHidesTheSeparatorAndEveryItem) {
  auto list = MakeList();
  ASSERT_EQ(File()->Count(), 19);
  EXPECT_EQ(File()->Items(11)->Caption(), "-");
  EXPECT_FALSE(File()->Items(11)->Visible());
  EXPECT_TRUE(VisibleFileItems().empty());
}

TEST_F(RecentListTest, StoredEntriesShowInOrderAndAreWrittenBackBesideOtherValues) {
  WriteRegString("RecentFiles", "Item00", "/a/one.txt");
  WriteRegString("RecentFiles", "Item10", "/b/two.txt");
  auto list = MakeList();
  EXPECT_EQ(VisibleFileItems(), (std::vector<QString>{"one.txt", "two.txt"}));
  EXPECT_TRUE(File()->Items(11)->Visible());
  // Written by the window after the list was read; the list must not wipe it.
  WriteRegString("LastDoc", "DirPath", "/b/two.txt");
  list->AddFile("/c/three.txt");
  list.reset();

  std::string v;
  ReadRegString("RecentFiles", "Item00", v);
  EXPECT_EQ(v, "/c/three.txt");
  ReadRegString("RecentFiles", "Item20", v);
  EXPECT_EQ(v, "/b/two.txt");
  ReadRegString("LastDoc", "DirPath", v);
  EXPECT_EQ(v, "/b/two.txt");
}

TEST_F(RecentListTest, FailedWriteIsReportedAndLeavesTheRegistryAsItWas) {
  WriteRegString("RecentFiles", "Item00", "/a/one.txt");
  const std::string registry = RegistryFileName(kOrvanaAppKey);
  const QByteArray before = ReadText(registry);
  auto list = MakeList();
  list->AddFile("/c/three.txt");
  // No temporary file can be made beside the registry file.
  ASSERT_TRUE(QDir().mkdir(QString::fromStdString(registry + ".~" + std::to_string(::getpid()))));
  try {
    list->Save();
    ADD_FAILURE() << "no error";
  } catch (const EIniFileException& e) {
    EXPECT_NE(e.Message().find(registry), std::string::npos) << e.Message();
  }
  list.reset();  // no second try, no second report
  EXPECT_EQ(ReadText(registry), before);
}

TEST_F(RecentListTest, AddMovesToTopKeepsEachPathOnceAndDropsTheOldest) {
  auto list = MakeList();
  for (int i = 1; i <= 8; ++i) list->AddFile("/d/f" + std::to_string(i) + ".txt");
  list->AddFile("/d/f5.txt");
  const std::vector<std::string> expected = {"/d/f5.txt", "/d/f8.txt", "/d/f7.txt", "/d/f6.txt",
                                             "/d/f4.txt", "/d/f3.txt", "/d/f2.txt"};
  EXPECT_EQ(list->Files(), expected);
  EXPECT_EQ(VisibleFileItems().size(), 7u);
  EXPECT_EQ(VisibleFileItems().front(), "f5.txt");
}

TEST_F(RecentListTest, ClickOpensTheEntryItShowsByItsFullPath) {
  auto list = MakeList();
  list->AddFile("/x/en/notes.txt");
  list->AddFile("/x/fr/notes.txt");
  list->AddFile("/x/Notes.txt");
  list->AddFile("/z/other.txt");
  // Items: other.txt, Notes.txt, notes.txt (fr), notes.txt (en), each with its full path
  // as its tool tip.
  const char* paths[] = {"/z/other.txt", "/x/Notes.txt", "/x/fr/notes.txt", "/x/en/notes.txt"};
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(File()->Items(12 + i)->Hint(), QString::fromLatin1(paths[i]));
  EXPECT_TRUE(File()->SubMenu()->toolTipsVisible());
  for (const int item : {15, 14, 13})
    File()->Items(item)->Click();
  EXPECT_EQ(FSelected, (std::vector<std::string>{"/x/en/notes.txt", "/x/fr/notes.txt", "/x/Notes.txt"}));
  // Choosing does not reorder.
  EXPECT_EQ(list->Files().front(), "/z/other.txt");
}

}  // namespace

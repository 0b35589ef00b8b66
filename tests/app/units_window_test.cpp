// The feature units together in the real main window: the level meter's tab lock and the
// rows' progress bars whatever ends a card sound, the sound facts of the card on screen,
// the bulk commands' cards and messages, the drill's candidates, the tray and a close
// while a command runs. Most run on a copy of the staged starter dictionary (205 cards
// with recorded MP3 pronunciations).

#include <gtest/gtest.h>

#include <QSet>
#include <QTimer>

#include <algorithm>

#include "app/cardsound/CardSound.h"
#include "app/desktop/DesktopServices.h"
#include "app/drill/Drill.h"
#include "app/reading/ReadingModes.h"
#include "app/text/WideStrUtils.h"
#include "app/trees/TreeRows.h"
#include "platform/core/Random.h"
#include "platform/core/Registry.h"
#include "platform/ui/CoolTrayIcon.h"
#include "platform/ui/ElBiProgressBar.h"
#include "platform/ui/ElEdit.h"
#include "platform/ui/ElPageControl.h"
#include "platform/ui/ElStatusBar.h"
#include "platform/ui/ElToolbar.h"
#include "platform/ui/ElXTree.h"
#include "platform/ui/EngineHooks.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Timer.h"
#include "tests/app/app_fixtures.h"
#include "tests/app/window_fixture.h"

namespace {

class UnitsWindowTest : public WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(CopyStarterDictionary());
  }
  void TearDown() override {
    TCoolTrayIcon::SetTrayAvailableForTest(std::nullopt);
    WindowTest::TearDown();
  }
  // Started and shown, as a person uses it: cards play their sounds, the pages that do
  // not show are the ones the meter locks.
  void StartShown() {
    ASSERT_NO_FATAL_FAILURE(Start());
    Form->show();
    QCoreApplication::processEvents();
    Form->State().Sound.AutoPlay = true;
  }
  void AddBeforeStart(const std::u16string& key, const TCard& card) const {
    TDBQuarrin dictionary;
    OpenStorePair(dictionary, ExeDirPath, QStringLiteral("en"), QStringLiteral("Common (EN)"));
    ASSERT_TRUE(AddCardRecord(dictionary, key, card));
  }
  // A text of the English folder, the document the window opens.
  void OpenAtStart(const QString& name, const QString& text) const {
    WriteUtf16(ExeDirPath + QStringLiteral("store/en/") + name, text);
    WriteRegString("LastDoc", "DirPath", (ExeDirPath + QStringLiteral("store/en/") + name).toStdString());
  }

  TElToolButton* Button(int n) const { return Control<TElToolButton>(QStringLiteral("ElToolButton%1").arg(n)); }
  TElPageControl* MainPages() const { return Control<TElPageControl>("ElPageControl2"); }
  TElPageControl* CardPages() const { return Control<TElPageControl>("ElPageControl1"); }
  TElTabSheet* Sheet(int n) const { return Control<TElTabSheet>(QStringLiteral("ElTabSheet%1").arg(n)); }
  // The tabs "Original source" and "Indexed data" open.
  bool ReadingAndListTabsOpen() const {
    return MainPages()->isTabEnabled(Sheet(4)->PageIndex()) && MainPages()->isTabEnabled(Sheet(5)->PageIndex());
  }
  QString StatusWord() const { return Control<TElStatusBar>("ElStatusBar1")->Panels(1).Text(); }
  TElXTreeItem* Row(TElXTree* tree, int section, const QString& text) const {
    for (int i = 0; i < tree->ItemCount(); ++i)
      if (tree->Item(i)->Level() == 1 && HtmlToPlainText(tree->Item(i)->CellText(section)) == text)
        return tree->Item(i);
    return nullptr;
  }
  static void Press(TElXTree* tree, TElXTreeItem* row, int section) {
    tree->SetItemFocused(row);
    qobject_cast<TElCellButton*>(row->CellControl(section))->Click();
  }
};

// --- The level meter's tab lock ---

// A drill candidate plays; a reading step shows another card while it plays, and the
// reading stops: no card sound the meter follows plays any more, so the tabs it locked
// are open again.
TEST_F(UnitsWindowTest, TabsLockedByTheMeterOpenWhenAReadingStepCutsTheSoundShort) {
  ASSERT_NO_FATAL_FAILURE(StartShown());
  MainPages()->SetActivePage(Sheet(4));
  Click("tbReadStep");
  MainPages()->SetActivePage(Sheet(6));
  Button(64)->click();
  TElXTree* drill = Control<TElXTree>("ElXTree2");
  ASSERT_NE(drill->Item(0), nullptr);
  Press(drill, drill->Item(0)->Children(0), 4);
  ASSERT_TRUE(Form->SoundPage().TimerVU().Enabled());
  Form->SoundPage().TimerVUTimer();
  ASSERT_FALSE(ReadingAndListTabsOpen()) << "the meter locks the pages that do not show";

  Form->Reading().TimerStepTimer();
  Click("tbReadStop");
  EXPECT_TRUE(RunUntil([&] { return ReadingAndListTabsOpen(); }, 3000));
  EXPECT_FALSE(Form->SoundPage().TimerVU().Enabled());
}

// --- The rows' progress bars ---

// A row's bar is empty again once its sound has ended, and when another row's play cut
// its sound short.
TEST_F(UnitsWindowTest, RowProgressBarIsEmptyAgainAfterItsSound) {
  ASSERT_NO_FATAL_FAILURE(StartShown());
  MainPages()->SetActivePage(Sheet(5));
  Button(52)->click();
  TElXTree* tree = Control<TElXTree>("ElXTree1");
  TElXTreeItem* garden = Row(tree, 2, QStringLiteral("garden"));
  TElXTreeItem* book = Row(tree, 2, QStringLiteral("book"));
  ASSERT_TRUE(garden && book);
  const auto bar = [](TElXTreeItem* row) { return qobject_cast<TElCellProgressBar*>(row->CellControl(7)); };

  Press(tree, garden, 5);
  ASSERT_TRUE(RunUntil([&] { return bar(garden)->Value() > 0; }, 3000));
  Press(tree, book, 5);
  EXPECT_EQ(bar(garden)->Value(), bar(garden)->MinValue()) << "cut short";
  ASSERT_TRUE(RunUntil([&] { return bar(book)->Value() > 0; }, 3000));
  ASSERT_TRUE(RunUntil([&] { return !Form->SoundPage().TimerVU().Enabled(); }, 5000));
  EXPECT_EQ(bar(book)->Value(), bar(book)->MinValue()) << "ended";
}

// --- The sound page's facts ---

// The level bar names the card whose sound it showed; a card without a sound shown while
// the sound page is not on screen leaves it naming none.
TEST_F(UnitsWindowTest, LevelBarNamesNoCardOnceACardWithoutSoundIsShown) {
  ASSERT_NO_FATAL_FAILURE(AddBeforeStart(u"flurbix", BuildCard("x", 1252, "", u"[]")));
  ASSERT_NO_FATAL_FAILURE(StartShown());
  TElBiProgressBar* level = Form->SoundPage().LevelBar();
  CardPages()->SetActivePage(Sheet(3));
  Control<TElEdit>("ElEdit4")->SetText(QStringLiteral("book"));
  ASSERT_EQ(level->Caption(), QStringLiteral("book"));

  CardPages()->SetActivePage(Sheet(1));
  Control<TElEdit>("ElEdit4")->SetText(QStringLiteral("flurbix"));
  ASSERT_EQ(Control<TElEdit>("ElEdit1")->Text(), QStringLiteral("flurbix"));
  CardPages()->SetActivePage(Sheet(3));
  EXPECT_EQ(level->Caption(), QString());
}

// --- The bulk commands ---

// The extension meets a word the dictionary refuses (over 256 code units) after others:
// it ends with the error, and the word lists know the cards it added.
TEST_F(UnitsWindowTest, ExtensionEndedByARefusedWordLeavesItsCardsInTheLists) {
  ASSERT_NO_FATAL_FAILURE(OpenAtStart(QStringLiteral("long.txt"),
                                      QStringLiteral("flurbix quuxle ") + QString(300, QLatin1Char('z')) +
                                          QStringLiteral(" zorbat")));
  ASSERT_NO_FATAL_FAILURE(StartShown());
  ASSERT_FALSE(Form->State().CardLists.WordLists()[0].contains(QStringLiteral("flurbix")));
  Click("tbRedirect");
  const size_t boxes = TMessageBox::answered().size();
  Click("tbExtendDB");
  ASSERT_EQ(TMessageBox::answered().size(), boxes + 1) << "the refused word's error";
  ASSERT_GE(FindCardByKey(Form->Quarrin1, u"quuxle"), 0);
  const QStringList& words = Form->State().CardLists.WordLists()[0];
  EXPECT_TRUE(words.contains(QStringLiteral("flurbix")));
  EXPECT_TRUE(words.contains(QStringLiteral("quuxle")));
  EXPECT_FALSE(words.contains(QStringLiteral("zorbat")));
  EXPECT_EQ(words.size(), Form->Quarrin1.RecordCount());
}

// A folder the import cannot use says why nothing was imported.
TEST_F(UnitsWindowTest, ImportFromAFolderItCannotUseSaysWhy) {
  const auto source = [this](const QString& root, const QString& folder) {
    TDBQuarrin dictionary;
    OpenStorePair(dictionary, ExeDirPath + root, folder, QStringLiteral("Src"));
    ASSERT_TRUE(AddCardRecord(dictionary, u"zzimport", BuildCard("x", 1252, "", u"[]")));
  };
  ASSERT_NO_FATAL_FAILURE(source(QStringLiteral("other/"), QStringLiteral("fr")));
  ASSERT_NO_FATAL_FAILURE(source(QStringLiteral("other/"), QStringLiteral("en")));
  // A language folder that lies in no store folder.
  QDir().mkpath(ExeDirPath + QStringLiteral("loose/en"));
  for (const char* ext : {".dbf", ".nav"})
    ASSERT_TRUE(QFile::copy(ExeDirPath + QStringLiteral("other/store/en/Src") + QLatin1String(ext),
                            ExeDirPath + QStringLiteral("loose/en/Src") + QLatin1String(ext)));
  QDir().mkpath(ExeDirPath + QStringLiteral("other/store/en/empty/en"));
  ASSERT_NO_FATAL_FAILURE(StartShown());
  Click("tbRedirect");
  const int count = Form->Quarrin1.RecordCount();
  const struct {
    const char* Folder;
    const char* Why;
  } cases[] = {
      {"other/store/fr", "not the document's language folder \"en\""},
      {"loose/en", "lie in a folder \".../store/en/\""},
      {"other/store/en/empty/en", "holds no dictionary"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Folder);
    Form->SetStatusHtml(QString());
    TFileDialog::setNextFileName(ExeDirPath + QLatin1String(c.Folder));
    Click("ConvBtn");
    EXPECT_TRUE(StatusWord().startsWith(QStringLiteral("Nothing imported from \"") + ExeDirPath + QLatin1String(c.Folder)))
        << StatusWord().toStdString();
    EXPECT_TRUE(StatusWord().contains(QLatin1String(c.Why))) << StatusWord().toStdString();
    EXPECT_EQ(Form->Quarrin1.RecordCount(), count);
  }
}

// --- Late events after the close ---

// The window closes while an import runs: the import ends without showing a card or
// loading a sound on the freed sound library, and once the window is gone the editor
// actions, which outlive it, hold no hook into it.
TEST_F(UnitsWindowTest, CloseDuringAnImportShowsNothingAndLeavesNoHookBehind) {
  TDBQuarrin source;
  OpenStorePair(source, ExeDirPath + QStringLiteral("other/"), QStringLiteral("en"), QStringLiteral("Src"));
  for (int i = 0; i < 40; ++i)
    ASSERT_TRUE(AddCardRecord(source, QStringLiteral("zz%1").arg(i, 2, 10, QLatin1Char('0')).toStdU16String(),
                              BuildCard("x", 1252, "", u"[]")));
  source.Close();
  TEngineHooks hooks;  // the import lets window messages run, as in the program
  ASSERT_NO_FATAL_FAILURE(StartShown());
  ASSERT_TRUE(Actions->ActionList1->CanExecute && Actions->ActionList1->NewDocumentFolder);
  Control<TElEdit>("ElEdit4")->SetText(QStringLiteral("book"));
  Click("tbRedirect");

  TFileDialog::setNextFileName(ExeDirPath + QStringLiteral("other/store/en"));
  bool closed = false;
  QTimer::singleShot(0, Form.get(), [&] {
    TMessageBox::setNextAnswer(QMessageBox::Ok);
    closed = Form->close();
  });
  Click("ConvBtn");
  ASSERT_TRUE(closed);
  ASSERT_TRUE(Form->Closed());
  EXPECT_LT(Form->Quarrin1.RecordCount(), 205 + 40) << "the import ended at the close";
  EXPECT_EQ(Control<TElEdit>("ElEdit1")->Text(), QStringLiteral("book"));
  EXPECT_EQ(Form->State().Player.CardSound().Size(), 0);
  EXPECT_EQ(Form->State().Player.SoundChannel(), 0u);

  Form.reset();
  EXPECT_FALSE(Actions->ActionList1->CanExecute);
  EXPECT_FALSE(Actions->ActionList1->NewDocumentFolder);
  // New asks the hooks first; with the window gone it does nothing.
  Actions->rvActionNew1->Execute();
}

// --- The tray ---

// Minimising goes to the tray only while the icon shows there: a notification area that
// comes after the start takes the icon then; an icon switched off leaves a plain minimise.
TEST_F(UnitsWindowTest, MinimisingGoesToTheTrayOnlyWhileTheIconShows) {
  TCoolTrayIcon::SetTrayAvailableForTest(false);
  ASSERT_NO_FATAL_FAILURE(StartShown());
  TDesktopServices& desktop = Form->Desktop();
  ASSERT_FALSE(desktop.CoolTrayIcon1().IconShown());

  TCoolTrayIcon::SetTrayAvailableForTest(true);
  Form->showMinimized();
  QCoreApplication::processEvents();
  EXPECT_TRUE(desktop.CoolTrayIcon1().IconShown());
  EXPECT_TRUE(desktop.Hidden());
  EXPECT_FALSE(Form->isVisible());
  // A second start brings it back.
  desktop.BringToFront();
  QCoreApplication::processEvents();
  EXPECT_TRUE(Form->isVisible());
  EXPECT_FALSE(Form->isMinimized());
  EXPECT_FALSE(desktop.Hidden());

  desktop.CoolTrayIcon1().SetIconVisible(false);
  Form->showMinimized();
  QCoreApplication::processEvents();
  EXPECT_FALSE(desktop.Hidden());
  EXPECT_TRUE(Form->isVisible());
  EXPECT_TRUE(Form->isMinimized());
  desktop.BringToFront();
  EXPECT_FALSE(Form->isMinimized());
}

// --- The drill's candidates ---

// Dictionaries of several sizes: each word offers min(cards, 10) distinct cards, its own
// among them exactly once.
class DrillSizeTest : public WindowTest, public ::testing::WithParamInterface<int> {};

TEST_P(DrillSizeTest, CandidatesAreDistinctCardsWithTheRightOneOnce) {
  const int cards = GetParam();
  {
    TDBQuarrin dictionary;
    OpenStorePair(dictionary, ExeDirPath, QStringLiteral("en"), QStringLiteral("Common (EN)"));
    for (int i = 0; i < cards; ++i)
      ASSERT_TRUE(AddCardRecord(dictionary, QStringLiteral("w%1").arg(i, 2, 10, QLatin1Char('0')).toStdU16String(),
                                BuildCard("t" + std::to_string(i), 1252, "", u"[]")));
  }
  WriteUtf16(ExeDirPath + QStringLiteral("store/en/Collection of clever thoughts.txt"), QStringLiteral("w00"));
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_EQ(Form->Quarrin1.RecordCount(), cards);
  RandSeed(5);
  Control<TElToolButton>("ElToolButton64")->click();
  TElXTree* tree = Control<TElXTree>("ElXTree2");
  const auto& lists = Form->State().CardLists.WordLists();
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    const TElXTreeItem* top = tree->Item(0);
    ASSERT_NE(top, nullptr);
    QStringList shown;
    for (int k = 0; k < top->Count(); ++k)
      shown.append(HtmlToPlainText(top->Children(k)->CellText(2)));
    const QString right = lists[1][lists[0].indexOf(Form->Drill().DrillWord())];
    EXPECT_EQ(shown.size(), std::min(cards, 10));
    EXPECT_EQ(QSet<QString>(shown.begin(), shown.end()).size(), shown.size()) << shown.join(' ').toStdString();
    EXPECT_EQ(shown.count(right), 1) << right.toStdString() << ": " << shown.join(' ').toStdString();
    Form->Drill().NextDrillWord();
  }
}

INSTANTIATE_TEST_SUITE_P(Cards, DrillSizeTest, ::testing::Values(1, 2, 9, 10, 11, 50));

}  // namespace

// The translation drill on its own page, made as the window makes it on a frame of the
// window's controls (its tab sheet, column menu and update timer), with the study state's
// word lists read from a dictionary of its own, recording services and a recorder of what
// the drill asks of the card player and the sound page.

#include <gtest/gtest.h>

#include <QSet>

#include "app/base/AppState.h"
#include "app/drill/Drill.h"
#include "app/trees/TreeRows.h"
#include "app/text/WideStrUtils.h"
#include "platform/core/Random.h"
#include "platform/ui/ElEdit.h"
#include "platform/ui/ElMenus.h"
#include "platform/ui/ElToolbar.h"
#include "platform/ui/ElXTree.h"
#include "platform/ui/Timer.h"
#include "tests/app/fake_services.h"
#include "tests/app/list_fixtures.h"
#include "tests/app/unit_frame.h"
#include "tests/platform/ui_test_app.h"

namespace {

// What the drill asked to play and where it started the level meter.
struct TRecorder {
  // Filled by the PlayCard connection below, which always records cpSound with the index the drill
  // sent.
  std::vector<std::pair<TCardPart, int>> Shown;
  // {-1, -1} means StartLevelMeter never fired; otherwise the column and row the drill passed.
  std::pair<int, int> Meter{-1, -1};
  // The mp3 strings of each PlaySound signal, in the order they came.
  std::vector<std::string> Played;
};

class DrillTest : public UiTest {
protected:
  // The unit goes first; the tree's last signals find it gone.
  void TearDown() override {
    // Reset before the base teardown, so the lambdas that capture this and the Recorder go away
    // with their sender.
    Drill.reset();
    UiTest::TearDown();
  }
  void SetUp() override {
    UiTest::SetUp();
    // Tree, Timer and Buttons are read from the unit just made; they are used only while Drill
    // lives, and TearDown resets Drill first.
    Drill = TFeatureUnits::MakeDrill(State, Services, Frame.Parts());
    Tree = Drill->Tree();
    Timer = &Drill->TimerUpdate();
    Buttons = Drill->DrillButtons();
    QObject::connect(Drill.get(), &TDrill::PlayCard, [this](int index) { Recorder.Shown.emplace_back(cpSound, index); });
    QObject::connect(Drill.get(), &TDrill::PlaySound, [this](const std::string& mp3) { Recorder.Played.push_back(mp3); });
    QObject::connect(Drill.get(), &TDrill::StartLevelMeter,
                     [this](TElXTree*, int column, int row) { Recorder.Meter = {column, row}; });
    // A fixed seed makes each test's draws repeat; tests that loop reseed on each pass.
    RandSeed(7);
  }

  // The word lists as the window reads them when the dictionary opens.
  void LoadLists() { State.CardLists.LoadWordLists(); }
  // Index 0 holds the keys, 1 the translations, 2 the bracketed third field, all in the same card
  // order.
  const std::array<QStringList, 3>& Lists() { return State.CardLists.WordLists(); }
  // The working dictionary holds Keys alone, with their lists read again.
  void ReplaceCards(const std::vector<std::u16string>& keys) {
    // The lists must be loaded again after the dictionary changes, or the drill keeps drawing from
    // the old ones.
    Dict.Dictionary.DeleteAll();
    Dict.AddWords(keys);
    LoadLists();
  }
  void AddNumbered(int count, const std::string& sound = {}) {
    for (int i = 0; i < count; ++i) {
      // Zero-padded so words stay distinct and sort in order: i = 7 gives word "w07", translation
      // "t7" and third field "[w07]".
      const QString word = QStringLiteral("w%1").arg(i, 2, 10, QLatin1Char('0'));
      Dict.Add({word.toStdU16String(), QStringLiteral("t%1").arg(i), u"[" + word.toStdU16String() + u"]", sound});
    }
    LoadLists();
  }
  QStringList Candidates() const {
    QStringList out;
    // Row 0 is the drill word; its children are the candidates, with the translation as HTML in
    // column 2. An empty tree gives an empty list.
    TElXTreeItem* top = Tree->Item(0);
    for (int k = 0; top && k < top->Count(); ++k)
      out.append(HtmlToPlainText(top->Children(k)->CellText(2)));
    return out;
  }
  // Finds the drill word's index in the keys and takes the translation at that index; with
  // duplicate keys the first wins.
  QString RightTranslation() { return Lists()[1][Lists()[0].indexOf(Drill->DrillWord())]; }
  // Returns the first candidate whose translation equals the given one when right is true, or
  // differs from it when false; it expects row 0 to exist.
  TElXTreeItem* Candidate(const QString& translation, bool right) const {
    TElXTreeItem* top = Tree->Item(0);
    for (int k = 0; k < top->Count(); ++k) {
      const bool same = HtmlToPlainText(top->Children(k)->CellText(2)) == translation;
      if (same == right)
        return top->Children(k);
    }
    return nullptr;
  }

  TAppState State;
  ListDictionary Dict{State.Quarrin1};
  TFakeServices Services;
  TRecorder Recorder;
  TUnitFrame Frame;
  TElPopupMenu& Menu = Frame.DrillColumnMenu;
  std::unique_ptr<TDrill> Drill;
  // The drill's own controls.
  TElXTree* Tree = nullptr;
  TTimer* Timer = nullptr;
  std::array<TElToolButton*, TDrill::kDrillButtonCount> Buttons{};
};

TEST_F(DrillTest, StartShowsTheWordAndTenCandidatesWithItsOwnTranslation) {
  AddNumbered(30);
  for (unsigned seed = 1; seed <= 20; ++seed) {
    RandSeed(seed);
    // Button 65 clears the drill and button 64 starts a new one, so each seed draws afresh.
    Drill->ElToolButton65Click();
    Drill->ElToolButton64Click();
    SCOPED_TRACE(seed);
    ASSERT_EQ(Tree->SectionCount(), 6);
    ASSERT_EQ(Tree->Item(0)->Count(), 10);
    // Column 0 of the top row shows the drill word in upper case.
    EXPECT_EQ(HtmlToPlainText(Tree->Item(0)->CellText(0)), Drill->DrillWord().toUpper());
    // Never the last card (the draw stops one short of the card count).
    EXPECT_NE(Drill->DrillWord(), QStringLiteral("w29"));
    const QStringList candidates = Candidates();
    EXPECT_TRUE(candidates.contains(RightTranslation()));
    // Distinct cards, the right one once.
    EXPECT_EQ(QSet<QString>(candidates.begin(), candidates.end()).size(), 10);
    EXPECT_EQ(candidates.count(RightTranslation()), 1);
  }
  // After the loop, the fifth candidate: its number column counts from 1, image 0 means no mark
  // yet, and column 5 holds a progress bar with a maximum of 32768.
  TElXTreeItem* row = Tree->Item(0)->Children(4);
  EXPECT_EQ(row->CellText(1), QStringLiteral("5"));
  EXPECT_EQ(row->ImageIndex(), 0);
  EXPECT_TRUE(row->CellText(3).contains(QStringLiteral("color=\"#00689E\"")));
  EXPECT_NE(qobject_cast<TElCellButton*>(row->CellControl(4)), nullptr);
  EXPECT_EQ(qobject_cast<TElCellProgressBar*>(row->CellControl(5))->MaxValue(), 32768);
  EXPECT_TRUE(Tree->Item(0)->Expanded());
  // Section 3 starts hidden, matching DrillColumns, whose one non -1 entry is 3; the menu has one
  // item per section.
  EXPECT_FALSE(Tree->Section(3)->Visible());
  ASSERT_EQ(Menu.Items()->Count(), 6);
  EXPECT_EQ(Drill->DrillColumns(), (std::vector<int>{-1, -1, -1, 3, -1, -1}));
  // While a drill runs, button 0 (start) is disabled and the rest are enabled; clearing reverses
  // this.
  EXPECT_FALSE(Buttons[0]->isEnabled());
  for (size_t i = 1; i < Buttons.size(); ++i)
    EXPECT_TRUE(Buttons[i]->isEnabled());
}

TEST_F(DrillTest, TenCardsShowEveryCardOnce) {
  // With exactly ten cards every card must appear once among the ten candidates, whatever the
  // seed.
  AddNumbered(10);
  for (unsigned seed = 1; seed <= 30; ++seed) {
    RandSeed(seed);
    Drill->ElToolButton65Click();
    Drill->ElToolButton64Click();
    const QStringList candidates = Candidates();
    ASSERT_EQ(candidates.size(), 10);
    EXPECT_EQ(QSet<QString>(candidates.begin(), candidates.end()).size(), 10) << seed;
  }
}

TEST_F(DrillTest, FewerThanTenCardsShowOneCandidatePerCardEvenAfterABiggerDrill) {
  AddNumbered(25);
  // This drill runs over 25 cards, so its picks hold indexes that the three-card dictionary below
  // lacks.
  Drill->ElToolButton64Click();
  Drill->ElToolButton65Click();
  // The picks of that drill reach beyond the three cards of the next dictionary.
  ReplaceCards({u"a", u"b", u"c"});
  for (unsigned seed = 1; seed <= 10; ++seed) {
    RandSeed(seed);
    Drill->ElToolButton65Click();
    Drill->ElToolButton64Click();
    QStringList candidates = Candidates();
    ASSERT_EQ(candidates.size(), 3);
    candidates.sort();
    // AddWords gives each key the translation key + " tr".
    EXPECT_EQ(candidates, (QStringList{"a tr", "b tr", "c tr"}));
    for (const QString& c : candidates)
      EXPECT_TRUE(Lists()[1].contains(c)) << c.toStdString();
  }
  // A single card drills itself.
  ReplaceCards({u"a"});
  // One card: the candidate list shrinks to that card alone.
  ASSERT_EQ(Lists(), (std::array<QStringList, 3>{QStringList{"a"}, QStringList{"a tr"}, QStringList{"[a]"}}));
  Drill->ElToolButton65Click();
  Drill->ElToolButton64Click();
  EXPECT_EQ(Drill->DrillWord(), QStringLiteral("a"));
  EXPECT_EQ(Candidates(), QStringList{QStringLiteral("a tr")});
}

TEST_F(DrillTest, ChoosingMarksRightAndWrongAndARightChoiceBringsTheNextWord) {
  AddNumbered(20);
  Drill->ElToolButton64Click();
  const QString first = Drill->DrillWord();
  TElXTreeItem* wrong = Candidate(RightTranslation(), false);
  // Focusing a row is choosing it: a wrong one gets image 2 and the timer stays off.
  Tree->SetItemFocused(wrong);
  EXPECT_EQ(wrong->ImageIndex(), 2);
  EXPECT_FALSE(Timer->Enabled());

  TElXTreeItem* right = Candidate(RightTranslation(), true);
  // A right choice gets image 1 and arms the timer that brings the next word.
  Tree->SetItemFocused(right);
  EXPECT_EQ(right->ImageIndex(), 1);
  EXPECT_TRUE(Timer->Enabled());
  // A wrong choice within the second is marked, and the next word still follows.
  Tree->SetItemFocused(Candidate(RightTranslation(), false));
  EXPECT_EQ(Tree->ItemFocused()->ImageIndex(), 2);
  // The tick is called directly: it stops the timer and fills ten unmarked candidates for a new
  // word.
  Drill->TimerUpdateTimer();
  EXPECT_FALSE(Timer->Enabled());
  ASSERT_EQ(Tree->Item(0)->Count(), 10);
  for (int k = 0; k < 10; ++k)
    EXPECT_EQ(Tree->Item(0)->Children(k)->ImageIndex(), 0);
  EXPECT_TRUE(Candidates().contains(RightTranslation()));
  EXPECT_EQ(Tree->SectionCount(), 6);
  Q_UNUSED(first);

  // The top row chosen: no mark, and the timer's tick waits for a candidate.
  Tree->SetItemFocused(Tree->Item(0));
  Timer->SetEnabled(true);
  const QString word = Drill->DrillWord();
  Drill->TimerUpdateTimer();
  EXPECT_TRUE(Timer->Enabled());
  EXPECT_EQ(Drill->DrillWord(), word);
  Timer->SetEnabled(false);
}

TEST_F(DrillTest, CandidatesThatShareTheRightTranslationAreAllRight) {
  // Two cards share the translation "large"; both candidates get the right mark, not only the
  // drill word's own card.
  Dict.Add({u"big", QStringLiteral("large"), u"[b]", {}});
  Dict.Add({u"huge", QStringLiteral("large"), u"[h]", {}});
  LoadLists();
  RandSeed(3);
  Drill->ElToolButton64Click();
  ASSERT_EQ(Candidates(), (QStringList{"large", "large"}));
  for (int k = 0; k < 2; ++k) {
    Tree->SetItemFocused(Tree->Item(0)->Children(k));
    EXPECT_EQ(Tree->Item(0)->Children(k)->ImageIndex(), 1);
  }
}

TEST_F(DrillTest, PlayButtonsPlayTheCandidatesCardAndTheDrillWordsSound) {
  const std::string mp3 = TestMp3();
  ASSERT_FALSE(mp3.empty());
  // Twelve cards carry the sound and one more, "zz", has none.
  AddNumbered(12, mp3);
  Dict.Add({u"zz", QStringLiteral("silent"), u"[z]", {}});
  LoadLists();
  Drill->ElToolButton64Click();
  TElXTreeItem* row = Tree->Item(0)->Children(2);
  Tree->SetItemFocused(row);
  // Clicking the button in column 4 sends PlayCard with the index of the card whose translation
  // the row shows, starts the meter in column 5, and puts that card's word in the status bar.
  qobject_cast<TElCellButton*>(row->CellControl(4))->Click();
  const int card = static_cast<int>(Lists()[1].indexOf(HtmlToPlainText(row->CellText(2))));
  ASSERT_EQ(Recorder.Shown.size(), 1u);
  EXPECT_EQ(Recorder.Shown[0], std::make_pair(cpSound, card));
  EXPECT_EQ(Recorder.Meter, std::make_pair(5, 3));
  EXPECT_TRUE(Services.Status[1].contains(Lists()[0][card]));

  // Button 66 plays the drill word's own mp3.
  Drill->ElToolButton66Click();
  ASSERT_EQ(Recorder.Played.size(), 1u);
  EXPECT_EQ(Recorder.Played[0], mp3);

  // A translation the lists do not hold plays nothing.
  row->SetCellText(2, QStringLiteral("<html><b>nothing like it</b>"));
  // The row's translation no longer matches any card, so no further PlayCard is recorded.
  Drill->PlayDrillRowSound();
  EXPECT_EQ(Recorder.Shown.size(), 1u);
}

TEST_F(DrillTest, DrillWordWithoutSoundPlaysNothing) {
  Dict.AddWords({u"one", u"two"});
  LoadLists();
  Drill->ElToolButton64Click();
  // The words carry no mp3, so button 66 sends no PlaySound.
  Drill->ElToolButton66Click();
  EXPECT_TRUE(Recorder.Played.empty());
}

TEST_F(DrillTest, ReshuffleKeepsWordAndCandidatesAndClearEmptiesTheTree) {
  AddNumbered(20);
  Drill->ElToolButton64Click();
  const QString word = Drill->DrillWord();
  QStringList before = Candidates();
  Tree->SetItemFocused(Tree->Item(0)->Children(0));
  // Button 67 reshuffles: same word, same candidate set in a new order, and every mark cleared.
  Drill->ElToolButton67Click();
  QStringList after = Candidates();
  EXPECT_EQ(Drill->DrillWord(), word);
  before.sort();
  after.sort();
  EXPECT_EQ(before, after);
  for (int k = 0; k < 10; ++k)
    EXPECT_EQ(Tree->Item(0)->Children(k)->ImageIndex(), 0);

  // Column menu: check "Number", hide the checked, show the others.
  Menu.Items()->Items(1)->Click();
  Drill->ElToolButton68Click();
  EXPECT_FALSE(Tree->Section(1)->Visible());
  EXPECT_FALSE(Tree->Section(3)->Visible());
  Menu.Items()->Items(3)->Click();
  // After item 3 is clicked, button 69 shows section 3 while section 1 stays hidden.
  Drill->ElToolButton69Click();
  EXPECT_TRUE(Tree->Section(3)->Visible());
  EXPECT_FALSE(Tree->Section(1)->Visible());

  // Clearing removes all rows and sections and gives back the start button.
  Drill->ElToolButton65Click();
  EXPECT_EQ(Tree->ItemCount(), 0);
  EXPECT_EQ(Tree->SectionCount(), 0);
  EXPECT_TRUE(Buttons[0]->isEnabled());
  EXPECT_FALSE(Buttons[1]->isEnabled());
}

TEST_F(DrillTest, EmptyListsStartNothing) {
  // With no cards the start builds nothing; the calls below must then do nothing and send no
  // signal.
  Drill->ElToolButton64Click();
  EXPECT_EQ(Tree->SectionCount(), 0);
  EXPECT_TRUE(Buttons[0]->isEnabled());
  Drill->NextDrillWord();
  Drill->PlayDrillRowSound();
  Drill->ElToolButton66Click();
  EXPECT_EQ(Tree->ItemCount(), 0);
  EXPECT_TRUE(Recorder.Shown.empty());
}

}  // namespace

namespace {

TEST_F(DrillTest, ChosenCandidateIsOwnerDrawnWithItsMark) {
  AddNumbered(12);
  int drawn = 0;
  // The handler counts the calls and forwards each one to the drill's own cell drawing.
  Tree->OnCellDraw = [&](TElXTreeItem* item, int section, const QRect& rect, QPainter& canvas) {
    ++drawn;
    Drill->ElXTree2CellDraw(item, section, rect, canvas);
  };
  QPixmap mark(16, 16);
  mark.fill(Qt::green);
  Tree->SetImages({mark, mark, mark});
  // The sheet is shown so the viewport has something to grab.
  Frame.ShowPage(Frame.DrillSheet);
  Drill->ElToolButton64Click();
  TElXTreeItem* row = Candidate(RightTranslation(), false);
  Tree->SetItemFocused(row);
  // A chosen row switches to owner drawing.
  EXPECT_EQ(row->DrawStyle(), TElDrawStyle::OwnerDraw);
  const QImage shot = Tree->viewport()->grab().toImage();
  EXPECT_GT(drawn, 0);
  const QRect cell = Tree->CellRect(row, 2);
  // Two pixels inside the translation cell's corner show the tree's focused selection colour,
  // painted by the drill's handler.
  EXPECT_EQ(shot.pixelColor(cell.left() + 2, cell.top() + 2), Tree->FocusedSelectColor());
  Timer->SetEnabled(false);
}

}  // namespace

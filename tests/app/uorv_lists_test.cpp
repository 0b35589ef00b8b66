// The word list and the drill in the main window, on a copy of the staged starter
// dictionary, whose cards carry recorded MP3 pronunciations: real sound through the
// audio library, the level meter moving a row's progress bar, cards saved back.

#include <gtest/gtest.h>

#include <QLineEdit>

#include "app/cardsound/CardSound.h"
#include "app/cards/CardPages.h"
#include "app/drill/Drill.h"
#include "platform/ui/ElPageControl.h"
#include "app/text/WideStrUtils.h"
#include "app/trees/TreeRows.h"
#include "app/wordlist/WordList.h"
#include "platform/ui/ElEdit.h"
#include "platform/ui/ElToolbar.h"
#include "platform/ui/ElXTree.h"
#include "platform/ui/MessageBox.h"
#include "platform/richview/RVCodePage.h"
#include "platform/ui/Timer.h"
#include "tests/app/store_fixtures.h"
#include "tests/app/window_fixture.h"

namespace {

class WindowListsTest : public WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(CopyStarterDictionary());
    Start();
    ASSERT_EQ(Form->Quarrin1.RecordCount(), 205);
    // As once the window has been shown: cards play their sounds.
    Form->State().Sound.AutoPlay = true;
  }

  TElToolButton* Button(int n) const { return Control<TElToolButton>(QStringLiteral("ElToolButton%1").arg(n)); }
  TElXTreeItem* CardRow(TElXTree* tree, const QString& headWord) const {
    for (int i = 0; i < tree->ItemCount(); ++i)
      if (tree->Item(i)->Level() == 1 && HtmlToPlainText(tree->Item(i)->CellText(2)) == headWord)
        return tree->Item(i);
    return nullptr;
  }
};

TEST_F(WindowListsTest, TreeOfTheStarterDictionaryPlaysARowWithItsProgressBarMoving) {
  TElXTree* tree = Control<TElXTree>(QStringLiteral("ElXTree1"));
  // The two trees as the form sets them.
  TElXTree* drill = Control<TElXTree>(QStringLiteral("ElXTree2"));
  EXPECT_TRUE(tree->QuickEditMode());
  EXPECT_EQ(tree->EditorDelay(), 100);
  EXPECT_NE(tree->InplaceEditor(), nullptr);
  EXPECT_EQ(drill->InplaceEditor(), nullptr);
  for (TElXTree* t : {tree, drill}) {
    EXPECT_TRUE(t->StripedItems() && t->HorizontalLines() && t->VerticalLines());
    EXPECT_EQ(t->StripedOddColor(), QColor(0xF7, 0xF7, 0xF7));
    EXPECT_EQ(t->LineHeight(), 19);
    EXPECT_EQ(t->GutterWidth(), 15);
    EXPECT_EQ(t->ItemIndent(), 18);
  }
  EXPECT_EQ(drill->Images().size(), Form->Drill().RowMarks().Pixmaps().size());

  // The "Indexed data" page is the one on screen, as when a person uses it: the level meter
  // locks the pages that do not show.
  Control<TElPageControl>(QStringLiteral("ElPageControl2"))
      ->SetActivePage(Control<TElTabSheet>(QStringLiteral("ElTabSheet5")));
  Form->show();
  Button(52)->click();
  EXPECT_FALSE(Button(52)->isEnabled());
  EXPECT_TRUE(Button(62)->isEnabled());
  // Every card under the letter row of its first letter, numbered within it.
  int cards = 0;
  for (int i = 0; i < tree->TopCount(); ++i) {
    TElXTreeItem* letter = tree->TopItem(i);
    const QString caption = HtmlToPlainText(letter->CellText(0));
    for (int k = 0; k < letter->Count(); ++k, ++cards) {
      EXPECT_EQ(letter->Children(k)->CellText(1), QString::number(k + 1));
      EXPECT_EQ(HtmlToPlainText(letter->Children(k)->CellText(2)).left(1).toUpper(), caption.left(1));
    }
  }
  EXPECT_EQ(cards, 205);
  EXPECT_EQ(HtmlToPlainText(tree->TopItem(0)->CellText(0)), QStringLiteral("A a"));

  TElXTreeItem* row = CardRow(tree, QStringLiteral("garden"));
  ASSERT_NE(row, nullptr);
  const int garden = Form->Quarrin1.FindNearest(u"garden", 205);
  tree->SetItemFocused(row);
  qobject_cast<TElCellButton*>(row->CellControl(5))->Click();
  EXPECT_EQ(Form->Quarrin1.RecNo(), garden);
  ASSERT_NE(Form->State().Player.SoundChannel(), 0u);
  EXPECT_EQ(BASS_ChannelIsActive(Form->State().Player.SoundChannel()), BASS_ACTIVE_PLAYING);
  EXPECT_TRUE(Form->SoundPage().TimerVU().Enabled());
  auto* bar = qobject_cast<TElCellProgressBar*>(row->CellControl(7));
  int highest = 0;
  EXPECT_TRUE(RunUntil([&] { return (highest = std::max(highest, bar->Value())) > 0; }, 3000));
  // The meter stops when the sound has ended.
  EXPECT_TRUE(RunUntil([&] { return !Form->SoundPage().TimerVU().Enabled(); }, 5000));
}

TEST_F(WindowListsTest, EditedRowIsSavedAsACardAndANewHeadWordAddsOne) {
  TElXTree* tree = Control<TElXTree>(QStringLiteral("ElXTree1"));
  Button(52)->click();
  TElXTreeItem* row = CardRow(tree, QStringLiteral("garden"));
  ASSERT_NE(row, nullptr);
  tree->SetItemFocused(row);
  tree->SetFocusedSection(3);
  ASSERT_TRUE(tree->EditItem(row, 3));
  tree->InplaceEditor()->Editor()->setText(QStringLiteral("jardin"));
  tree->EndEdit(false);

  // The head word exists: the update is confirmed, and keeps the card's own sound.
  Form->Quarrin1.MoveTo(Form->Quarrin1.FindNearest(u"garden", 205));
  const std::string sound = CardSoundAtCursor(Form->Quarrin1);
  ASSERT_FALSE(sound.empty());
  TMessageBox::setNextAnswer(QMessageBox::Ok);
  Button(62)->click();
  ASSERT_FALSE(TMessageBox::answered().empty());
  EXPECT_TRUE(TMessageBox::answered().back().Text.contains(QStringLiteral("garden")));
  EXPECT_EQ(Form->Quarrin1.RecordCount(), 205);
  EXPECT_EQ(Control<TElEdit>(QStringLiteral("ElEdit1"))->Text(), QStringLiteral("garden"));
  EXPECT_EQ(Control<TElEdit>(QStringLiteral("ElEdit2"))->Text(), QStringLiteral("jardin"));
  Form->Quarrin1.MoveTo(Form->Quarrin1.FindNearest(u"garden", 205));
  EXPECT_EQ(CardSoundAtCursor(Form->Quarrin1), sound);

  // A new head word adds a card.
  tree->SetFocusedSection(2);
  ASSERT_TRUE(tree->EditItem(row, 2));
  tree->InplaceEditor()->Editor()->setText(QStringLiteral("gardens"));
  tree->EndEdit(false);
  Button(62)->click();
  EXPECT_EQ(Form->Quarrin1.RecordCount(), 206);
  EXPECT_EQ(Control<TElEdit>(QStringLiteral("ElEdit1"))->Text(), QStringLiteral("gardens"));

  // The letter row has no head word: the empty key is reported, nothing is stored.
  tree->SetItemFocused(tree->TopItem(0));
  const size_t boxes = TMessageBox::answered().size();
  Button(62)->click();
  ASSERT_EQ(TMessageBox::answered().size(), boxes + 1);
  EXPECT_TRUE(TMessageBox::answered().back().Text.contains(QStringLiteral("Key field is empty")));
  EXPECT_EQ(Form->Quarrin1.RecordCount(), 206);
}

TEST_F(WindowListsTest, DrillPlaysTheWordAndARightChoiceBringsTheNextWordASecondLater) {
  TElXTree* tree = Control<TElXTree>(QStringLiteral("ElXTree2"));
  Button(64)->click();
  ASSERT_EQ(tree->TopCount(), 1);
  ASSERT_EQ(tree->Item(0)->Count(), 10);
  EXPECT_FALSE(Button(64)->isEnabled());

  Button(66)->click();
  ASSERT_NE(Form->State().Player.SoundChannel(), 0u);
  EXPECT_EQ(BASS_ChannelIsActive(Form->State().Player.SoundChannel()), BASS_ACTIVE_PLAYING);

  const auto& lists = Form->State().CardLists.WordLists();
  const QString word = Form->Drill().DrillWord();
  const QString right = lists[1][lists[0].indexOf(word)];
  TElXTreeItem* chosen = nullptr;
  for (int k = 0; k < 10 && !chosen; ++k)
    if (HtmlToPlainText(tree->Item(0)->Children(k)->CellText(2)) == right)
      chosen = tree->Item(0)->Children(k);
  ASSERT_NE(chosen, nullptr);
  tree->SetItemFocused(chosen);
  EXPECT_EQ(chosen->ImageIndex(), 1);

  // A candidate's play button plays its card, with its progress bar under the meter.
  qobject_cast<TElCellButton*>(chosen->CellControl(4))->Click();
  EXPECT_EQ(Form->Quarrin1.RecNo(), lists[1].indexOf(right));
  EXPECT_TRUE(Form->SoundPage().TimerVU().Enabled());

  EXPECT_TRUE(RunUntil([&] { return !Form->Drill().TimerUpdate().Enabled(); }, 3000));
  ASSERT_EQ(tree->Item(0)->Count(), 10);
  for (int k = 0; k < 10; ++k)
    EXPECT_EQ(tree->Item(0)->Children(k)->ImageIndex(), 0);
}

// Opening a dictionary reads none of its cards for the word lists; their first use reads
// them all, giving what reading them at the opening gave, and leaves the card shown and
// the cursor as they were. The drill draws from them as before.
TEST_F(WindowListsTest, WordListsAreReadAtTheirFirstUseAsTheOpeningReadThem) {
  EXPECT_TRUE(Form->State().CardLists.WordListsPending());
  Form->Quarrin1.MoveTo(17);
  const QString shown = Control<TElEdit>(QStringLiteral("ElEdit1"))->Text();
  const auto entry = [](QString text) { return CollapseSpaces(text.replace(QLatin1Char('@'), QLatin1Char(' '))); };
  std::array<QStringList, 3> expected;
  TDBQuarrin reader;
  OpenStorePair(reader, ExeDirPath, QStringLiteral("en"), QStringLiteral("Common (EN)"));
  for (int k = 0; k < reader.RecordCount(); ++k) {
    const TStoredCard card = ReadStoredCard(reader, k);
    std::u16string key = card.Key;
    key.resize(std::min(key.size(), key.find(u'\0')));
    expected[0].append(entry(QString::fromStdU16String(key)));
    const std::string translation = card.Segment(kSegTranslation);
    expected[1].append(entry(RVAnsiToUnicode(QByteArray::fromStdString(translation),
                                             static_cast<unsigned>(card.CodePages[0]) & 0xFFFF)));
    expected[2].append(entry(QString::fromStdU16String(CardTranscription(card.Blob, card.Offsets))));
  }
  ASSERT_EQ(expected[0].size(), 205);

  const auto& lists = Form->State().CardLists.WordLists();
  EXPECT_FALSE(Form->State().CardLists.WordListsPending());
  for (int k = 0; k < 3; ++k)
    EXPECT_EQ(lists[k], expected[k]) << "list " << k;
  EXPECT_EQ(Form->Quarrin1.RecNo(), 17);
  EXPECT_EQ(Control<TElEdit>(QStringLiteral("ElEdit1"))->Text(), shown);

  // Opening again marks them anew; the drill's first word reads them.
  Form->State().CardLists.LoadWordLists();
  EXPECT_TRUE(Form->State().CardLists.WordListsPending());
  TElXTree* tree = Control<TElXTree>(QStringLiteral("ElXTree2"));
  Button(64)->click();
  EXPECT_FALSE(Form->State().CardLists.WordListsPending());
  ASSERT_EQ(tree->TopCount(), 1);
  ASSERT_EQ(tree->Item(0)->Count(), 10);
  EXPECT_TRUE(expected[0].contains(Form->Drill().DrillWord()));
  for (int k = 0; k < 10; ++k)
    EXPECT_TRUE(expected[1].contains(HtmlToPlainText(tree->Item(0)->Children(k)->CellText(2))));
}

}  // namespace

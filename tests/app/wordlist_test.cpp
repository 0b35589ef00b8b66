// The indexed word list on its own page, made as the window makes it on a frame of the
// window's controls (its tab sheet, column menu, progress bar and prompt dialog), with a
// study state over a dictionary of its own, recording services, the real card editing with
// its prompts answered through the message boxes' seam, and a recorder of what the list
// asks of the card pages, the card player, the sound page and the sound decoding.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTimer>

#include "app/base/AppState.h"
#include "app/text/WideStrUtils.h"
#include "app/wordlist/WordList.h"
#include "platform/ui/ElBiProgressBar.h"
#include "platform/ui/ElMenus.h"
#include "platform/ui/ElPromptDialog.h"
#include "platform/ui/ElToolbar.h"
#include "platform/ui/ElXTree.h"
#include "platform/ui/FileDialog.h"
#include "tests/app/app_fixtures.h"
#include "tests/app/fake_services.h"
#include "tests/app/list_fixtures.h"
#include "tests/app/unit_frame.h"
#include "tests/platform/ui_test_app.h"

namespace {

// What the list asked for: the cards shown (the card at the cursor becoming the card on
// screen, as the card pages take it), the cards played, the level meter's cell and the
// sound files decoded (each giving Sound).
struct TRecorder {
  struct TShown {
    TCardPart Part;
    int RecNo;
  };
  std::vector<TShown> Shown;
  std::vector<int> Played;
  TElXTree* MeterTree = nullptr;
  int MeterColumn = -1;
  int MeterRow = -1;
  QStringList Imported;
  std::string Sound = "card sound";
};

// Connects the list's signals to Recorder and gives it the recorder's decoding.
void Record(TWordList& list, TAppState& state, TRecorder& recorder) {
  QObject::connect(&state.CurrentCard, &TCurrentCard::Changed, [&state, &recorder](TCardPart part) {
    recorder.Shown.push_back({part, state.CurrentCard.LastRecNo()});
  });
  QObject::connect(&list, &TWordList::PlayCard, [&recorder](int index) { recorder.Played.push_back(index); });
  QObject::connect(&list, &TWordList::StartLevelMeter, [&recorder](TElXTree* tree, int column, int row) {
    recorder.MeterTree = tree;
    recorder.MeterColumn = column;
    recorder.MeterRow = row;
  });
}

// The letter rows' plain texts with their card rows' numbers and head words.
QStringList TreeOutline(const TElXTree& tree) {
  QStringList out;
  for (int i = 0; i < tree.TopCount(); ++i) {
    TElXTreeItem* letter = tree.TopItem(i);
    QString line = HtmlToPlainText(letter->CellText(0)) + QLatin1Char(':');
    for (int k = 0; k < letter->Count(); ++k)
      line += QLatin1Char(' ') + letter->Children(k)->CellText(1) + QLatin1Char('=') +
              HtmlToPlainText(letter->Children(k)->CellText(2));
    out.append(line);
  }
  return out;
}

class WordListTest : public UiTest {
protected:
  // The unit goes first; the tree's last signals find it gone.
  void TearDown() override {
    List.reset();
    UiTest::TearDown();
  }
  void SetUp() override {
    UiTest::SetUp();
    // The play glyph is the window's picture 5.
    Frame.Picture = [](int index) {
      QImage glyph(32, 32, QImage::Format_ARGB32);
      glyph.fill(Qt::red);
      return index == 5 ? glyph : QImage();
    };
    SetCardPromptTexts(*Frame.PromptDialog);
    List = TFeatureUnits::MakeWordList(State, Services, Frame.Parts(), [this](const QString& name, std::string& mp3) {
      Recorder.Imported.append(name);
      mp3 = Recorder.Sound;
      return !name.isEmpty();
    });
    Record(*List, State, Recorder);
    Tree = List->Tree();
    Editor = List->TreeEditor();
    Buttons = List->TreeButtons();
    Tree->resize(900, 400);
  }

  QStringList Outline() const { return TreeOutline(*Tree); }
  TElXTreeItem* CardRow(int letter, int card) const { return Tree->TopItem(letter)->Children(card); }

  // The prompts shown since the last call, by their texts.
  QStringList TakePromptTexts() {
    QStringList texts;
    const auto& answered = TMessageBox::answered();
    for (size_t i = FSeen; i < answered.size(); ++i)
      texts.append(answered[i].Text);
    FSeen = answered.size();
    return texts;
  }
  TStoredCard Stored(int index) { return ReadStoredCard(Dict.Dictionary, index); }

  TAppState State;
  ListDictionary Dict{State.Quarrin1};
  TFakeServices Services;
  TRecorder Recorder;
  size_t FSeen = 0;
  TUnitFrame Frame;
  TElPopupMenu& Menu = Frame.ListColumnMenu;
  TElBiProgressBar& Progress = *Frame.Progress;
  std::unique_ptr<TWordList> List;
  // The list's own controls.
  TElXTree* Tree = nullptr;
  TElTreeInplaceEdit* Editor = nullptr;
  std::array<TElToolButton*, TWordList::kTreeButtonCount> Buttons{};
};

TEST_F(WordListTest, BuildGroupsConsecutiveCardsByFirstLetter) {
  struct TCase {
    std::vector<std::u16string> Keys;
    QStringList Outline;
  } cases[] = {
      {{u"apple", u"axe", u"bee"}, {QStringLiteral("A a: 1=apple 2=axe"), QStringLiteral("B b: 1=bee")}},
      // Upper-case initials sort first, so the runs of one letter stand apart.
      {{u"Apple", u"Banana", u"apple"},
       {QStringLiteral("A a: 1=Apple"), QStringLiteral("B b: 1=Banana"), QStringLiteral("A a: 1=apple")}},
      {{u"one"}, {QStringLiteral("O o: 1=one")}},
      // Letters whose upper case is not one letter group by the letter as read, and the
      // letters after them keep their cards.
      {{u"zz", u"\u00DFa", u"\u0131x", u"\u0149z", u"\u017Fy", u"\u01F0w", u"\u03C2v", u"\u03C9u"},
       {QStringLiteral("Z z: 1=zz"), QStringLiteral(u"SS \u00DF: 1=\u00DFa"), QStringLiteral(u"I \u0131: 1=\u0131x"),
        QStringLiteral(u"\u02BCN \u0149: 1=\u0149z"), QStringLiteral(u"S \u017F: 1=\u017Fy"),
        QStringLiteral(u"J\u030C \u01F0: 1=\u01F0w"), QStringLiteral(u"\u03A3 \u03C2: 1=\u03C2v"),
        QStringLiteral(u"\u03A9 \u03C9: 1=\u03C9u")}},
  };
  for (const TCase& c : cases) {
    TAppState state;
    ListDictionary dict(state.Quarrin1);
    dict.AddWords(c.Keys);
    TUnitFrame frame;
    const std::unique_ptr<TWordList> list = TFeatureUnits::MakeWordList(state, Services, frame.Parts());
    list->ElToolButton52Click();
    EXPECT_EQ(TreeOutline(*list->Tree()), c.Outline);
    // Both progress captions end empty, the bar at 0.
    EXPECT_EQ(frame.Progress->Caption(), QString());
    EXPECT_EQ(frame.Progress->LightValue(), 0);
    EXPECT_EQ(Services.Progress, 0);
  }
}

TEST_F(WordListTest, BuiltTreeShowsTheCardTextsControlsColumnsAndButtons) {
  Dict.Add({u"go", QStringLiteral("to go@to walk"), u"[g\u0259\u028A]", TestMp3()});
  Dict.Add({u"gone", QString(), u"[g\u0252n]", {}});
  Dict.Add({u"got", QStringLiteral("got"), u"", {}});
  List->ElToolButton52Click();

  ASSERT_EQ(Tree->SectionCount(), 8);
  QStringList captions;
  for (int i = 0; i < 8; ++i)
    captions.append(Tree->Section(i)->Caption());
  EXPECT_EQ(captions, (QStringList{"ID", "Number", "Name", "Translate", "Transcription", "Sound", "Open WaveFile",
                                   "Progress Bar..."}));
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(Tree->Section(i)->Editable(), i >= 2 && i <= 4) << i;
    EXPECT_EQ(Tree->Section(i)->Visible(), i != 6) << i;
  }
  EXPECT_EQ(Tree->TopItem(0)->CellText(0),
            QStringLiteral("<html><p align=\"center\"><b><font name=\"Microsoft Sans Serif\" color=\"#000000\" "
                           "size=\"14\">G g</font></b></p>"));
  TElXTreeItem* go = CardRow(0, 0);
  EXPECT_EQ(go->CellText(2),
            QStringLiteral("<html><font name=\"Microsoft Sans Serif\" color=\"#00455C\" size=\"14\"><b>go</b></font>"));
  EXPECT_EQ(go->CellText(3),
            QStringLiteral("<html><font name=\"Microsoft Sans Serif\" color=\"clBlue\" size=\"14\"><b>to go to walk</b></font>"));
  EXPECT_EQ(HtmlToPlainText(go->CellText(4)), QStringLiteral("[g\u0259\u028A]"));
  EXPECT_EQ(HtmlToPlainText(CardRow(0, 1)->CellText(3)), QString());
  EXPECT_EQ(HtmlToPlainText(CardRow(0, 2)->CellText(4)), QStringLiteral("[]"));
  EXPECT_TRUE(go->IsHTML());

  // Cell controls: play, "...", progress bar 0..32768 in a blue shade.
  auto* play = qobject_cast<TElCellButton*>(go->CellControl(5));
  auto* pick = qobject_cast<TElCellButton*>(go->CellControl(6));
  auto* bar = qobject_cast<TElCellProgressBar*>(go->CellControl(7));
  ASSERT_TRUE(play && pick && bar);
  EXPECT_EQ(play->Glyph().size(), QSize(16, 11));
  EXPECT_EQ(pick->Caption(), QStringLiteral("..."));
  EXPECT_TRUE(pick->Font().bold());
  EXPECT_EQ(bar->MaxValue(), 32768);
  EXPECT_EQ(bar->Value(), 0);
  EXPECT_GE(bar->BarColor().blue(), 0xFE);
  EXPECT_EQ(Tree->TopItem(0)->CellControl(5), nullptr);

  // The column menu: eight items, the sound-file column's checked.
  ASSERT_EQ(Menu.Items()->Count(), 8);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(Menu.Items()->Items(i)->Checked(), i == 6);
    EXPECT_EQ(List->IndexColumns()[static_cast<size_t>(i)], i == 6 ? 6 : -1);
  }
  EXPECT_FALSE(Buttons[0]->isEnabled());
  for (size_t i = 1; i < Buttons.size(); ++i)
    EXPECT_TRUE(Buttons[i]->isEnabled()) << i;

  // Clearing returns to the first state; a new build gives the same tree.
  List->ElToolButton53Click();
  EXPECT_EQ(Tree->ItemCount(), 0);
  EXPECT_EQ(Tree->SectionCount(), 0);
  EXPECT_TRUE(Buttons[0]->isEnabled());
  EXPECT_FALSE(Buttons[10]->isEnabled());
  List->ElToolButton52Click();
  EXPECT_EQ(Tree->ItemCount(), 4);
}

TEST_F(WordListTest, ASecondBuildWhileOneRunsIsRefused) {
  Dict.AddWords({u"apple", u"bee", u"cat"});
  bool nestedSawBuild = false;
  // Runs while the first build lets pending messages run.
  QTimer::singleShot(0, [&] {
    nestedSawBuild = List->Building();
    List->ElToolButton52Click();
  });
  List->ElToolButton52Click();
  EXPECT_TRUE(nestedSawBuild);
  EXPECT_FALSE(List->Building());
  EXPECT_EQ(Tree->SectionCount(), 8);
  EXPECT_EQ(Outline(), (QStringList{"A a: 1=apple", "B b: 1=bee", "C c: 1=cat"}));
}

TEST_F(WordListTest, ClearingAndRemovingWhileTheTreeFillsEndsTheBuildSafely) {
  Dict.AddWords({u"apple", u"axe", u"bee", u"cat", u"dog"});
  // Clicks that arrive whenever the build lets messages run, in both of its passes.
  QTimer clicks;
  clicks.setInterval(0);
  QObject::connect(&clicks, &QTimer::timeout, [this] {
    Tree->SetItemFocused(Tree->Item(Tree->ItemCount() - 1));
    List->ElToolButton55Click();
    List->ElToolButton53Click();
  });
  clicks.start();
  List->ElToolButton52Click();
  clicks.stop();
  EXPECT_FALSE(List->Building());
  // Built again undisturbed, the tree is whole.
  List->ElToolButton53Click();
  List->ElToolButton52Click();
  EXPECT_EQ(Outline(), (QStringList{"A a: 1=apple 2=axe", "B b: 1=bee", "C c: 1=cat", "D d: 1=dog"}));
}

// A clear that runs while the letter rows are collapsed or expanded ends the walk with
// an empty caption and the bar at 0.
TEST_F(WordListTest, ClearingWhileCollapsingOrExpandingLeavesNoNumberInTheCaption) {
  Dict.AddWords({u"apple", u"bee", u"cat"});
  for (const bool collapse : {true, false}) {
    SCOPED_TRACE(collapse ? "collapse" : "expand");
    List->ElToolButton52Click();
    QTimer::singleShot(0, [this] { List->ElToolButton53Click(); });
    if (collapse)
      List->ElToolButton56Click();
    else
      List->ElToolButton57Click();
    EXPECT_EQ(Tree->TopCount(), 0);
    EXPECT_EQ(Progress.Caption(), QString());
    EXPECT_EQ(Progress.LightValue(), 0);
    EXPECT_EQ(Progress.DarkValue(), 0);
    EXPECT_EQ(Services.Progress, 0);
  }
}

TEST_F(WordListTest, EmptyDictionaryBuildsNothingAndHandlersWithoutFocusDoNothing) {
  List->ElToolButton52Click();
  EXPECT_EQ(Tree->SectionCount(), 0);
  EXPECT_TRUE(Buttons[0]->isEnabled());
  List->PlayIndexRowSound();
  List->ElToolButton62Click();
  List->ElToolButton54Click();
  List->ElToolButton55Click();
  List->ElToolButton35Click(0);
  EXPECT_TRUE(Recorder.Shown.empty());
  EXPECT_TRUE(TakePromptTexts().isEmpty());
  EXPECT_EQ(Dict.Dictionary.RecordCount(), 0);
}

TEST_F(WordListTest, InPlaceEditsKeepTheColumnsLookAndSymbolsGoWhereTheCaretStood) {
  Dict.AddWords({u"dom"});
  List->ElToolButton52Click();
  TElXTreeItem* row = CardRow(0, 0);
  Tree->SetItemFocused(row);

  // Letter rows and other sections cannot be edited.
  EXPECT_FALSE(Tree->EditItem(Tree->TopItem(0), 2));
  EXPECT_FALSE(Tree->EditItem(row, 1));

  ASSERT_TRUE(Tree->EditItem(row, 3));
  EXPECT_EQ(Editor->Editor()->text(), QStringLiteral("dom tr"));
  Editor->Editor()->setText(QStringLiteral("house"));
  Tree->EndEdit(false);
  EXPECT_EQ(row->CellText(3),
            QStringLiteral("<html><font name=\"Microsoft Sans Serif\" color=\"clBlue\" size=\"14\"><b>house</b></font>"));

  // A transcription edit left with the caret after "[d".
  Tree->SetFocusedSection(4);
  ASSERT_TRUE(Tree->EditItem(row, 4));
  EXPECT_EQ(Editor->Editor()->text(), QStringLiteral("[dom]"));
  Editor->Editor()->setCursorPosition(2);
  Tree->EndEdit(false);
  EXPECT_TRUE(row->CellText(4).contains(QStringLiteral("color=\"clMaroon\"")));

  // The IPA button for U+0254 inserts it there; the Latin one for U+00E9 where that edit left off.
  List->ElToolButton35Click(0);
  EXPECT_EQ(Editor->Editor()->text(), QStringLiteral("[d\u0254om]"));
  Tree->EndEdit(false);
  EXPECT_EQ(HtmlToPlainText(row->CellText(4)), QStringLiteral("[d\u0254om]"));
  EXPECT_TRUE(row->CellText(4).contains(QStringLiteral("color=\"clMaroon\"")));
  List->ElToolButton18Click(1);
  Tree->EndEdit(false);
  EXPECT_EQ(HtmlToPlainText(row->CellText(4)), QStringLiteral("[d\u0254\u00E9om]"));

  // Symbol buttons on a letter row do nothing.
  Tree->SetItemFocused(Tree->TopItem(0));
  List->ElToolButton35Click(0);
  EXPECT_FALSE(Tree->IsEditing());
}

TEST_F(WordListTest, PlayButtonPlaysTheRowsCardAndStartsItsProgressBar) {
  Dict.Add({u"cat", QStringLiteral("Katze"), u"[k\u00E6t]", TestMp3()});
  Dict.Add({u"dog", QStringLiteral("Hund"), u"[d\u0252g]", TestMp3()});
  List->ElToolButton52Click();
  TElXTreeItem* dog = CardRow(1, 0);
  Tree->SetItemFocused(dog);
  qobject_cast<TElCellButton*>(dog->CellControl(5))->Click();

  // The row's card plays; none is shown.
  EXPECT_EQ(Recorder.Played, std::vector<int>{1});
  EXPECT_TRUE(Recorder.Shown.empty());
  EXPECT_EQ(Recorder.MeterTree, Tree);
  EXPECT_EQ(Recorder.MeterColumn, 7);
  EXPECT_EQ(Recorder.MeterRow, 3);
  EXPECT_EQ(Services.Status[1], dog->CellText(2) + QLatin1Char(' ') + dog->CellText(3) + QLatin1Char(' ') +
                                    dog->CellText(4));

  // The meter's steps climb and wrap at the bar's maximum; other cells take nothing.
  auto* bar = qobject_cast<TElCellProgressBar*>(dog->CellControl(7));
  AdvanceCellProgress(Tree, 7, 20000, 3);
  EXPECT_EQ(bar->Value(), 20000);
  AdvanceCellProgress(Tree, 7, 12768, 3);
  EXPECT_EQ(bar->Value(), 0);
  AdvanceCellProgress(Tree, 7, 5, 99);
  AdvanceCellProgress(Tree, 2, 5, 3);
  EXPECT_EQ(bar->Value(), 0);

  // A row added on the page plays the card its head word resembles: none here.
  dog->SetData({});
  dog->SetCellText(2, QStringLiteral("<html><b>zzzzqqq</b>"));
  List->PlayIndexRowSound();
  EXPECT_EQ(Recorder.Played.size(), 1u);
}

TEST_F(WordListTest, SavingARowAddsOrUpdatesWithTheChosenSoundFile) {
  Dict.AddWords({u"cat"});
  Dict.Add({u"dog", QStringLiteral("dog tr"), u"[dog]", TestMp3()});
  List->ElToolButton52Click();
  // No file chosen: the card keeps its own sound, not the one of the card shown last: the
  // row asks to store the card as it is.
  State.CurrentCard.Show(0);
  Tree->SetItemFocused(CardRow(1, 0));
  List->ElToolButton62Click();
  EXPECT_EQ(TakePromptTexts(), QStringList{QStringLiteral("Record already exists!")});
  EXPECT_EQ(Stored(1).Segment(kSegSound), TestMp3());
  Recorder.Imported.clear();

  TFileDialog::setNextFileName(QStringLiteral("/tmp/chosen.wav"));
  Tree->SetItemFocused(CardRow(1, 0));
  qobject_cast<TElCellButton*>(CardRow(1, 0)->CellControl(6))->Click();
  EXPECT_EQ(State.Sound.FileName, QStringLiteral("/tmp/chosen.wav"));

  // An existing head word updates its card, made the card on screen first.
  TMessageBox::setNextAnswer(QMessageBox::Ok);
  List->ElToolButton62Click();
  EXPECT_EQ(TakePromptTexts(), QStringList{QStringLiteral("Update record ''dog''?")});
  ASSERT_EQ(Dict.Dictionary.RecordCount(), 2);
  EXPECT_EQ(Recorder.Shown.back().RecNo, 1);
  const TStoredCard dog = Stored(1);
  EXPECT_EQ(dog.Key, u"dog");
  EXPECT_EQ(dog.Segment(kSegTranslation), "dog tr");
  EXPECT_EQ(CardTranscription(dog.Blob, dog.Offsets), u"[dog]");
  EXPECT_EQ(dog.Segment(kSegSound), "card sound");
  EXPECT_EQ(Recorder.Imported, QStringList{QStringLiteral("/tmp/chosen.wav")});

  // A new head word adds a card, without the file, which went into the card it was
  // chosen for; the letter row gives an empty one, which is refused.
  TElXTreeItem* row = CardRow(1, 0);
  Tree->SetItemFocused(row);
  Tree->SetFocusedSection(2);
  ASSERT_TRUE(Tree->EditItem(row, 2));
  Tree->InplaceEditor()->Editor()->setText(QStringLiteral("dove"));
  Tree->EndEdit(false);
  List->ElToolButton62Click();
  EXPECT_TRUE(TakePromptTexts().isEmpty());
  ASSERT_EQ(Dict.Dictionary.RecordCount(), 3);
  const TStoredCard dove = Stored(2);
  EXPECT_EQ(dove.Key, u"dove");
  EXPECT_EQ(dove.Segment(kSegTranslation), "dog tr");
  EXPECT_EQ(dove.Segment(kSegSound), "");
  EXPECT_EQ(Recorder.Imported, QStringList{QStringLiteral("/tmp/chosen.wav")});
  Tree->SetItemFocused(Tree->TopItem(0));
  List->ElToolButton62Click();
  EXPECT_EQ(TakePromptTexts(), QStringList{QStringLiteral("Attention!\r\nKey field is empty!")});
  EXPECT_EQ(Dict.Dictionary.RecordCount(), 3);
  EXPECT_EQ(Recorder.Shown.back().Part, cpAll);
}

TEST_F(WordListTest, RowsAreAddedAndRemovedInTheTreeOnly) {
  Dict.AddWords({u"apple", u"axe", u"bee"});
  List->ElToolButton52Click();
  // A card row is not a letter row: nothing is added under it.
  Tree->SetItemFocused(CardRow(0, 0));
  List->ElToolButton54Click();
  EXPECT_EQ(Tree->ItemCount(), 5);

  Tree->SetItemFocused(Tree->TopItem(0));
  List->ElToolButton54Click();
  ASSERT_EQ(Tree->TopItem(0)->Count(), 3);
  TElXTreeItem* added = CardRow(0, 2);
  EXPECT_EQ(added->AbsoluteIndex(), 3);
  EXPECT_NE(qobject_cast<TElCellProgressBar*>(added->CellControl(7)), nullptr);
  EXPECT_EQ(CardRow(0, 1)->CellControl(7) != nullptr, true);
  EXPECT_EQ(Tree->TopItem(1)->CellControl(7), nullptr);

  // Letter rows are not removed; card rows are, from the tree only.
  List->ElToolButton55Click();
  EXPECT_EQ(Tree->ItemCount(), 6);
  Tree->SetItemFocused(CardRow(0, 0));
  List->ElToolButton55Click();
  EXPECT_EQ(Outline(), (QStringList{"A a: 2=axe =", "B b: 1=bee"}));
  EXPECT_EQ(Dict.Dictionary.RecordCount(), 3);
  List->ElToolButton53Click();
  List->ElToolButton52Click();
  EXPECT_EQ(Outline(), (QStringList{"A a: 1=apple 2=axe", "B b: 1=bee"}));
}

TEST_F(WordListTest, ColumnMenuHidesAndShowsColumnsAndAllLettersFoldTogether) {
  Dict.AddWords({u"apple", u"bee"});
  List->ElToolButton52Click();
  // Check "Name" and "Sound" too, then hide the checked ones.
  Menu.Items()->Items(2)->Click();
  Menu.Items()->Items(5)->Click();
  EXPECT_EQ(List->IndexColumns(), (std::vector<int>{-1, -1, 2, -1, -1, 5, 6, -1}));
  List->ElToolButton60Click();
  EXPECT_TRUE(Tree->Section(6)->Visible());
  List->ElToolButton58Click();
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(Tree->Section(i)->Visible(), i != 2 && i != 5 && i != 6) << i;
  // With every item unchecked, showing the others shows every column.
  for (int i : {2, 5, 6})
    Menu.Items()->Items(i)->Click();
  EXPECT_EQ(List->IndexColumns(), std::vector<int>(8, -1));
  List->ElToolButton59Click();
  for (int i = 0; i < 8; ++i)
    EXPECT_TRUE(Tree->Section(i)->Visible()) << i;
  List->ElToolButton61Click();
  EXPECT_FALSE(Tree->Section(6)->Visible());

  List->ElToolButton57Click();
  EXPECT_TRUE(Tree->TopItem(0)->Expanded() && Tree->TopItem(1)->Expanded());
  List->ElToolButton56Click();
  EXPECT_FALSE(Tree->TopItem(0)->Expanded() || Tree->TopItem(1)->Expanded());
  EXPECT_EQ(Progress.Caption(), QString());
}

}  // namespace

namespace {

TEST_F(WordListTest, SelectedCardRowIsOwnerDrawnInTheHighlightColour) {
  Dict.AddWords({u"apple", u"axe"});
  List->ElToolButton52Click();
  int drawn = 0;
  Tree->OnCellDraw = [&](TElXTreeItem* item, int section, const QRect& rect, QPainter& canvas) {
    ++drawn;
    List->ElXTree1CellDraw(item, section, rect, canvas);
  };
  Frame.ShowPage(Frame.ListSheet);
  Tree->TopItem(0)->Expand(true);
  TElXTreeItem* row = CardRow(0, 1);
  Tree->SetItemFocused(row);
  EXPECT_EQ(row->DrawStyle(), TElDrawStyle::OwnerDraw);
  const QImage shot = Tree->viewport()->grab().toImage();
  EXPECT_GT(drawn, 0);
  const QRect cell = Tree->CellRect(row, 3);
  EXPECT_EQ(shot.pixelColor(cell.left() + 3, cell.center().y()), Tree->FocusedSelectColor());
  EXPECT_EQ(Tree->LinesColor(), QColor(0x80, 0x00, 0x80));

  // A letter row and the card row it leaves are drawn as plain text.
  Tree->SetItemFocused(Tree->TopItem(0));
  EXPECT_EQ(row->DrawStyle(), TElDrawStyle::Text);
  EXPECT_EQ(Tree->TopItem(0)->DrawStyle(), TElDrawStyle::Text);
}

}  // namespace

// The translation drill: a random head word and its candidate translations.

#include "app/drill/Drill.h"

#include <QAbstractButton>
#include <QPainter>

#include <algorithm>

#include "app/base/AppState.h"
#include "app/base/WindowLife.h"
#include "app/base/MainServices.h"
#include "app/graphics/GraphicsConvert.h"
#include "app/graphics/uresource.h"
#include "app/text/WideStrUtils.h"
#include "app/trees/TreeRows.h"
#include "dictionary/DBQuarrin.h"
#include "platform/core/Random.h"
#include "platform/ui/DesignedForm.h"
#include "platform/ui/ElToolbar.h"
#include "platform/ui/Timer.h"
#include "platform/ui/VclColors.h"
#include "ui_uorv_drill.h"

namespace {

// The text shows as it is: its markup characters are escaped, and the cell's plain text
// gives it back.
QString FontCell(const char* color, const QString& text) {
  // The name and color are inserted unescaped, but the text is escaped. HtmlToPlainText on the
  // cell therefore gives back the exact list text, which FocusedIsRight and PlayDrillRowSound
  // compare against the word lists.
  return QStringLiteral("<html><b><font name=\"Microsoft Sans Serif\" color=\"%1\" size=\"14\">")
             .arg(QLatin1String(color)) +
         text.toHtmlEscaped() + QStringLiteral("</font></b>");
}

}  // namespace

// The DictionaryChanged connection uses FContext as its context object. On a change it stops the
// timer and sets FCandidates to 0, so a later reshuffle does nothing. It also clears the word and
// runs the stop button's handler, which empties the tree.
TDrill::TDrill(TAppState& State, TMainServices& Services, const TDrillControls& Controls)
    : FState(State), FServices(Services), FControls(Controls), FPage(std::make_unique<Ui::DrillPage>()) {
  MakePage();
  ConnectControls();
  // The drill asks the cards of one dictionary: another one (or none) ends it.
  QObject::connect(&State.CurrentCard, &TCurrentCard::DictionaryChanged, &FContext, [this] {
    FTimerUpdate.SetEnabled(false);
    FCandidates = 0;
    FDrillWord.clear();
    ElToolButton65Click();
  });
}

// Inside RunHandler the two image lists are loaded and the designed values applied. The designed
// popup named ElPopupMenu7 resolves to the window's ColumnMenu, and any other name resolves to
// null.
void TDrill::MakePage() {
  FPage->setupUi(FControls.Sheet);
  TElXTree* tree = FPage->ElXTree2;
  RunHandler([this, tree] {
    FToolImages = LoadImageListResource("ElImageList1");
    FRowMarks = LoadImageListResource("ElImageList2");
    TElPopupMenu* columns = FControls.ColumnMenu;
    ApplyDesignedValues(FControls.Sheet,
                        {{{QStringLiteral("ElImageList1"), FToolImages.Pixmaps()}},
                         [columns](const QString& name) {
                           return name == QLatin1String("ElPopupMenu7") ? columns : nullptr;
                         }});
    // Grey pictures for the disabled buttons.
    FPage->ElToolbar7->SetDisabledImages(MakeGrayImageList(FToolImages, 1).Pixmaps());
    tree->SetImages(FRowMarks.Pixmaps());
  });
  SetUpTree(tree, VclColorToQColor(QStringLiteral("clBtnHighlight")));
  tree->SetLinkColor(QColor(0x80, 0x00, 0x80));
  // Index 0 is the start button. EnableDrillButtons and the handler array in ConnectControls both
  // depend on this order.
  FButtons = {FPage->ElToolButton64, FPage->ElToolButton65, FPage->ElToolButton66,
              FPage->ElToolButton67, FPage->ElToolButton68, FPage->ElToolButton69};
  // Only "start" works before the first drill.
  EnableDrillButtons(false);
}

TElXTree* TDrill::Tree() const { return FPage->ElXTree2; }
TElToolButton* TDrill::HelpButton() const { return FPage->ElToolButton70; }

// The tree outlives this object, so its draw callback is cleared; otherwise it would call into a
// destroyed drill.
TDrill::~TDrill() {
  // The page stays in the window's sheet after the unit.
  Tree()->OnCellDraw = nullptr;
}

void TDrill::ConnectControls() {
  const TWindowLife& life = FState.Life;
  using Handler = void (TDrill::*)();
  // buttons[n] is connected to FButtons[n], so this array must keep the same order as FButtons.
  const Handler buttons[] = {
      &TDrill::ElToolButton64Click, &TDrill::ElToolButton65Click, &TDrill::ElToolButton66Click,
      &TDrill::ElToolButton67Click, &TDrill::ElToolButton68Click, &TDrill::ElToolButton69Click,
  };
  for (size_t n = 0; n < FButtons.size(); ++n)
    life.ConnectClick(FButtons[n], &FContext, this, buttons[n]);
  QObject::connect(&FTimerUpdate, &TTimer::Timer, &FContext, life.Handler([this] { TimerUpdateTimer(); }));
  TElXTree* tree = Tree();
  tree->OnCellDraw = [this](TElXTreeItem* item, int section, const QRect& rect, QPainter& canvas) {
    ElXTree2CellDraw(item, section, rect, canvas);
  };
  QObject::connect(tree, &TElXTree::ItemSelectedChange, &FContext,
                   life.Handler([this](TElXTreeItem* item) { ElXTree2ItemSelectedChange(item); }));
  QObject::connect(tree, &TElXTree::AfterSelectionChange, &FContext,
                   life.Handler([this] { ElXTree2AfterSelectionChange(); }));
}

// (i == 0) != Started enables start only while no drill runs, and the other buttons only while one
// does. For Started = true: i = 0 gives true != true, disabled; i = 3 gives false != true,
// enabled.
void TDrill::EnableDrillButtons(bool Started) {
  for (size_t i = 0; i < FButtons.size(); ++i)
    if (FButtons[i])
      FButtons[i]->setEnabled((i == 0) != Started);
}

// lists[0] holds the head words, lists[1] their translations and lists[2] the transcriptions.
// False, with nothing drawn, when either of the first two is empty.
bool TDrill::DrawWord() {
  const auto& lists = FState.CardLists.WordLists();
  const int words = static_cast<int>(lists[0].size());
  const int translations = static_cast<int>(lists[1].size());
  if (words == 0 || translations == 0)
    return false;
  // As many candidates as there are cards, up to FPickHigh + 1, all within the lists.
  FCandidates = std::min(FPickHigh + 1, translations);
  FDrillWordNo = Random(words - 1);
  // FPicks only grows. Just its first FCandidates entries belong to the current draw.
  if (FPicks.size() < static_cast<size_t>(FPickHigh) + 1)
    FPicks.resize(static_cast<size_t>(FPickHigh) + 1, 0);
  PickDistinctRandom(FPicks, FCandidates - 1, translations);
  FDrillWord = lists[0][FDrillWordNo];
  // The drill word's own card stands among the candidates once: kept where the draw holds
  // it, else in place of the first pick, so no answer is offered twice.
  const int32_t right = static_cast<int32_t>(lists[0].indexOf(FDrillWord));
  const auto candidates = FPicks.begin() + FCandidates;
  if (std::find(FPicks.begin(), candidates, right) == candidates)
    FPicks[0] = right;
  ShuffleIndexes(FPicks, FCandidates - 1);
  return true;
}

// Only the rows are rebuilt; the columns and the column menu set up at start stay.
void TDrill::Refill() {
  Tree()->ClearItems();
  FillDrillTree();
  if (TElXTreeItem* top = Tree()->Item(0))
    top->Expand(true);
}

// Start: the header is built and up to 10 candidates are offered. The transcription column is
// hidden at first, and the column menu is rebuilt for the new columns.
void TDrill::ElToolButton64Click() {
  if (FState.CardLists.WordLists()[1].isEmpty())
    return;
  FPickHigh = 9;
  if (!DrawWord())
    return;
  TElXTree* tree = Tree();
  BuildDrillHeader();
  FillDrillTree();
  if (TElXTreeItem* top = tree->Item(0))
    top->Expand(true);
  tree->Section(kTranscriptionSection)->SetVisible(false);
  BuildColumnMenu(FControls.ColumnMenu, tree, tree->SectionCount() - 3, FDrillColumns,
                  [this](TElMenuItem* item) { ToggleDrillColumn(item); });
  EnableDrillButtons(true);
}

// When the dictionary or the lists are empty, the previous word's rows stay on screen.
void TDrill::NextDrillWord() {
  if (FState.Quarrin1.RecordCount() == 0 || !DrawWord())
    return;
  Refill();
}

void TDrill::BuildDrillHeader() {
  // Six columns: the play button goes in the one before last, Articulation, and the level meter in
  // the last, Progress Bar....
  const std::pair<const char*, int> columns[] = {
      {"ID", 20}, {"Number", 20}, {"Translate", 90}, {"Transcription", 90}, {"Articulation", 100}, {"Progress Bar...", 100},
  };
  for (const auto& [caption, width] : columns)
    AddTreeColumn(Tree(), QString::fromLatin1(caption), width);
  Tree()->SetShowColumns(true);
}

// The play glyph is made once, on the first fill that has a PlayGlyph source. The head row is tree
// item 0, and candidate k is item k + 1, which is the index AttachDrillRowControls looks up. A
// pick outside lists[1] or lists[2] gives empty cells rather than reading out of range.
void TDrill::FillDrillTree() {
  if (FGlyph.isNull() && FControls.PlayGlyph)
    FGlyph = PlayButtonGlyph(FControls.PlayGlyph());
  TElXTree* tree = Tree();
  const auto& lists = FState.CardLists.WordLists();
  tree->BeginUpdate();
  TElXTreeItem* top = AddTreeRow(tree, nullptr, FontCell("#00455C", FDrillWord.toUpper()), {}, {}, {}, {});
  for (int k = 0; k < FCandidates; ++k) {
    const int p = FPicks[static_cast<size_t>(k)];
    const bool inLists = p >= 0 && p < lists[1].size() && p < lists[2].size();
    TElXTreeItem* row = AddTreeRow(tree, top, {}, QString::number(k + 1),
                                   FontCell("#C00000", inLists ? lists[1][p] : QString()),
                                   FontCell("#00689E", inLists ? lists[2][p] : QString()), {});
    row->SetImageIndex(0);
    AttachDrillRowControls(k + 1, tree->SectionCount() - 1);
  }
  tree->EndUpdate();
}

// False when the row does not exist or the tree has fewer than two columns, since the controls
// need the last two.
bool TDrill::AttachDrillRowControls(int Row, int LastColumn) {
  TElXTreeItem* row = Tree()->Item(Row);
  if (!row || LastColumn < 1)
    return false;
  TElCellButton* play = MakePlayButton(FGlyph);
  QObject::connect(play, &TElCellButton::Clicked, play, FState.Life.Handler([this] { PlayDrillRowSound(); }));
  row->SetCellControl(LastColumn - 1, play);
  row->SetCellControl(LastColumn, MakeRowProgressBar());
  return true;
}

// The answer is judged by text and not by position: a candidate whose translation equals the right
// entry's text counts as right too.
bool TDrill::FocusedIsRight() const {
  const TElXTreeItem* row = Tree()->ItemFocused();
  const auto& lists = FState.CardLists.WordLists();
  const int right = static_cast<int>(lists[0].indexOf(FDrillWord));
  if (!row || right < 0 || right >= lists[1].size())
    return false;
  return HtmlToPlainText(row->CellText(2)) == lists[1][right];
}

// Mark 1 means right and starts the timer, whose tick moves to the next word. Mark 2 means wrong,
// and the drill stays on the word. Mark 0 is the unanswered state set in FillDrillTree.
void TDrill::ElXTree2AfterSelectionChange() {
  TElXTreeItem* row = Tree()->ItemFocused();
  if (!row || row->Level() == 0)
    return;
  if (FocusedIsRight()) {
    row->SetImageIndex(1);
    FTimerUpdate.SetEnabled(true);
  } else {
    row->SetImageIndex(2);
  }
}

// When no candidate row is focused, the tick returns at once and the timer stays enabled, so it
// retries on the next tick.
void TDrill::TimerUpdateTimer() {
  const TElXTreeItem* row = Tree()->ItemFocused();
  if (!row || row->Level() == 0)
    return;
  NextDrillWord();
  FTimerUpdate.SetEnabled(false);
}

// The card is found from the focused row's translation text, using its first match in lists[1].
// The status line shows the head word, then the row's transcription and translation cells. The
// column and row are stored and handed to the level meter, which reports back through ShowRowLevel
// and ResetRowLevel.
void TDrill::PlayDrillRowSound() {
  TElXTreeItem* row = Tree()->ItemFocused();
  const int count = FState.Quarrin1.RecordCount();
  if (count == 0 || !row)
    return;
  const auto& lists = FState.CardLists.WordLists();
  const int n = static_cast<int>(lists[1].indexOf(HtmlToPlainText(row->CellText(2))));
  // The entry's card, by its key: the order of the lists is not the dictionary's.
  const int card = FState.CardLists.WordListCard(n);
  if (n < 0 || card < 0)
    return;
  emit PlayCard(card);
  FServices.SetStatusHtml(QStringLiteral("<html><b><font name=\"Microsoft Sans Serif\" color=\"#00455C\" size=\"14\">") +
                          lists[0][n].toHtmlEscaped() + QStringLiteral("</font></b>") + QLatin1Char(' ') + row->CellText(3) +
                          QLatin1Char(' ') + row->CellText(2));
  FPlayColumn = SectionByCaption(Tree(), QStringLiteral("Progress Bar..."));
  FPlayRow = row->AbsoluteIndex();
  emit StartLevelMeter(Tree(), FPlayColumn, FPlayRow);
}

// Plays the drill word's card. When the word has no key in the lists, the card nearest its
// lower-cased text is used instead. A card without sound plays nothing.
void TDrill::ElToolButton66Click() {
  TDBQuarrin& dictionary = FState.Quarrin1;
  const int count = dictionary.RecordCount();
  if (count == 0)
    return;
  // The drill word's own card, by its key; else the card its text leads to.
  TCardLists& lists = FState.CardLists;
  const int card = lists.WordListCard(static_cast<int>(lists.WordLists()[0].indexOf(FDrillWord)));
  TCardContent word;
  ReadCardContent(dictionary, card >= 0 ? card : dictionary.FindNearest(FDrillWord.toLower().toStdU16String(), count),
                  word);
  // It plays without becoming the card on screen.
  if (!word.Sound.empty())
    emit PlaySound(word.Sound);
}

// Same word and same candidates, in a new order. Does nothing before a drill has been drawn.
void TDrill::ElToolButton67Click() {
  if (FCandidates == 0)
    return;
  ShuffleIndexes(FPicks, FCandidates - 1);
  Refill();
}

// Stop: the tree is emptied and only start stays enabled.
void TDrill::ElToolButton65Click() {
  ClearTree(Tree());
  EnableDrillButtons(false);
}

void TDrill::ToggleDrillColumn(TElMenuItem* Item) { ToggleColumn(Item, FDrillColumns); }
void TDrill::ElToolButton68Click() { HideCheckedColumns(Tree(), FDrillColumns); }
void TDrill::ElToolButton69Click() { ShowUncheckedColumns(Tree(), FDrillColumns); }

// A selected row is owner-drawn only while a candidate row, not the head, is focused; in every
// other case it draws as plain text.
void TDrill::ElXTree2ItemSelectedChange(TElXTreeItem* Item) {
  const TElXTreeItem* focused = Tree()->ItemFocused();
  Item->SetDrawStyle(Item->Selected() && focused && focused->Level() > 0 ? TElDrawStyle::OwnerDraw
                                                                          : TElDrawStyle::Text);
}

// The frame gets an invalid color when no row is focused. In the main column the row lines are
// drawn white, then set back to the purple given in MakePage. The mark drawn there is the focused
// row's result, not this row's own. Cell text is drawn only while a candidate is focused.
void TDrill::ElXTree2CellDraw(TElXTreeItem* Item, int Section, const QRect& Rect, QPainter& Canvas) {
  TElXTree* tree = Tree();
  const TElXTreeItem* focused = tree->ItemFocused();
  QRect text = Rect;
  if (Section == tree->MainTreeColumn())
    text.setLeft(tree->ItemTextRect(Item, Section).left());
  DrawSelectedCellFrame(Canvas, Rect, focused ? tree->FocusedSelectColor() : QColor());
  if (Section == tree->MainTreeColumn()) {
    text = RowLinesRect(tree, Item, Rect);
    tree->SetLinesColor(QColor(0xFF, 0xFF, 0xFF));
    tree->DrawItemLines(Canvas, Item, text);
    tree->SetLinesColor(QColor(0x80, 0x00, 0x80));
    const QList<QPixmap>& marks = tree->Images();
    const int mark = FocusedIsRight() ? 1 : 2;
    if (mark < marks.size())
      Canvas.drawPixmap(text.left(), text.top() + 1, marks[mark]);
    text.setLeft(text.left() + tree->ItemIndent() / 3);
  }
  if (focused && focused->Level() > 0)
    DrawSelectedCellText(Canvas, text, Item->CellText(Section));
}

// The meter advances only while the drill's sheet is the active page; other level reports are
// ignored.
void TDrill::ShowRowLevel(int Column, int Row, int Level) {
  if (IsActivePage(FControls.Sheet))
    AdvanceCellProgress(Tree(), Column, Level, Row);
}

void TDrill::ResetRowLevel(int Column, int Row) { ResetCellProgress(Tree(), Column, Row); }

// The "Indexed data" page: the tree of the dictionary's cards by first letter.

#include "app/wordlist/WordList.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPainter>

#include "app/base/AppState.h"
#include "app/base/CurrentCard.h"
#include "app/base/WindowLife.h"
#include "app/base/MainServices.h"
#include "app/graphics/GraphicsConvert.h"
#include "app/graphics/uresource.h"
#include "app/text/WideStrUtils.h"
#include "dictionary/DBQuarrin.h"
#include "dictionary/HelperRoutines.h"
#include "platform/ui/DesignedForm.h"
#include "platform/ui/ElBiProgressBar.h"
#include "platform/ui/ElToolbar.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/VclColors.h"
#include "ui_uorv_wordlist.h"

namespace {

const QString kCardFont = QStringLiteral("<html><font name=\"Microsoft Sans Serif\" color=\"%1\" size=\"14\"><b>");
const QString kCardFontEnd = QStringLiteral("</b></font>");

// The colour of an edited text by its section: head word, translation, transcription.
QString SectionColor(int section) {
  switch (section) {
    case 2: return QStringLiteral("#00455C");
    case 3: return QStringLiteral("clBlue");
    case 4: return QStringLiteral("clMaroon");
    default: return QString();
  }
}

// The cell shows the text as it is: its markup characters are escaped, and the cell's
// plain text (HtmlToPlainText) gives the text back.
QString CardCell(int section, const QString& text) {
  return kCardFont.arg(SectionColor(section)) + text.toHtmlEscaped() + kCardFontEnd;
}

// What a card row keeps beside its cells: the stored key it was read from (none for a row
// added on the page), which of the texts were edited (bit k for section k) and the sound
// file chosen for it.
const QString kRowKey = QStringLiteral("key");
const QString kRowEdited = QStringLiteral("edited");
const QString kRowFile = QStringLiteral("file");

QVariantMap RowData(const TElXTreeItem* row) { return row->Data().toMap(); }

bool Edited(const QVariantMap& data, int section) { return (data.value(kRowEdited).toInt() >> section) & 1; }

QString LetterCell(const QString& letter) {
  return QStringLiteral("<html><p align=\"center\"><b><font name=\"Microsoft Sans Serif\" color=\"#000000\" "
                        "size=\"14\">") +
         letter.toUpper() + QLatin1Char(' ') + letter.toLower() + QStringLiteral("</font></b></p>");
}

// The letter that groups a head word: its first character as read (a surrogate pair
// whole). Both passes compare letters by their lower case and keep the letter itself, since
// an upper case need not be one letter (ß gives SS) nor lead back to it (ı gives I).
QString GroupLetter(const QString& text) {
  const qsizetype n = text.size() >= 2 && text[0].isHighSurrogate() && text[1].isLowSurrogate() ? 2 : 1;
  return text.left(n);
}

QString FirstLower(const QString& text) { return GroupLetter(text).toLower(); }

int Percent(int part, int whole) { return TruncFloat(static_cast<long double>(part) * 100 / whole); }

}  // namespace

TWordList::TWordList(TAppState& State, TMainServices& Services, const TWordListControls& Controls)
    : FState(State),
      FDictionary(State.Quarrin1),
      FServices(Services),
      FControls(Controls),
      FPage(std::make_unique<Ui::WordListPage>()),
      FEditor(State, Services, Controls.PromptDialog) {
  MakePage();
  ConnectControls();
  // The list is a snapshot of one dictionary: another one (or none) empties it.
  QObject::connect(&State.CurrentCard, &TCurrentCard::DictionaryChanged, &FContext, [this] { ElToolButton53Click(); });
}

void TWordList::MakePage() {
  FPage->setupUi(FControls.Sheet);
  RunHandler([this] {
    FToolImages = LoadImageListResource("ImageList9");
    TElPopupMenu* columns = FControls.ColumnMenu;
    ApplyDesignedValues(FControls.Sheet,
                        {{{QStringLiteral("ImageList9"), FToolImages.Pixmaps()}},
                         [columns](const QString& name) {
                           return name == QLatin1String("ElPopupMenu6") ? columns : nullptr;
                         }});
    // Grey pictures for the disabled buttons.
    FPage->ElToolbar4->SetDisabledImages(MakeGrayImageList(FToolImages, 1).Pixmaps());
  });
  TElXTree* tree = FPage->ElXTree1;
  SetUpTree(tree, VclColorToQColor(QStringLiteral("clWindow")));
  tree->SetQuickEditMode(true);
  tree->SetEditorDelay(100);
  tree->SetDraggableSections(true);
  FTreeEditor = new TElTreeInplaceEdit(tree);
  FTreeEditor->setObjectName(QStringLiteral("ElTreeInplaceEdit1"));
  FButtons = {FPage->ElToolButton52, FPage->ElToolButton53, FPage->ElToolButton54, FPage->ElToolButton55,
              FPage->ElToolButton56, FPage->ElToolButton57, FPage->ElToolButton58, FPage->ElToolButton59,
              FPage->ElToolButton60, FPage->ElToolButton61, FPage->ElToolButton62};
  // Only "build" works before the first build.
  EnableTreeButtons(false);
  // The Latin keyboard (buttons 18 to 34) and the IPA keyboard (35 to 51): button k + i
  // shows the symbol it types.
  for (int i = 0; i < kSymbolCount; ++i) {
    const std::pair<int, char16_t> keys[] = {{18 + i, LatinSymbols[static_cast<size_t>(i)]},
                                             {35 + i, IpaSymbols[static_cast<size_t>(i)]}};
    for (const auto& [number, symbol] : keys)
      if (TElToolButton* button = SymbolButton(number)) {
        button->SetShadowedText(true);
        button->SetCaption(SymbolCaption(symbol));
      }
  }
}

TElToolButton* TWordList::SymbolButton(int Number) const {
  return FControls.Sheet->findChild<TElToolButton*>(QStringLiteral("ElToolButton%1").arg(Number));
}

TElXTree* TWordList::Tree() const { return FPage->ElXTree1; }
TElTreeInplaceEdit* TWordList::TreeEditor() const { return FTreeEditor; }
TElToolButton* TWordList::HelpButton() const { return FPage->ElToolButton63; }

TWordList::~TWordList() {
  // The page stays in the window's sheet after the unit.
  TElXTree* tree = Tree();
  tree->OnTryEdit = nullptr;
  tree->OnCellDraw = nullptr;
  tree->OnMakeCellControls = nullptr;
  FTreeEditor->OnBeforeOperation = nullptr;
  FTreeEditor->OnAfterOperation = nullptr;
}

void TWordList::ConnectControls() {
  const TWindowLife& life = FState.Life;
  using Handler = void (TWordList::*)();
  const Handler buttons[] = {
      &TWordList::ElToolButton52Click, &TWordList::ElToolButton53Click, &TWordList::ElToolButton54Click,
      &TWordList::ElToolButton55Click, &TWordList::ElToolButton56Click, &TWordList::ElToolButton57Click,
      &TWordList::ElToolButton58Click, &TWordList::ElToolButton59Click, &TWordList::ElToolButton60Click,
      &TWordList::ElToolButton61Click, &TWordList::ElToolButton62Click,
  };
  for (size_t n = 0; n < FButtons.size(); ++n)
    life.ConnectClick(FButtons[n], &FContext, this, buttons[n]);
  for (int i = 0; i < kSymbolCount; ++i) {
    if (TElToolButton* latin = SymbolButton(18 + i))
      QObject::connect(latin, &QAbstractButton::clicked, &FContext, life.Handler([this, i] { ElToolButton18Click(i); }));
    if (TElToolButton* ipa = SymbolButton(35 + i))
      QObject::connect(ipa, &QAbstractButton::clicked, &FContext, life.Handler([this, i] { ElToolButton35Click(i); }));
  }
  TElXTree* tree = Tree();
  tree->OnTryEdit = [this](TElXTreeItem* item, int section, bool& allow) { ElXTree1TryEdit(item, section, allow); };
  tree->OnCellDraw = [this](TElXTreeItem* item, int section, const QRect& rect, QPainter& canvas) {
    ElXTree1CellDraw(item, section, rect, canvas);
  };
  QObject::connect(tree, &TElXTree::ItemSelectedChange, &FContext,
                   life.Handler([this](TElXTreeItem* item) { ElXTree1ItemSelectedChange(item); }));
  FTreeEditor->OnBeforeOperation = [this](bool& conversion) { ElTreeInplaceEdit1BeforeOperation(conversion); };
  FTreeEditor->OnAfterOperation = [this](bool& accepted, bool& conversion) {
    ElTreeInplaceEdit1AfterOperation(accepted, conversion);
  };
}

void TWordList::ShowProgress(const QString& Caption, int P) {
  QString caption = Caption;
  if (P == 100) {
    P = 0;
    caption.clear();
  }
  if (FControls.ProgressBar) {
    FControls.ProgressBar->SetCaption(caption);
    FControls.ProgressBar->SetValues(P, P, 100, false);
  }
  FServices.SetProgress(P);
}

void TWordList::EnableTreeButtons(bool Built) {
  for (size_t i = 0; i < FButtons.size(); ++i)
    if (FButtons[i])
      FButtons[i]->setEnabled(i == 0 ? !Built : Built);
}

void TWordList::ElToolButton52Click() {
  if (FBuilding || FDictionary.RecordCount() == 0)
    return;
  FBuilding = true;
  ++FListRun;
  FListDictionary = FState.CurrentCard.DictionaryNo();
  struct TDone {
    bool& Flag;
    ~TDone() { Flag = false; }
  } done{FBuilding};
  FIndexLetters.clear();
  TInfoWords first;
  TInfoWords entry;
  int a = 0;
  while (a <= FDictionary.RecordCount() - 1) {
    ReadInfoWords(FDictionary, a, first);
    const QString c = GroupLetter(first.HeadWord);
    int d = a;
    for (;;) {
      ReadInfoWords(FDictionary, d, entry);
      if (FirstLower(entry.HeadWord) != c.toLower())
        break;
      if (d >= FDictionary.RecordCount())
        break;
      ++d;
    }
    FIndexLetters.append(c);
    QCoreApplication::processEvents();
    const int count = FDictionary.RecordCount();
    ShowProgress(QStringLiteral("Indexing of the records Database... %1").arg(d), count > 0 ? Percent(d, count) : 100);
    a = d;
  }
  TElXTree* tree = Tree();
  tree->BeginUpdate();
  BuildIndexHeader();
  FillIndexTree();
  for (int i = 2; i <= tree->SectionCount() - 4; ++i)
    tree->Section(i)->SetEditable(true);
  // A clear that ran while the rows were added took the sections with it.
  if (TElHeaderSection* section = tree->Section(kSoundFileSection))
    section->SetVisible(false);
  tree->EndUpdate();
  BuildColumnMenu(FControls.ColumnMenu, tree, tree->SectionCount() - 2, FIndexColumns,
                  [this](TElMenuItem* item) { ToggleIndexColumn(item); });
  EnableTreeButtons(true);
}

void TWordList::BuildIndexHeader() {
  TElXTree* tree = Tree();
  const std::pair<const char*, int> columns[] = {
      {"ID", 20},         {"Number", 20}, {"Name", 90},          {"Translate", 90},
      {"Transcription", 90}, {"Sound", 100}, {"Open WaveFile", 100}, {"Progress Bar...", 100},
  };
  for (const auto& [caption, width] : columns)
    AddTreeColumn(tree, QString::fromLatin1(caption), width);
  tree->SetShowColumns(true);
}

void TWordList::FillIndexTree() {
  if (FGlyph.isNull() && FControls.PlayGlyph)
    FGlyph = PlayButtonGlyph(FControls.PlayGlyph());
  TElXTree* tree = Tree();
  const int cursor = FDictionary.RecNo();
  // The rows' buttons and bars are made when first shown or used: a large dictionary's
  // list holds them only for the rows seen.
  const int lastColumn = tree->SectionCount() - 1;
  tree->OnMakeCellControls = [this, lastColumn](TElXTreeItem* row) { AttachRowControls(row, lastColumn); };
  tree->BeginUpdate();
  int j = 0;
  TInfoWords entry;
  const int letters = static_cast<int>(FIndexLetters.size());
  for (int i = 0; i < letters; ++i) {
    const QString letter = FIndexLetters[i];
    TElXTreeItem* letterRow = AddTreeRow(tree, nullptr, LetterCell(letter), {}, {}, {}, {});
    int n = 0;
    while (j <= FDictionary.RecordCount() - 1) {
      ReadInfoWords(FDictionary, j, entry);
      if (FirstLower(entry.HeadWord) != letter.toLower())
        break;
      QString translation = entry.Translation;
      translation.replace(QLatin1Char('@'), QLatin1Char(' '));
      TElXTreeItem* row = AddTreeRow(tree, letterRow, QString(), QString::number(n + 1), CardCell(2, entry.HeadWord),
                                     CardCell(3, translation), CardCell(4, entry.Transcription));
      row->SetData(QVariantMap{{kRowKey, entry.Key}});
      row->DeferCellControls();
      ++j;
      ++n;
    }
    QCoreApplication::processEvents();
    ShowProgress(QStringLiteral("Load of the Indexed Lists from Database... %1").arg(i + 1), Percent(i + 1, letters));
  }
  tree->EndUpdate();
  if (FDictionary.RecordCount() > 0)
    FDictionary.MoveTo(cursor);
}

bool TWordList::AttachIndexRowControls(int Row, int LastColumn) {
  TElXTreeItem* row = Tree()->Item(Row);
  if (!row || LastColumn < 2)
    return false;
  AttachRowControls(row, LastColumn);
  return true;
}

void TWordList::AttachRowControls(TElXTreeItem* row, int LastColumn) {
  if (LastColumn < 2)
    return;
  TElCellButton* play = MakePlayButton(FGlyph);
  const TWindowLife& life = FState.Life;
  QObject::connect(play, &TElCellButton::Clicked, play, life.Handler([this] { PlayIndexRowSound(); }));
  row->SetCellControl(LastColumn - 2, play);
  auto* pick = new TElCellButton;
  pick->SetCaption(QStringLiteral("..."));
  // One bold font shared by every row's button: a hundred thousand rows hold one copy.
  if (!FPickFont) {
    QFont bold = pick->Font();
    bold.setBold(true);
    FPickFont = bold;
  }
  pick->SetFont(*FPickFont);
  QObject::connect(pick, &TElCellButton::Clicked, pick, life.Handler([this] { PickSoundFile(); }));
  row->SetCellControl(LastColumn - 1, pick);
  row->SetCellControl(LastColumn, MakeRowProgressBar());
}

void TWordList::PlayIndexRowSound() {
  TElXTreeItem* row = Tree()->ItemFocused();
  const int count = FDictionary.RecordCount();
  if (count == 0 || !row)
    return;
  // The row's own card; a row added on the page plays the card its head word is like.
  int r = FindCardByKey(FDictionary, RowData(row).value(kRowKey).toString().toStdU16String());
  if (r < 0)
    r = FDictionary.FindSimilar(HtmlToPlainText(row->CellText(2)).toStdU16String(), count);
  if (r == -1)
    return;
  emit PlayCard(r);
  FServices.SetStatusHtml(row->CellText(2) + QLatin1Char(' ') + row->CellText(3) + QLatin1Char(' ') +
                          row->CellText(4));
  FPlayColumn = SectionByCaption(Tree(), QStringLiteral("Progress Bar..."));
  FPlayRow = row->AbsoluteIndex();
  emit StartLevelMeter(Tree(), FPlayColumn, FPlayRow);
}

void TWordList::PickSoundFile() {
  const QString name = TFileDialog::GetOpenFileName(
      FControls.DialogParent, QString(), QString(),
      QStringLiteral("Windows PCM (*.wav)|*.wav|mp3PRO\u00AE (FhG) (*.mp3)|*.mp3|Windows Media Audio (*.wma)|*.wma|"
                     "Ogg (*.ogg) <OggFile>|*.ogg|All Files (*.*)|*.*"));
  if (name.isEmpty())
    return;
  FState.Sound.FileName = name;
  // The file is for the row whose button was pressed, once.
  if (TElXTreeItem* row = Tree()->ItemFocused(); row && row->Level() == 1) {
    QVariantMap data = RowData(row);
    data[kRowFile] = name;
    row->SetData(data);
  }
}

void TWordList::ElXTree1TryEdit(TElXTreeItem* Item, int Section, bool& Allow) {
  Allow = Item && Item->Level() == 1 && Section >= 2 && Section <= 4;
}

void TWordList::ElTreeInplaceEdit1BeforeOperation(bool& DefaultConversion) {
  DefaultConversion = false;
  TElTreeInplaceEdit* editor = FTreeEditor;
  FEditCaret = editor->Editor()->cursorPosition();
  if (TElXTreeItem* item = editor->Item())
    editor->Editor()->setText(HtmlToPlainText(item->CellText(editor->Section())));
}

void TWordList::ElTreeInplaceEdit1AfterOperation(bool& Accepted, bool&) {
  TElTreeInplaceEdit* editor = FTreeEditor;
  TElXTreeItem* item = editor->Item();
  const int section = editor->Section();
  // Escape keeps the cell as it was.
  if (Accepted && item && !SectionColor(section).isEmpty()) {
    const QString text = editor->Editor()->text();
    if (text != HtmlToPlainText(item->CellText(section))) {
      item->SetCellText(section, CardCell(section, text));
      QVariantMap data = RowData(item);
      data[kRowEdited] = data.value(kRowEdited).toInt() | (1 << section);
      item->SetData(data);
    }
  }
  // The cell is set here, in its own look.
  Accepted = false;
}

void TWordList::InsertSymbol(QChar Symbol) {
  TElXTree* tree = Tree();
  TElXTreeItem* row = tree->ItemFocused();
  if (!row || !FTreeEditor || !tree->EditItem(row, tree->FocusedSection()))
    return;
  QLineEdit* editor = FTreeEditor->Editor();
  editor->deselect();
  editor->setCursorPosition(FEditCaret);
  editor->insert(QString(Symbol));
}

void TWordList::ElToolButton18Click(int Place) {
  if (Place >= 0 && Place < kSymbolCount)
    InsertSymbol(QChar(LatinSymbols[static_cast<size_t>(Place)]));
}

void TWordList::ElToolButton35Click(int Place) {
  if (Place >= 0 && Place < kSymbolCount)
    InsertSymbol(QChar(IpaSymbols[static_cast<size_t>(Place)]));
}

void TWordList::ElToolButton62Click() {
  TElXTreeItem* row = Tree()->ItemFocused();
  if (!row)
    return;
  TCurrentCard& current = FState.CurrentCard;
  // The rows are read from one dictionary; they are never saved into another.
  if (FListDictionary != current.DictionaryNo()) {
    FEditor.NoticeGone({RowData(row).value(kRowKey).toString().toStdU16String(), FListDictionary});
    return;
  }
  // A clear while a decode or a question let messages run takes the row with it.
  const int run = FListRun;
  const auto rowGone = [this, run] { return FListRun != run; };
  QVariantMap data = RowData(row);
  // The card the row was read from, as stored: what the user did not edit stays so (the
  // list shows "@" as a blank and collapses runs of blanks).
  TCardContent stored;
  const std::u16string rowKey = data.value(kRowKey).toString().toStdU16String();
  const int from = FindCardByKey(FDictionary, rowKey);
  const bool read = from >= 0 && ReadCardContent(FDictionary, from, stored);
  const auto text = [&](int section, const QString& storedText) {
    return read && !Edited(data, section) ? storedText : HtmlToPlainText(row->CellText(section));
  };
  const QString h = text(2, QString::fromStdU16String(stored.Key));
  const QString t = text(3, stored.Translation);
  const QString x = text(4, stored.Transcription);
  const QString file = data.value(kRowFile).toString();

  // A file chosen for the row that does not decode has said why; nothing is stored.
  std::string sound;
  if (!file.isEmpty() && (!FControls.DecodeSoundFile || !FControls.DecodeSoundFile(file, sound)))
    return;
  if (rowGone())
    return;
  const int target = FindCardByForm(FDictionary, h.toStdU16String());
  bool saved = false;
  if (target >= 0) {
    // The card of that head word becomes the card on screen and takes the row, with its
    // own sound unless a file was chosen for the row. The question names it: the answer
    // acts on it whatever the reading shows meanwhile.
    current.Show(target, cpAll);
    const TCardName name = current.Name();
    if (file.isEmpty())
      sound = current.Card().Sound;
    saved = FEditor.UpdateCard(name, h, t, x, sound);
  } else {
    saved = FEditor.AddCard(h, t, x, sound);
  }
  if (!saved || rowGone())
    return;
  // The row now stands for the card as stored, and its file has been used.
  data[kRowKey] = h;
  data.remove(kRowEdited);
  data.remove(kRowFile);
  row->SetData(data);
}

void TWordList::ElToolButton54Click() {
  TElXTreeItem* row = Tree()->ItemFocused();
  if (!row || row->Level() != 0)
    return;
  AddTreeRow(Tree(), row, {}, {}, {}, {}, {});
  AttachIndexRowControls(row->AbsoluteIndex() + row->Count(), Tree()->SectionCount() - 1);
}

void TWordList::ElToolButton55Click() {
  TElXTreeItem* row = Tree()->ItemFocused();
  if (row && row->Level() != 0)
    Tree()->DeleteItem(row);
}

void TWordList::ShowRowProgress(int Done, int Rows) {
  // A clear that ran meanwhile leaves no rows: the walk is over.
  const int p = Rows > 0 ? Percent(Done, Rows) : 100;
  ShowProgress(QString::number(p), p);
}

void TWordList::ElToolButton56Click() {
  TElXTree* tree = Tree();
  for (int i = 0; i < tree->TopCount(); ++i) {
    if (TElXTreeItem* row = tree->TopItem(i); row && row->Expanded())
      row->Collapse(true);
    QCoreApplication::processEvents();
    ShowRowProgress(i + 1, tree->TopCount());
  }
}

void TWordList::ElToolButton57Click() {
  TElXTree* tree = Tree();
  for (int i = 0; i < tree->TopCount(); ++i) {
    if (TElXTreeItem* row = tree->TopItem(i); row && !row->Expanded())
      row->Expand(true);
    QCoreApplication::processEvents();
    ShowRowProgress(i + 1, tree->TopCount());
  }
}

void TWordList::ElToolButton53Click() {
  ++FListRun;
  ClearTree(Tree());
  EnableTreeButtons(false);
}

void TWordList::ToggleIndexColumn(TElMenuItem* Item) { ToggleColumn(Item, FIndexColumns); }
void TWordList::ElToolButton58Click() { HideCheckedColumns(Tree(), FIndexColumns); }
void TWordList::ElToolButton59Click() { ShowUncheckedColumns(Tree(), FIndexColumns); }

void TWordList::ElToolButton60Click() {
  if (TElHeaderSection* section = Tree()->Section(kSoundFileSection))
    section->SetVisible(true);
}

void TWordList::ElToolButton61Click() {
  if (TElHeaderSection* section = Tree()->Section(kSoundFileSection))
    section->SetVisible(false);
}

void TWordList::ElXTree1ItemSelectedChange(TElXTreeItem* Item) {
  const TElXTreeItem* focused = Tree()->ItemFocused();
  Item->SetDrawStyle(Item->Selected() && focused && focused->Level() != 0 ? TElDrawStyle::OwnerDraw
                                                                           : TElDrawStyle::Text);
}

void TWordList::ElXTree1CellDraw(TElXTreeItem* Item, int Section, const QRect& Rect, QPainter& Canvas) {
  TElXTree* tree = Tree();
  Canvas.fillRect(Rect, tree->FocusedSelectColor());
  QRect text = Rect;
  if (Section == tree->MainTreeColumn())
    text.setLeft(tree->ItemTextRect(Item, Section).left());
  DrawSelectedCellFrame(Canvas, Rect, QColor());
  const TElXTreeItem* focused = tree->ItemFocused();
  if (Section >= 1 && Section <= 4 && focused && focused->Level() != 0)
    DrawSelectedCellText(Canvas, text, Item->CellText(Section));
  if (Section == tree->MainTreeColumn()) {
    tree->SetLinesColor(QColor(0xFF, 0xFF, 0xFF));
    tree->DrawItemLines(Canvas, Item, RowLinesRect(tree, Item, Rect));
    tree->SetLinesColor(QColor(0x80, 0x00, 0x80));
  }
}

void TWordList::ShowRowLevel(int Column, int Row, int Level) {
  if (IsActivePage(FControls.Sheet))
    AdvanceCellProgress(Tree(), Column, Level, Row);
}

void TWordList::ResetRowLevel(int Column, int Row) { ResetCellProgress(Tree(), Column, Row); }

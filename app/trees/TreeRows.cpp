// Rows, sections, cell controls and column menus of the word list's and the drill's
// trees, and the reading of a card's texts for them.

#include "app/trees/TreeRows.h"

#include "platform/ui/ElPageControl.h"

#include <QPainter>

#include "app/core/CardBlob.h"
#include "app/text/WideStrUtils.h"
#include "dictionary/DBQuarrin.h"
#include "platform/core/Random.h"
#include "platform/core/WideConv.h"
#include "platform/richview/RVCodePage.h"
#include "platform/ui/ElXTreeCells.h"

void ReadInfoWords(TDBQuarrin& Dictionary, int N, TInfoWords& Entry) {
  // An out-of-range N leaves both Entry and the cursor as they were.
  if (N > Dictionary.RecordCount() - 1 || N < 0)
    return;
  TMemoryStream key;
  TMemoryStream data;
  TDataArray offsets(kSegmentCount, 0);
  TDataArray codePages(kSegmentCount, 0);
  // ReadRecord reads whichever record the cursor is on, so the move must come first.
  Dictionary.MoveTo(N);
  Dictionary.ReadRecord(key, data, &offsets, &codePages);
  if (key.Size() == 0)
    return;
  std::u16string head = Utf16LEToWide(key.Bytes());
  // The key is decoded as UTF-16LE and cut at its first NUL, if there is one.
  if (const size_t zero = head.find(u'\0'); zero != std::u16string::npos)
    head.resize(zero);
  Entry.Key = QString::fromStdU16String(head);
  // Key stays as stored, while HeadWord is folded by the dictionary's blank rule so that it
  // compares like other keys.
  Entry.HeadWord = CollapseSpaces(Entry.Key);
  const std::string blob = data.Bytes();
  const std::string translation = CardSegment(blob, offsets, kSegTranslation);
  // The translation's bytes are in an ANSI code page taken from the low 16 bits of codePages[0];
  // an empty segment gives an empty string.
  Entry.Translation = translation.empty() ? QString()
                                          : RVAnsiToUnicode(QByteArray::fromStdString(translation),
                                                            static_cast<unsigned>(codePages[0]) & 0xFFFF);
  // The transcription is read only when offsets[14] lies past offsets[13]; otherwise the cell
  // shows "[]".
  Entry.Transcription = offsets[14] - offsets[13] > 0
                            ? CollapseSpaces(QString::fromStdU16String(CardTranscription(blob, offsets)))
                            : QStringLiteral("[]");
}

std::string CardSoundAtCursor(TDBQuarrin& Dictionary) {
  TMemoryStream key;
  TMemoryStream data;
  TDataArray offsets(kSegmentCount, 0);
  TDataArray codePages(kSegmentCount, 0);
  // There is no MoveTo here, so this reads whatever record the cursor is on.
  Dictionary.ReadRecord(key, data, &offsets, &codePages);
  return CardSegment(data.Bytes(), offsets, kSegSound);
}

TElXTreeItem* AddTreeRow(TElXTree* Tree, TElXTreeItem* Parent, const QString& Cell0, const QString& Cell1,
                         const QString& Cell2, const QString& Cell3, const QString& Cell4) {
  TElXTreeItem* row = Tree->AddItem(Parent);
  // These are HTML rows, so cell texts may carry markup.
  row->SetIsHTML(true);
  const QString* cells[] = {&Cell0, &Cell1, &Cell2, &Cell3, &Cell4};
  for (int i = 0; i < 5; ++i)
    row->SetCellText(i, *cells[i]);
  return row;
}

TElHeaderSection* AddTreeColumn(TElXTree* Tree, const QString& Caption, int Width) {
  TElHeaderSection* section = Tree->AddSection();
  // A "Picture" column keeps the width it is given; every other column sizes itself.
  section->SetAutoSize(Caption != QLatin1String("Picture"));
  section->SetCaption(Caption);
  section->SetWidth(Width);
  return section;
}

namespace {

// Sets the cell's progress bar to the value Next gives for its current one.
template <class F>
void SetCellProgress(TElXTree* Tree, int Column, int Row, F Next) {
  // A null tree, a missing row or a cell without a progress bar ends the call here.
  TElXTreeItem* item = Tree ? Tree->Item(Row) : nullptr;
  auto* bar = item ? qobject_cast<TElCellProgressBar*>(item->CellControl(Column)) : nullptr;
  if (!bar)
    return;
  bar->SetValue(Next(*bar));
  item->RepaintCell(Column);
}

}  // namespace

void AdvanceCellProgress(TElXTree* Tree, int Column, int Delta, int Row) {
  SetCellProgress(Tree, Column, Row, [Delta](const TElCellProgressBar& bar) {
    const int value = bar.Value() + Delta;
    // Reaching the maximum exactly also wraps. With a range of 0 to 32768, 32760 + 10 = 32770
    // gives 0, and 32758 + 10 = 32768 gives 0 as well.
    return value >= bar.MaxValue() ? bar.MinValue() : value;
  });
}

void ResetCellProgress(TElXTree* Tree, int Column, int Row) {
  SetCellProgress(Tree, Column, Row, [](const TElCellProgressBar& bar) { return bar.MinValue(); });
}

bool IsActivePage(const QWidget* Sheet) {
  const auto* sheet = qobject_cast<const TElTabSheet*>(Sheet);
  return sheet && sheet->PageControl() && sheet->PageControl()->ActivePage() == sheet;
}

QPixmap PlayButtonGlyph(const QImage& Picture) {
  // Takes the top-left 16 by 11 pixels. A null picture gives a null pixmap, which MakePlayButton
  // leaves unset.
  return Picture.isNull() ? QPixmap() : QPixmap::fromImage(Picture.copy(0, 0, 16, 11));
}

TElCellButton* MakePlayButton(const QPixmap& Glyph) {
  auto* button = new TElCellButton;
  button->SetCaption(QString());
  button->SetLayout(TElButtonLayout::GlyphLeft);
  if (!Glyph.isNull())
    button->SetGlyph(Glyph);
  return button;
}

TElCellProgressBar* MakeRowProgressBar() {
  auto* bar = new TElCellProgressBar;
  bar->SetCaption(QString());
  bar->SetMinValue(0);
  bar->SetMaxValue(0x8000);
  bar->SetValue(0);
  // A colour number holds red in its low byte and blue in its third.
  const int r1 = Random(40000);
  // Example: draws of 300 and 100 give 0xFF0000 + 200 = 0xFF00C8, so red is 0xC8, green is 0 and
  // blue is 0xFF.
  const int color = 0xFF0000 + r1 - Random(40000);
  bar->SetBarColor(QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF));
  return bar;
}

int SectionByCaption(TElXTree* Tree, const QString& Caption) {
  // Compares captions exactly, including case.
  for (int i = 0; i < Tree->SectionCount(); ++i)
    if (Tree->Section(i)->Caption() == Caption)
      return i;
  return 0;
}

void ToggleColumn(TElMenuItem* Item, std::vector<int>& Columns) {
  // Uses the item's position in the menu, not its tag. Outside Columns' range nothing changes, not
  // even the check mark.
  const int i = Item->MenuIndex();
  if (i < 0 || i >= static_cast<int>(Columns.size()))
    return;
  Item->SetChecked(!Item->Checked());
  // Read after the toggle, so a newly checked item stores its index and an unchecked one stores
  // -1.
  Columns[static_cast<size_t>(i)] = Item->Checked() ? i : -1;
}

void HideCheckedColumns(TElXTree* Tree, const std::vector<int>& Columns) {
  // An entry of -1 is skipped, and so is any null section.
  for (const int entry : Columns)
    if (TElHeaderSection* section = entry != -1 ? Tree->Section(entry) : nullptr)
      section->SetVisible(false);
}

void ShowUncheckedColumns(TElXTree* Tree, const std::vector<int>& Columns) {
  // Here the vector's position, not its value, names the section, since unchecked entries hold -1.
  for (size_t i = 0; i < Columns.size(); ++i)
    if (TElHeaderSection* section = Columns[i] == -1 ? Tree->Section(static_cast<int>(i)) : nullptr)
      section->SetVisible(true);
}

void SetUpTree(TElXTree* Tree, const QColor& EvenRows) {
  Tree->SetStripedItems(true);
  Tree->SetStripedOddColor(QColor(0xF7, 0xF7, 0xF7));
  Tree->SetStripedEvenColor(EvenRows);
  Tree->SetHorizontalLines(true);
  Tree->SetVerticalLines(true);
  Tree->SetLineHeight(19);
  Tree->SetHeaderHeight(19);
  Tree->SetItemIndent(18);
  Tree->SetStickySections(true);
  Tree->SetGutterWidth(15);
  Tree->SetLinesColor(QColor(0x80, 0x00, 0x80));
}

void ClearTree(TElXTree* Tree) {
  Tree->ClearItems();
  // The count is taken once and section 0 is deleted that many times, so the loop needs no index
  // into a shrinking list.
  for (int n = Tree->SectionCount(); n > 0; --n)
    Tree->DeleteSection(0);
}

void DrawSelectedCellFrame(QPainter& Canvas, const QRect& Rect, const QColor& Fill) {
  Canvas.save();
  Canvas.setPen(QColor(0xF0, 0xF0, 0xF0));
  Canvas.setBrush(Fill.isValid() ? QBrush(Fill) : QBrush(Qt::NoBrush));
  // The frame reaches one pixel above and to the left of Rect and ends on its right and bottom
  // edges.
  Canvas.drawRect(QRect(QPoint(Rect.left() - 1, Rect.top() - 1), QPoint(Rect.right(), Rect.bottom())));
  Canvas.restore();
}

void DrawSelectedCellText(QPainter& Canvas, const QRect& Text, const QString& Html) {
  Canvas.save();
  QFont font = Canvas.font();
  font.setBold(true);
  Canvas.setFont(font);
  // Bold text in the palette's Base colour on one centred line, with markup removed by
  // HtmlToPlainText.
  Canvas.setPen(QPalette().color(QPalette::Base));
  Canvas.drawText(Text, Qt::AlignCenter | Qt::TextSingleLine, HtmlToPlainText(Html));
  Canvas.restore();
}

QRect RowLinesRect(TElXTree* Tree, TElXTreeItem* Item, const QRect& Rect) {
  QRect lines = Rect;
  lines.setLeft(lines.left() + Item->IndentAdjust());
  const bool indented = (Tree->ShowRoot() && Tree->ShowLines()) || (Tree->ShowButtons() && Tree->ShowRootButtons());
  // Example: an ItemIndent of 18 adds 18 when the root shows lines or root buttons, and otherwise
  // 18 / 5 = 3.
  lines.setLeft(lines.left() + (indented ? Tree->ItemIndent() : Tree->ItemIndent() / 5));
  return lines;
}

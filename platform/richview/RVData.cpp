/*
 * Builds and reads the content of a rich view's QTextDocument one container at a time, where a
 * container is the main text or one table cell named by a TRVContainerKey. Readers go through the
 * owner's item list (ItemsOf) and map document positions to items with RVPositionToItem. Each Add
 * method opens a TRVBuildScope, takes its paragraph from RVOpenParagraph, inserts, and then calls
 * InvalidateItems so the item list is rebuilt before its next read. An empty paragraph marked with
 * kRVPlaceholderState is filled by the first addition instead of being followed by it, and
 * RVPrepareNewCells sets that mark on new cells.
 */
#include "platform/richview/RVData.h"

#include <QGuiApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

#include <algorithm>

#include "platform/core/SysUtils.h"
#include "platform/richview/RVBuild.h"
#include "platform/richview/RichView.h"

// ---- helpers for building -------------------------------------------------------------

QTextCursor RVCursorAtEnd(QTextDocument* doc, const TRVContainerKey& key) {
  QTextCursor c(doc);
  c.setPosition(RVContainerLastPosition(doc, key));
  return c;
}

// U+FDD0 is the marker Qt stores where a frame such as a table cell begins. The position test
// keeps characterAt away from -1.
bool RVIsCellStart(QTextDocument* doc, const QTextBlock& block) {
  return block.position() > 0 && doc->characterAt(block.position() - 1) == QChar(0xFDD0);
}

// For a cell's first paragraph only the style number is merged in, so the cell's own format
// survives; any other paragraph has its block character format replaced outright.
void RVSetBlockStyle(QTextCursor& c, const QTextCharFormat& format, int StyleNo) {
  if (RVIsCellStart(c.document(), c.block())) {
    QTextCharFormat number;
    number.setProperty(kRVStyleNoProperty, StyleNo);
    c.mergeBlockCharFormat(number);
  } else {
    c.setBlockCharFormat(format);
  }
}

// A length of 1 means the block holds only its separator. Besides the placeholder, an empty block
// that directly follows U+FDD1, which Qt places at the end of a frame, counts as fillable.
bool RVIsFillableBlock(QTextDocument* doc, const QTextBlock& block) {
  if (block.length() != 1) return false;
  if (block.userState() == kRVPlaceholderState) return true;
  const int before = block.position() - 1;
  return before >= 0 && doc->characterAt(before) == QChar(0xFDD1);  // end of a table
}

// The scan runs first, so text without these characters returns s itself, and the copy only starts
// at the first hit. For example, "a", U+FFFC, "b" becomes "a", U+FFFD, "b".
QString RVCleanText(const QString& s) {
  const auto structural = [](QChar ch) {
    const char16_t u = ch.unicode();
    return u == 0xFFFC || u == 0xFDD0 || u == 0xFDD1;
  };
  // Most texts hold none: they stay shared, not copied.
  qsizetype i = 0;
  while (i < s.size() && !structural(s[i])) ++i;
  if (i == s.size()) return s;
  QString out = s;
  for (QChar* ch = out.data() + i; ch != out.data() + out.size(); ++ch)
    if (structural(*ch)) *ch = QChar(0xFFFD);
  return out;
}

// The callback always runs at least once, and a trailing line end yields a final empty line. For
// example, "a\r\nb\n" gives "a", "b", "" and an empty text gives one empty line; the LF after a CR
// is skipped, so the pair ends one line.
void RVForEachLine(QStringView s, const std::function<void(QStringView line)>& line) {
  qsizetype start = 0;
  for (qsizetype i = 0; i < s.size(); ++i) {
    const QChar ch = s[i];
    if (RVIsLineEnd(ch)) {
      line(s.mid(start, i - start));
      if (ch == u'\r' && i + 1 < s.size() && s[i + 1] == u'\n') ++i;
      start = i + 1;
    }
  }
  line(s.mid(start));
}

QStringList RVSplitLines(const QString& s) {
  QStringList lines;
  RVForEachLine(s, [&lines](QStringView line) { lines << line.toString(); });
  return lines;
}

namespace {

// A document that holds nothing but its start placeholder is made anew inside the edit
// block, as QTextDocument::setPlainText does: the whole build then reaches the layout as
// a new document, which it lays out step by step. Laid out as one change to an existing
// document instead, a text taller than 2^23 pixels is never done.
void RenewEmptyDocument(QTextDocument* doc) {
  // Only a document of one empty block (a single character, its final separator) that is the
  // placeholder and not in a list is renewed. Its block and character formats and the placeholder
  // mark are carried over, and the modified flag is set again if it was set before.
  if (doc->characterCount() != 1) return;
  QTextCursor c(doc);
  const QTextBlock block = c.block();
  if (block.userState() != kRVPlaceholderState || block.textList()) return;
  const QTextBlockFormat blockFormat = c.blockFormat();
  const QTextCharFormat charFormat = c.blockCharFormat();
  const bool modified = doc->isModified();
  doc->clear();
  c = QTextCursor(doc);
  c.setBlockFormat(blockFormat);
  c.setBlockCharFormat(charFormat);
  c.block().setUserState(kRVPlaceholderState);
  if (modified) doc->setModified(true);
}

}  // namespace

// Undo is switched off before the edit block opens, so none of the build reaches the history. The
// caret's anchor and position are saved so the destructor can put them back.
TRVBuildScope::TRVBuildScope(TCustomRichView& rv)
    : FRv(rv),
      FUndoWasEnabled(rv.document()->isUndoRedoEnabled()),
      FAnchor(rv.textCursor().anchor()),
      FPosition(rv.textCursor().position()),
      FEditBlock(rv.document()) {
  if (FUndoWasEnabled) rv.document()->setUndoRedoEnabled(false);
  FEditBlock.beginEditBlock();
  RenewEmptyDocument(rv.document());
}

// The saved positions are clamped to the document as it now is, at most characterCount() - 1. The
// caret goes back before endEditBlock, undo comes back on after it, and only then is the item list
// invalidated.
TRVBuildScope::~TRVBuildScope() {
  QTextDocument* doc = FRv.document();
  const int last = doc->characterCount() - 1;
  QTextCursor c(doc);
  c.setPosition(std::clamp(FAnchor, 0, last));
  c.setPosition(std::clamp(FPosition, 0, last), QTextCursor::KeepAnchor);
  // Put back before the layout hears of the change: the editor shows the place the
  // content dragged the caret to as well, which after the change would have a large
  // document laid out all at once.
  FRv.setTextCursor(c);
  FEditBlock.endEditBlock();
  if (FUndoWasEnabled) doc->setUndoRedoEnabled(true);
  FRv.InvalidateItems();
}

QTextTableFormat RVDefaultTableFormat(TCustomRichView& rv, int ParaNo) {
  QTextTableFormat f;
  f.setBorder(1);
  f.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
  f.setBorderCollapse(true);
  f.setCellPadding(2);
  f.setCellSpacing(0);
  f.setAlignment(rv.ParaStyleFormat(ParaNo).alignment());
  return f;
}

// For example, 4 columns get 25% each, with the table at 100% of the width.
void RVSetEqualColumnWidths(QTextTableFormat& format, int cols) {
  format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
  format.setColumnWidthConstraints(
      QList<QTextLength>(cols, QTextLength(QTextLength::PercentageLength, 100.0 / cols)));
}

// Shares are only respread when every constraint is a percentage and their count matches the
// columns. For example, 50, 50 and 50 add up to 150, so each becomes 33.33%. Otherwise the list is
// resized to the column count, which pads with default lengths, and only the new columns get
// kRVNewColumnWidth pixels.
void RVWidenNewColumns(QTextTable* table, int at, int count) {
  QTextTableFormat f = table->format();
  QList<QTextLength> widths = f.columnWidthConstraints();
  const int cols = table->columns();
  bool shares = widths.size() == cols;
  double total = 0;
  for (const QTextLength& w : widths) {
    shares = shares && w.type() == QTextLength::PercentageLength;
    total += w.rawValue();
  }
  if (shares && total > 0) {
    for (QTextLength& w : widths) w = QTextLength(QTextLength::PercentageLength, w.rawValue() * 100.0 / total);
  } else {
    widths.resize(cols, QTextLength());
    for (int k = at; k < at + count && k < cols; ++k) widths[k] = QTextLength(QTextLength::FixedLength, kRVNewColumnWidth);
  }
  f.setColumnWidthConstraints(widths);
  table->setFormat(f);
}

// The rectangle is clipped to the table, and cells that RVIsOwnCell rejects are skipped. Each cell
// gets paragraph and text style 0, and a cell left empty is marked as a placeholder so that the
// first content added to it fills it.
void RVPrepareNewCells(TCustomRichView& rv, QTextTable* table, int row, int col, int rows,
                       int cols) {
  for (int r = row; r < row + rows && r < table->rows(); ++r)
    for (int k = col; k < col + cols && k < table->columns(); ++k) {
      if (!RVIsOwnCell(table, r, k)) continue;
      QTextCursor c = table->cellAt(r, k).firstCursorPosition();
      c.setBlockFormat(rv.ParaStyleFormat(0));
      RVSetBlockStyle(c, rv.TextStyleFormat(0), 0);
      if (c.block().length() == 1) c.block().setUserState(kRVPlaceholderState);
    }
}

// Opens the paragraph that new content of a container goes into and returns a cursor at
// its end. ParaNo < 0 continues the last paragraph.
QTextCursor RVOpenParagraph(TCustomRichView& rv, const TRVContainerKey& key, int ParaNo,
                          int StyleNo) {
  // A fillable last block is reused. Its paragraph format is only kept when it is the placeholder
  // and ParaNo < 0, and its placeholder mark is cleared so it is filled once. A block that is not
  // fillable gets a new block only for ParaNo >= 0; otherwise the cursor continues the last
  // paragraph.
  QTextDocument* doc = rv.document();
  QTextCursor c = RVCursorAtEnd(doc, key);
  QTextBlock last = c.block();
  if (RVIsFillableBlock(doc, last)) {
    if (ParaNo >= 0 || last.userState() != kRVPlaceholderState)
      c.setBlockFormat(rv.ParaStyleFormat(ParaNo));
    RVSetBlockStyle(c, rv.TextStyleFormat(StyleNo), rv.ValidTextStyle(StyleNo));
    last.setUserState(-1);
  } else if (ParaNo >= 0) {
    c.insertBlock(rv.ParaStyleFormat(ParaNo), rv.TextStyleFormat(StyleNo));
  }
  return c;
}

namespace {

// Every other value, the baseline one included, maps to AlignBaseline.
QTextCharFormat::VerticalAlignment ToQtAlign(TRVVAlign a) {
  switch (a) {
    case TRVVAlign::rvvaMiddle: return QTextCharFormat::AlignMiddle;
    case TRVVAlign::rvvaAbsTop: return QTextCharFormat::AlignTop;
    case TRVVAlign::rvvaAbsBottom: return QTextCharFormat::AlignBottom;
    default: return QTextCharFormat::AlignBaseline;
  }
}

// Gives Items() something to return by reference for an invalid container.
const std::vector<TRVItemSpan> kNoItems;

}  // namespace

// ---- TCustomRVData --------------------------------------------------------------------

TCustomRVData::TCustomRVData(TCustomRichView* owner, const TRVContainerKey& key)
    : FOwner(owner), FTable(key.Table), FKey(key) {}

// A container with no table, the main text, is valid whenever there is an owner. A cell also needs
// FTable to be non-null and the cell to pass RVIsOwnCell.
bool TCustomRVData::IsValid() const {
  if (!FOwner) return false;
  if (!FKey.Table) return true;
  return FTable && RVIsOwnCell(FTable, FKey.Row, FKey.Col);
}

const std::vector<TRVItemSpan>& TCustomRVData::Items() const {
  if (!IsValid()) return kNoItems;
  return FOwner->ItemsOf(FKey);
}

const TRVItemSpan& TCustomRVData::Item(int ItemNo) const {
  const auto& items = Items();
  // An item number out of range throws EStringListError instead of reading past the list.
  if (ItemNo < 0 || ItemNo >= static_cast<int>(items.size())) throw EStringListError(ItemNo);
  return items[static_cast<size_t>(ItemNo)];
}

TCustomRVData TCustomRVData::GetParentData() const {
  if (!IsCell() || !IsValid()) return {};
  // The position just before the table's first position lies outside the table, so RVContainerAt
  // there names the container that holds the table.
  return TCustomRVData(FOwner, RVContainerAt(FOwner->document(), FTable->firstPosition() - 1));
}

// Returns -1 when the parent has no item with this table, and also for the main text, whose parent
// data is empty.
int TCustomRVData::GetTableItemNo() const {
  const TCustomRVData parent = GetParentData();
  const auto& items = parent.Items();
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].Table == FKey.Table) return static_cast<int>(i);
  return -1;
}

int TCustomRVData::ItemCount() const { return static_cast<int>(Items().size()); }
int TCustomRVData::GetItemStyle(int ItemNo) const { return Item(ItemNo).StyleNo; }
int TCustomRVData::GetItemPara(int ItemNo) const { return Item(ItemNo).ParaNo; }
bool TCustomRVData::IsParaStart(int ItemNo) const { return Item(ItemNo).ParaStart; }
bool TCustomRVData::IsFromNewLine(int ItemNo) const { return Item(ItemNo).NewLine; }
int TCustomRVData::GetOffsBeforeItem(int ItemNo) const { return Item(ItemNo).OffsBefore(); }
int TCustomRVData::GetOffsAfterItem(int ItemNo) const { return Item(ItemNo).OffsAfter(); }

// Non-text items (StyleNo < 0) and empty spans give an empty string.
QString TCustomRVData::GetItemText(int ItemNo) const {
  const TRVItemSpan& t = Item(ItemNo);
  if (t.StyleNo < 0 || t.Hi == t.Lo) return {};
  // Out of the whole text, read once for all items: reading each out of its paragraph
  // costs a walk of the document's tree per item.
  return FOwner->RawText().mid(t.Lo, t.Hi - t.Lo);
}

// Line and paragraph breaks become spaces so the new text stays inside one paragraph. The format
// comes from the item's first character (the cursor's format at Lo + 1), or from the block's
// character format for an empty item.
void TCustomRVData::SetItemTextW(int ItemNo, const QString& s) const {
  const TRVItemSpan t = Item(ItemNo);
  if (t.StyleNo < 0) return;
  QString text = RVCleanText(s);
  for (QChar& ch : text)
    if (ch == u'\r' || ch == u'\n' || ch == QChar::ParagraphSeparator || ch == QChar::LineSeparator)
      ch = u' ';
  QTextDocument* doc = FOwner->document();
  QTextCursor probe(doc);
  probe.setPosition(t.Lo);
  QTextCharFormat format = probe.block().charFormat();
  if (t.Hi > t.Lo) {
    probe.setPosition(t.Lo + 1);
    format = probe.charFormat();
  }
  QTextCursor c(doc);
  c.setPosition(t.Lo);
  c.setPosition(t.Hi, QTextCursor::KeepAnchor);
  c.insertText(text, format);
  FOwner->InvalidateItems();
}

// Only the first character's format is checked, so a link that starts later in the item is not
// reported.
QString TCustomRVData::GetItemHref(int ItemNo) const {
  const TRVItemSpan& t = Item(ItemNo);
  if (t.StyleNo < 0 || t.Hi == t.Lo) return {};
  QTextCursor c(FOwner->document());
  c.setPosition(t.Lo + 1);
  const QTextCharFormat f = c.charFormat();
  return f.isAnchor() ? f.anchorHref() : QString();
}

// The picture is looked up by the unique resource name stored in its image format, not by the
// caller's name.
QImage TCustomRVData::GetPicture(int ItemNo) const {
  const TRVItemSpan& t = Item(ItemNo);
  if (t.StyleNo != rvsPicture) return {};
  QTextCursor c(FOwner->document());
  c.setPosition(t.Lo + 1);
  const QTextImageFormat f = c.charFormat().toImageFormat();
  return FOwner->document()->resource(QTextDocument::ImageResource, QUrl(f.name())).value<QImage>();
}

TRVTableItemInfo TCustomRVData::GetTable(int ItemNo) const {
  const TRVItemSpan& t = Item(ItemNo);
  return t.Table ? TRVTableItemInfo(FOwner, t.Table) : TRVTableItemInfo();
}

int TCustomRVData::ItemToPosition(int ItemNo, int Offs) const {
  return RVItemOffsetToPosition(Item(ItemNo), Offs);
}

bool TCustomRVData::PositionToItem(int Pos, int& ItemNo, int& Offs) const {
  return RVPositionToItem(Items(), Pos, ItemNo, Offs);
}

// Item numbers are clamped to the container's items, and an empty container leaves the selection
// untouched.
void TCustomRVData::SetSelectionBounds(int StartItemNo, int StartOffs, int EndItemNo,
                                       int EndOffs) const {
  const int count = ItemCount();
  if (count == 0) return;
  const int a = ItemToPosition(std::clamp(StartItemNo, 0, count - 1), StartOffs);
  const int b = ItemToPosition(std::clamp(EndItemNo, 0, count - 1), EndOffs);
  QTextCursor c(FOwner->document());
  c.setPosition(a);
  c.setPosition(b, QTextCursor::KeepAnchor);
  FOwner->setTextCursor(c);
}

// All four outputs start at -1 and stay there for an empty container. The ends are clamped to the
// container's bounds, so a selection that starts before a cell maps to the cell's first position.
void TCustomRVData::GetSelectionBounds(int& StartItemNo, int& StartOffs, int& EndItemNo,
                                       int& EndOffs, bool Normalize) const {
  StartItemNo = StartOffs = EndItemNo = EndOffs = -1;
  const auto& items = Items();
  if (items.empty()) return;
  QTextDocument* doc = FOwner->document();
  const QTextCursor c = FOwner->textCursor();
  int a = c.anchor(), b = c.position();
  if (Normalize && a > b) std::swap(a, b);
  const int lo = RVContainerFirstPosition(doc, FKey), hi = RVContainerLastPosition(doc, FKey);
  RVPositionToItem(items, std::clamp(a, lo, hi), StartItemNo, StartOffs);
  RVPositionToItem(items, std::clamp(b, lo, hi), EndItemNo, EndOffs);
}

// For a cell, a caret outside that cell gives -1 even when the position would map onto an item.
int TCustomRVData::GetCurrentItemNo() const {
  if (!IsValid()) return -1;
  const int pos = FOwner->textCursor().position();
  if (IsCell() && !(RVContainerAt(FOwner->document(), pos) == FKey)) return -1;
  int itemNo = -1, offs = 0;
  return RVPositionToItem(Items(), pos, itemNo, offs) ? itemNo : -1;
}

int TCustomRVData::GetOffsetInCurrentItem() const {
  if (GetCurrentItemNo() < 0) return -1;
  int itemNo = -1, offs = -1;
  RVPositionToItem(Items(), FOwner->textCursor().position(), itemNo, offs);
  return offs;
}

// Text of several lines goes to AddTextNLW, with the later lines in ParaNo, or style 0 when ParaNo
// < 0. An empty string still opens the paragraph.
void TCustomRVData::AddNLW(const QString& s, int StyleNo, int ParaNo) const {
  if (!IsValid()) return;
  const QStringList lines = RVSplitLines(s);
  if (lines.size() > 1) {
    AddTextNLW(s, StyleNo, ParaNo, std::max(ParaNo, 0));
    return;
  }
  TCustomRichView& rv = *FOwner;
  TRVBuildScope scope(rv);
  const int style = rv.ValidTextStyle(StyleNo);
  QTextCursor c = RVOpenParagraph(rv, FKey, ParaNo < 0 ? -1 : rv.ValidParaStyle(ParaNo), style);
  if (!s.isEmpty()) c.insertText(RVCleanText(s), rv.TextStyleFormat(style));
  rv.InvalidateItems();
}

namespace {

// Texts from this size on (in characters) show the busy cursor and report progress.
constexpr qsizetype kRVLargeText = 1 << 20;

// The busy cursor and progress reports of one large text. The listener may let window
// messages run: the text area meanwhile keeps what it showed, as the half-built document
// has no layout yet.
class TRVProgress {
public:
  // Only texts of at least 1 << 20 characters turn this on. Painting is then switched off and set
  // back to its earlier state at the end.
  TRVProgress(TCustomRichView& rv, qsizetype total)
      : FRv(rv), FTotal(total), FActive(total >= kRVLargeText),
        FPainted(rv.viewport()->updatesEnabled()) {
    if (!FActive) return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    FRv.viewport()->setUpdatesEnabled(false);
    Report(0);
  }
  ~TRVProgress() {
    if (!FActive) return;
    FRv.viewport()->setUpdatesEnabled(FPainted);
    Report(100);
    QGuiApplication::restoreOverrideCursor();
  }
  bool Active() const { return FActive; }
  // done characters of the total are in.
  void Done(qsizetype done) {
    if (!FActive) return;
    const int percent = static_cast<int>(done * 100 / FTotal);
    if (percent > FLast && percent < 100) Report(percent);
  }

private:
  void Report(int percent) {
    FLast = percent;
    if (FRv.OnProgress) FRv.OnProgress(percent);
  }

  TCustomRichView& FRv;
  qsizetype FTotal;
  bool FActive;
  bool FPainted;
  int FLast = -1;
};

}  // namespace

// progress is constructed before scope, so the scope closes first: the layout and caret are
// restored while painting is still off, and 100 is reported after that.
void TCustomRVData::AddTextNLW(const QString& s, int StyleNo, int FirstParaNo, int OtherParaNo,
                               bool DefAsSingleParagraph) const {
  if (!IsValid()) return;
  TCustomRichView& rv = *FOwner;
  TRVProgress progress(rv, s.size());
  TRVBuildScope scope(rv);
  const int style = rv.ValidTextStyle(StyleNo);
  const QTextCharFormat format = rv.TextStyleFormat(style);
  QTextCursor c =
      RVOpenParagraph(rv, FKey, FirstParaNo < 0 ? -1 : rv.ValidParaStyle(FirstParaNo), style);
  // All line ends become U+2028 line separators, and the whole text goes into the one opened
  // paragraph.
  if (DefAsSingleParagraph) {
    c.insertText(RVCleanText(RVSplitLines(s).join(QChar::LineSeparator)), format);
    rv.InvalidateItems();
    return;
  }
  // The first line ends the paragraph it continues or opens. The rest goes in as Qt's
  // own text insertion takes it, which ends a paragraph at the line ends RVForEachLine
  // does and gives each new one the cursor's paragraph format: in a hundred pieces for
  // the progress report (a short text at once), each cut after a line end.
  qsizetype end = 0;
  while (end < s.size() && !RVIsLineEnd(s[end])) ++end;
  if (end > 0) c.insertText(RVCleanText(s.first(end)), format);
  if (end == s.size()) {
    rv.InvalidateItems();
    return;
  }
  // A CR LF pair is stepped over as one line end.
  qsizetype from = end + (s[end] == u'\r' && end + 1 < s.size() && s[end + 1] == u'\n' ? 2 : 1);
  c.insertBlock(rv.ParaStyleFormat(OtherParaNo), format);
  // With progress on, each piece is about 1% of the text; for example, 2,000,000 characters give
  // pieces of 20,000. Otherwise the rest goes in at once.
  const qsizetype piece = progress.Active() ? std::max<qsizetype>(s.size() / 100, 1) : s.size();
  while (from < s.size()) {
    qsizetype to = std::min(from + piece, s.size());
    while (to < s.size() && !(RVIsLineEnd(s[to - 1]) && !(s[to - 1] == u'\r' && s[to] == u'\n'))) ++to;
    c.insertText(RVCleanText(s.sliced(from, to - from)), format);
    from = to;
    progress.Done(from);
  }
  rv.InvalidateItems();
}

// The image is stored under a fresh unique resource name and sized to its pixel dimensions. The
// caller's Name is kept only in kRVPictureNameProperty.
void TCustomRVData::AddPictureEx(const QString& Name, const QImage& Picture, int ParaNo,
                                 TRVVAlign VAlign) const {
  if (!IsValid()) return;
  TCustomRichView& rv = *FOwner;
  TRVBuildScope scope(rv);
  QTextCursor c = RVOpenParagraph(rv, FKey, ParaNo < 0 ? -1 : rv.ValidParaStyle(ParaNo), 0);
  const QString resource = rv.NewPictureName(QString());
  rv.document()->addResource(QTextDocument::ImageResource, QUrl(resource), Picture);
  QTextImageFormat f;
  f.setName(resource);
  f.setWidth(Picture.width());
  f.setHeight(Picture.height());
  f.setVerticalAlignment(ToQtAlign(VAlign));
  f.setProperty(kRVPictureNameProperty, Name);
  c.insertImage(f);
  rv.InvalidateItems();
}

// The break is a paragraph in style 0 carrying a horizontal ruler across the full width.
void TCustomRVData::AddBreak() const {
  if (!IsValid()) return;
  TCustomRichView& rv = *FOwner;
  TRVBuildScope scope(rv);
  QTextCursor c = RVOpenParagraph(rv, FKey, 0, 0);
  if (c.block().length() > 1) c.insertBlock(rv.ParaStyleFormat(0), rv.TextStyleFormat(0));
  QTextBlockFormat f = c.blockFormat();
  f.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                QTextLength(QTextLength::PercentageLength, 100));
  c.setBlockFormat(f);
  rv.InvalidateItems();
}

// Tables with fewer than one row or column are refused and give an empty info. A fillable end
// block loses its placeholder mark before the table goes in.
TRVTableItemInfo TCustomRVData::AddTable(int Rows, int Cols, int ParaNo) const {
  if (!IsValid() || Rows < 1 || Cols < 1) return {};
  TCustomRichView& rv = *FOwner;
  TRVBuildScope scope(rv);
  QTextDocument* doc = rv.document();
  QTextCursor c = RVCursorAtEnd(doc, FKey);
  if (RVIsFillableBlock(doc, c.block())) c.block().setUserState(-1);
  QTextTable* table = c.insertTable(Rows, Cols, RVDefaultTableFormat(rv, ParaNo));
  // The paragraph Qt adds after a table takes a style of ours: left bare, checking the
  // document would make a new style of its plain look.
  QTextCursor after = table->lastCursorPosition();
  // Only a paragraph after the table that has no style of its own yet gets ParaNo's format.
  if (ParaNo >= 0 && after.movePosition(QTextCursor::NextBlock) && after.currentTable() != table &&
      !after.blockFormat().hasProperty(kRVParaNoProperty))
    after.setBlockFormat(rv.ParaStyleFormat(ParaNo));
  RVPrepareNewCells(rv, table, 0, 0, Rows, Cols);
  rv.InvalidateItems();
  return TRVTableItemInfo(FOwner, table);
}

bool TCustomRVData::operator==(const TCustomRVData& o) const {
  return FOwner == o.FOwner && FKey == o.FKey;
}

// ---- TRVTableItemInfo -----------------------------------------------------------------

TRVTableItemInfo::TRVTableItemInfo(TCustomRichView* owner, QTextTable* table)
    : FOwner(owner), FTable(table) {}

int TRVTableItemInfo::RowCount() const { return IsValid() ? FTable->rows() : 0; }
int TRVTableItemInfo::ColCount() const { return IsValid() ? FTable->columns() : 0; }

// Cells that RVIsOwnCell rejects give empty data.
TCustomRVData TRVTableItemInfo::Cells(int Row, int Col) const {
  if (!IsValid() || !RVIsOwnCell(FTable, Row, Col)) return {};
  return TCustomRVData(FOwner, TRVContainerKey{FTable.data(), Row, Col});
}

// Any span reaching outside the table is refused with false, and the table is left unchanged.
bool TRVTableItemInfo::MergeCells(int Row, int Col, int RowSpan, int ColSpan) const {
  if (!IsValid() || Row < 0 || Col < 0 || RowSpan < 1 || ColSpan < 1 ||
      Row + RowSpan > FTable->rows() || Col + ColSpan > FTable->columns())
    return false;
  FTable->mergeCells(Row, Col, RowSpan, ColSpan);
  FOwner->InvalidateItems();
  return true;
}

#pragma once
// The document data of an editor: a handle on one item list, either the document's own
// (the editor's RVData()) or the one of a table cell (TRVTableItemInfo::Cells).
//
// Items are numbered from 0 (see RVItems.h for what an item is). Offsets inside a text
// item run from 1 (before its first character) to its length + 1 (after its last);
// other items have 0 (before) and 1 (after). Item numbers and offsets are valid until the
// document changes; a handle whose table was deleted becomes empty (no items) and
// IsValid() turns false, so a walk that outlives a change ends instead of reading
// items that are gone.
//
// Handles are cheap values; two handles are equal when they name the same document or
// the same cell.

#include <QImage>
#include <QPointer>
#include <QString>

#include "platform/richview/RVItems.h"

class TCustomRichView;
class TRVTableItemInfo;

enum class TRVVAlign { rvvaBaseline, rvvaMiddle, rvvaAbsTop, rvvaAbsBottom };

class TCustomRVData {
public:
  TCustomRVData() = default;
  TCustomRVData(TCustomRichView* owner, const TRVContainerKey& key);

  bool IsValid() const;
  TCustomRichView* GetOwner() const { return FOwner.data(); }
  bool IsCell() const { return FKey.Table != nullptr; }
  const TRVContainerKey& Key() const { return FKey; }
  // For a cell: the data that holds its table, the table's item number there and the
  // cell's place in the table. For the document: an invalid handle and -1.
  TCustomRVData GetParentData() const;
  int GetTableItemNo() const;
  int GetRow() const { return FKey.Row; }
  int GetCol() const { return FKey.Col; }

  int ItemCount() const;
  // >= 0: the item's text style; rvsBreak, rvsPicture or rvsTable otherwise.
  // REQUIRES for all item accessors: 0 <= ItemNo < ItemCount() (else they raise
  // EStringListError).
  int GetItemStyle(int ItemNo) const;
  int GetItemPara(int ItemNo) const;
  // The text of a text item (UTF-16); empty for other items.
  QString GetItemText(int ItemNo) const;
  QString GetItemTextW(int ItemNo) const { return GetItemText(ItemNo); }
  // Replaces a text item's text, keeping its style. Soft and hard line breaks in s become
  // spaces, so the item stays one item.
  void SetItemTextW(int ItemNo, const QString& s) const;
  QString GetItemHref(int ItemNo) const;
  QImage GetPicture(int ItemNo) const;
  bool IsParaStart(int ItemNo) const;
  bool IsFromNewLine(int ItemNo) const;
  int GetOffsBeforeItem(int ItemNo) const;
  int GetOffsAfterItem(int ItemNo) const;
  // The table of a table item (an invalid info for other items).
  TRVTableItemInfo GetTable(int ItemNo) const;

  // Document positions (QTextCursor positions) and items of this data.
  int ItemToPosition(int ItemNo, int Offs) const;
  bool PositionToItem(int Pos, int& ItemNo, int& Offs) const;

  // Selects from (StartItemNo, StartOffs), the anchor, to (EndItemNo, EndOffs), where the
  // caret goes; an end before the start selects backwards. Item numbers are clamped.
  void SetSelectionBounds(int StartItemNo, int StartOffs, int EndItemNo, int EndOffs) const;
  // The editor's selection in this data: with Normalize the earlier end first, otherwise
  // anchor first. Ends outside this data are clamped to it. Empty data gives -1s.
  void GetSelectionBounds(int& StartItemNo, int& StartOffs, int& EndItemNo, int& EndOffs,
                          bool Normalize) const;
  // The caret's item and offset, or -1 when the caret is not in this data.
  int GetCurrentItemNo() const;
  int GetOffsetInCurrentItem() const;

  // Building: each call appends at the end of this data. A ParaNo of -1 continues the
  // last paragraph; 0 or more starts a new paragraph in that paragraph style (the first
  // one after Clear fills the empty start paragraph). Style numbers out of range are
  // taken as 0.
  void AddNLW(const QString& s, int StyleNo, int ParaNo) const;
  // Each line (CR LF, LF, CR or U+2029 ends a line) becomes a paragraph: the first in
  // FirstParaNo, the others in OtherParaNo. With DefAsSingleParagraph lines are joined
  // by soft line breaks into one paragraph.
  void AddTextNLW(const QString& s, int StyleNo, int FirstParaNo, int OtherParaNo,
                  bool DefAsSingleParagraph = false) const;
  void AddPictureEx(const QString& Name, const QImage& Picture, int ParaNo,
                    TRVVAlign VAlign) const;
  // A horizontal line as a paragraph of its own.
  void AddBreak() const;
  TRVTableItemInfo AddTable(int Rows, int Cols, int ParaNo) const;

  bool operator==(const TCustomRVData& o) const;
  bool operator!=(const TCustomRVData& o) const { return !(*this == o); }

private:
  const std::vector<TRVItemSpan>& Items() const;
  const TRVItemSpan& Item(int ItemNo) const;

  QPointer<TCustomRichView> FOwner;
  QPointer<QTextTable> FTable;  // keeps track of the cell's table being deleted
  TRVContainerKey FKey;
};

// A table item: its grid and cells. Cells covered by a merged cell have no data.
class TRVTableItemInfo {
public:
  TRVTableItemInfo() = default;
  TRVTableItemInfo(TCustomRichView* owner, QTextTable* table);

  bool IsValid() const { return FOwner && FTable; }
  QTextTable* Table() const { return FTable.data(); }
  int RowCount() const;
  int ColCount() const;
  // The cell's data; invalid when (Row, Col) is outside the table or covered.
  TCustomRVData Cells(int Row, int Col) const;
  // Merges the rectangle into its top left cell; false when it lies outside the table.
  bool MergeCells(int Row, int Col, int RowSpan, int ColSpan) const;

private:
  QPointer<TCustomRichView> FOwner;
  QPointer<QTextTable> FTable;
};

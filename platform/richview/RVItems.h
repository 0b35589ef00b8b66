#pragma once
// How the items of a document are read from a QTextDocument. Used inside the editor
// layer only; the public view is TCustomRVData.
//
// A container is the document's root frame or one table cell. Its items, in document
// order:
// - a text item: a run of characters of one text style (and one hyperlink target)
//   inside a paragraph; a soft line break (U+2028) ends an item and belongs to none;
//   an empty paragraph is one empty text item;
// - a picture item: one image character;
// - a break item: an empty paragraph drawn as a horizontal line;
// - a table item: a QTextTable; its cells are containers of their own.
// The empty paragraphs QTextDocument keeps around tables (before a table at the start of
// a container, between two tables, after a table at the end) are not items.

#include <QTextBlock>
#include <QTextFrame>
#include <QTextTable>

#include <vector>

class QTextDocument;

inline constexpr int rvsBreak = -1;
inline constexpr int rvsPicture = -3;
inline constexpr int rvsTable = -60;

struct TRVContainerKey {
  QTextTable* Table = nullptr;  // null: the root frame
  int Row = -1;
  int Col = -1;
  bool operator<(const TRVContainerKey& o) const {
    if (Table != o.Table) return Table < o.Table;
    if (Row != o.Row) return Row < o.Row;
    return Col < o.Col;
  }
  bool operator==(const TRVContainerKey& o) const {
    return Table == o.Table && Row == o.Row && Col == o.Col;
  }
};

struct TRVItemSpan {
  int StyleNo = 0;  // >= 0: a text style; else rvsBreak, rvsPicture or rvsTable
  int ParaNo = 0;   // the paragraph style of the item's paragraph
  int Lo = 0;       // document position of the offset before the item
  int Hi = 0;       // document position of the offset after the item
  bool ParaStart = false;
  bool NewLine = false;  // starts a paragraph or follows a soft line break
  QTextTable* Table = nullptr;

  int TextLength() const { return StyleNo >= 0 ? Hi - Lo : 0; }
  int OffsBefore() const { return StyleNo >= 0 ? 1 : 0; }
  int OffsAfter() const { return StyleNo >= 0 ? Hi - Lo + 1 : 1; }
};

// The paragraphs and tables of a container in document order (plain frames flattened,
// the empty paragraphs around tables left out): exactly what holds its items.
struct TRVEntry {
  QTextBlock Block;             // valid for a paragraph
  QTextTable* Table = nullptr;  // set for a table
};
std::vector<TRVEntry> RVContainerEntries(QTextDocument* doc, const TRVContainerKey& key);

// The items of a container, read from the document as it is now.
std::vector<TRVItemSpan> RVBuildItems(QTextDocument* doc, const TRVContainerKey& key);

// The document position of an offset in an item (offsets are clamped to the item).
int RVItemOffsetToPosition(const TRVItemSpan& item, int offs);

// The item and offset of a document position. At the border of two items of one
// paragraph the later item wins; a table loses to a neighbouring text. Returns false
// for an empty list.
bool RVPositionToItem(const std::vector<TRVItemSpan>& items, int pos, int& itemNo, int& offs);

// The start (first cursor position) and end (last cursor position) of a container.
int RVContainerFirstPosition(QTextDocument* doc, const TRVContainerKey& key);
int RVContainerLastPosition(QTextDocument* doc, const TRVContainerKey& key);

// Whether a cell of the table is a cell of its own (not covered by a merged cell).
bool RVIsOwnCell(QTextTable* table, int row, int col);

// The container that holds a document position: the innermost table cell, or the root.
TRVContainerKey RVContainerAt(QTextDocument* doc, int pos);

#pragma once
// Helpers of the editor layer for putting content into a QTextDocument.

#include <QStringList>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTableFormat>

#include <functional>

#include "platform/richview/RVItems.h"

class TCustomRichView;

// The block state that marks the empty paragraph a fresh document or cell starts with:
// the first paragraph added there fills it instead of following it.
inline constexpr int kRVPlaceholderState = 0x52560001;
// The picture name a caller gave (pictures are stored under unique resource names).
inline constexpr int kRVPictureNameProperty = QTextFormat::UserProperty + 0x5258;

// Whether the block's own character format (the one before its first character) is the
// format of a table cell: the first paragraph of a cell. That format holds the cell's
// spans, alignment, borders and background, so it must not be replaced.
bool RVIsCellStart(QTextDocument* doc, const QTextBlock& block);
// Gives an empty paragraph's text style: its block character format, or for the first
// paragraph of a cell only the style number beside the cell's format.
void RVSetBlockStyle(QTextCursor& c, const QTextCharFormat& format, int StyleNo);

// A cursor at the last position of a container.
QTextCursor RVCursorAtEnd(QTextDocument* doc, const TRVContainerKey& key);
// Whether new content for a container should fill its last paragraph: an empty one that
// is the start placeholder or that only separates a table from the container's end.
bool RVIsFillableBlock(QTextDocument* doc, const QTextBlock& block);
// Text made safe to insert: characters with a structural meaning inside a QTextDocument
// (object replacement, frame markers) become U+FFFD.
QString RVCleanText(const QString& s);
// Whether a character ends a line: CR, LF (CR LF ends one line) and U+2029.
inline bool RVIsLineEnd(QChar ch) {
  return ch == u'\r' || ch == u'\n' || ch == QChar::ParagraphSeparator;
}
// Lines of a text: CR LF, LF, CR and U+2029 end a line.
QStringList RVSplitLines(const QString& s);
// The same lines handed one by one, without copying the text.
void RVForEachLine(QStringView s, const std::function<void(QStringView line)>& line);

// Opens the paragraph that new content of a container goes into and returns a cursor at
// its end: ParaNo < 0 continues the last paragraph, otherwise a new paragraph in that
// style starts (or the fillable last paragraph takes the style).
QTextCursor RVOpenParagraph(TCustomRichView& rv, const TRVContainerKey& key, int ParaNo,
                            int StyleNo);
// The format of a new table: thin collapsed borders, aligned as the paragraph style.
QTextTableFormat RVDefaultTableFormat(TCustomRichView& rv, int ParaNo);
// A table the user inserts spans the page in columns of equal share, so empty columns
// never collapse to their padding.
void RVSetEqualColumnWidths(QTextTableFormat& format, int cols);
// After columns were inserted at [at, at + count): shares of the page are spread again
// so that all columns share it in their proportions (a new one as its neighbour);
// columns sized by their content keep that, and the new ones get a fixed usable width.
void RVWidenNewColumns(QTextTable* table, int at, int count);
// The width of a new column beside columns sized by their content, in pixels.
inline constexpr double kRVNewColumnWidth = 96;
// Gives the new cells of a rectangle the first styles and marks them as fresh.
void RVPrepareNewCells(TCustomRichView& rv, QTextTable* table, int row, int col, int rows,
                       int cols);

// Building a document is no editing step: while a scope is open undo is off (the undo
// history is gone afterwards), the document is laid out once at the end instead of after
// every change (a large table would otherwise cost the square of its cells), and the
// caret keeps its place, so content added at the end does not drag it along. Content
// for an empty document reaches the layout as a new document, laid out step by step (in
// one pass, a text taller than 2^23 pixels would never be done).
class TRVBuildScope {
public:
  explicit TRVBuildScope(TCustomRichView& rv);
  ~TRVBuildScope();
  TRVBuildScope(const TRVBuildScope&) = delete;
  TRVBuildScope& operator=(const TRVBuildScope&) = delete;

private:
  TCustomRichView& FRv;
  bool FUndoWasEnabled;
  int FAnchor, FPosition;
  QTextCursor FEditBlock;
};

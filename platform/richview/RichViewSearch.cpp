// Finding things in the editor: the item and word under a point, forward and backward
// search.
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "platform/richview/RVCodePage.h"
#include "platform/richview/RichView.h"

namespace {

// The position of the character under a viewport point, or -1.
int CharAt(TCustomRichView& rv, const QPoint& p) {
  QTextDocument* doc = rv.document();
  // The last position is the document's closing paragraph separator, so no candidate may reach it.
  const int last = doc->characterCount() - 1;
  const int near = rv.cursorForPosition(p).position();
  // The nearest caret position may lie on either side of the character under the point, so both
  // the character before it and the one after it are tested.
  for (int cand : {near - 1, near}) {
    if (cand < 0 || cand >= last) continue;
    QTextCursor a(doc), b(doc);
    a.setPosition(cand);
    b.setPosition(cand + 1);
    if (a.block() != b.block()) continue;  // a paragraph end
    const QRect ra = rv.cursorRect(a), rb = rv.cursorRect(b);
    if (ra.top() != rb.top()) continue;  // wraps to the next line
    // Taking min and max copes with right-to-left text, where the caret after a character stands
    // left of the caret before it. For example, caret x values 40 and 48 make the character cover
    // x from 40 to 47.
    const int left = std::min(ra.x(), rb.x()), right = std::max(ra.x(), rb.x());
    if (p.x() >= left && p.x() < right && p.y() >= ra.top() && p.y() <= ra.bottom()) return cand;
  }
  return -1;
}

bool IsBoundary(TCustomRichView& rv, int pos) {
  QTextDocument* doc = rv.document();
  // Positions outside the text count as boundaries, so a match at the start or end of the document
  // can still be a whole word.
  if (pos < 0 || pos >= doc->characterCount() - 1) return true;
  const QChar ch = doc->characterAt(pos);
  return rv.IsDelimiter(ch) || ch == QChar::ParagraphSeparator || ch == QChar::LineSeparator ||
         ch.unicode() == 0xFDD0 || ch.unicode() == 0xFDD1 || ch.unicode() == 0xFFFC;
}

}  // namespace

bool TCustomRichView::GetItemAt(int X, int Y, TCustomRVData& Data, int& ItemNo,
                                int& OffsetInItem, bool Strict) {
  // With Strict off, a point over no character falls back to the nearest caret position.
  int pos = CharAt(*this, QPoint(X, Y));
  if (pos < 0) {
    if (Strict) return false;
    pos = cursorForPosition(QPoint(X, Y)).position();
  }
  Data = TCustomRVData(this, RVContainerAt(document(), pos));
  return Data.PositionToItem(pos, ItemNo, OffsetInItem);
}

bool TCustomRichView::SelectWordAt(int X, int Y) {
  QTextDocument* doc = document();
  const int pos = CharAt(*this, QPoint(X, Y));
  TCustomRVData where;
  int itemNo = -1, offs = 0;
  // The click fails and only moves the caret when it hits no character, a delimiter, an item with
  // a negative style, or text in a symbol charset.
  bool ok = pos >= 0 && !IsDelimiter(doc->characterAt(pos));
  if (ok) {
    where = TCustomRVData(this, RVContainerAt(doc, pos));
    ok = where.PositionToItem(pos, itemNo, offs) && where.GetItemStyle(itemNo) >= 0 &&
         FStyle->TextStyles[ValidTextStyle(where.GetItemStyle(itemNo))].Charset != SYMBOL_CHARSET;
  }
  if (!ok) {
    setTextCursor(cursorForPosition(QPoint(X, Y)));
    return false;
  }
  const int lo = where.ItemToPosition(itemNo, where.GetOffsBeforeItem(itemNo));
  const int hi = where.ItemToPosition(itemNo, where.GetOffsAfterItem(itemNo));
  if (pos < lo || pos >= hi) {
    setTextCursor(cursorForPosition(QPoint(X, Y)));
    return false;
  }
  // The word grows both ways but stays inside the item's own bounds, lo and hi. For example, in
  // "foo bar" with an item at [0, 7), a click on the 'a' at 5 selects [4, 7).
  int start = pos, end = pos + 1;
  while (start > lo && !IsDelimiter(doc->characterAt(start - 1))) --start;
  while (end < hi && !IsDelimiter(doc->characterAt(end))) ++end;
  QTextCursor c(doc);
  c.setPosition(start);
  c.setPosition(end, QTextCursor::KeepAnchor);
  setTextCursor(c);
  return true;
}

bool TCustomRichView::SearchTextW(const QString& s, unsigned Options) {
  if (s.isEmpty()) return false;
  QTextDocument* doc = document();
  const bool down = Options & rvseoDown;
  QTextDocument::FindFlags flags;
  if (Options & rvseoMatchCase) flags |= QTextDocument::FindCaseSensitively;
  if (!down) flags |= QTextDocument::FindBackward;
  const QTextCursor current = textCursor();
  QTextCursor from(doc);
  // Searching up starts at the selection's start, so the current hit is not found again.
  from.setPosition(down ? current.position() : current.selectionStart());
  for (;;) {
    const QTextCursor hit = doc->find(s, from, flags);
    if (hit.isNull()) return false;
    const int a = hit.selectionStart(), b = hit.selectionEnd();
    // For a whole word, the characters just before and just after the hit must be boundaries.
    if (!(Options & rvseoWholeWord) || (IsBoundary(*this, a - 1) && IsBoundary(*this, b))) {
      QTextCursor sel(doc);
      // The anchor is set so the caret ends on the hit's far side in the search direction, and the
      // next search goes on from there.
      sel.setPosition(down ? a : b);
      sel.setPosition(down ? b : a, QTextCursor::KeepAnchor);
      setTextCursor(sel);
      ensureCursorVisible();
      return true;
    }
    // Backwards, find takes hits that start before the position: the hit's own start.
    from.setPosition(down ? a + 1 : a);
  }
}

bool TCustomRichView::SearchText(const QByteArray& s, unsigned Options, unsigned CodePage) {
  // A code page of 0 means the style's default code page.
  return SearchTextW(RVAnsiToUnicode(s, CodePage ? CodePage : FStyle->DefCodePage), Options);
}

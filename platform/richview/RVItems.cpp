/*
 * Turns one container of a QTextDocument (the root frame or a table cell) into a flat list of item
 * spans, and converts between document positions and item offsets. RVContainerEntries walks the
 * container, flattening plain frames, keeping each table whole and dropping the empty paragraphs
 * around tables. RVBuildItems turns each table into one table item and passes each paragraph to
 * AddBlockItems, which makes break, picture or text items. Spans hold only positions, so a list
 * matches the document only as it was when it was built. Text offsets run from 1 to length+1;
 * other items use offsets 0 and 1.
 */
#include "platform/richview/RVItems.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QStringList>
#include <QTextDocument>

#include <algorithm>

#include "platform/richview/RVStyle.h"

namespace {

// Recurses into plain frames so their blocks count as the container's own. A table is added once
// and not entered, because its cells are containers of their own.
void CollectEntries(QTextFrame::iterator it, std::vector<TRVEntry>& out) {
  for (; !it.atEnd(); ++it) {
    if (QTextFrame* frame = it.currentFrame()) {
      if (auto* table = qobject_cast<QTextTable*>(frame))
        out.push_back({QTextBlock(), table});
      else
        CollectEntries(frame->begin(), out);
    } else if (it.currentBlock().isValid()) {
      out.push_back({it.currentBlock(), nullptr});
    }
  }
}

// Returns the fallback when the property is absent, not an integer, or negative; a stored -2 read
// with fallback 0 gives 0.
int IntProperty(const QTextFormat& f, int property, int fallback) {
  if (!f.hasProperty(property)) return fallback;
  bool ok = false;
  const int v = f.property(property).toInt(&ok);
  return ok && v >= 0 ? v : fallback;
}

// A guard block is an empty paragraph (length 1, only its separator) without a horizontal ruler
// that sits before a table at the start, between two tables, or after a table at the end. For
// entries [table, empty, text] the empty paragraph is kept.
bool IsGuardBlock(const std::vector<TRVEntry>& entries, size_t i) {
  const QTextBlock& b = entries[i].Block;
  if (b.length() != 1) return false;
  if (b.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth)) return false;
  const bool prevTable = i > 0 && entries[i - 1].Table;
  const bool nextTable = i + 1 < entries.size() && entries[i + 1].Table;
  const bool first = i == 0;
  const bool last = i + 1 == entries.size();
  return (first && nextTable) || (prevTable && nextTable) || (prevTable && last);
}

void AddBlockItems(const QTextBlock& block, std::vector<TRVItemSpan>& items) {
  const int paraNo = IntProperty(block.blockFormat(), kRVParaNoProperty, 0);
  const size_t firstIndex = items.size();
  // A ruler paragraph has no text, so it becomes a single break item with Lo equal to Hi at the
  // block's start.
  if (block.length() == 1 &&
      block.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth)) {
    TRVItemSpan hr;
    hr.StyleNo = rvsBreak;
    hr.ParaNo = paraNo;
    hr.Lo = hr.Hi = block.position();
    items.push_back(hr);
  } else {
    bool open = false;         // the last item can take more text
    bool pendingLine = false;  // a soft line break was passed
    QString openHref;
    // Starts from the block's char format, so a paragraph with no text still gets a style for its
    // one empty item.
    int lastStyle = IntProperty(block.charFormat(), kRVStyleNoProperty, 0);
    for (auto fi = block.begin(); !fi.atEnd(); ++fi) {
      const QTextFragment frag = fi.fragment();
      const QTextCharFormat cf = frag.charFormat();
      const QString text = frag.text();
      const int base = frag.position();
      // Each image character is its own picture item. Closing the open item makes text after a
      // picture start a new item.
      if (cf.isImageFormat()) {
        for (int k = 0; k < text.size(); ++k) {
          TRVItemSpan pic;
          pic.StyleNo = rvsPicture;
          pic.ParaNo = paraNo;
          pic.Lo = base + k;
          pic.Hi = base + k + 1;
          pic.NewLine = pendingLine;
          pendingLine = false;
          items.push_back(pic);
        }
        open = false;
        continue;
      }
      const int style = IntProperty(cf, kRVStyleNoProperty, 0);
      const QString href = cf.isAnchor() ? cf.anchorHref() : QString();
      lastStyle = style;
      const QStringList pieces = text.split(QChar::LineSeparator);
      int pieceStart = base;
      for (qsizetype j = 0; j < pieces.size(); ++j) {
        const int len = static_cast<int>(pieces[j].size());
        if (j > 0) {
          pendingLine = true;
          open = false;
        }
        const bool emptyLine = len == 0 && j > 0 && j + 1 < pieces.size();
        if (len > 0 || emptyLine) {
          // Merges only when style and href match and the piece starts exactly where the open item
          // ends. Fragments that differ in other formatting still join into one item.
          if (open && items.back().StyleNo == style && openHref == href &&
              items.back().Hi == pieceStart) {
            items.back().Hi = pieceStart + len;
          } else {
            TRVItemSpan t;
            t.StyleNo = style;
            t.ParaNo = paraNo;
            t.Lo = pieceStart;
            t.Hi = pieceStart + len;
            t.NewLine = pendingLine;
            items.push_back(t);
            open = true;
            openHref = href;
          }
          pendingLine = false;
        }
        pieceStart += len + 1;
      }
    }
    // After a trailing U+2028, or in a paragraph that produced nothing, adds an empty text item at
    // the block's last position, just before the paragraph separator.
    if (pendingLine || items.size() == firstIndex) {
      TRVItemSpan t;
      t.StyleNo = lastStyle;
      t.ParaNo = paraNo;
      t.Lo = t.Hi = block.position() + block.length() - 1;
      t.NewLine = pendingLine;
      items.push_back(t);
    }
  }
  // Safe to index, because every branch above pushes at least one item for the block.
  items[firstIndex].ParaStart = true;
  items[firstIndex].NewLine = true;
}

QTextFrame::iterator ContainerBegin(QTextDocument* doc, const TRVContainerKey& key) {
  if (!key.Table) return doc->rootFrame()->begin();
  return key.Table->cellAt(key.Row, key.Col).begin();
}

}  // namespace

std::vector<TRVEntry> RVContainerEntries(QTextDocument* doc, const TRVContainerKey& key) {
  std::vector<TRVEntry> entries, visible;
  // A cell covered by a merged cell has no items of its own.
  if (key.Table && !RVIsOwnCell(key.Table, key.Row, key.Col)) return visible;
  CollectEntries(ContainerBegin(doc, key), entries);
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].Table || !IsGuardBlock(entries, i)) visible.push_back(entries[i]);
  return visible;
}

std::vector<TRVItemSpan> RVBuildItems(QTextDocument* doc, const TRVContainerKey& key) {
  std::vector<TRVItemSpan> items;
  for (const TRVEntry& entry : RVContainerEntries(doc, key)) {
    if (QTextTable* table = entry.Table) {
      TRVItemSpan t;
      t.StyleNo = rvsTable;
      // The span runs from just before the first cell to just after the last, so offsets 0 and 1
      // lie outside the table.
      t.Lo = table->firstPosition() - 1;
      t.Hi = table->lastPosition() + 1;
      t.ParaStart = t.NewLine = true;
      t.Table = table;
      items.push_back(t);
    } else {
      AddBlockItems(entry.Block, items);
    }
  }
  return items;
}

int RVItemOffsetToPosition(const TRVItemSpan& item, int offs) {
  // Text offsets 1..len+1 map to Lo..Hi and are clamped. With Lo=10 and Hi=12, offset 0 gives 10,
  // offset 3 gives 12 and offset 9 gives 12. Other items give Lo for an offset of 0 or less,
  // otherwise Hi.
  if (item.StyleNo >= 0) return item.Lo + std::clamp(offs, 1, item.Hi - item.Lo + 1) - 1;
  return offs <= 0 ? item.Lo : item.Hi;
}

bool RVPositionToItem(const std::vector<TRVItemSpan>& items, int pos, int& itemNo, int& offs) {
  if (items.empty()) return false;
  // Finds the first item with Lo greater than pos; this relies on the items being sorted by Lo.
  auto after = std::upper_bound(items.begin(), items.end(), pos,
                                [](int p, const TRVItemSpan& t) { return p < t.Lo; });
  if (after == items.begin()) {
    itemNo = 0;
    offs = items[0].OffsBefore();
    return true;
  }
  int best = -1;
  // Walks back over the items that reach pos. The latest one wins unless it is a table and an
  // earlier non-table also reaches pos. For text [5,8], text [8,10] and pos 8, the second item is
  // chosen.
  for (auto it = after; it != items.begin();) {
    --it;
    if (it->Hi < pos) {
      // pos lies in a gap, such as a skipped guard paragraph, so the nearest earlier item is used
      // and the offset is clamped to its end.
      if (best < 0) best = static_cast<int>(it - items.begin());  // nothing covers pos
      break;
    }
    const int idx = static_cast<int>(it - items.begin());
    if (best < 0 || (items[best].StyleNo == rvsTable && it->StyleNo != rvsTable)) best = idx;
  }
  if (best < 0) best = static_cast<int>(after - items.begin()) - 1;
  const TRVItemSpan& t = items[best];
  itemNo = best;
  if (t.StyleNo >= 0)
    offs = std::clamp(pos, t.Lo, t.Hi) - t.Lo + 1;
  else
    offs = pos >= t.Hi ? 1 : 0;
  return true;
}

int RVContainerFirstPosition(QTextDocument* doc, const TRVContainerKey& key) {
  if (!key.Table) return 0;
  return key.Table->cellAt(key.Row, key.Col).firstPosition();
}

int RVContainerLastPosition(QTextDocument* doc, const TRVContainerKey& key) {
  // characterCount()-1 is the position before the document's final paragraph separator.
  if (!key.Table) return doc->characterCount() - 1;
  return key.Table->cellAt(key.Row, key.Col).lastPosition();
}

// A covered cell reports the row and column of the cell that spans it, so a mismatch means the
// cell is covered.
bool RVIsOwnCell(QTextTable* table, int row, int col) {
  if (!table || row < 0 || col < 0 || row >= table->rows() || col >= table->columns())
    return false;
  const QTextTableCell cell = table->cellAt(row, col);
  return cell.isValid() && cell.row() == row && cell.column() == col;
}

TRVContainerKey RVContainerAt(QTextDocument* doc, int pos) {
  QTextCursor c(doc);
  // Clamping places an out-of-range pos at the document's start or end. If no valid cell is found,
  // the key stays the root.
  c.setPosition(std::clamp(pos, 0, doc->characterCount() - 1));
  TRVContainerKey key;
  if (QTextTable* table = c.currentTable()) {
    const QTextTableCell cell = table->cellAt(c);
    if (cell.isValid()) {
      key.Table = table;
      key.Row = cell.row();
      key.Col = cell.column();
    }
  }
  return key;
}

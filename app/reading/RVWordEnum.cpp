/*
 * Enumerate marks the walk as running, guards the editor's window and copies the delimiters into a
 * table indexed by code unit; GetStartPosition then picks the first item and offset, and ScanFrom
 * walks on from there. ScanItems goes through one item list and ScanCells through a table's cells,
 * each recursing into nested tables, while ScanFrom climbs from a finished cell into its parent.
 * ScanTextItem cuts each text item into words and passes each to HandleWord, which fills the
 * protected fields, calls VisitWord, applies a replace or resync and pumps messages. Offsets
 * inside an item start at 1.
 */
#include "app/reading/RVWordEnum.h"

#include <QApplication>
#include <QCloseEvent>
#include <QObject>
#include <QWidget>

#include <algorithm>

#include "platform/core/WideConv.h"
#include "platform/richview/RVCodePage.h"
#include "platform/ui/Application.h"

namespace {

// Walks under way in all enumerators: Enumerate raises it and its scope guard lowers it, so a walk
// started from a pumped message makes it 2.
int GRunningWalks = 0;

// Sends the replacement through the system code page and back, so it holds only what that code
// page can hold.
QString AnsiRoundTrip(const QString& s) {
  return QString::fromStdU16String(AnsiToWide(WideToAnsi(s.toStdU16String())));
}

bool IsTextItem(const TCustomRVData& RVData, int ItemNo) {
  return RVData.GetItemStyle(ItemNo) >= 0;
}

}  // namespace

// Refuses every close of one window, with a beep, for as long as it lives. Nested walks
// each put one on the window, so the window closes again only after the outermost walk.
class TRVWordEnumerator::TCloseGuard : public QObject {
public:
  explicit TCloseGuard(QWidget* form) : FForm(form) {
    if (FForm) FForm->installEventFilter(this);
  }
  ~TCloseGuard() override {
    if (FForm) FForm->removeEventFilter(this);
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == FForm && event->type() == QEvent::Close) {
      QApplication::beep();
      event->ignore();
      return true;
    }
    return false;
  }

private:
  QPointer<QWidget> FForm;
};

TRVWordEnumerator::TRVWordEnumerator() = default;
TRVWordEnumerator::~TRVWordEnumerator() = default;

int TRVWordEnumerator::RunningWalks() { return GRunningWalks; }

bool TRVWordEnumerator::VisitWord() { return true; }

bool TRVWordEnumerator::AcceptsItem(const TCustomRVData& RVData, int ItemNo) {
  const TCustomRichView* owner = RVData.GetOwner();
  const int style = RVData.GetItemStyle(ItemNo);
  if (!owner || !owner->Style() || style >= owner->Style()->TextStyles.Count()) return true;
  return owner->Style()->TextStyles[style].Charset != SYMBOL_CHARSET;
}

void TRVWordEnumerator::TakeDelimiters(const QString& Delimiters) {
  FDelimiters = Delimiters;
  FDelimiterSet.reset();
  for (const QChar ch : FDelimiters) {
    // A delimiter without a form in the system code page is kept as "?", like any such
    // character of the text.
    FDelimiterSet.set(ch.isSurrogate() ? u'?' : ch.unicode());
  }
  // Surrogates in the text also read as "?", so with "?" a delimiter every surrogate unit is one
  // too: delimiters " ?" mark the space, "?" and all units from 0xD800 to 0xDFFF.
  if (FDelimiterSet[u'?'])
    for (char16_t u = 0xD800; u <= 0xDFFF; ++u) FDelimiterSet.set(u);
}

void TRVWordEnumerator::Enumerate(TCustomRichView& Editor, bool FromStart) {
  QWidget* parent = Editor.parentWidget();
  // The guard comes first so that the window cannot close during any pump of this walk; TEnd below
  // undoes guard, flag and count even when the walk throws.
  FCloseGuard = std::make_unique<TCloseGuard>(parent ? parent->window() : nullptr);
  FEditor = &Editor;
  FCountDown = FWordsPerPump;
  FRunning = true;
  ++GRunningWalks;
  struct TEnd {
    TRVWordEnumerator& W;
    ~TEnd() {
      W.FRunning = false;
      --GRunningWalks;
      W.FCloseGuard.reset();
    }
  } end{*this};

  TakeDelimiters(Editor.Delimiters);
  TCustomRVData data;
  int itemNo = 0, offset = 0;
  GetStartPosition(FromStart, data, itemNo, offset);
  ScanFrom(data, itemNo, offset);
}

// A selection that starts at or past its item's end moves to the next item's start; past the last
// item of the top list the walk restarts from the document's start, but in a cell it stays put so
// that ScanFrom goes on with the following cells.
void TRVWordEnumerator::GetStartPosition(bool FromStart, TCustomRVData& RVData, int& ItemNo,
                                         int& Offset) {
  TCustomRichView& editor = *FEditor;
  const auto fromStart = [&] {
    RVData = editor.RVData();
    ItemNo = 0;
    Offset = RVData.ItemCount() > 0 ? RVData.GetOffsBeforeItem(0) : 0;
  };
  if (FromStart) return fromStart();

  RVData = editor.GetSelectionRVData();
  int endItem = 0, endOffs = 0;
  RVData.GetSelectionBounds(ItemNo, Offset, endItem, endOffs, true);
  if (ItemNo < 0) return fromStart();
  const int last = RVData.ItemCount() - 1;
  if (Offset >= RVData.GetOffsAfterItem(ItemNo)) {
    if (ItemNo < last) {
      ++ItemNo;
      Offset = RVData.GetOffsBeforeItem(ItemNo);
    } else if (!RVData.IsCell()) {
      fromStart();
    }
  }
}

void TRVWordEnumerator::ScanFrom(TCustomRVData RVData, int ItemNo, int Offset) {
  if (ItemNo < 0 || ItemNo >= RVData.ItemCount()) return;
  // In a cell, ItemNo can reach the item count here; the text part is then skipped, ScanItems
  // finds nothing, and the loop goes on to the next cells.
  if (Offset >= RVData.GetOffsAfterItem(ItemNo)) {
    ++ItemNo;
    // At the end of a cell the walk goes on with the cells after it.
    if (ItemNo == RVData.ItemCount() && !RVData.IsCell()) return;
    if (ItemNo < RVData.ItemCount()) Offset = RVData.GetOffsBeforeItem(ItemNo);
  }
  if (ItemNo < RVData.ItemCount() && IsTextItem(RVData, ItemNo)) {
    // Moves Offset back to the first character of the word around it: in "one two" with Offset 6
    // (the w), text[4] is t, so Offset becomes 5, and text[3], a space, stops it.
    if (AcceptsItem(RVData, ItemNo)) {
      const QString text = RVData.GetItemText(ItemNo);
      while (Offset > 1 && !IsDelimiter(text[Offset - 2])) --Offset;
    }
    if (!ScanTextItem(RVData, ItemNo, Offset)) return;
    ++ItemNo;
  }
  for (;;) {
    if (!ScanItems(RVData, ItemNo)) return;
    if (!RVData.IsCell()) return;
    const TCustomRVData parent = RVData.GetParentData();
    const int tableItem = RVData.GetTableItemNo();
    if (tableItem < 0) return;  // the table went away under the walk
    const TRVTableItemInfo table = parent.GetTable(tableItem);
    // The next cell in order: in a 3-column table, row 1, column 2 is followed by row 2, column 0;
    // past the last row ScanCells does nothing and the walk leaves the table.
    const int row = RVData.GetRow(), col = RVData.GetCol() + 1;
    if (!ScanCells(table, col < table.ColCount() ? row : row + 1, col < table.ColCount() ? col : 0))
      return;
    RVData = parent;
    ItemNo = tableItem + 1;
  }
}

bool TRVWordEnumerator::ScanCells(const TRVTableItemInfo& Table, int FromRow, int FromCol) {
  for (int r = FromRow; r < Table.RowCount(); ++r)
    for (int c = r == FromRow ? FromCol : 0; c < Table.ColCount(); ++c) {
      const TCustomRVData cell = Table.Cells(r, c);
      if (cell.IsValid() && !ScanItems(cell, 0)) return false;
    }
  return true;
}

bool TRVWordEnumerator::ScanItems(const TCustomRVData& RVData, int From) {
  for (int i = From; i < RVData.ItemCount(); ++i) {
    if (!FEditor) return false;
    if (IsTextItem(RVData, i)) {
      if (!ScanTextItem(RVData, i, 1)) return false;
    } else if (const TRVTableItemInfo table = RVData.GetTable(i); table.IsValid()) {
      if (!ScanCells(table, 0, 0)) return false;
    }
  }
  return true;
}

bool TRVWordEnumerator::ScanTextItem(const TCustomRVData& RVData, int& ItemNo, int From) {
  if (!AcceptsItem(RVData, ItemNo)) return true;
  TCustomRVData data = RVData;
  const int style = data.GetItemStyle(ItemNo);
  QString text = data.GetItemText(ItemNo);
  int start = 0;  // offset of the open word's first character; 0: none open
  for (int i = std::max(From, 1); i <= text.size();) {
    if (IsDelimiter(text.constData()[i - 1])) {
      if (start > 0) {
        if (!HandleWord(data, ItemNo, start, i, style, text)) return false;
        // The scan resumes after the word as it is now: "cat" at 5 replaced by "tiger" gives i = 5
        // + 5 + 1 = 11, just past the delimiter at 10; after a resync the clamp keeps i at least
        // 1.
        i = std::max(start + static_cast<int>(FWord.size()) + 1, 1);
        start = 0;
        continue;
      }
    } else if (start == 0) {
      start = i;
    }
    ++i;
  }
  if (start > 0) return HandleWord(data, ItemNo, start, static_cast<int>(text.size()) + 1, style, text);
  return true;
}

bool TRVWordEnumerator::HandleWord(TCustomRVData& RVData, int& ItemNo, int& Start, int End,
                                   int Style, QString& Text) {
  // Hot path: one call per word. The handle is assigned only when it changes (its
  // guarded pointers cost atomics) and the word reuses its buffer.
  if (FRVData != RVData) FRVData = RVData;
  FItemNo = ItemNo;
  FWordStart = Start;
  FWordEnd = End;
  FWord.resize(End - Start);
  std::copy_n(Text.constData() + (Start - 1), End - Start, FWord.data());
  FReplace = false;
  FResync = false;
  FStyle = Style;
  if (!VisitWord()) return false;

  RVData = FRVData;
  if (FReplace) {
    // The text goes in only when the owner is a TRichViewEdit; otherwise only the selection
    // changes.
    RVData.SetSelectionBounds(FItemNo, FWordStart, FItemNo, FWordEnd);
    if (auto* edit = qobject_cast<TRichViewEdit*>(RVData.GetOwner()))
      edit->InsertTextW(AnsiRoundTrip(FWord));
  }
  if (FResync && FEditor) {
    const TCustomRVData caretData = FEditor->GetSelectionRVData();
    ItemNo = caretData.GetCurrentItemNo();
    // With Start at the caret offset less the word's length, ScanTextItem resumes one past the
    // caret.
    Start = caretData.GetOffsetInCurrentItem() - static_cast<int>(FWord.size());
  }
  // The copy is read again because the item or its text changed; an item out of range gives empty
  // text, which ends the scan of that item.
  if (FReplace || FResync)
    Text = ItemNo >= 0 && ItemNo < RVData.ItemCount() ? RVData.GetItemText(ItemNo) : QString();

  if (--FCountDown <= 0) {
    TApplication::ProcessMessages();
    FCountDown = FWordsPerPump;
    // A handler may have changed the document; the walk goes on only while the item it
    // is in still holds the text it copied.
    if (!FEditor || !RVData.IsValid() || ItemNo < 0 || ItemNo >= RVData.ItemCount() ||
        !IsTextItem(RVData, ItemNo) || RVData.GetItemText(ItemNo) != Text)
      return false;
  }
  return true;
}

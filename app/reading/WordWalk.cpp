#include "app/reading/WordWalk.h"

#include <limits>

int TWordCounter::CountWords(TCustomRichView& Editor) {
  FCount = 0;
  Enumerate(Editor, true);
  return FCount;
}

bool TWordCounter::VisitWord() {
  ++FCount;
  return true;
}

int TWordIndexFinder::FindWordIndex(TCustomRichView& Editor, const TCustomRVData& RVData,
                                    int ItemNo, int Offset) {
  FCount = 0;
  FTargetRVData = RVData;
  FTargetItemNo = ItemNo;
  FTargetOffset = Offset;
  // Words are compared with the target by their place in the document, so a word in a
  // table cell after the target counts as after it, and a word after the table counts
  // for a target inside a cell; a target that is no place finds no word.
  FTargetPosition = ItemNo >= 0 && ItemNo < RVData.ItemCount()
                        ? RVData.ItemToPosition(ItemNo, Offset)
                        : std::numeric_limits<int>::max();
  Enumerate(Editor, true);
  return FCount;
}

bool TWordIndexFinder::VisitWord() {
  ++FCount;
  if (FRVData == FTargetRVData)
    return FItemNo < FTargetItemNo || (FItemNo == FTargetItemNo && FWordStart < FTargetOffset);
  return FRVData.ItemToPosition(FItemNo, FWordStart) < FTargetPosition;
}

bool TWordFinder::FindWord(TCustomRichView& Editor, int Index, QString& Word) {
  FCount = 0;
  FTargetIndex = Index;
  FFoundWord.clear();
  FFound = false;
  Enumerate(Editor, true);
  Word = FFoundWord;
  return FFound;
}

bool TWordFinder::VisitWord() {
  ++FCount;
  if (FCount != FTargetIndex) return true;
  FFound = true;
  FFoundWord = FWord;
  return false;
}

namespace {

// Keeps every word it visits.
class TWordCollector : public TRVWordEnumerator {
public:
  QStringList Words;

protected:
  bool VisitWord() override {
    Words.append(FWord);
    return true;
  }
};

}  // namespace

QStringList DocumentWords(TCustomRichView& Editor) {
  TWordCollector collector;
  collector.Enumerate(Editor, true);
  return collector.Words;
}

int WordIndexAtSelection(TCustomRichView& Editor) {
  const TCustomRVData data = Editor.GetSelectionRVData();
  int startItem = 0, startOffs = 0, endItem = 0, endOffs = 0;
  data.GetSelectionBounds(startItem, startOffs, endItem, endOffs, true);
  TWordIndexFinder finder;
  return finder.FindWordIndex(Editor, data, startItem, startOffs);
}

namespace {

// The word that ends the search of TWordIndexFinder is the word of the number it gives;
// when no word lies at or after the target, that number is the last word's.
class TWordAtSelectionFinder : public TWordIndexFinder {
public:
  QString FLastWord;

protected:
  bool VisitWord() override {
    FLastWord = FWord;
    return TWordIndexFinder::VisitWord();
  }
};

}  // namespace

bool WordAtSelection(TCustomRichView& Editor, int& Index, QString& Word) {
  const TCustomRVData data = Editor.GetSelectionRVData();
  int startItem = 0, startOffs = 0, endItem = 0, endOffs = 0;
  data.GetSelectionBounds(startItem, startOffs, endItem, endOffs, true);
  TWordAtSelectionFinder finder;
  Index = finder.FindWordIndex(Editor, data, startItem, startOffs);
  Word = Index > 0 ? finder.FLastWord : QString();
  return Index > 0;
}

bool WordAtIndex(TCustomRichView& Editor, int Index, QString& Word) {
  TWordFinder finder;
  return finder.FindWord(Editor, Index, Word);
}

void GoToParagraph(TCustomRichView* Editor, int N) {
  const TCustomRVData data = Editor->RVData();
  for (int i = 0; i < data.ItemCount(); ++i) {
    if (data.IsParaStart(i))
      --N;
    if (N < 0) {
      const int offs = data.GetOffsBeforeItem(i);
      data.SetSelectionBounds(i, offs, i, offs);
      Editor->viewport()->update();
      return;
    }
  }
}

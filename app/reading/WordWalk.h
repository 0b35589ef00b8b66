#pragma once
// The three walks over a document's words that the reading modes and the dictionary
// extension use, and the two look-ups built on them. Words are numbered from 1 in the
// order of TRVWordEnumerator's walk from the document's start; every call walks from
// the start, so finding word N visits N words.

#include <QString>
#include <QStringList>

#include "app/reading/RVWordEnum.h"

// Counts the words of a document.
class TWordCounter : public TRVWordEnumerator {
public:
  int CountWords(TCustomRichView& Editor);

protected:
  bool VisitWord() override;

private:
  int FCount = 0;
};

// Finds the number of the first word at or after a position.
class TWordIndexFinder : public TRVWordEnumerator {
public:
  // The number of the first word that starts at or after (RVData, ItemNo, Offset), in
  // the order of the walk (a word in a later table cell is after a position before the
  // table); the number of words of the document when none does.
  int FindWordIndex(TCustomRichView& Editor, const TCustomRVData& RVData, int ItemNo, int Offset);

protected:
  bool VisitWord() override;

private:
  int FCount = 0;
  TCustomRVData FTargetRVData;
  int FTargetItemNo = 0;
  int FTargetOffset = 0;
  int FTargetPosition = 0;  // the target's place in the whole document
};

// Finds the text of the word with a number.
class TWordFinder : public TRVWordEnumerator {
public:
  // True and the word when the document has Index words or more; else false and "".
  bool FindWord(TCustomRichView& Editor, int Index, QString& Word);

protected:
  bool VisitWord() override;

private:
  int FCount = 0;
  int FTargetIndex = 0;
  QString FFoundWord;
  bool FFound = false;
};

// The number of the first word at or after the start of the editor's selection (the
// caret when nothing is selected), in the item list that holds it.
int WordIndexAtSelection(TCustomRichView& Editor);
// Both look-ups of the word at the selection in one walk: Index := WordIndexAtSelection
// and Word := the text of word number Index, as WordAtIndex gives it; false and "" when
// the document has no words (Index 0).
bool WordAtSelection(TCustomRichView& Editor, int& Index, QString& Word);
// The text of word number Index; false and "" when there is no such word.
bool WordAtIndex(TCustomRichView& Editor, int Index, QString& Word);

// The text of every word of the document in the order of the walk, in one walk: entry
// N - 1 is what WordAtIndex gives for word N.
QStringList DocumentWords(TCustomRichView& Editor);

// Puts the caret at the start of paragraph N (from 0) and repaints; with N at least the
// number of paragraphs nothing happens.
void GoToParagraph(TCustomRichView* Editor, int N);

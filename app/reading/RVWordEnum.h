#pragma once
// TRVWordEnumerator: a walk over the words of a rich-text editor's document, table cells
// included, calling VisitWord for each word.
//
// What a word is: a maximal run of non-delimiter code units inside one text item (a run
// of one text style), so a word never spans two items. Items in a style with the symbol
// charset hold no words (AcceptsItem). A code unit is a delimiter when its form in the
// system code page occurs in the delimiters copied from the editor's Delimiters when the
// walk starts; the system code page is UTF-8 here, so a lone surrogate (which has no
// form there) reads as "?". Tables are walked in their place, their cells row by row
// and left to right, skipping the places a merged cell covers.
//
// While a walk runs:
// - every FWordsPerPump words (500) pending window messages run, so the window stays
//   live and handlers may run walks of their own;
// - the window that holds the editor refuses to close and beeps at every attempt;
//   RunningWalks() tells anyone else that a walk is under way.
// The walk keeps its item list, item number and its copy of the item's text across a
// pump and reads the item count again before each item. After a pump it goes on only
// while its editor lives and its item still holds the text it copied; a cell whose
// table went away reads as empty. So a change made during a pump ends the walk or lets
// it go on over what is there now, and it never reads items that no longer exist.

#include <QPointer>
#include <QString>

#include <bitset>
#include <memory>

#include "platform/richview/RichView.h"

class QObject;
class QWidget;

class TRVWordEnumerator {
public:
  TRVWordEnumerator();
  virtual ~TRVWordEnumerator();
  TRVWordEnumerator(const TRVWordEnumerator&) = delete;
  TRVWordEnumerator& operator=(const TRVWordEnumerator&) = delete;

  // Walks the words of Editor's document: from its start, or (FromStart false) from the
  // start of the selection, the word around it included. Errors raised by the editor
  // or by VisitWord end the walk and go on to the caller.
  void Enumerate(TCustomRichView& Editor, bool FromStart);

  bool Running() const { return FRunning; }
  // How many walks run now, nested ones included.
  static int RunningWalks();

protected:
  // Called once for each word with FWord, FStyle, FRVData, FItemNo, FWordStart and
  // FWordEnd set; false ends the walk. Setting FReplace replaces the word in the
  // document by FWord; setting FResync makes the walk go on from the caret.
  virtual bool VisitWord();
  // Whether the words of a text item are walked: not in the symbol charset.
  virtual bool AcceptsItem(const TCustomRVData& RVData, int ItemNo);

  bool IsDelimiter(QChar ch) const { return FDelimiterSet[ch.unicode()]; }

  QString FWord;
  int FStyle = 0;  // the text style number of the word's item
  bool FReplace = false;
  bool FResync = false;
  int FWordsPerPump = 500;
  TCustomRVData FRVData;
  int FItemNo = 0;
  int FWordStart = 0;  // offset of the first character (offsets start at 1)
  int FWordEnd = 0;    // offset just after the last character

private:
  class TCloseGuard;

  void TakeDelimiters(const QString& Delimiters);
  void GetStartPosition(bool FromStart, TCustomRVData& RVData, int& ItemNo, int& Offset);
  void ScanFrom(TCustomRVData RVData, int ItemNo, int Offset);
  bool ScanItems(const TCustomRVData& RVData, int From);
  bool ScanCells(const TRVTableItemInfo& Table, int FromRow, int FromCol);
  bool ScanTextItem(const TCustomRVData& RVData, int& ItemNo, int From);
  bool HandleWord(TCustomRVData& RVData, int& ItemNo, int& Start, int End, int Style,
                  QString& Text);

  QPointer<TCustomRichView> FEditor;
  std::unique_ptr<TCloseGuard> FCloseGuard;
  bool FRunning = false;
  QString FDelimiters;
  std::bitset<65536> FDelimiterSet;
  int FCountDown = 0;
};

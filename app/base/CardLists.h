#pragma once
// TCardLists: the word lists of the working dictionary, what the translation drill draws
// from: the head words, translations and transcriptions of every card, each with "@" as a
// space and runs of spaces collapsed; entry k of the three lists belongs to one card.
//
// LoadWordLists only marks them to be read: opening a large dictionary reads no card, and
// the lists are read the first time they are asked for, on this thread, with the cursor
// put back where it was. Once read, the lists follow the cards that the card on screen
// adds, changes and removes, one entry at a time (a new card's entry comes last), and are
// read again at their next use after many cards changed at once or another dictionary
// opened, and emptied when the dictionary closes.
//
// One object per window, in the study state, over its working dictionary and card on
// screen. Everything runs on the window thread.

#include <QObject>
#include <QStringList>

#include <array>

class TCurrentCard;
class TDBQuarrin;

class TCardLists {
public:
  TCardLists(TDBQuarrin& Dictionary, TCurrentCard& Card);
  TCardLists(const TCardLists&) = delete;
  TCardLists& operator=(const TCardLists&) = delete;

  void LoadWordLists();
  void ClearWordLists();
  const std::array<QStringList, 3>& WordLists() const;
  // Whether the lists wait for their first reading.
  bool WordListsPending() const { return FPending; }
  // The record of list entry Entry, found by its key; -1 when it has gone. Cursor: moved.
  int WordListCard(int Entry);

private:
  void ReadWordLists() const;
  // The lists' entry of OldKey becomes NewKey's card (appended when OldKey has none;
  // removed when NewKey is empty).
  void FollowCard(const QString& OldKey, const QString& NewKey);

  TDBQuarrin& FDictionary;
  // Read on first need: a cache behind the const accessor.
  mutable std::array<QStringList, 3> FLists;
  mutable QStringList FKeys;  // the stored key of each entry
  mutable bool FPending = false;
  QObject FFollow;  // the receiver of the card on screen's signals
};

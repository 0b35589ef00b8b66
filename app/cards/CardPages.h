#pragma once
// TCardPages: the card pages of the main window. Shows the current card of the working
// dictionary in the head word, translation and transcription edits, the card number in
// the status bar's panel 0, and keeps the three word lists read when a dictionary opens.
//
// Built from the dictionary it reads, the window's services and the three edits; all must
// outlive it. REQUIRES for ShowCard and LoadWordLists: the dictionary is open.

#include <QStringList>

#include <array>

#include "app/shell/CommonTypes.h"

class TDBQuarrin;
class TElEdit;
class TMainServices;

// The controls of the card pages that the unit fills.
struct TCardControls {
  TElEdit* HeadWord = nullptr;       // ElEdit1
  TElEdit* Translation = nullptr;    // ElEdit2
  TElEdit* Transcription = nullptr;  // ElEdit3
};

class TCardPages {
public:
  TCardPages(TDBQuarrin& Dictionary, TMainServices& Services, const TCardControls& Controls);

  // Shows Part of the card at the dictionary's cursor, then the card number (also when
  // reading the card raises).
  void ShowCard(TCardPart Part);
  // Empty head word and translation, transcription "[]".
  void ClearCard();
  // "#" + the card number from 1, "#0" for an empty dictionary, in status panel 0.
  void ShowRecordNumber();
  // Reads every card into the word lists (head words, translations, transcriptions, each
  // with "@" as a space and runs of spaces collapsed); leaves the cursor on the last card.
  void LoadWordLists();
  void ClearWordLists();

  const std::array<QStringList, 3>& WordLists() const { return FWordLists; }

private:
  TDBQuarrin& FDictionary;
  TMainServices& FServices;
  TCardControls FControls;
  std::array<QStringList, 3> FWordLists;
};

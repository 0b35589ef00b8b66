#pragma once
// What the translation drill needs of the rest of the window: the word lists read when
// the dictionary opened, showing and playing cards, and the level meter.

#include <QStringList>

#include <array>
#include <string>

#include "app/base/CommonTypes.h"

class TElXTree;

class TDrillHost {
public:
  virtual ~TDrillHost() = default;
  // Head words, translations and transcriptions; entry k of each belongs to one card, and
  // the lists follow the cards that are added, changed and removed.
  virtual const std::array<QStringList, 3>& DrillWordLists() const = 0;
  // The record of the card of list entry Entry (found by its key), -1 when it has gone.
  virtual int DrillCardIndex(int Entry) = 0;
  // Plays the sound of record Index while card sounds are on, without changing the card
  // on screen.
  virtual void PlayCard(int Index) = 0;
  virtual void StartLevelMeter(TElXTree* Tree, int Column, int Row) = 0;
  // Plays MP3 bytes on the window's sound channel, freeing the one that played before.
  virtual void PlaySound(const std::string& Mp3) = 0;
};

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
  // Head words, translations and transcriptions; entry k of each belongs to record k as
  // it stood when the dictionary was opened.
  virtual const std::array<QStringList, 3>& DrillWordLists() const = 0;
  // Shows Part of the card at the dictionary's cursor; cpSound plays its pronunciation
  // while card sounds are on.
  virtual void ShowCardPart(TCardPart Part) = 0;
  virtual void StartLevelMeter(TElXTree* Tree, int Column, int Row) = 0;
  // Plays MP3 bytes on the window's sound channel, freeing the one that played before.
  virtual void PlaySound(const std::string& Mp3) = 0;
};

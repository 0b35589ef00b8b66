#pragma once
// What the word list needs of the rest of the window: showing and playing cards, the
// level meter under a row's progress bar, the chosen sound file and the card store.

#include <QString>

#include <string>

#include "app/base/CommonTypes.h"

class TElXTree;

class TWordListHost {
public:
  virtual ~TWordListHost() = default;
  // Shows Part of the card at the dictionary's cursor, which becomes the card on screen.
  virtual void ShowCardPart(TCardPart Part) = 0;
  // Plays the sound of record Index while card sounds are on, without changing the card
  // on screen.
  virtual void PlayCard(int Index) = 0;
  // Moves the progress bar of the cell (Row, Column) of Tree with the level of the sound
  // that plays, until it ends.
  virtual void StartLevelMeter(TElXTree* Tree, int Column, int Row) = 0;
  // The sound file chosen last (empty for none).
  virtual QString SoundFileName() const = 0;
  virtual void SetSoundFileName(const QString& FileName) = 0;
  // Encodes the file to MP3 into Mp3 without giving it to any card; false for an empty
  // path or a file that does not decode (the reason shown).
  virtual bool DecodeSoundFile(const QString& FileName, std::string& Mp3) = 0;
  // Adds a card, which becomes the card on screen; reports an empty or existing head word
  // itself and returns false.
  virtual bool AddCard(const QString& HeadWord, const QString& Translation, const QString& Transcription,
                       const std::string& Sound) = 0;
  // Replaces the card on screen after asking; false when refused or nothing was stored.
  virtual bool UpdateCard(const QString& HeadWord, const QString& Translation, const QString& Transcription,
                          const std::string& Sound) = 0;
};

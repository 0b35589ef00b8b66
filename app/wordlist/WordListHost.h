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
  // Shows Part of the card at the dictionary's cursor; cpSound plays its pronunciation
  // while card sounds are on.
  virtual void ShowCardPart(TCardPart Part) = 0;
  // Moves the progress bar of the cell (Row, Column) of Tree with the level of the sound
  // that plays, until it ends.
  virtual void StartLevelMeter(TElXTree* Tree, int Column, int Row) = 0;
  // The sound file chosen last (empty for none).
  virtual QString SoundFileName() const = 0;
  virtual void SetSoundFileName(const QString& FileName) = 0;
  // Encodes the file as the card sound; false (card sound unchanged) for an empty path
  // or a file that does not decode.
  virtual bool ImportSoundFile(const QString& FileName) = 0;
  // The card sound: the one imported last, or the sound of the card shown last (MP3).
  virtual std::string CardSound() const = 0;
  // Adds a card; reports an empty or existing head word itself and returns false.
  virtual bool AddCard(const QString& HeadWord, const QString& Translation, const QString& Transcription,
                       const std::string& Sound) = 0;
  // Replaces the card at the cursor after asking; false when refused.
  virtual bool UpdateCard(const QString& HeadWord, const QString& Translation, const QString& Transcription,
                          const std::string& Sound) = 0;
};

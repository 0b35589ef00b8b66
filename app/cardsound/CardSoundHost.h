#pragma once
// TCardSoundHost: what the card sound needs of the card pages. The main window implements
// it by forwarding to them; a test gives the unit card pages of its own.

#include <QString>

#include <string>

#include "app/base/CommonTypes.h"
#include "platform/audio/Bass.h"

class TMemoryStream;

class TCardSoundHost {
public:
  virtual ~TCardSoundHost() = default;

  // The MP3 sound of the card on screen as loaded to play (read only).
  virtual TMemoryStream& CardSound() = 0;
  // Stops the card sound that plays and removes the card on screen's sound.
  virtual void ClearCardSound() = 0;
  // Stops the card sound that plays and gives the card on screen Mp3 as its sound.
  virtual void SetCardSound(const std::string& Mp3) = 0;
  // The channel that plays or was prepared last, 0 when none.
  virtual HSTREAM SoundChannel() const = 0;
  // Frees the current channel and takes Channel; its memory stays the caller's.
  virtual void SetSoundChannel(HSTREAM Channel) = 0;
  // The sound file chosen last (long form).
  virtual void SetSoundFileName(const QString& FileName) = 0;
  // Replaces the card on screen by the card fields, after the confirmation; a new card
  // keeps its sound until it is added.
  virtual void UpdateCardFromFields() = 0;
  // Plays the sound of record Index without changing the card on screen.
  virtual void PlayCard(int Index) = 0;
};

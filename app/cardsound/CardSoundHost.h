#pragma once
// TCardSoundHost: what the card sound needs of the card pages. The main window implements
// it by forwarding to them; a test gives the unit card pages of its own.

#include <QString>

#include "app/base/CommonTypes.h"
#include "platform/audio/Bass.h"

class TMemoryStream;

class TCardSoundHost {
public:
  virtual ~TCardSoundHost() = default;

  // The current card's MP3 sound (read only).
  virtual TMemoryStream& CardSound() = 0;
  // Stops the card sound that plays and empties it.
  virtual void ClearCardSound() = 0;
  // The same, then the emptied card sound for the caller to fill.
  virtual TMemoryStream& ReplaceCardSound() = 0;
  // The channel that plays or was prepared last, 0 when none.
  virtual HSTREAM SoundChannel() const = 0;
  // Frees the current channel and takes Channel; its memory stays the caller's.
  virtual void SetSoundChannel(HSTREAM Channel) = 0;
  // The sound file chosen last (long form).
  virtual void SetSoundFileName(const QString& FileName) = 0;
  // Replaces the current card by the card fields, after the confirmation.
  virtual void UpdateCardFromFields() = 0;
  // Shows a part of the card at the dictionary's cursor; the sound parts play it.
  virtual void ShowCardPart(TCardPart Part) = 0;
};

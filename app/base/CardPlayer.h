#pragma once
// TCardPlayer: the one sound channel that card sounds play on, and the card on screen's
// sound as loaded to play. It follows the card on screen: a part shown with its sound
// (cpAll, cpSound, cpTranscriptionSound) loads that card's sound and, while card sounds
// play, plays it; a new card unloads it. It is made right after the card on screen, so the
// card on screen's other views find the sound loaded. The sound
// page prepares its imports on the channel and gives the card on screen a new sound; the
// word list, the drill and the sound page play other cards' sounds on it without changing
// the card on screen. Whether card sounds play at all is the study state's Sound.AutoPlay.
//
// One object per window, in the study state, over its working dictionary and card on
// screen. The channel reads memory that this object (or, for a channel it was given, the
// giver) keeps until the channel is freed. Everything runs on the window thread.

#include <QObject>

#include <string>

#include "platform/audio/Bass.h"
#include "platform/core/Classes.h"

class TCurrentCard;
class TDBQuarrin;
struct TSound;

class TCardPlayer : public QObject {
  Q_OBJECT

public:
  TCardPlayer(TDBQuarrin& Dictionary, TCurrentCard& Card, const TSound& Sound);
  ~TCardPlayer() override;
  TCardPlayer(const TCardPlayer&) = delete;
  TCardPlayer& operator=(const TCardPlayer&) = delete;

  // The MP3 sound of the card on screen as loaded to play; empty when it has none or card
  // sounds were off when it was shown. To be read; the methods below change it.
  TMemoryStream& CardSound() { return FCardSound; }
  // Unloads the card sound, then, while card sounds play, loads Mp3 as the card sound and
  // plays it; true when it plays. The card on screen keeps its sound either way.
  bool LoadCardSound(const std::string& Mp3);
  // Stops the sound that plays and unloads it; the card keeps its sound (reading modes).
  // The level meter stops with it, unless StopMeter is false: then the meter sees the sound
  // end by itself and opens the tabs it locked (a new card being typed).
  void UnloadCardSound(bool StopMeter = true);
  // Stops the sound that plays and removes the card on screen's sound (tbDelSound).
  void ClearCardSound();
  // Stops the sound that plays and gives the card on screen Mp3 as its sound (an import).
  void SetCardSound(const std::string& Mp3);

  // Plays the sound of record Index while card sounds are on, without changing the card on
  // screen or its sound. The cursor ends on Index.
  void PlayCard(int Index);
  // Stops the sound that plays and plays Mp3 (a drill word's) on the same channel, leaving
  // the card sound as it is.
  void PlaySound(const std::string& Mp3);
  // The channel that plays or was prepared last, 0 when none.
  HSTREAM SoundChannel() const { return FSoundChannel; }
  // Frees the current channel and takes Channel in its place; Channel's memory belongs to
  // the caller and must stay valid until the channel is freed.
  void SetSoundChannel(HSTREAM Channel);
  // Frees the channel that plays, keeping the card sound.
  void StopSound();
  bool SoundPlaying() const;

signals:
  // The card sound was unloaded (also just before one loads): the level meter that follows
  // it stops.
  void CardSoundUnloaded();
  // A card's sound was loaded and plays: the level meter may follow it.
  void CardSoundPlays();

private:
  TDBQuarrin& FDictionary;
  TCurrentCard& FCard;
  const TSound& FSound;
  TMemoryStream FCardSound;
  HSTREAM FSoundChannel = 0;
  // The memory that FSoundChannel plays from when the channel is ours.
  std::string FPlayMemory;
};

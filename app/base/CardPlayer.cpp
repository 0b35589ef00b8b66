// The card sound's channel and the card on screen's loaded sound.

#include "app/base/CardPlayer.h"

#include "app/base/CommonTypes.h"
#include "app/base/CurrentCard.h"
#include "dictionary/DBQuarrin.h"

TCardPlayer::TCardPlayer(TDBQuarrin& Dictionary, TCurrentCard& Card, const TSound& Sound)
    : FDictionary(Dictionary), FCard(Card), FSound(Sound) {
  // The card on screen's sound parts load its sound; a new card has none to play, and the
  // level meter sees the sound that played end by itself.
  connect(&Card, &TCurrentCard::Changed, this, [this](TCardPart part) {
    if (FCard.IsNew())
      UnloadCardSound(false);
    else if (part == cpAll || part == cpSound || part == cpTranscriptionSound)
      LoadCardSound(FCard.Sound());
  });
}

TCardPlayer::~TCardPlayer() { StopSound(); }

bool TCardPlayer::LoadCardSound(const std::string& Mp3) {
  emit CardSoundUnloaded();
  FCardSound.Clear();
  StopSound();
  // With card sounds off nothing loads; the card on screen keeps its sound all the same.
  if (Mp3.empty() || !FSound.AutoPlay)
    return false;
  // The channel reads this memory while it plays; it lives until the channel is freed.
  FPlayMemory = Mp3;
  FSoundChannel = BASS_StreamCreateFile(BASS_TRUE, FPlayMemory.data(), 0, FPlayMemory.size(), 0);
  BASS_ChannelSetFlags(FSoundChannel, 0);
  BASS_ChannelPlay(FSoundChannel, BASS_FALSE);
  FCardSound.SetBytes(Mp3);
  emit CardSoundPlays();
  return true;
}

void TCardPlayer::UnloadCardSound(bool StopMeter) {
  if (StopMeter)
    emit CardSoundUnloaded();
  StopSound();
  FCardSound.Clear();
}

void TCardPlayer::ClearCardSound() { SetCardSound(std::string()); }

void TCardPlayer::SetCardSound(const std::string& Mp3) {
  UnloadCardSound();
  FCard.SetSound(Mp3);
  FCardSound.SetBytes(Mp3);
}

void TCardPlayer::PlayCard(int Index) {
  TCardContent card;
  if (!ReadCardContent(FDictionary, Index, card))
    return;
  StopSound();
  if (FSound.AutoPlay && !card.Sound.empty())
    PlaySound(card.Sound);
}

void TCardPlayer::PlaySound(const std::string& Mp3) {
  // The channel reads its memory while it plays: the one before goes first.
  StopSound();
  FPlayMemory = Mp3;
  FSoundChannel = BASS_StreamCreateFile(BASS_TRUE, FPlayMemory.data(), 0, FPlayMemory.size(), 0);
  if (FSoundChannel != 0)
    BASS_ChannelPlay(FSoundChannel, BASS_FALSE);
}

void TCardPlayer::SetSoundChannel(HSTREAM Channel) {
  StopSound();
  FSoundChannel = Channel;
}

void TCardPlayer::StopSound() {
  if (FSoundChannel != 0)
    BASS_StreamFree(FSoundChannel);
  FSoundChannel = 0;
  FPlayMemory.clear();
}

bool TCardPlayer::SoundPlaying() const {
  return FSoundChannel != 0 && BASS_ChannelIsActive(FSoundChannel) == BASS_ACTIVE_PLAYING;
}

#pragma once
// A playing channel's sound, decoded from its source piece by piece as the device plays it and
// converted to the device's rate, so that memory stays flat however long the sound is.
// Part of the audio library layer.

#include <memory>
#include <vector>

#include "platform/audio/AudioDecoder.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/PcmConverter.h"

class TStreamVoice : public TVoiceSource {
public:
  // Plays what decoder gives (opened on source, not read yet) at outRate. A rewind opens the
  // source again. REQUIRES: a memory source outlives the voice.
  TStreamVoice(TSourceSpec source, TSourceKind kind, std::unique_ptr<TAudioDecoder> decoder, uint32_t outRate);

  int ChannelCount() const override { return static_cast<int>(FFormat.Channels); }
  size_t Pull(int16_t* out, size_t frames) override;
  bool Ended() override;
  bool Rewind() override;

private:
  // Decodes and converts the next piece into FPending; at the end of the sound (or at a
  // failure, which ends it too) gives out what the resampler holds and sets FDone.
  void Refill();

  TSourceSpec FSource;
  TSourceKind FKind;
  TPcmFormat FFormat;
  uint32_t FOutRate;
  std::unique_ptr<TAudioDecoder> FDecoder;
  std::unique_ptr<TPcmConverter> FConverter;
  std::vector<uint8_t> FChunk;     // one piece of the decoder's PCM
  std::vector<int16_t> FPending;   // converted samples not given out yet
  size_t FPendingPos = 0;
  bool FDone = false;
};

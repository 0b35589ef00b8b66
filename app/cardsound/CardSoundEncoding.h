#pragma once
// How a card's pronunciation is encoded from a decoded sound image, kept in one place so the
// sound page and the tool that records the starter dictionary's sounds make the same bytes:
// 64 kbit/s with CRC (at most 320), mono or stereo by the image's channels, at its rate.

#include "sound/LameCoder.h"
#include "sound/WavFile.h"

inline void SetCardSoundEncoding(TLameCoder& Coder, const PCMWAVEFORMAT& Format) {
  Coder.SetCRC(true);
  Coder.SetBitRate(64);
  Coder.SetMaxBitrate(320);
  Coder.SetMode(Format.nChannels == 1 ? TLameMode::MONO : TLameMode::STEREO);
  Coder.SetQuality(NORMAL_QUALITY);
  Coder.SetSampleRate(Format.nSamplesPerSec);
}

// Feeds arbitrary bytes to the decoders as a sound held in memory: the general decoder in the
// import mode that the first byte picks, the WMA entry, and a playing channel with its length
// and bit rate. Every input must give an image whose header fits its size, an empty image or
// the silent abort; never a crash, a hang or unbounded memory.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/audio/Bass.h"
#include "platform/core/Classes.h"
#include "platform/core/SysUtils.h"
#include "sound/AudioEngine.h"
#include "sound/DecodeSampleData.h"
#include "sound/WavFile.h"

namespace {

// A memory stream over the fuzzer's bytes, with no slack behind them for ASan to miss.
class TFuzzStream : public TCustomMemoryStream {
public:
  TFuzzStream(const uint8_t* data, size_t size) { SetPointer(const_cast<uint8_t*>(data), static_cast<int64_t>(size)); }
  int64_t Write(const void*, int64_t) override { return 0; }
};

void CheckImage(TMemoryStream& image) {
  image.SetPosition(0);
  PCMWAVEFORMAT format;
  ReadWaveFormat(image, format);
  const int64_t frames = GetWaveSampleCount(image);
  if (format.wBitsPerSample != 16 || frames * format.nBlockAlign != image.Size() - 44) std::abort();
}

void ReadToEnd(DWORD channel) {
  std::vector<uint8_t> chunk(16384);
  while (BASS_ChannelIsActive(channel) == BASS_ACTIVE_PLAYING)
    if (BASS_ChannelGetData(channel, chunk.data(), static_cast<DWORD>(chunk.size())) == ~DWORD{0}) break;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  if (!BASS_Init(-1, 44100, 0, nullptr, nullptr)) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto mode = static_cast<TSoundImportMode>(size == 0 ? 0 : data[0] % 3);
  TFuzzStream source(data, size);
  TMemoryStream image;
  bool aborted = false;
  try {
    DecodeStreamToWave(image, source, mode, 0);
  } catch (const EAbort&) {
    aborted = true;
  }
  if (!aborted && image.Size() != 0) CheckImage(image);

  if (const HSTREAM wma = BASS_WMA_StreamCreateFile(BASS_TRUE, data, 0, size, BASS_STREAM_DECODE)) {
    WAVEFORMATEX format;
    GetChannelWaveFormat(wma, format);
    ReadToEnd(wma);
    BASS_StreamFree(wma);
  }

  if (const HSTREAM play = BASS_StreamCreateFile(BASS_TRUE, data, 0, size, 0)) {
    const QWORD length = BASS_ChannelGetLength(play);
    if (length == ~QWORD{0} || BASS_ChannelBytes2Seconds(play, length) < 0) std::abort();
    GetStreamBitRate(play);
    BASS_StreamFree(play);
  }
  return 0;
}

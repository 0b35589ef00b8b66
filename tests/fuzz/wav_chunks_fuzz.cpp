// Feeds arbitrary bytes to the RIFF chunk walk: every input must end in a result, the
// format error or the stream's read error, never in a crash, a hang or a read past the end.

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/core/Classes.h"
#include "platform/core/SysUtils.h"
#include "sound/WavFile.h"

namespace {

// A memory stream over the fuzzer's bytes, with no slack behind them for ASan to miss.
class TFuzzStream : public TCustomMemoryStream {
public:
  TFuzzStream(const uint8_t* data, size_t size) { SetPointer(const_cast<uint8_t*>(data), static_cast<int64_t>(size)); }
  int64_t Write(const void*, int64_t) override { return 0; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TFuzzStream stream(data, size);
  try {
    PCMWAVEFORMAT format;
    ReadWaveFormat(stream, format);
  } catch (const EInOutError&) {
  } catch (const EReadError&) {
  }
  try {
    GetWaveSampleCount(stream);
  } catch (const EInOutError&) {
  } catch (const EReadError&) {
  }
  // A nested path makes the walk descend into LIST chunks.
  static constexpr std::array<TFourCC, 3> kNested{MakeFourCC("WAVE"), MakeFourCC("INFO"), MakeFourCC("INAM")};
  try {
    int64_t offset = 0;
    uint32_t chunkSize = 0;
    bool found = false;
    FindChunk(stream, kNested, offset, chunkSize, found);
    if (found && (offset < 0 || offset + chunkSize > static_cast<int64_t>(size))) __builtin_trap();
  } catch (const EInOutError&) {
  } catch (const EReadError&) {
  }
  return 0;
}

#include "sound/WavFile.h"

#include "platform/core/ByteOrder.h"
#include "platform/core/SysUtils.h"

namespace {

constexpr TFourCC kRiff = MakeFourCC("RIFF");
constexpr TFourCC kList = MakeFourCC("LIST");
constexpr TFourCC kWave = MakeFourCC("WAVE");
constexpr TFourCC kFmt = MakeFourCC("fmt ");
constexpr TFourCC kData = MakeFourCC("data");
constexpr std::array<TFourCC, 2> kFmtPath{kWave, kFmt};
constexpr std::array<TFourCC, 2> kDataPath{kWave, kData};

struct TChunkHead {
  TFourCC Id;
  uint32_t Size;
};

TChunkHead ReadChunkHead(TStream& stream, int64_t pos) {
  TChunkHead head;
  stream.SetPosition(pos);
  stream.ReadBuffer(head.Id.data(), 4);
  unsigned char size[4];
  stream.ReadBuffer(size, 4);
  head.Size = LoadLE32(size);
  return head;
}

TFourCC ReadFourCC(TStream& stream) {
  TFourCC id;
  stream.ReadBuffer(id.data(), 4);
  return id;
}

// The recursive part of FindChunk. Sizes are checked against the stream's end before
// anything they point at is read, so a lying size gives the format error, never a read
// past the end; every step moves at least 8 bytes forward, so the walk always ends.
class TChunkWalk {
public:
  TChunkWalk(TStream& stream, std::span<const TFourCC> path, int64_t& offset, uint32_t& size)
      : FStream(stream), FPath(path), FOffset(offset), FSize(size), FStreamSize(stream.Size()) {}

  bool SearchChunk(int64_t pos, size_t level) {
    const TChunkHead parent = ReadChunkHead(FStream, pos);
    const int64_t end = CheckedEnd(pos, parent.Size);
    const size_t last = FPath.size() - 1;
    int64_t p = pos + 12;
    bool found = false;
    while (!found && p < end) {
      if (p + 8 > end) RaiseFormatError();  // a chunk head that does not fit its parent
      const TChunkHead chunk = ReadChunkHead(FStream, p);
      const int64_t next = static_cast<int64_t>(WordAlign(CheckedEnd(p, chunk.Size)));
      if (chunk.Id == kList && level < last) {
        if (chunk.Size < 4) RaiseFormatError();  // no room for the list type
        if (ReadFourCC(FStream) == FPath[level]) found = SearchChunk(p, level + 1);
      } else if (chunk.Id == FPath[level] && level == last) {
        FOffset = p + 8;
        FSize = chunk.Size;
        found = true;
      }
      p = next;
    }
    return found;
  }

private:
  // The end of the chunk whose head lies at pos; past the stream's end is a format error.
  int64_t CheckedEnd(int64_t pos, uint32_t size) const {
    const int64_t end = pos + 8 + static_cast<int64_t>(size);
    if (end > FStreamSize) RaiseFormatError();
    return end;
  }

  TStream& FStream;
  std::span<const TFourCC> FPath;
  int64_t& FOffset;
  uint32_t& FSize;
  int64_t FStreamSize;
};

// Finds the top-level "fmt " chunk and reads its first 16 bytes.
void ReadFormatChunk(TStream& stream, PCMWAVEFORMAT& format) {
  int64_t offset = 0;
  uint32_t size = 0;
  bool found = false;
  FindChunk(stream, kFmtPath, offset, size, found);
  if (!found || size < sizeof(PCMWAVEFORMAT)) RaiseFormatError();
  stream.SetPosition(offset);
  stream.ReadBuffer(&format, sizeof(PCMWAVEFORMAT));
}

}  // namespace

void RaiseFormatError() {
  // Not an operating-system failure: no error code.
  throw EInOutError(0, "File format invalid or not supported.");
}

void FindChunk(TStream& Stream, std::span<const TFourCC> Path, int64_t& Offset, uint32_t& Size,
               bool& Found) {
  const TChunkHead riff = ReadChunkHead(Stream, 0);
  if (riff.Id != kRiff) RaiseFormatError();
  if (ReadFourCC(Stream) != Path[0]) RaiseFormatError();
  Found = TChunkWalk(Stream, Path, Offset, Size).SearchChunk(0, 1);
  if (Found) Stream.SetPosition(Offset);
}

void ReadWaveFormat(TStream& Stream, PCMWAVEFORMAT& Format) {
  ReadFormatChunk(Stream, Format);
}

int64_t GetWaveSampleCount(TStream& Stream) {
  PCMWAVEFORMAT format;
  ReadFormatChunk(Stream, format);
  if (format.wFormatTag != WAVE_FORMAT_PCM || format.nBlockAlign == 0) RaiseFormatError();
  int64_t offset = 0;
  uint32_t size = 0;
  bool found = false;
  FindChunk(Stream, kDataPath, offset, size, found);
  if (!found) RaiseFormatError();
  return size / format.nBlockAlign;
}

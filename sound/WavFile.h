#pragma once
// WAV images: a whole PCM WAV file held in a stream, the 44-byte WaveHeader followed by
// the samples, and the readers that walk the chunks of a RIFF stream.
//
// All numbers are little-endian. The readers move the stream's position; where they leave
// it is said on each routine. A stream that is not a RIFF image of the asked form, a
// missing chunk or a chunk that does not fit the stream raises EInOutError with
// "File format invalid or not supported."; a read past the end of the stream raises the
// stream's own read error.

#include <array>
#include <bit>
#include <cstdint>
#include <span>

#include "platform/core/Classes.h"

static_assert(std::endian::native == std::endian::little, "the records below are little-endian");

#pragma pack(push, 1)

// The PCM format record: the first 16 bytes of the Windows WAVEFORMATEX record.
struct PCMWAVEFORMAT {
  uint16_t wFormatTag;       // 1 = PCM
  uint16_t nChannels;
  uint32_t nSamplesPerSec;
  uint32_t nAvgBytesPerSec;  // nSamplesPerSec * nBlockAlign
  uint16_t nBlockAlign;      // bytes of one frame
  uint16_t wBitsPerSample;
};
static_assert(sizeof(PCMWAVEFORMAT) == 16);

inline constexpr uint16_t WAVE_FORMAT_PCM = 1;

// The 44-byte header of an image; the samples follow at offset 44.
struct WaveHeader {
  char RiffId[4];          // "RIFF"
  uint32_t RiffSize;       // size of the whole stream - 8
  char WaveId[4];          // "WAVE"
  char FmtId[4];           // "fmt "
  uint32_t FmtSize;        // 16
  PCMWAVEFORMAT Format;
  char DataId[4];          // "data"
  uint32_t DataSize;       // size of the whole stream - 44
};
static_assert(sizeof(WaveHeader) == 44);

#pragma pack(pop)

// A four-character code: a chunk id, a RIFF form type or a LIST type, compared byte for byte.
using TFourCC = std::array<char, 4>;

constexpr TFourCC MakeFourCC(const char (&text)[5]) {
  return {text[0], text[1], text[2], text[3]};
}

// Raises EInOutError with "File format invalid or not supported.".
[[noreturn]] void RaiseFormatError();

// The next even number (X itself when even): chunks of odd size are followed by a pad byte.
constexpr uint64_t WordAlign(uint64_t X) { return (X + 1) & ~uint64_t{1}; }

// Walks the chunks of a RIFF stream. Path[0] is the RIFF form type, the elements between
// the first and the last are the types of nested LIST chunks to descend into, the last is
// the id of the wanted chunk. The first match in stream order wins.
// On a hit: Found is true, Offset is the position of the chunk's data (after its id and
// size), Size its declared size, and the stream is left at Offset. Otherwise Found is
// false and the position is undefined.
// REQUIRES: Path holds at least two elements.
void FindChunk(TStream& Stream, std::span<const TFourCC> Path, int64_t& Offset, uint32_t& Size,
               bool& Found);

// Reads the PCM format record of an image ("fmt " at the top level, 16 bytes at least).
// Any format tag is accepted. The stream is left just after the 16 bytes read.
void ReadWaveFormat(TStream& Stream, PCMWAVEFORMAT& Format);

// The number of whole frames in the image's "data" chunk. The format tag must be 1 (PCM)
// and the block align not 0. The stream is left at the start of the samples.
int64_t GetWaveSampleCount(TStream& Stream);

#pragma once
// Helpers of the sound tests: fixtures, WAV images built in memory, a reader of MP3 frame
// headers and a decoder that runs the ffmpeg command-line tool.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Classes.h"

using TBytes = std::vector<uint8_t>;

// The bytes of tests/data/sound/<name>.
TBytes ReadFixture(const std::string& name);
TBytes StreamBytes(TCustomMemoryStream& stream);
void LoadBytes(TMemoryStream& stream, const TBytes& bytes);

// A 16-bit PCM image: the 44-byte header and the samples, left at position 0.
// Every channel holds a sine of its own (440 Hz, 660 Hz, ...).
void MakeSineImage(TMemoryStream& image, int channels, uint32_t rate, int frames);

// One MP3 frame header, decoded.
struct TMp3Frame {
  int64_t Offset = 0;
  int Length = 0;        // bytes, header included
  int MpegVersion = 0;   // 10 (1), 20 (2), 25 (2.5)
  int Layer = 0;
  bool Protected = false;  // a CRC follows the header
  int Bitrate = 0;       // kbit/s
  int SampleRate = 0;
  bool PrivateBit = false;
  int ChannelMode = 0;   // 0 stereo, 1 joint stereo, 2 dual channel, 3 mono
  bool CopyrightBit = false;
  bool OriginalBit = false;
  bool CrcMatches = false;  // the stored CRC equals the one computed over header and side info
};

// Walks the frames from the first byte to the last; fails the current test (and returns
// what it has) at a byte that is not a frame header or a frame that runs past the end.
std::vector<TMp3Frame> ParseMp3Frames(const TBytes& mp3);

// The samples per frame of a Layer III frame of that MPEG version.
int SamplesPerFrame(int mpegVersion);

// Decodes with the ffmpeg command-line tool: interleaved 16-bit samples, rate and channels.
struct TDecoded {
  int SampleRate = 0;
  int Channels = 0;
  std::vector<int16_t> Samples;
  int64_t Frames() const { return Channels == 0 ? 0 : static_cast<int64_t>(Samples.size()) / Channels; }
};
TDecoded DecodeWithFfmpeg(const TBytes& mp3);

/*
 * Supports the sound tests: it loads fixtures from the test-data folder, copies bytes into and out
 * of memory streams, builds 16-bit PCM WAV images of sines, walks MPEG Layer III frame headers and
 * checks their CRCs, and decodes MP3 bytes by writing them to a temporary file and running ffprobe
 * and ffmpeg on it. Problems are reported through gtest's non-fatal checks, so each helper returns
 * what it has and the calling test goes on.
 */
#include "tests/sound/SoundTestUtil.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <numbers>

#include "sound/WavFile.h"

// A missing fixture marks the test failed and yields an empty vector, because the iterator of a
// failed stream reads nothing.
TBytes ReadFixture(const std::string& name) {
  std::ifstream in(std::string(ORVANA_TEST_DATA) + "/sound/" + name, std::ios::binary);
  EXPECT_TRUE(in.good()) << name;
  return TBytes(std::istreambuf_iterator<char>(in), {});
}

// Copies the whole buffer, whatever the stream's position.
TBytes StreamBytes(TCustomMemoryStream& stream) {
  const auto* p = static_cast<const uint8_t*>(stream.Memory());
  return TBytes(p, p + stream.Size());
}

// Replaces the content and rewinds, so a reader starts at the first byte.
void LoadBytes(TMemoryStream& stream, const TBytes& bytes) {
  stream.Clear();
  stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  stream.SetPosition(0);
}

// For mono at 8000 Hz with 8000 frames: align 2, dataSize 16000, RIFF size 16036 (data plus the 36
// header bytes after the size field), byte rate 16000.
void MakeSineImage(TMemoryStream& image, int channels, uint32_t rate, int frames) {
  const auto align = static_cast<uint16_t>(channels * 2);
  const uint32_t dataSize = static_cast<uint32_t>(frames) * align;
  WaveHeader h{{'R', 'I', 'F', 'F'}, dataSize + 36, {'W', 'A', 'V', 'E'}, {'f', 'm', 't', ' '}, 16,
               {WAVE_FORMAT_PCM, static_cast<uint16_t>(channels), rate, rate * align, align, 16},
               {'d', 'a', 't', 'a'}, dataSize};
  image.Clear();
  image.WriteBuffer(&h, sizeof(h));
  std::vector<int16_t> samples;
  // Samples are interleaved frame by frame; channel c gets 440 + 220·c Hz at amplitude 12000.
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      samples.push_back(static_cast<int16_t>(
          12000 * std::sin(2 * std::numbers::pi * (440.0 + 220.0 * c) * i / rate)));
  image.WriteBuffer(samples.data(), static_cast<int64_t>(samples.size() * 2));
  image.SetPosition(0);
}

namespace {

// The CRC-16 of MPEG audio: polynomial 0x8005, starting at 0xFFFF, most significant bit first.
uint16_t Crc16(uint16_t crc, const uint8_t* data, size_t size) {
  // Each byte is XORed into the high byte, then shifted out most significant bit first.
  for (size_t i = 0; i < size; ++i) {
    crc ^= static_cast<uint16_t>(data[i] << 8);
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x8000) ? static_cast<uint16_t>((crc << 1) ^ 0x8005) : static_cast<uint16_t>(crc << 1);
  }
  return crc;
}

// Rejects a missing 11-bit sync, the reserved version, bitrate index 0 (free format) or 15, the
// reserved sample rate, and any layer but III.
bool ParseHeader(const uint8_t* b, TMp3Frame& f) {
  static constexpr int kRatesV1[15] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
  static constexpr int kRatesV2[15] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
  static constexpr int kSampleRates[3] = {44100, 48000, 32000};
  if (b[0] != 0xFF || (b[1] & 0xE0) != 0xE0) return false;
  const int version = (b[1] >> 3) & 3;
  if (version == 1) return false;
  // Version field values 3, 2 and 0 map to 10, 20 and 25.
  f.MpegVersion = version == 3 ? 10 : version == 2 ? 20 : 25;
  f.Layer = 4 - ((b[1] >> 1) & 3);
  f.Protected = (b[1] & 1) == 0;
  const int rateIndex = b[2] >> 4;
  const int srIndex = (b[2] >> 2) & 3;
  if (rateIndex == 0 || rateIndex == 15 || srIndex == 3 || f.Layer != 3) return false;
  f.Bitrate = f.MpegVersion == 10 ? kRatesV1[rateIndex] : kRatesV2[rateIndex];
  f.SampleRate = kSampleRates[srIndex] / (f.MpegVersion == 10 ? 1 : f.MpegVersion == 20 ? 2 : 4);
  const int padding = (b[2] >> 1) & 1;
  f.PrivateBit = b[2] & 1;
  f.ChannelMode = b[3] >> 6;
  f.CopyrightBit = (b[3] >> 3) & 1;
  f.OriginalBit = (b[3] >> 2) & 1;
  // For MPEG 1 at 128 kbit/s and 44100 Hz: 144000·128/44100 gives 417 bytes after integer
  // division, plus the padding byte. MPEG 2 and 2.5 use 72000.
  f.Length = (f.MpegVersion == 10 ? 144000 : 72000) * f.Bitrate / f.SampleRate + padding;
  return true;
}

}  // namespace

int SamplesPerFrame(int mpegVersion) { return mpegVersion == 10 ? 1152 : 576; }

// Frames must lie back to back from byte 0; the first byte that does not start a frame ends the
// walk with a failure.
std::vector<TMp3Frame> ParseMp3Frames(const TBytes& mp3) {
  std::vector<TMp3Frame> frames;
  size_t pos = 0;
  while (pos < mp3.size()) {
    TMp3Frame f;
    f.Offset = static_cast<int64_t>(pos);
    // Fewer than four bytes left counts as no header.
    if (mp3.size() - pos < 4 || !ParseHeader(&mp3[pos], f)) {
      ADD_FAILURE() << "no frame header at byte " << pos;
      break;
    }
    if (pos + static_cast<size_t>(f.Length) > mp3.size()) {
      ADD_FAILURE() << "frame at byte " << pos << " runs past the end";
      break;
    }
    // The CRC covers header bytes 2–3 and the side info after the stored CRC at bytes 4–5; side
    // info is 17 or 32 bytes for MPEG 1 and 9 or 17 for the others, the smaller size being for
    // mono.
    if (f.Protected) {
      const size_t sideInfo = f.MpegVersion == 10 ? (f.ChannelMode == 3 ? 17 : 32) : (f.ChannelMode == 3 ? 9 : 17);
      uint16_t crc = Crc16(0xFFFF, &mp3[pos + 2], 2);
      crc = Crc16(crc, &mp3[pos + 6], sideInfo);
      f.CrcMatches = crc == ((mp3[pos + 4] << 8) | mp3[pos + 5]);
    }
    frames.push_back(f);
    pos += static_cast<size_t>(f.Length);
  }
  return frames;
}

namespace {

struct TPipeCloser {
  void operator()(FILE* f) const { pclose(f); }
};

// Collects the command's whole standard output; a failed popen gives an empty string, and the exit
// status is not looked at.
std::string RunCommand(const std::string& command) {
  std::unique_ptr<FILE, TPipeCloser> pipe(popen(command.c_str(), "r"));
  if (!pipe) return {};
  std::string out;
  char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof(buf), pipe.get())) > 0) out.append(buf, n);
  return out;
}

// A temporary file that is removed with the object.
class TTempFile {
public:
  // mkstemp fills in the X's with a unique name and creates the file; the write check fails the
  // test unless every byte was written.
  explicit TTempFile(const TBytes& bytes) {
    char name[] = "/tmp/orvana_sound_XXXXXX";
    const int fd = mkstemp(name);
    FName = name;
    if (fd >= 0) {
      EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
      close(fd);
    }
  }
  // Copying is deleted so that only one object ever unlinks the file.
  ~TTempFile() { unlink(FName.c_str()); }
  TTempFile(const TTempFile&) = delete;
  TTempFile& operator=(const TTempFile&) = delete;
  const std::string& Name() const { return FName; }

private:
  std::string FName;
};

}  // namespace

// ffprobe must print "rate,channels" with both fields read. ffmpeg writes raw 16-bit PCM to
// standard output, and an odd trailing byte is dropped by the division.
TDecoded DecodeWithFfmpeg(const TBytes& mp3) {
  TTempFile file(mp3);
  TDecoded result;
  const std::string probe = RunCommand("ffprobe -v error -show_entries stream=sample_rate,channels -of csv=p=0 " +
                                       file.Name());
  EXPECT_EQ(std::sscanf(probe.c_str(), "%d,%d", &result.SampleRate, &result.Channels), 2) << probe;
  const std::string pcm = RunCommand("ffmpeg -v error -i " + file.Name() + " -f s16le -c:a pcm_s16le -");
  result.Samples.resize(pcm.size() / 2);
  std::memcpy(result.Samples.data(), pcm.data(), result.Samples.size() * 2);
  return result;
}

// The audio library layer: decoding channels on real fixtures (format, PCM, exact length),
// playing channels on the dummy device, the mixer, and what bad input and bad calls give.

#include <gtest/gtest.h>

#include <chrono>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include <unistd.h>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/Bass.h"
#include "tests/sound/DecodeTestUtil.h"

namespace {

using namespace std::chrono_literals;
using TClock = std::chrono::steady_clock;

// All bits set: the value the library's DWORD-returning calls (BASS_ChannelGetData,
// BASS_ChannelGetLevel) give on failure, which the tests compare against directly.
constexpr DWORD kFailed = ~DWORD{0};
// The QWORD counterpart, returned on failure by BASS_ChannelGetLength and
// BASS_StreamGetFilePosition.
constexpr QWORD kFailed64 = ~QWORD{0};

// Reads a decoding channel to its end in chunks of chunkBytes.
TBytes ReadAll(DWORD channel, DWORD chunkBytes = 16384) {
  TBytes pcm;
  TBytes chunk(chunkBytes);
  // The channel stops being active once its last byte has been delivered, so this loop ends at the
  // sound's end. On a read failure the test is marked failed and the bytes read so far are
  // returned.
  while (BASS_ChannelIsActive(channel) == BASS_ACTIVE_PLAYING) {
    const DWORD n = BASS_ChannelGetData(channel, chunk.data(), chunkBytes);
    if (n == kFailed) {
      ADD_FAILURE() << "read failed with error " << BASS_ErrorGetCode();
      break;
    }
    // Only the first n bytes of the chunk are valid; the last read before the end is usually
    // shorter than chunkBytes.
    pcm.insert(pcm.end(), chunk.begin(), chunk.begin() + n);
  }
  return pcm;
}

// One fixture file and what decoding it must give: format, sample type, container type and length.
struct TSourceCase {
  const char* Name;
  DWORD Rate;
  DWORD Channels;
  // Expected state of the BASS_SAMPLE_8BITS flag; also chooses 1 byte per sample instead of 2 when
  // frame sizes are computed.
  bool EightBit;
  int64_t Frames;  // exact count of the sound; -1: the WAV's own data chunk
  DWORD CType;
  // WMA files are opened only through BASS_WMA_StreamCreateFile; the general entry refuses them
  // (see RefusesSourcesThatDoNotDecode).
  bool Wma;
};

// The MP3 and the Ogg file say how many samples their encoder added; the decoder drops them.
// The WMA encoder leaves the last partial block of 1024 samples out.
const TSourceCase kSources[] = {
    {"wav_mono8_11k.wav", 11025, 1, true, -1, BASS_CTYPE_STREAM_WAV, false},
    {"wav_stereo8_8k.wav", 8000, 2, true, -1, BASS_CTYPE_STREAM_WAV, false},
    {"wav_stereo16_16k.wav", 16000, 2, false, -1, BASS_CTYPE_STREAM_WAV, false},
    {"wav_mono16_96k.wav", 96000, 1, false, -1, BASS_CTYPE_STREAM_WAV, false},
    {"wav_mono16_44k_info.wav", 44100, 1, false, -1, BASS_CTYPE_STREAM_WAV, false},
    {"tone_22k.mp3", 22050, 1, false, 22050, BASS_CTYPE_STREAM_MP3, false},
    {"tone_22k.ogg", 22050, 1, false, 22050, BASS_CTYPE_STREAM_OGG, false},
    {"tone_22k.wma", 22050, 1, false, 21 * 1024, BASS_CTYPE_STREAM_WMA, true},
};

// Offset 0 and length 0 ask for the whole file. The entry point depends on Wma.
HSTREAM OpenFile(const TSourceCase& c, DWORD flags) {
  const std::string path = FixturePath(c.Name);
  return c.Wma ? BASS_WMA_StreamCreateFile(BASS_FALSE, path.c_str(), 0, 0, flags)
               : BASS_StreamCreateFile(BASS_FALSE, path.c_str(), 0, 0, flags);
}

// The channel reads the caller's bytes; in each test the vector outlives the stream that uses it.
HSTREAM OpenMemory(const TSourceCase& c, const TBytes& bytes, DWORD flags) {
  return c.Wma ? BASS_WMA_StreamCreateFile(BASS_TRUE, bytes.data(), 0, bytes.size(), flags)
               : BASS_StreamCreateFile(BASS_TRUE, bytes.data(), 0, bytes.size(), flags);
}

// Runs every TEST_P below once per entry of kSources.
class DecodingChannel : public ::testing::TestWithParam<TSourceCase> {};

TEST_P(DecodingChannel, DeliversTheWholeSoundInItsFormat) {
  const TSourceCase& c = GetParam();
  const TBytes file = ReadFixture(c.Name);
  const HSTREAM channel = OpenFile(c, BASS_STREAM_DECODE);
  ASSERT_NE(channel, 0u) << "error " << BASS_ErrorGetCode();

  BASS_CHANNELINFO info{};
  ASSERT_TRUE(BASS_ChannelGetInfo(channel, &info));
  EXPECT_EQ(info.freq, c.Rate);
  EXPECT_EQ(info.chans, c.Channels);
  EXPECT_EQ((info.flags & BASS_SAMPLE_8BITS) != 0, c.EightBit);
  EXPECT_EQ(info.flags & BASS_STREAM_DECODE, BASS_STREAM_DECODE);
  EXPECT_EQ(info.ctype, c.CType);
  DWORD rate = 0;
  // Only the rate is requested; the two null pointers skip the other attributes.
  ASSERT_TRUE(BASS_ChannelGetAttributes(channel, &rate, nullptr, nullptr));
  EXPECT_EQ(rate, c.Rate);
  // The file position at the end equals the size of the file opened.
  EXPECT_EQ(BASS_StreamGetFilePosition(channel, BASS_FILEPOS_END), file.size());

  const QWORD length = BASS_ChannelGetLength(channel);  // counted before the reading: no effect on it
  const TBytes pcm = ReadAll(channel);
  // Bytes per frame, e.g. stereo 8-bit gives 2, mono 16-bit gives 2 and stereo 16-bit gives 4.
  const DWORD frameBytes = c.Channels * (c.EightBit ? 1 : 2);
  // WAV cases compare against the raw data chunk. Compressed cases compare the byte count, e.g.
  // tone_22k.mp3 gives 22050 frames × 2 = 44100 bytes.
  if (c.Frames < 0)
    EXPECT_EQ(pcm, WavData(file)) << "a PCM WAV passes unchanged";
  else
    EXPECT_EQ(static_cast<int64_t>(pcm.size()), c.Frames * frameBytes);
  EXPECT_EQ(length, pcm.size());
  // Seconds are frames over rate: 44100 bytes / 2 = 22050 frames, / 22050 Hz = 1.0 s.
  EXPECT_DOUBLE_EQ(BASS_ChannelBytes2Seconds(channel, length),
                   static_cast<double>(pcm.size() / frameBytes) / c.Rate);
  // Reading to the end has consumed the whole source file.
  EXPECT_EQ(BASS_StreamGetFilePosition(channel, BASS_FILEPOS_CURRENT), file.size());

  // After the end the channel reports stopped, and a further read fails with BASS_ERROR_ENDED
  // instead of returning 0.
  EXPECT_EQ(BASS_ChannelIsActive(channel), BASS_ACTIVE_STOPPED);
  uint8_t byte[4];
  EXPECT_EQ(BASS_ChannelGetData(channel, byte, 4), kFailed);
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ENDED);
  EXPECT_TRUE(BASS_StreamFree(channel));
}

TEST_P(DecodingChannel, FromMemoryEqualsFromFile) {
  const TSourceCase& c = GetParam();
  const TBytes file = ReadFixture(c.Name);
  const HSTREAM fromFile = OpenFile(c, BASS_STREAM_DECODE);
  const HSTREAM fromMemory = OpenMemory(c, file, BASS_STREAM_DECODE);
  ASSERT_NE(fromFile, 0u);
  ASSERT_NE(fromMemory, 0u);
  EXPECT_EQ(BASS_StreamGetFilePosition(fromMemory, BASS_FILEPOS_END), file.size());
  const TBytes a = ReadAll(fromFile, 4096);
  const TBytes b = ReadAll(fromMemory, 10000);  // other chunk sizes, same bytes
  // Guards against two empty reads comparing equal.
  EXPECT_FALSE(a.empty());
  EXPECT_EQ(a, b);
  BASS_StreamFree(fromFile);
  BASS_StreamFree(fromMemory);
}

// Test names may hold only letters, digits and underscores, so "wav_mono8_11k.wav" becomes
// "wav_mono8_11k_wav".
INSTANTIATE_TEST_SUITE_P(Fixtures, DecodingChannel, ::testing::ValuesIn(kSources),
                         [](const auto& param) {
                           std::string name = param.param.Name;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

TEST(DecodingChannel, MP3WithoutTagFrameKeepsTheEncoderDelayInWholeFrames) {
  // lame -t writes no tag frame, so nothing says how many samples the encoder added: the
  // sound comes out in whole frames of 576 samples (MPEG-2), longer than the 2000 put in.
  const std::string path = FixturePath("ref_mono16_8k.mp3");
  const HSTREAM channel = BASS_StreamCreateFile(BASS_FALSE, path.c_str(), 0, 0, BASS_STREAM_DECODE);
  ASSERT_NE(channel, 0u);
  // The fixture is mono 16-bit, so 2 bytes per frame.
  const auto frames = static_cast<int64_t>(ReadAll(channel).size() / 2);
  // Whole frames only. Lengths between 2000 + 576 = 2576 and 2000 + 1728 = 3728 pass, which are
  // the multiples 2880 and 3456.
  EXPECT_EQ(frames % 576, 0);
  EXPECT_GE(frames, 2000 + 576);
  EXPECT_LE(frames, 2000 + 3 * 576);
  BASS_StreamFree(channel);
}

TEST(DecodingChannel, MixesMoreThanTwoChannelsDownToStereo) {
  TMemoryStream image;
  // The expected 800 × 4 bytes below are 800 stereo 16-bit frames, so the frame count is kept
  // while the channels are reduced to two.
  MakeSineImage(image, 6, 8000, 800);
  const HSTREAM h =
      BASS_StreamCreateFile(BASS_TRUE, image.Memory(), 0, static_cast<QWORD>(image.Size()), BASS_STREAM_DECODE);
  ASSERT_NE(h, 0u) << BASS_ErrorGetCode();
  BASS_CHANNELINFO info{};
  BASS_ChannelGetInfo(h, &info);
  EXPECT_EQ(info.chans, 2u);
  const TBytes pcm = ReadAll(h);
  EXPECT_EQ(pcm.size(), 800u * 4);
  // Fails only when every byte is zero.
  EXPECT_NE(std::count(pcm.begin(), pcm.end(), 0), static_cast<long>(pcm.size())) << "not silence";
  BASS_StreamFree(h);
}

// A stereo 16-bit frame is 4 bytes. A request for 3 bytes gives 0, and a request for 10 gives 8,
// two frames, with the odd 2 bytes left unread.
TEST(DecodingChannel, ReadsWholeFramesOnly) {
  const std::string path = FixturePath("wav_stereo16_16k.wav");
  const HSTREAM channel = BASS_StreamCreateFile(BASS_FALSE, path.c_str(), 0, 0, BASS_STREAM_DECODE);
  ASSERT_NE(channel, 0u);
  uint8_t buffer[16];
  EXPECT_EQ(BASS_ChannelGetData(channel, buffer, 3), 0u);
  EXPECT_EQ(BASS_ChannelGetData(channel, buffer, 10), 8u);
  BASS_StreamFree(channel);
}

// Bad input: the channel is refused with a reason, or decodes what is there; never a crash.
TEST(DecodingChannel, RefusesSourcesThatDoNotDecode) {
  const TBytes mp3 = ReadFixture("tone_22k.mp3");
  const TBytes wma = ReadFixture("tone_22k.wma");
  TBytes garbage(4000);
  // Fixed, repeatable filler bytes, so that every run tests the same input.
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<uint8_t>((i * 7919 + i / 13) & 0xFF);
  const TBytes text(2000, 'a');
  const TBytes empty;
  // A single byte, handed over with length 0 below.
  const uint8_t one = 0;

  struct TCase {
    const char* What;
    const TBytes* Bytes;
    bool Wma;
    int Error;
  };
  const TCase cases[] = {
      {"garbage", &garbage, false, BASS_ERROR_FILEFORM},
      {"text", &text, false, BASS_ERROR_FILEFORM},
      {"a WMA through the general entry", &wma, false, BASS_ERROR_FILEFORM},
      {"an MP3 through the WMA entry", &mp3, true, BASS_ERROR_FILEFORM},
      {"garbage through the WMA entry", &garbage, true, BASS_ERROR_FILEFORM},
  };
  // Each case must give a zero handle and set its expected error code.
  for (const TCase& c : cases) {
    const HSTREAM h = c.Wma ? BASS_WMA_StreamCreateFile(BASS_TRUE, c.Bytes->data(), 0, c.Bytes->size(), BASS_STREAM_DECODE)
                            : BASS_StreamCreateFile(BASS_TRUE, c.Bytes->data(), 0, c.Bytes->size(), BASS_STREAM_DECODE);
    EXPECT_EQ(h, 0u) << c.What;
    EXPECT_EQ(BASS_ErrorGetCode(), c.Error) << c.What;
  }
  // From memory, a length of 0 is refused as an unknown format and does not mean the whole source,
  // as it does for files.
  EXPECT_EQ(BASS_StreamCreateFile(BASS_TRUE, &one, 0, 0, BASS_STREAM_DECODE), 0u);
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEFORM);
  // A null memory pointer with a nonzero length is a parameter error, not a format error.
  EXPECT_EQ(BASS_StreamCreateFile(BASS_TRUE, nullptr, 0, 100, BASS_STREAM_DECODE), 0u);
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ILLPARAM);

  const std::string missing = FixturePath("no such file.wav");
  EXPECT_EQ(BASS_StreamCreateFile(BASS_FALSE, missing.c_str(), 0, 0, BASS_STREAM_DECODE), 0u);
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEOPEN);
  // The fixture folder itself: a folder is refused like a missing file.
  const std::string folder = FixturePath("");
  EXPECT_EQ(BASS_StreamCreateFile(BASS_FALSE, folder.c_str(), 0, 0, BASS_STREAM_DECODE), 0u);
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEOPEN);
}

TEST(DecodingChannel, DecodesWhatACutOrLyingSourceHolds) {
  const TBytes wav = ReadFixture("wav_stereo16_16k.wav");
  const TBytes data = WavData(wav);
  // Offset of the first sample byte, valid because WavData returns the bytes at the file's end.
  const size_t dataOffset = wav.size() - data.size();

  // A data chunk that claims far more than the file holds: the samples that are there.
  TBytes lying = wav;
  const uint32_t huge = 0x7FFFFFF0;
  // Overwrites the data chunk's 4-byte size field, which sits just before the samples.
  std::memcpy(lying.data() + dataOffset - 4, &huge, 4);
  // A file cut in the middle of its samples, at an odd byte.
  const TBytes cut(wav.begin(), wav.begin() + static_cast<long>(dataOffset + 1001));

  struct TCase {
    const char* What;
    const TBytes* Bytes;
    size_t Pcm;
  };
  // The cut file holds 1001 sample bytes, but only whole 4-byte frames count: 250 frames = 1000
  // bytes. The lying file gives exactly the samples that are present.
  const TCase cases[] = {{"lying data size", &lying, data.size()}, {"cut", &cut, 1000}};
  for (const TCase& c : cases) {
    const HSTREAM h = BASS_StreamCreateFile(BASS_TRUE, c.Bytes->data(), 0, c.Bytes->size(), BASS_STREAM_DECODE);
    ASSERT_NE(h, 0u) << c.What;
    // The reported length and the bytes actually read must agree with each other and with the
    // expected count.
    EXPECT_EQ(BASS_ChannelGetLength(h), c.Pcm) << c.What;
    EXPECT_EQ(ReadAll(h).size(), c.Pcm) << c.What;
    BASS_StreamFree(h);
  }

  // Compressed sources cut in half: a shorter sound or a refusal, never more.
  for (const char* name : {"tone_22k.mp3", "tone_22k.ogg", "tone_22k.wma"}) {
    const TBytes whole = ReadFixture(name);
    // Half of the compressed bytes, cut in the middle of the stream.
    const TBytes half(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2));
    const bool wma = std::string(name).ends_with(".wma");
    const HSTREAM h = wma ? BASS_WMA_StreamCreateFile(BASS_TRUE, half.data(), 0, half.size(), BASS_STREAM_DECODE)
                          : BASS_StreamCreateFile(BASS_TRUE, half.data(), 0, half.size(), BASS_STREAM_DECODE);
    // A refusal is allowed only with BASS_ERROR_FILEFORM.
    if (h == 0) {
      EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEFORM) << name;
      continue;
    }
    // Less than the full sound of 22050 mono 16-bit frames.
    EXPECT_LT(ReadAll(h).size(), 22050u * 2) << name;
    BASS_StreamFree(h);
  }
}

// An 8-bit mono image at 1000 Hz of the given number of frames.
TBytes SilentImage(uint32_t frames) {
  // A 44-byte PCM header: RIFF size 36 + data size; one channel at 1000 Hz, 1000 bytes/s, block 1,
  // 8 bits. The data size equals the frame count because each frame is 1 byte.
  const WaveHeader header{{'R', 'I', 'F', 'F'}, 36 + frames, {'W', 'A', 'V', 'E'}, {'f', 'm', 't', ' '}, 16,
                          {WAVE_FORMAT_PCM, 1, 1000, 1000, 1, 8}, {'d', 'a', 't', 'a'}, frames};
  // 128 is the midpoint of unsigned 8-bit samples, that is, silence; the header then overwrites
  // the first 44 bytes.
  TBytes image(44 + frames, 128);
  std::memcpy(image.data(), &header, 44);
  return image;
}

TEST(DecodingChannel, RefusesToDecodeBeyondThirtyMinutes) {
  // At 1000 Hz, kBassMaxSourceSeconds × 1000 frames last exactly the limit in seconds; one more
  // frame goes over it.
  const TBytes atLimit = SilentImage(kBassMaxSourceSeconds * 1000);
  HSTREAM h = BASS_StreamCreateFile(BASS_TRUE, atLimit.data(), 0, atLimit.size(), BASS_STREAM_DECODE);
  ASSERT_NE(h, 0u);
  // The length is the data bytes only, one per frame.
  EXPECT_EQ(BASS_ChannelGetLength(h), atLimit.size() - 44);
  BASS_StreamFree(h);

  const TBytes over = SilentImage(kBassMaxSourceSeconds * 1000 + 1);
  h = BASS_StreamCreateFile(BASS_TRUE, over.data(), 0, over.size(), BASS_STREAM_DECODE);
  ASSERT_NE(h, 0u) << "the decoding finds it out";
  // The length of the over-long source is not reported at all; it fails with BASS_ERROR_TOOLONG.
  EXPECT_EQ(BASS_ChannelGetLength(h), kFailed64);
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_TOOLONG);
  TBytes chunk(1 << 20);
  DWORD n = 0;
  uint64_t total = 0;
  // Reads in 1 MiB chunks until a read fails or the channel stops.
  while (BASS_ChannelIsActive(h) == BASS_ACTIVE_PLAYING && (n = BASS_ChannelGetData(h, chunk.data(), 1 << 20)) != kFailed)
    total += n;
  // The loop must have ended on a failed read, not on a normal end.
  EXPECT_EQ(n, kFailed) << "refused, not cut";
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_TOOLONG);
  // No more bytes are delivered than the longest accepted sound holds.
  EXPECT_LE(total, atLimit.size() - 44);
  BASS_StreamFree(h);
}

// A WAV file of the given number of frames, sparse: nothing but its header takes room on the
// disk, and its sound is zeros.
std::string SparseWav(const std::string& name, uint32_t rate, uint16_t channels, uint16_t bits, uint32_t frames) {
  // The file is created in the test framework's temporary folder.
  const std::string path = ::testing::TempDir() + "/" + name;
  // Bytes per frame, e.g. 2 channels × 16 / 8 = 4.
  const auto align = static_cast<uint16_t>(channels * bits / 8);
  const uint32_t bytes = frames * align;
  const WaveHeader header{{'R', 'I', 'F', 'F'}, 36 + bytes, {'W', 'A', 'V', 'E'}, {'f', 'm', 't', ' '}, 16,
                          {WAVE_FORMAT_PCM, channels, rate, rate * align, align, bits}, {'d', 'a', 't', 'a'}, bytes};
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(&header), 44);
  out.close();
  // Extends the file to the size the header declares; the added bytes read as zeros.
  std::filesystem::resize_file(path, 44 + uint64_t{bytes});
  return path;
}

TEST(DecodingChannel, RefusesToDecodeBeyondTheByteBoundWithinThirtyMinutes) {
  // Each frame counts 4 bytes, the most that any WAV image makes of it: about 4.4 minutes here.
  const auto limit = static_cast<uint32_t>(kBassMaxSourceBytes / 4);
  // At 384000 Hz those frames must last less than the time limit, so that only the byte bound can
  // cause the refusal.
  ASSERT_LT(limit / 384000, static_cast<uint32_t>(kBassMaxSourceSeconds));
  struct TCase {
    uint32_t Frames;
    bool Refused;
  } cases[] = {{limit, false}, {limit + 1, true}};
  for (const TCase& c : cases) {
    // Mono 8-bit at 384000 Hz stores one byte per frame, so the accepted length in bytes equals
    // the frame count.
    const std::string path = SparseWav("orvana_bound.wav", 384000, 1, 8, c.Frames);
    HSTREAM h = BASS_StreamCreateFile(BASS_FALSE, path.c_str(), 0, 0, BASS_STREAM_DECODE);
    ASSERT_NE(h, 0u);
    EXPECT_EQ(BASS_ChannelGetLength(h), c.Refused ? kFailed64 : QWORD{c.Frames}) << c.Frames;
    // A successful length query leaves the error code at BASS_OK.
    EXPECT_EQ(BASS_ErrorGetCode(), c.Refused ? BASS_ERROR_TOOLONG : BASS_OK);
    TBytes chunk(1 << 20);
    DWORD n = 0;
    uint64_t total = 0;
    while (BASS_ChannelIsActive(h) == BASS_ACTIVE_PLAYING && (n = BASS_ChannelGetData(h, chunk.data(), 1 << 20)) != kFailed)
      total += n;
    // Even the refused case delivers no more than limit bytes before failing.
    EXPECT_LE(total, limit);
    if (c.Refused) EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_TOOLONG);
    else EXPECT_EQ(total, c.Frames);
    BASS_StreamFree(h);
    std::filesystem::remove(path);
  }
}

// The Ogg file followed by a copy of itself as a second chained stream whose header says
// rate Hz; the copy's pages get serial 1 and new checksums.
TBytes ChainedOgg(const TBytes& ogg, uint32_t rate) {
  TBytes second = ogg;
  // Walks page by page, stopping when fewer bytes than a 27-byte page header remain.
  for (size_t page = 0; page + 27 <= second.size();) {
    // Byte 26 of an Ogg page header is the segment count; the segment table that follows gives the
    // body length as the sum of its entries.
    const size_t segments = second[page + 26];
    size_t body = 0;
    for (size_t i = 0; i < segments; ++i) body += second[page + 27 + i];
    const size_t size = 27 + segments + body;
    // Sets the lowest byte of the page's serial number field (bytes 14 to 17) to 1, for every page
    // of the copy.
    second[page + 14] = 1;
    // On the first page the Vorbis identification header starts the body. Its sample rate sits 12
    // bytes in, after the type byte, "vorbis" and the 4-byte version.
    if (page == 0) std::memcpy(second.data() + 27 + segments + 12, &rate, 4);  // in the id header
    // The checksum field (bytes 22 to 25) must be zero while the checksum is computed.
    std::memset(second.data() + page + 22, 0, 4);
    // Ogg's CRC-32: polynomial 0x04C11DB7, most significant bit first, starting from 0 with no
    // final inversion, taken over the whole page.
    uint32_t crc = 0;
    for (size_t i = 0; i < size; ++i) {
      crc ^= static_cast<uint32_t>(second[page + i]) << 24;
      for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    // Stored in the byte order of the host's uint32_t.
    std::memcpy(second.data() + page + 22, &crc, 4);
    page += size;
  }
  TBytes chained = ogg;
  chained.insert(chained.end(), second.begin(), second.end());
  return chained;
}

TEST(DecodingChannel, ChainedStreamAtARateOutOfRangeAddsNothing) {
  // Resampled from 1 Hz, every block of the second stream would become millions of frames.
  const TBytes ogg = ReadFixture("tone_22k.ogg");
  // The same rate gives a control chain whose second stream must decode.
  const TBytes sameRate = ChainedOgg(ogg, 22050);
  const TBytes oneHertz = ChainedOgg(ogg, 1);
  const HSTREAM check = BASS_StreamCreateFile(BASS_TRUE, sameRate.data(), 0, sameRate.size(), BASS_STREAM_DECODE);
  ASSERT_NE(check, 0u);
  // The second stream's start is not trimmed as exactly as the first's.
  EXPECT_GE(BASS_ChannelGetLength(check), 2u * 22050 * 2) << "the copy is a real second stream";
  EXPECT_LE(BASS_ChannelGetLength(check), 2u * 22050 * 2 + 4096);
  BASS_StreamFree(check);

  const HSTREAM h = BASS_StreamCreateFile(BASS_TRUE, oneHertz.data(), 0, oneHertz.size(), BASS_STREAM_DECODE);
  ASSERT_NE(h, 0u);
  // The 1 Hz stream contributes nothing: the length is the first stream's 22050 frames × 2 bytes.
  EXPECT_EQ(BASS_ChannelGetLength(h), 22050u * 2) << "error " << BASS_ErrorGetCode();
  EXPECT_EQ(ReadAll(h).size(), 22050u * 2);
  BASS_StreamFree(h);
}

TEST(DecodingChannel, FileWindowSelectsPartOfTheFile) {
  // The same WAV behind 100 bytes of something else.
  const TBytes wav = ReadFixture("wav_mono16_96k.wav");
  const std::string path = ::testing::TempDir() + "/orvana_window.bin";
  {
    std::ofstream out(path, std::ios::binary);
    const TBytes prefix(100, 0x55);
    out.write(reinterpret_cast<const char*>(prefix.data()), 100);
    out.write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
  }
  // Offset 100 skips the prefix, and a length of wav.size() ends the window at the WAV's last
  // byte.
  const HSTREAM h = BASS_StreamCreateFile(BASS_FALSE, path.c_str(), 100, wav.size(), BASS_STREAM_DECODE);
  ASSERT_NE(h, 0u) << BASS_ErrorGetCode();
  // The end position is that of the window, not of the whole 100-byte-longer file.
  EXPECT_EQ(BASS_StreamGetFilePosition(h, BASS_FILEPOS_END), wav.size());
  EXPECT_EQ(ReadAll(h), WavData(wav));
  BASS_StreamFree(h);
  std::filesystem::remove(path);
}

// The high word of the version is major and minor in one byte each: 0x0203 is 2.3.
TEST(AudioLibrary, AnswersVersionTwoPointThree) { EXPECT_EQ(BASS_GetVersion() >> 16, 0x0203u); }

TEST(AudioLibrary, InvalidHandlesFailWithTheHandleError) {
  // A handle that no call here has created.
  const DWORD bad = 0xDEAD;
  BASS_CHANNELINFO info{};
  DWORD rate = 0;
  uint8_t buffer[4];
  EXPECT_FALSE(BASS_StreamFree(bad));
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
  EXPECT_FALSE(BASS_ChannelPlay(bad, 0));
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
  EXPECT_FALSE(BASS_ChannelSetFlags(bad, 0));
  // For a bad handle, the activity query reports stopped and sets the handle error.
  EXPECT_EQ(BASS_ChannelIsActive(bad), BASS_ACTIVE_STOPPED);
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
  EXPECT_EQ(BASS_ChannelGetData(bad, buffer, 4), kFailed);
  EXPECT_FALSE(BASS_ChannelGetInfo(bad, &info));
  EXPECT_FALSE(BASS_ChannelGetAttributes(bad, &rate, nullptr, nullptr));
  EXPECT_EQ(BASS_ChannelGetLevel(bad), kFailed);
  EXPECT_EQ(BASS_ChannelGetLength(bad), kFailed64);
  // Conversion to seconds signals failure with a negative value.
  EXPECT_LT(BASS_ChannelBytes2Seconds(bad, 100), 0.0);
  EXPECT_EQ(BASS_StreamGetFilePosition(bad, BASS_FILEPOS_END), kFailed64);
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
}

// No output device is initialised at this point. Decoding channels work without one, but a playing
// channel (flags 0) is refused with BASS_ERROR_INIT.
TEST(AudioLibrary, PlayingNeedsTheDevice) {
  const TBytes mp3 = ReadFixture("tone_22k.mp3");
  EXPECT_FALSE(BASS_Free());
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_INIT);
  EXPECT_EQ(BASS_StreamCreateFile(BASS_TRUE, mp3.data(), 0, mp3.size(), 0), 0u);
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_INIT);
  // Device 5 is refused with BASS_ERROR_DEVICE.
  EXPECT_FALSE(BASS_Init(5, 44100, 0, nullptr, nullptr));
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_DEVICE);
}

// The devices of the dummy driver run in real time.
class AudioDevice : public ::testing::Test {
protected:
  void SetUp() override {
    // Recording first, then the default output device (-1) at 44100 Hz. Either failure stops the
    // test.
    ASSERT_TRUE(BASS_RecordInit(-1)) << BASS_ErrorGetCode();
    ASSERT_TRUE(BASS_Init(-1, 44100, 0, nullptr, nullptr)) << BASS_ErrorGetCode();
  }
  // The return values are ignored: a test may already have freed or reinitialised the device.
  void TearDown() override {
    BASS_RecordFree();
    BASS_Free();
  }
};

TEST_F(AudioDevice, StartsOnceAndStopsOnce) {
  // A second initialisation of either part fails with BASS_ERROR_ALREADY and leaves the first in
  // place.
  EXPECT_FALSE(BASS_Init(-1, 44100, 0, nullptr, nullptr));
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ALREADY);
  EXPECT_FALSE(BASS_RecordInit(-1));
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ALREADY);
  EXPECT_TRUE(BASS_RecordFree());
  // Freeing recording twice: the second call finds nothing initialised.
  EXPECT_FALSE(BASS_RecordFree());
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_INIT);
  // Recording is initialised again, as SetUp left it.
  EXPECT_TRUE(BASS_RecordInit(-1));
}

TEST_F(AudioDevice, PlayingChannelHasTheExactLengthAndItsSourceSize) {
  for (const char* name : {"tone_22k.mp3", "wav_mono8_11k.wav", "wav_mono16_96k.wav"}) {
    const TBytes bytes = ReadFixture(name);
    const HSTREAM decoding = BASS_StreamCreateFile(BASS_TRUE, bytes.data(), 0, bytes.size(), BASS_STREAM_DECODE);
    // Both channels read the same bytes; only the decode flag differs.
    const HSTREAM playing = BASS_StreamCreateFile(BASS_TRUE, bytes.data(), 0, bytes.size(), 0);
    ASSERT_NE(playing, 0u) << name << " error " << BASS_ErrorGetCode();
    EXPECT_EQ(BASS_ChannelGetLength(playing), BASS_ChannelGetLength(decoding)) << name;
    EXPECT_EQ(BASS_StreamGetFilePosition(playing, BASS_FILEPOS_END), bytes.size()) << name;
    BASS_CHANNELINFO a{}, b{};
    BASS_ChannelGetInfo(playing, &a);
    BASS_ChannelGetInfo(decoding, &b);
    EXPECT_EQ(a.freq, b.freq);
    EXPECT_EQ(a.chans, b.chans);
    EXPECT_EQ(a.flags & BASS_SAMPLE_8BITS, b.flags & BASS_SAMPLE_8BITS);
    uint8_t buffer[4];
    // Data is read only from decoding channels, and only playing channels are played.
    EXPECT_EQ(BASS_ChannelGetData(playing, buffer, 4), kFailed) << "a playing channel is not read";
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_NOTDECODE);
    EXPECT_FALSE(BASS_ChannelPlay(decoding, 0));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_DECODE);
    BASS_StreamFree(decoding);
    BASS_StreamFree(playing);
  }
}

// The memory the process holds, in bytes.
int64_t ResidentBytes() {
  // Linux only: the second field of /proc/self/statm is the resident size in pages. If the read
  // fails, the result is 0.
  std::ifstream statm("/proc/self/statm");
  int64_t size = 0, resident = 0;
  statm >> size >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

// Polls until the channel stops; returns how long it played.
std::chrono::duration<double> PlayToEnd(HSTREAM channel) {
  // Polls every 5 ms and stops waiting after 10 s. The time returned is the same whether the
  // channel ended or the wait ran out.
  const auto start = TClock::now();
  while (BASS_ChannelIsActive(channel) == BASS_ACTIVE_PLAYING && TClock::now() - start < 10s)
    std::this_thread::sleep_for(5ms);
  return TClock::now() - start;
}

TEST_F(AudioDevice, PlayingChannelStreamsItsSourceWithFlatMemory) {
  // Ten minutes of 44.1 kHz stereo: 106 MB of sound, which a whole decode would hold at once.
  const uint32_t frames = 10 * 60 * 44100;
  const std::string path = SparseWav("orvana_long.wav", 44100, 2, 16, frames);
  const int64_t before = ResidentBytes();
  const HSTREAM channel = BASS_StreamCreateFile(BASS_FALSE, path.c_str(), 0, 0, 0);
  ASSERT_NE(channel, 0u) << BASS_ErrorGetCode();
  ASSERT_TRUE(BASS_ChannelPlay(channel, 0));
  // Lets the device pull sound for a while before memory is measured.
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(BASS_ChannelIsActive(channel), BASS_ACTIVE_PLAYING);
  // The length comes from the header; the decoded sound is not held in memory.
  EXPECT_EQ(BASS_ChannelGetLength(channel), QWORD{frames} * 4) << "counted, not held";
  // Growth of resident memory must stay under 16 MiB, far below the 106 MB of sound.
  EXPECT_LT(ResidentBytes() - before, 16 << 20);
  EXPECT_TRUE(BASS_StreamFree(channel));
  std::filesystem::remove(path);
}

TEST_F(AudioDevice, PlayingChannelFromMemoryLoopsAndRestarts) {
  const TBytes wav = ReadFixture("wav_mono16_8k.wav");  // 0.25 s
  const HSTREAM channel = BASS_StreamCreateFile(BASS_TRUE, wav.data(), 0, wav.size(), 0);
  ASSERT_NE(channel, 0u);
  // The loop flag is set before playing starts.
  ASSERT_TRUE(BASS_ChannelSetFlags(channel, BASS_SAMPLE_LOOP));
  ASSERT_TRUE(BASS_ChannelPlay(channel, 0));
  // 600 ms is more than twice the 0.25 s sound, so the channel has passed its end.
  std::this_thread::sleep_for(600ms);
  EXPECT_EQ(BASS_ChannelIsActive(channel), BASS_ACTIVE_PLAYING) << "looping past its end";
  // Clearing the loop flag lets the channel stop at its next end.
  ASSERT_TRUE(BASS_ChannelSetFlags(channel, 0));
  // A channel still looping would run into PlayToEnd's 10 s limit; the upper bounds leave room
  // for a loaded machine (sanitizer builds beside other work) without letting a loop pass.
  const double rest = PlayToEnd(channel).count();
  EXPECT_LT(rest, 2.0) << "ends within one more pass";
  // The second argument 1 restarts from the beginning.
  ASSERT_TRUE(BASS_ChannelPlay(channel, 1));
  EXPECT_EQ(BASS_ChannelIsActive(channel), BASS_ACTIVE_PLAYING);
  const double again = PlayToEnd(channel).count();
  // More than 0.15 s of a 0.25 s sound shows that it started near the start and did not end at
  // once.
  EXPECT_GT(again, 0.15) << "from the start again";
  EXPECT_LT(again, 2.0) << "one pass, not a loop";
  BASS_StreamFree(channel);
}

TEST_F(AudioDevice, PlaysInRealTimeAndStopsAtTheEnd) {
  const TBytes mp3 = ReadFixture("tone_22k.mp3");  // 1 s
  const HSTREAM channel = BASS_StreamCreateFile(BASS_TRUE, mp3.data(), 0, mp3.size(), 0);
  ASSERT_NE(channel, 0u);
  // Creation does not start a channel.
  EXPECT_EQ(BASS_ChannelIsActive(channel), BASS_ACTIVE_STOPPED) << "created, not started";
  ASSERT_TRUE(BASS_ChannelSetFlags(channel, 0));
  ASSERT_TRUE(BASS_ChannelPlay(channel, 0));
  EXPECT_EQ(BASS_ChannelIsActive(channel), BASS_ACTIVE_PLAYING);
  const double played = PlayToEnd(channel).count();
  // One second of sound, with slack for polling and a loaded machine.
  EXPECT_GT(played, 0.9);
  EXPECT_LT(played, 1.6);
  EXPECT_EQ(BASS_ChannelIsActive(channel), BASS_ACTIVE_STOPPED);
  // A stopped channel reports a level of 0.
  EXPECT_EQ(BASS_ChannelGetLevel(channel), 0u);

  // Played again after its end, it starts from the beginning.
  ASSERT_TRUE(BASS_ChannelPlay(channel, 0));
  // Waits long enough to see it still playing, then frees it while it plays.
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(BASS_ChannelIsActive(channel), BASS_ACTIVE_PLAYING);
  EXPECT_TRUE(BASS_StreamFree(channel)) << "freed while it plays";
}

TEST_F(AudioDevice, SeveralChannelsPlayAtOnce) {
  const TBytes mp3 = ReadFixture("tone_22k.mp3");
  const TBytes wav = ReadFixture("wav_mono16_8k.wav");  // 0.25 s
  const HSTREAM longer = BASS_StreamCreateFile(BASS_TRUE, mp3.data(), 0, mp3.size(), 0);
  const HSTREAM shorter = BASS_StreamCreateFile(BASS_TRUE, wav.data(), 0, wav.size(), 0);
  ASSERT_NE(longer, 0u);
  ASSERT_NE(shorter, 0u);
  BASS_ChannelPlay(longer, 0);
  BASS_ChannelPlay(shorter, 0);
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(BASS_ChannelIsActive(longer), BASS_ACTIVE_PLAYING);
  EXPECT_EQ(BASS_ChannelIsActive(shorter), BASS_ACTIVE_PLAYING);
  // Adds the 100 ms already slept, so this is the total time the 0.25 s sound played.
  const double shortPlayed = PlayToEnd(shorter).count() + 0.1;
  EXPECT_LT(shortPlayed, 0.8);
  // The 1 s channel is still running when the shorter one has ended.
  EXPECT_EQ(BASS_ChannelIsActive(longer), BASS_ACTIVE_PLAYING) << "the longer one goes on";
  // Waits for the longer channel to finish before both are freed.
  PlayToEnd(longer);
  BASS_StreamFree(longer);
  BASS_StreamFree(shorter);
}

TEST_F(AudioDevice, FreeEndsEveryChannel) {
  const TBytes mp3 = ReadFixture("tone_22k.mp3");
  const HSTREAM channel = BASS_StreamCreateFile(BASS_TRUE, mp3.data(), 0, mp3.size(), 0);
  ASSERT_NE(channel, 0u);
  BASS_ChannelPlay(channel, 0);
  // Freeing the device while a channel plays invalidates that channel's handle.
  ASSERT_TRUE(BASS_Free());
  EXPECT_EQ(BASS_ChannelIsActive(channel), BASS_ACTIVE_STOPPED);
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
  // TearDown frees the device without checking, but SetUp's state is restored all the same.
  ASSERT_TRUE(BASS_Init(-1, 44100, 0, nullptr, nullptr));  // for TearDown
}

// The mixer without a device: the device's thread would call Mix just so.
TEST(AudioMixer, SumsVoicesClipsAndMeasuresPeaks) {
  // Mix writes interleaved stereo frames; the mono voice goes to both sides.
  TAudioMixer mixer;
  auto mono = std::make_shared<TVoiceSound>();
  mono->Channels = 1;
  mono->Samples = {1000, -2000, 30000, 5};
  auto stereo = std::make_shared<TVoiceSound>();
  stereo->Channels = 2;
  stereo->Samples = {100, -100, 200, -200, 30000, -30000, 7, 8, 9, 10, 11, 12};
  mixer.Add(1, mono);
  mixer.Add(2, stereo);
  mixer.Start(1, false);
  mixer.Start(2, false);

  int16_t out[8] = {};
  mixer.Mix(out, 4);
  // Per frame: (1000 + 100, 1000 − 100), (−2000 + 200, −2000 − 200), (30000 + 30000 clipped to
  // 32767, 30000 − 30000), (5 + 7, 5 + 8).
  const int16_t expected[8] = {1100, 900, -1800, -2200, 32767, 0, 12, 13};
  EXPECT_TRUE(std::equal(out, out + 8, expected));
  // The mono voice's 4 samples fill exactly the 4-frame block, so it ends with it.
  EXPECT_FALSE(mixer.IsPlaying(1)) << "ended with the block";
  EXPECT_EQ(mixer.Level(1), 0u);
  ASSERT_TRUE(mixer.IsPlaying(2));
  // Both 16-bit halves hold 30000, the largest magnitude in the block on each side; the −30000
  // counts as 30000.
  EXPECT_EQ(mixer.Level(2), 30000u | (30000u << 16));

  // The out buffer is overwritten, not added to: the values of the last call do not carry over.
  mixer.Mix(out, 4);  // the rest of the stereo voice, then silence
  const int16_t rest[8] = {9, 10, 11, 12, 0, 0, 0, 0};
  EXPECT_TRUE(std::equal(out, out + 8, rest));
  EXPECT_FALSE(mixer.IsPlaying(2));
}

TEST(AudioMixer, LoopsRestartsAndRemoves) {
  TAudioMixer mixer;
  auto sound = std::make_shared<TVoiceSound>();
  sound->Channels = 1;
  sound->Samples = {1, 2, 3};
  mixer.Add(7, sound);
  mixer.SetLoop(7, true);
  mixer.Start(7, false);
  int16_t out[10] = {};
  mixer.Mix(out, 5);
  // A mono voice of 3 samples, looped: 1, 2, 3, 1, 2, each written to both sides.
  const int16_t looped[10] = {1, 1, 2, 2, 3, 3, 1, 1, 2, 2};
  EXPECT_TRUE(std::equal(out, out + 10, looped));
  // Start with true brings the voice back to its first sample.
  mixer.Start(7, true);
  mixer.Mix(out, 1);
  EXPECT_EQ(out[0], 1);
  // After one frame of value 1, the level holds 1 in each half.
  EXPECT_EQ(mixer.Level(7), 1u | (1u << 16));
  mixer.Remove(7);
  EXPECT_FALSE(mixer.IsPlaying(7));
  // A removed voice adds nothing, so the mix is silence.
  mixer.Mix(out, 2);
  EXPECT_EQ(out[0], 0);
}

}  // namespace

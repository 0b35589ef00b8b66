/*
 * Checks the RIFF/WAVE reader: FindChunk's walk along a chunk path, ReadWaveFormat's format
 * record, GetWaveSampleCount, and the format error they raise. Streams are either fixture images
 * or are built byte by byte with Chunk, List, Riff, Fmt and Data, with Patch32 then lying about
 * sizes. Each error case is run through both readers, and ExpectError tells a format error
 * (EInOutError with a fixed message) from a stream read error (EReadError).
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/core/SysUtils.h"
#include "sound/WavFile.h"
#include "tests/sound/SoundTestUtil.h"

namespace {

// --- RIFF streams built by hand ---

std::string U32(uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
std::string U16(uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); }

// A chunk with its declared size; odd sizes get their pad byte.
std::string Chunk(const std::string& id, const std::string& body) {
  // Example: Chunk("ISFT", "abc") is 4 id bytes, the size 3, "abc", then one zero pad byte, 12
  // bytes in all; the declared size never counts the pad.
  return id + U32(static_cast<uint32_t>(body.size())) + body + (body.size() % 2 ? std::string(1, '\0') : "");
}
// The LIST's declared size covers its four-byte type plus its chunks.
std::string List(const std::string& type, const std::string& chunks) { return Chunk("LIST", type + chunks); }
// The RIFF size counts "WAVE" and the chunks but not the eight-byte RIFF head itself.
std::string Riff(const std::string& chunks) { return "RIFF" + U32(static_cast<uint32_t>(4 + chunks.size())) + "WAVE" + chunks; }

std::string Fmt(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, const std::string& extra = "") {
  // Example: 2 channels of 16 bits give align 4, and at 22050 Hz a byte rate of 88200. Extra bytes
  // lengthen the chunk past the 16-byte record, e.g. U16(0) makes it 18.
  const auto align = static_cast<uint16_t>(channels * bits / 8);
  return Chunk("fmt ", U16(tag) + U16(channels) + U32(rate) + U32(rate * align) + U16(align) + U16(bits) + extra);
}
// The filler byte value is irrelevant; only the count matters to the sample count.
std::string Data(size_t bytes) { return Chunk("data", std::string(bytes, '\x11')); }

// Replaces the stream's contents and rewinds, so each case starts from an empty stream at position
// 0.
void Load(TMemoryStream& s, const std::string& bytes) {
  s.Clear();
  s.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  s.SetPosition(0);
}

// Overwrites 4 bytes at pos with a u32.
std::string Patch32(std::string bytes, size_t pos, uint32_t v) {
  // Offsets used below refer to the 60-byte image in RefusesBrokenImages: 4 is the RIFF size, 16
  // the fmt size and 40 the data size.
  std::memcpy(&bytes[pos], &v, 4);
  return bytes;
}

// What FindChunk reports: whether the chunk was found, its body offset and its declared size.
struct TFound {
  bool Found = false;
  int64_t Offset = -1;
  uint32_t Size = 0;
};

// The path starts with the form type and then names each chunk id in turn, descending into a LIST
// whose type matches.
TFound Find(TStream& s, std::initializer_list<TFourCC> path) {
  TFound r;
  FindChunk(s, std::span<const TFourCC>(path.begin(), path.size()), r.Offset, r.Size, r.Found);
  return r;
}

const TFourCC kWave = MakeFourCC("WAVE");
const TFourCC kFmt = MakeFourCC("fmt ");
const TFourCC kData = MakeFourCC("data");

// --- Real images ---

struct TFixtureCase {
  const char* Name;
  uint16_t Channels;
  uint32_t Rate;
  uint16_t Bits;
  int64_t Frames;
};

class WavFixture : public testing::TestWithParam<TFixtureCase> {};

// Each fixture's format record and frame count, read straight from the real file.
TEST_P(WavFixture, FormatAndSampleCount) {
  const TFixtureCase& c = GetParam();
  TMemoryStream s;
  LoadBytes(s, ReadFixture(c.Name));
  PCMWAVEFORMAT f{};
  ReadWaveFormat(s, f);
  // 20 is the fmt body's offset (a 12-byte RIFF head plus the 8-byte chunk head), and the record
  // is 16 bytes.
  EXPECT_EQ(s.Position(), 20 + 16);  // just after the record, wherever fmt lies (here at 12)
  EXPECT_EQ(f.wFormatTag, 1);
  EXPECT_EQ(f.nChannels, c.Channels);
  EXPECT_EQ(f.nSamplesPerSec, c.Rate);
  EXPECT_EQ(f.wBitsPerSample, c.Bits);
  EXPECT_EQ(f.nBlockAlign, c.Channels * c.Bits / 8);
  EXPECT_EQ(f.nAvgBytesPerSec, c.Rate * f.nBlockAlign);
  // Frames are data bytes divided by block align; for the 8-bit fixture, 1103 bytes give 1103
  // frames.
  EXPECT_EQ(GetWaveSampleCount(s), c.Frames);
}

// The name function strips the four-byte "wav_" prefix and the ".wav" suffix, so
// "wav_mono16_8k.wav" becomes "mono16_8k".
INSTANTIATE_TEST_SUITE_P(
    Images, WavFixture,
    testing::Values(TFixtureCase{"wav_mono16_8k.wav", 1, 8000, 16, 2000},
                    TFixtureCase{"wav_stereo16_16k.wav", 2, 16000, 16, 1600},
                    // 1103 one-byte frames: an odd data chunk with its pad byte at the end.
                    TFixtureCase{"wav_mono8_11k.wav", 1, 11025, 8, 1103},
                    // LIST/INFO between "fmt " and "data".
                    TFixtureCase{"wav_mono16_44k_info.wav", 1, 44100, 16, 2205}),
    [](const auto& p) { return std::string(p.param.Name).substr(4, std::strlen(p.param.Name) - 8); });

TEST(WavFile, FindsDataAfterListChunkOfRealImage) {
  TMemoryStream s;
  LoadBytes(s, ReadFixture("wav_mono16_44k_info.wav"));
  const TFound data = Find(s, {kWave, kData});
  ASSERT_TRUE(data.Found);
  EXPECT_EQ(data.Offset, 72);  // after fmt (12..36) and LIST (36..64) and data's own head
  EXPECT_EQ(data.Size, 4410u);
  // A successful Find leaves the stream at the found chunk's body.
  EXPECT_EQ(s.Position(), data.Offset);
  const TFound title = Find(s, {kWave, MakeFourCC("INFO"), MakeFourCC("INAM")});
  ASSERT_TRUE(title.Found);
  EXPECT_EQ(title.Size, 7u);  // "Orvana" and its terminating zero, then a pad byte
}

// --- The walk over hand-made streams ---

TEST(WavFile, WalkStepsOverOtherChunksAndPadBytes) {
  // A LIST before "fmt ", an odd-sized chunk with its pad byte, a longer "fmt ".
  const std::string image = Riff(List("INFO", Chunk("ISFT", "abc")) + Chunk("junk", "12345") +
                                 Fmt(1, 2, 22050, 16, U16(0)) + Chunk("fact", U32(7)) + Data(35280));
  TMemoryStream s;
  Load(s, image);
  const TFound fmt = Find(s, {kWave, kFmt});
  ASSERT_TRUE(fmt.Found);
  EXPECT_EQ(fmt.Size, 18u);
  // The offset is the body's, eight bytes past the id; the fmt chunk is found after the LIST, the
  // odd junk chunk and its pad.
  EXPECT_EQ(fmt.Offset, static_cast<int64_t>(image.find("fmt ") + 8));
  PCMWAVEFORMAT f{};
  ReadWaveFormat(s, f);
  // Only the 16-byte record is read even though this fmt chunk is 18 bytes.
  EXPECT_EQ(s.Position(), fmt.Offset + 16);
  EXPECT_EQ(f.nSamplesPerSec, 22050u);
  // GetWaveSampleCount also leaves the stream at the data body.
  EXPECT_EQ(GetWaveSampleCount(s), 8820);  // 35,280 bytes of 4-byte frames
  EXPECT_EQ(s.Position(), static_cast<int64_t>(image.find("data") + 8));
}

TEST(WavFile, NestedListsAndFirstMatchWins) {
  const std::string inner = List("adtl", Chunk("labl", "first") + Chunk("labl", "second"));
  const std::string image = Riff(Fmt(1, 1, 8000, 16) + List("INFO", Chunk("labl", "wrong list")) +
                                 Chunk("labl", "top level") + inner + Data(4));
  TMemoryStream s;
  Load(s, image);
  const TFound labl = Find(s, {kWave, MakeFourCC("adtl"), MakeFourCC("labl")});
  ASSERT_TRUE(labl.Found);
  // The "labl" inside INFO and the top-level one are passed over: the path goes through the adtl
  // list, and of its two labl chunks the first is returned.
  EXPECT_EQ(labl.Offset, static_cast<int64_t>(image.find("first")));
  EXPECT_EQ(labl.Size, 5u);
  // A chunk inside a LIST is not at the top level.
  EXPECT_FALSE(Find(s, {kWave, MakeFourCC("ISFT")}).Found);
  // The top-level labl is found with a two-element path, without entering any list.
  EXPECT_TRUE(Find(s, {kWave, MakeFourCC("labl")}).Found);
  // Ids are exact bytes: case matters.
  EXPECT_FALSE(Find(s, {kWave, MakeFourCC("DATA")}).Found);

  // A LIST too short for its type cannot be descended into.
  Load(s, Riff(Chunk("LIST", "ab") + inner));
  // A LIST whose body is shorter than its four-byte type is a format error, not a chunk to skip.
  EXPECT_THROW(Find(s, {kWave, MakeFourCC("adtl"), MakeFourCC("labl")}), EInOutError);
}

TEST(WavFile, SampleCountEdges) {
  struct TCase {
    const char* What;
    std::string Image;
    int64_t Frames;
  } cases[] = {
      {"empty data chunk", Riff(Fmt(1, 2, 44100, 16) + Data(0)), 0},
      {"partial frame at the end", Riff(Fmt(1, 2, 44100, 16) + Data(4 * 10 + 3)), 10},
      {"data before fmt", Riff(Data(8) + Fmt(1, 1, 8000, 8)), 8},
  };
  // Frames are the whole frames in data: 43 bytes at 4 per frame give 10. The order of fmt and
  // data in the file does not matter.
  for (const TCase& c : cases) {
    TMemoryStream s;
    Load(s, c.Image);
    EXPECT_EQ(GetWaveSampleCount(s), c.Frames) << c.What;
  }
}

// --- Errors ---

enum class TError { Format, Read };

struct TErrorCase {
  const char* What;
  std::string Stream;
  TError Error;
  // Set for cases ReadWaveFormat accepts because it does not check the tag, the data chunk or the
  // block align.
  bool ReadWaveFormatPasses = false;  // only the sample count refuses it
};

// Errors of any type other than these two escape and fail the test.
void ExpectError(const std::function<void()>& call, TError expected, const char* what) {
  try {
    call();
    ADD_FAILURE() << what << ": no error";
  } catch (const EInOutError& e) {
    EXPECT_EQ(expected, TError::Format) << what << ": " << e.what();
    // Every format error carries this one fixed message.
    EXPECT_STREQ(e.what(), "File format invalid or not supported.") << what;
  } catch (const EReadError&) {
    EXPECT_EQ(expected, TError::Read) << what << ": read error";
  }
}

TEST(WavFile, RefusesBrokenImages) {
  const std::string good = Riff(Fmt(1, 1, 8000, 16) + Data(16));
  // Each case's size patch makes a declared size reach past the stream or past the RIFF end.
  // 0xFFFFFFF8 plus the 8-byte head, or 0xFFFFFFFF plus a pad byte, would wrap to a small number
  // in 32-bit arithmetic. RIFF size 32 ends the RIFF at byte 40, inside data's head at 36..44.
  const TErrorCase cases[] = {
      {"empty stream", "", TError::Read},
      {"cut RIFF head", good.substr(0, 10), TError::Read},
      {"not RIFF", "RIFX" + good.substr(4), TError::Format},
      {"form type not WAVE", good.substr(0, 8) + "AVI " + good.substr(12), TError::Format},
      {"no fmt", Riff(Data(16)), TError::Format},
      {"short fmt", Riff(Chunk("fmt ", std::string(14, '\1')) + Data(16)), TError::Format},
      {"format tag not 1", Riff(Fmt(3, 1, 8000, 32) + Data(16)), TError::Format, true},
      {"no data", Riff(Fmt(1, 1, 8000, 16)), TError::Format, true},
      {"block align 0", Riff(Fmt(1, 0, 8000, 16) + Data(16)), TError::Format, true},
      // Sizes that lie: past the stream's end, or so large that 32-bit sums would wrap.
      {"RIFF size past the end", Patch32(good, 4, 1000), TError::Format},
      {"RIFF size -8", Patch32(good, 4, 0xFFFFFFF8u), TError::Format},
      {"fmt size past the end", Patch32(good, 16, 100), TError::Format},
      {"fmt size 0xFFFFFFFF", Patch32(good, 16, 0xFFFFFFFFu), TError::Format},
      {"data size past the end", Patch32(good, 40, 17), TError::Format, true},
      {"chunk head cut by the RIFF end", Patch32(good, 4, 4 + 24 + 4), TError::Format, true},
  };
  for (const TErrorCase& c : cases) {
    TMemoryStream s;
    Load(s, c.Stream);
    ExpectError([&] { GetWaveSampleCount(s); }, c.Error, c.What);
    // The same stream goes to both readers: first the sample count, then the format record.
    if (c.ReadWaveFormatPasses) {
      PCMWAVEFORMAT f;
      EXPECT_NO_THROW(ReadWaveFormat(s, f)) << c.What;
    } else {
      ExpectError([&] { PCMWAVEFORMAT f; ReadWaveFormat(s, f); }, c.Error, c.What);
    }
  }
}

// RaiseFormatError must throw an EInOutError with the shared message; reaching FAIL means nothing
// was thrown.
TEST(WavFile, FormatErrorIsAnInOutError) {
  try {
    RaiseFormatError();
  } catch (const EInOutError& e) {
    EXPECT_STREQ(e.what(), "File format invalid or not supported.");
    return;
  }
  FAIL();
}

}  // namespace

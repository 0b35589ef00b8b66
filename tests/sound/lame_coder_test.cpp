/*
 * Tests the MP3 coder and the encoder library beneath it. Each encoding test loads or synthesises
 * a WAV image, configures a TLameCoder from that image's format record through SetForImage, and
 * encodes with EncodeStream. It then compares the output with reference bytes, with the library's
 * own flush, or with the frame headers and ffmpeg's decoding of the result. Error tests use stream
 * subclasses that stop reading, refuse writes or close the library's stream mid-encode, and check
 * that dest is left alone and the coder still works.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

#include "app/cardsound/CardSoundEncoding.h"
#include "platform/core/SysUtils.h"
#include "sound/LameCoder.h"
#include "sound/Lame_dll.h"
#include "sound/WavFile.h"
#include "tests/sound/SoundTestUtil.h"

namespace {

// The settings the sound import gives the coder for an image.
void SetForImage(TLameCoder& coder, TStream& image) {
  // Reads the image's format record from its start and hands it to SetCardSoundEncoding, which
  // sets the coder's rate, mode and other options; every encoding test below depends on this
  // having run first.
  PCMWAVEFORMAT f{};
  image.SetPosition(0);
  ReadWaveFormat(image, f);
  SetCardSoundEncoding(coder, f);
}

// Encodes into a fresh, empty stream and returns all of its bytes. EncodeStream reads the source
// from its start (see AppendsAtDestPositionAndReadsSourceFromStart), so the image needs no rewind
// after SetForImage.
TBytes Encode(TLameCoder& coder, TMemoryStream& source) {
  TMemoryStream dest;
  coder.EncodeStream(source, dest);
  return StreamBytes(dest);
}

// --- Properties ---

TEST(LameCoder, DefaultsAndSetters) {
  // A new coder starts at 44.1 kHz stereo and 64 kbit/s constant bit rate, with CRC on and no VBR
  // header.
  TLameCoder c;
  EXPECT_EQ(c.SampleRate(), 44100u);
  EXPECT_EQ(c.BitRate(), 64u);
  EXPECT_EQ(c.MaxBitrate(), 320u);
  EXPECT_EQ(c.Quality(), NORMAL_QUALITY);
  EXPECT_FALSE(c.IsPrivate());
  EXPECT_TRUE(c.CRC());
  EXPECT_EQ(c.Mode(), TLameMode::STEREO);
  EXPECT_FALSE(c.Copyright());
  EXPECT_FALSE(c.Original());
  EXPECT_FALSE(c.WriteVBRHeader());
  EXPECT_FALSE(c.EnableVBR());
  EXPECT_EQ(c.VBRQuality(), 4);
  EXPECT_EQ(c.DefaultExt(), ".mp3");
  EXPECT_TRUE(c.InputFiles().empty());
  EXPECT_TRUE(c.Mp3FileName().empty());

  // WriteVBRHeader has no setter of its own here: it follows EnableVBR both on and off.
  c.SetEnableVBR(true);
  EXPECT_TRUE(c.EnableVBR());
  EXPECT_TRUE(c.WriteVBRHeader());
  c.SetEnableVBR(false);
  EXPECT_FALSE(c.WriteVBRHeader());

  for (TLameMode m : {TLameMode::STEREO, TLameMode::JSTEREO, TLameMode::DUALCHANNEL, TLameMode::MONO}) {
    c.SetMode(m);
    EXPECT_EQ(c.Mode(), m);
  }

  // Output names swap the extension for ".mp3" or append it when there is none; the dot in the
  // directory "b.c" is not taken as an extension, so "/a/b.c/noext" becomes "/a/b.c/noext.mp3".
  c.SetInputFiles({"/a/b.c/voice.wav", "/a/b.c/noext", "plain.ogg"});
  EXPECT_EQ(c.OutputFiles(), (TLameCoder::TFileList{"/a/b.c/voice.mp3", "/a/b.c/noext.mp3", "plain.mp3"}));
  // An explicit output list replaces the derived one, even when it has fewer entries than the
  // input list.
  c.SetOutputFiles({"x"});
  EXPECT_EQ(c.OutputFiles(), TLameCoder::TFileList{"x"});
}

// Assign takes every encoder setting from the other coder, including the VBR header that comes
// with EnableVBR, but not the output file name.
TEST(LameCoder, AssignCopiesEncoderSettings) {
  TLameCoder a, b;
  a.SetSampleRate(8000);
  a.SetBitRate(32);
  a.SetMaxBitrate(128);
  a.SetQuality(HIGH_QUALITY);
  a.SetIsPrivate(true);
  a.SetCRC(false);
  a.SetMode(TLameMode::JSTEREO);
  a.SetCopyright(true);
  a.SetOriginal(true);
  a.SetEnableVBR(true);
  a.SetVBRQuality(2);
  a.SetMp3FileName("not copied");
  b.Assign(a);
  EXPECT_EQ(b.SampleRate(), 8000u);
  EXPECT_EQ(b.BitRate(), 32u);
  EXPECT_EQ(b.MaxBitrate(), 128u);
  EXPECT_EQ(b.Quality(), HIGH_QUALITY);
  EXPECT_TRUE(b.IsPrivate());
  EXPECT_FALSE(b.CRC());
  EXPECT_EQ(b.Mode(), TLameMode::JSTEREO);
  EXPECT_TRUE(b.Copyright());
  EXPECT_TRUE(b.Original());
  EXPECT_TRUE(b.EnableVBR());
  EXPECT_TRUE(b.WriteVBRHeader());
  EXPECT_EQ(b.VBRQuality(), 2);
  EXPECT_TRUE(b.Mp3FileName().empty());
}

// The version numbers are reported by the linked encoder library rather than stored in the coder,
// so this checks only their range; a TLameVersion copied with Assign reports the same minor
// version.
TEST(LameCoder, VersionComesFromTheLibrary) {
  TLameCoder c;
  EXPECT_EQ(c.LameVersion().MajorVersion(), 3);
  EXPECT_GE(c.LameVersion().MinorVersion(), 99);
  EXPECT_EQ(c.LameVersion().DLLMajorVersion(), 1);
  TLameVersion v;
  v.Assign(c.LameVersion());
  EXPECT_EQ(v.MinorVersion(), c.LameVersion().MinorVersion());
}

// --- The library layer ---

BE_CONFIG LameConfig(uint32_t rate, int32_t mode) {
  // A minimal LHV1 configuration at 64 kbit/s; every field not set here stays zero, including
  // bCRC, which EmptyDataGivesOnlyTheFlush sets itself.
  BE_CONFIG c{};
  c.dwConfig = BE_CONFIG_LAME;
  c.LHV1.dwStructVersion = 1;
  c.LHV1.dwStructSize = sizeof(BE_CONFIG);
  c.LHV1.dwSampleRate = rate;
  c.LHV1.nMode = mode;
  c.LHV1.dwBitrate = 64;
  return c;
}

TEST(LameDll, ChunkAndBufferSizesFollowTheFrame) {
  struct TCase {
    uint32_t Rate;
    int32_t Mode;
    // MPEG-1 rates such as 44100 Hz carry 1152 samples per channel in a frame, and MPEG-2/2.5
    // rates carry 576, so stereo doubles it: 44100 stereo gives 2304 and 8000 joint stereo gives 2
    // × 576 = 1152.
    uint32_t Samples;  // one frame, all channels
  } cases[] = {{44100, BE_MP3_MODE_MONO, 1152}, {44100, BE_MP3_MODE_STEREO, 2304},
               {16000, BE_MP3_MODE_MONO, 576}, {8000, BE_MP3_MODE_JSTEREO, 1152}};
  for (const TCase& c : cases) {
    const BE_CONFIG config = LameConfig(c.Rate, c.Mode);
    uint32_t samples = 0, bufferSize = 0;
    HBE_STREAM h = 0;
    ASSERT_EQ(beInitStream(&config, &samples, &bufferSize, &h), BE_ERR_SUCCESSFUL);
    EXPECT_NE(h, 0u);
    EXPECT_EQ(samples, c.Samples) << c.Rate;
    // The output buffer is 1.25 times the chunk plus a fixed 7200 bytes: 1152 × 5 / 4 + 7200 =
    // 8640, and 2304 gives 2880 + 7200 = 10080.
    EXPECT_EQ(bufferSize, c.Samples * 5 / 4 + 7200);
    // dwSamples counts the samples of all channels: one frame of channels more than that is
    // refused rather than overrunning the caller's buffer.
    std::vector<int16_t> pcm(2 * c.Samples + 2);
    std::vector<uint8_t> mp3(bufferSize);
    uint32_t written = 0;
    // One sample more per channel than a frame: samples + 1 for mono and samples + 2 for the
    // two-channel modes. The pcm buffer holds 2 × Samples + 2 values, so even this oversize call
    // stays inside it.
    const uint32_t tooMany = samples + (c.Mode == BE_MP3_MODE_MONO ? 1 : 2);
    EXPECT_EQ(beEncodeChunk(h, tooMany, pcm.data(), mp3.data(), &written), BE_ERR_BUFFER_TOO_SMALL);
    EXPECT_EQ(beEncodeChunk(h, samples, pcm.data(), mp3.data(), &written), BE_ERR_SUCCESSFUL);
    EXPECT_EQ(beDeinitStream(h, mp3.data(), &written), BE_ERR_SUCCESSFUL);
    EXPECT_EQ(beCloseStream(h), BE_ERR_SUCCESSFUL);
    // A handle that is closed is gone: a second close and any later encode both report an invalid
    // handle.
    EXPECT_EQ(beCloseStream(h), BE_ERR_INVALID_HANDLE);
    EXPECT_EQ(beEncodeChunk(h, 0, pcm.data(), mp3.data(), &written), BE_ERR_INVALID_HANDLE);
  }
}

TEST(LameDll, RefusesWhatItCannotEncode) {
  uint32_t samples = 0, bufferSize = 0;
  HBE_STREAM h = 99;
  BE_CONFIG mp3Form = LameConfig(44100, BE_MP3_MODE_MONO);
  // A dwConfig other than the LAME layout is an invalid format, and the handle is set to 0 on that
  // failure even though it went in as 99.
  mp3Form.dwConfig = 0;
  EXPECT_EQ(beInitStream(&mp3Form, &samples, &bufferSize, &h), BE_ERR_INVALID_FORMAT);
  EXPECT_EQ(h, 0u);
  const BE_CONFIG noRate = LameConfig(0, BE_MP3_MODE_MONO);
  // A zero sample rate and a mode outside the known ones are both refused as bad parameters rather
  // than as a bad format.
  EXPECT_EQ(beInitStream(&noRate, &samples, &bufferSize, &h), BE_ERR_INVALID_FORMAT_PARAMETERS);
  const BE_CONFIG badMode = LameConfig(44100, 7);
  EXPECT_EQ(beInitStream(&badMode, &samples, &bufferSize, &h), BE_ERR_INVALID_FORMAT_PARAMETERS);
  EXPECT_EQ(beDeinitStream(12345, nullptr, nullptr), BE_ERR_INVALID_HANDLE);
}

// --- Encoding ---

// The same bytes as the lame tool with the program's settings (see make_fixtures.sh): whole
// chunks and a shorter last one, mono and stereo, MPEG-2 and MPEG-2.5 rates.
TEST(LameCoder, EncodesLikeTheLameTool) {
  // Each fixture pair shares the name: the wav_ image is encoded with the coder's default settings
  // plus its own format, and the result must equal the ref_ bytes exactly.
  for (const char* name : {"mono16_8k", "stereo16_16k"}) {
    TMemoryStream image;
    LoadBytes(image, ReadFixture(std::string("wav_") + name + ".wav"));
    TLameCoder coder;
    SetForImage(coder, image);
    EXPECT_EQ(Encode(coder, image), ReadFixture(std::string("ref_") + name + ".mp3")) << name;
  }
}

struct TRoundTrip {
  int Channels;
  uint32_t Rate;
  int Frames;
  int MpegVersion;
};

// gtest prints a failing parameter through this rather than as raw bytes.
void PrintTo(const TRoundTrip& p, std::ostream* os) {
  *os << p.Channels << " channel(s) at " << p.Rate << " Hz, " << p.Frames << " frames";
}

class LameRoundTrip : public testing::TestWithParam<TRoundTrip> {};

// Every frame is an audio frame at 64 kbit/s with a correct CRC and the image's rate and
// channel mode; ffmpeg decodes them all to at least the source's samples.
TEST_P(LameRoundTrip, DecodesBackToTheImage) {
  const TRoundTrip& p = GetParam();
  TMemoryStream image;
  MakeSineImage(image, p.Channels, p.Rate, p.Frames);
  TLameCoder coder;
  SetForImage(coder, image);
  const TBytes mp3 = Encode(coder, image);

  const std::vector<TMp3Frame> frames = ParseMp3Frames(mp3);
  ASSERT_FALSE(frames.empty());
  for (const TMp3Frame& f : frames) {
    EXPECT_EQ(f.MpegVersion, p.MpegVersion);
    EXPECT_EQ(f.Layer, 3);
    EXPECT_EQ(f.Bitrate, 64);
    EXPECT_EQ(f.SampleRate, static_cast<int>(p.Rate));
    // In the frame header's channel-mode field, 3 is mono and 0 is plain stereo, which the
    // two-channel images are coded as.
    EXPECT_EQ(f.ChannelMode, p.Channels == 1 ? 3 : 0);
    EXPECT_TRUE(f.Protected);
    EXPECT_TRUE(f.CrcMatches) << "frame at " << f.Offset;
    EXPECT_FALSE(f.OriginalBit || f.CopyrightBit || f.PrivateBit);
  }
  // No tag frame: the first frame carries no Xing/Info/LAME header.
  const std::string first(mp3.begin(), mp3.begin() + frames[0].Length);
  EXPECT_EQ(first.find("Info"), std::string::npos);
  EXPECT_EQ(first.find("Xing"), std::string::npos);

  const TDecoded d = DecodeWithFfmpeg(mp3);
  EXPECT_EQ(d.SampleRate, static_cast<int>(p.Rate));
  EXPECT_EQ(d.Channels, p.Channels);
  const int64_t perFrame = SamplesPerFrame(p.MpegVersion);
  // The decoder keeps the encoder's delay and padding, so its output is exactly every parsed
  // frame's worth of samples.
  EXPECT_EQ(d.Frames(), static_cast<int64_t>(frames.size()) * perFrame);
  // The encoder's delay (576 + 529 samples) comes first, then the source, then padding
  // up to a whole frame: no more than that.
  EXPECT_GE(d.Frames(), p.Frames + 1105);
  // Example for 1 channel at 44100 Hz with 10000 frames: at least 11105 samples, fewer than 11105
  // + 2304 = 13409. With 1152 per frame that means 10 or 11 frames.
  EXPECT_LT(d.Frames(), p.Frames + 1105 + 2 * perFrame);
}

INSTANTIATE_TEST_SUITE_P(Images, LameRoundTrip,
                         testing::Values(TRoundTrip{1, 44100, 10000, 10}, TRoundTrip{2, 44100, 10000, 10},
                                         TRoundTrip{1, 48000, 4800, 10}, TRoundTrip{2, 22050, 3000, 20},
                                         TRoundTrip{1, 16000, 1600, 20}, TRoundTrip{2, 8000, 1000, 25},
                                         TRoundTrip{1, 8000, 1000, 25}, TRoundTrip{1, 11025, 999, 25}),
                         [](const auto& i) {
                           // Names cases by channels and rate, e.g. "2ch_8000"; no two cases share
                           // both.
                           return std::to_string(i.param.Channels) + "ch_" + std::to_string(i.param.Rate);
                         });

// 96 kHz is not an MP3 rate, so the coder drops to 48 kHz. The 9600 source frames at 96 kHz become
// about 4800 at 48 kHz, and the upper bound adds the delay and two 1152-sample frames.
TEST(LameCoder, RateThatMp3CannotCarryBecomesTheNearestItCan) {
  TMemoryStream image;
  MakeSineImage(image, 1, 96000, 9600);
  TLameCoder coder;
  SetForImage(coder, image);
  const TDecoded d = DecodeWithFfmpeg(Encode(coder, image));
  EXPECT_EQ(d.SampleRate, 48000);
  EXPECT_GE(d.Frames(), 4800);
  EXPECT_LT(d.Frames(), 4800 + 1105 + 2 * 1152);
}

TEST(LameCoder, HeaderBitsFollowTheSettings) {
  struct TCase {
    const char* What;
    bool Crc, Private, Copyright, Original;
    TLameMode Mode;
    // Expected header channel-mode field: 0 stereo, 1 joint stereo.
    int ChannelMode;
  } cases[] = {
      {"no CRC", false, false, false, false, TLameMode::STEREO, 0},
      {"private and original", true, true, false, true, TLameMode::STEREO, 0},
      {"copyright, joint stereo", false, false, true, false, TLameMode::JSTEREO, 1},
      {"dual channel codes as stereo", true, false, false, false, TLameMode::DUALCHANNEL, 0},
  };
  TMemoryStream image;
  MakeSineImage(image, 2, 44100, 5000);
  for (const TCase& c : cases) {
    TLameCoder coder;
    SetForImage(coder, image);
    coder.SetCRC(c.Crc);
    coder.SetIsPrivate(c.Private);
    coder.SetCopyright(c.Copyright);
    coder.SetOriginal(c.Original);
    coder.SetMode(c.Mode);
    const std::vector<TMp3Frame> frames = ParseMp3Frames(Encode(coder, image));
    ASSERT_FALSE(frames.empty()) << c.What;
    for (const TMp3Frame& f : frames) {
      EXPECT_EQ(f.Protected, c.Crc) << c.What;
      EXPECT_EQ(f.PrivateBit, c.Private) << c.What;
      EXPECT_EQ(f.CopyrightBit, c.Copyright) << c.What;
      EXPECT_EQ(f.OriginalBit, c.Original) << c.What;
      EXPECT_EQ(f.ChannelMode, c.ChannelMode) << c.What;
      // CrcMatches is checked only when frames carry a CRC; unprotected frames have none to
      // compare.
      if (c.Crc) {
        EXPECT_TRUE(f.CrcMatches) << c.What;
      }
    }
  }
}

// One second of mono sine. With VBR on, BitRate acts as the lower bound and MaxBitrate as the
// upper, so each frame must lie in 32..128 kbit/s.
TEST(LameCoder, VbrStaysWithinItsBitRates) {
  TMemoryStream image;
  MakeSineImage(image, 1, 44100, 44100);
  TLameCoder coder;
  SetForImage(coder, image);
  coder.SetEnableVBR(true);
  coder.SetBitRate(32);
  coder.SetMaxBitrate(128);
  const std::vector<TMp3Frame> frames = ParseMp3Frames(Encode(coder, image));
  ASSERT_FALSE(frames.empty());
  for (const TMp3Frame& f : frames) {
    EXPECT_GE(f.Bitrate, 32);
    EXPECT_LE(f.Bitrate, 128);
  }
  // The same coder encodes a second time here, so a VBR encode must leave it ready for another.
  EXPECT_EQ(DecodeWithFfmpeg(Encode(coder, image)).Channels, 1);
}

TEST(LameCoder, RawPcmEncodesLikeTheSameSamplesInAnImage) {
  for (int channels : {1, 2}) {
    TMemoryStream image;
    MakeSineImage(image, channels, 22050, 5000);
    TLameCoder coder;
    SetForImage(coder, image);
    const TBytes fromImage = Encode(coder, image);
    const TBytes all = StreamBytes(image);
    TMemoryStream raw;
    // Only the samples are kept, without the first sizeof(WaveHeader) bytes. The coder, configured
    // from the image, must treat this stream as raw PCM of that format and give byte-identical
    // output.
    LoadBytes(raw, TBytes(all.begin() + sizeof(WaveHeader), all.end()));
    EXPECT_EQ(Encode(coder, raw), fromImage) << channels;
  }
}

TEST(LameCoder, AppendsAtDestPositionAndReadsSourceFromStart) {
  TMemoryStream image;
  LoadBytes(image, ReadFixture("wav_mono16_8k.wav"));
  // SetForImage rewinds anyway; the position is set again below so that EncodeStream itself meets
  // a source not at its start.
  image.SetPosition(1000);  // the source's position does not matter
  TLameCoder coder;
  SetForImage(coder, image);
  image.SetPosition(1000);
  TMemoryStream dest;
  dest.WriteBuffer("ID3?", 4);
  coder.EncodeStream(image, dest);
  TBytes expected{'I', 'D', '3', '?'};
  const TBytes ref = ReadFixture("ref_mono16_8k.mp3");
  expected.insert(expected.end(), ref.begin(), ref.end());
  EXPECT_EQ(StreamBytes(dest), expected);
  // The MP3 is appended after dest's existing bytes, and dest's position is left at its end.
  EXPECT_EQ(dest.Position(), dest.Size());
  // The settings stay: a second call gives the same bytes.
  EXPECT_EQ(Encode(coder, image), ref);
}

// A zero-frame image still yields the encoder's flush output, and nothing more or less.
TEST(LameCoder, EmptyDataGivesOnlyTheFlush) {
  TMemoryStream image;
  MakeSineImage(image, 1, 44100, 0);
  TLameCoder coder;
  SetForImage(coder, image);
  // What the library gives for a stream that is opened and flushed at once.
  BE_CONFIG config = LameConfig(44100, BE_MP3_MODE_MONO);
  // The coder's CRC default is on, so the reference stream turns bCRC on too; any nonzero BOOL
  // means true.
  config.LHV1.bCRC = -1;
  uint32_t samples, bufferSize, flushed = 0;
  HBE_STREAM h;
  ASSERT_EQ(beInitStream(&config, &samples, &bufferSize, &h), BE_ERR_SUCCESSFUL);
  std::vector<uint8_t> buffer(bufferSize);
  beDeinitStream(h, buffer.data(), &flushed);
  beCloseStream(h);
  // Compares with the bytes beDeinitStream produced for a stream that never saw a chunk.
  EXPECT_EQ(Encode(coder, image), TBytes(buffer.begin(), buffer.begin() + flushed));
}

// --- Errors ---

// A stream that fails on purpose: reads stop after ReadLimit bytes, writes take nothing.
class TFailingStream : public TMemoryStream {
public:
  // Cap on the total bytes handed out across all Read calls, counted in FRead.
  int64_t ReadLimit = INT64_MAX;
  bool FailWrites = false;
  int64_t Read(void* buffer, int64_t count) override {
    // Each read asks for at most what is left under the cap. Once FRead reaches ReadLimit, every
    // read returns 0 while Size still reports the whole stream.
    const int64_t n = TMemoryStream::Read(buffer, std::min(count, ReadLimit - FRead));
    FRead += n;
    return n;
  }
  // With FailWrites on, each write reports 0 bytes taken and the buffer is not touched.
  int64_t Write(const void* buffer, int64_t count) override {
    return FailWrites ? 0 : TMemoryStream::Write(buffer, count);
  }

private:
  int64_t FRead = 0;
};

// Returns the message of an E thrown by EncodeStream, or "no error" when it returns normally.
// Exceptions of any other type escape and fail the test.
template <typename E>
std::string ErrorOf(TLameCoder& coder, TStream& source, TStream& dest) {
  try {
    coder.EncodeStream(source, dest);
  } catch (const E& e) {
    return e.what();
  }
  return "no error";
}

TEST(LameCoder, ErrorsLeaveDestUntouchedAndTheCoderUsable) {
  TMemoryStream image;
  LoadBytes(image, ReadFixture("wav_mono16_8k.wav"));
  TLameCoder coder;
  SetForImage(coder, image);
  TMemoryStream dest;
  dest.WriteBuffer("keep", 4);

  const TBytes bytes = StreamBytes(image);
  TMemoryStream shortSource;  // one byte short of the header
  // 43 bytes cannot hold the image's header, so the coder raises its own ELameError rather than
  // the stream's error.
  LoadBytes(shortSource, TBytes(bytes.begin(), bytes.begin() + 43));
  EXPECT_EQ(ErrorOf<ELameError>(coder, shortSource, dest), "Read Error");

  TFailingStream cutSource;  // says it is whole but stops giving bytes
  LoadBytes(cutSource, bytes);
  // The size says 2044 bytes or more of samples, but reads stop at 3000 bytes total, so the coder
  // gets a short read part way through the data. That surfaces as the stream's EReadError.
  cutSource.ReadLimit = 3000;
  EXPECT_EQ(ErrorOf<EReadError>(coder, cutSource, dest), "Stream read error");

  TMemoryStream noAlign;
  LoadBytes(noAlign, bytes);
  const uint16_t zero = 0;
  // Offset 32 is the block-align field of the format record at 20; a zero there makes the image
  // unreadable as WAV.
  noAlign.SetPosition(32);
  noAlign.WriteBuffer(&zero, 2);
  EXPECT_EQ(ErrorOf<EInOutError>(coder, noAlign, dest), "File format invalid or not supported.");

  TLameCoder stereoImageAsMono;  // a chunk of the image is more than one mono frame
  // This overwrites the shared image with a stereo 8 kHz sine; the mono fixture is reloaded
  // further down before it is used again.
  MakeSineImage(image, 2, 8000, 2000);
  SetForImage(stereoImageAsMono, image);
  stereoImageAsMono.SetMode(TLameMode::MONO);
  // Each chunk holds the samples of two channels, more than one mono frame. The library refuses
  // it, and the coder reports the library's return code in the message.
  EXPECT_EQ(ErrorOf<ELameError>(stereoImageAsMono, image, dest), "beEncodeChunk failed 5");

  // A coder never set from an image, with rate 0, fails when it opens the library stream, before
  // any data is read.
  TLameCoder noRate;
  noRate.SetSampleRate(0);
  EXPECT_EQ(ErrorOf<ELameError>(noRate, image, dest), "beInitStream failed 2");

  // None of the four failures wrote anything to dest, even those that failed after the library
  // stream was opened.
  EXPECT_EQ(StreamBytes(dest), (TBytes{'k', 'e', 'e', 'p'}));

  // A destination that takes nothing gets the stream's own write error.
  LoadBytes(image, ReadFixture("wav_mono16_8k.wav"));
  // Writes report nothing taken, so the failure comes from the stream's WriteBuffer as EWriteError
  // rather than from the coder.
  TFailingStream failingDest;
  failingDest.FailWrites = true;
  EXPECT_EQ(ErrorOf<EWriteError>(coder, image, failingDest), "Stream write error");

  // After every failure the coder encodes as before.
  EXPECT_EQ(Encode(coder, image), ReadFixture("ref_mono16_8k.mp3"));
}


// A source that closes the encoder's library stream while the coder copies it, so that the
// flush after an empty data part fails. The coder's stream is the next handle after a probe.
class TStreamClosingSource : public TMemoryStream {
public:
  // Handle to close on the next read; 0 means nothing to close.
  HBE_STREAM Victim = 0;
  int64_t Read(void* buffer, int64_t count) override {
    // std::exchange clears Victim as it closes it, so only the first read closes a handle and
    // later reads behave normally.
    if (Victim != 0) beCloseStream(std::exchange(Victim, 0));
    return TMemoryStream::Read(buffer, count);
  }
};

// The image has no samples, so the only library call after the stream is closed is the flush. A
// refused flush must be an error, not an empty or shortened MP3.
TEST(LameCoder, FailedFlushIsAnErrorNotAShorterSound) {
  TStreamClosingSource image;
  MakeSineImage(image, 1, 44100, 0);
  TLameCoder coder;
  SetForImage(coder, image);
  const BE_CONFIG config = LameConfig(44100, BE_MP3_MODE_MONO);
  uint32_t samples, bufferSize;
  HBE_STREAM probe = 0;
  ASSERT_EQ(beInitStream(&config, &samples, &bufferSize, &probe), BE_ERR_SUCCESSFUL);
  beCloseStream(probe);
  // Relies on the library handing out handles in sequence: the probe is opened and closed, and the
  // coder's stream is taken to be the next handle.
  image.Victim = probe + 1;
  TMemoryStream dest;
  EXPECT_EQ(ErrorOf<ELameError>(coder, image, dest), "beDeinitStream failed 4");
  // Nothing is written to dest when the flush fails.
  EXPECT_EQ(dest.Size(), 0);
}

}  // namespace

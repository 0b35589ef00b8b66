// The decoders: WAV images of real fixtures in the three import modes, memory against file,
// the WMA decoder, the header writers, the message hook and what bad input gives.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <future>
#include <thread>

#include "platform/core/SysUtils.h"
#include "sound/DecodeSampleData.h"
#include "sound/WavFile.h"
#include "tests/sound/DecodeTestUtil.h"

namespace {

// A decoded image read back: its format, its frame count as the WAV reader counts it, and its
// sample bytes as 16-bit values.
struct TImage {
  PCMWAVEFORMAT Format{};
  int64_t Frames = 0;
  std::vector<int16_t> Samples;
};

// Reads an image back with the WAV readers, checking the header's sizes on the way.
TImage ReadImage(TMemoryStream& image) {
  TImage result;
  // The decoder must leave its Dest stream positioned just past the 44-byte header.
  EXPECT_EQ(image.Position(), 44);
  const TBytes bytes = StreamBytes(image);
  EXPECT_GE(bytes.size(), 44u);
  if (bytes.size() < 44) return result;
  WaveHeader header;
  std::memcpy(&header, bytes.data(), 44);
  // The RIFF size counts everything after its first 8 bytes; the data size counts everything after
  // the header.
  EXPECT_EQ(header.RiffSize, bytes.size() - 8);
  EXPECT_EQ(header.DataSize, bytes.size() - 44);
  ReadWaveFormat(image, result.Format);
  result.Frames = GetWaveSampleCount(image);
  // Assumes 16-bit samples; an odd trailing byte would be dropped.
  result.Samples.resize((bytes.size() - 44) / 2);
  std::memcpy(result.Samples.data(), bytes.data() + 44, result.Samples.size() * 2);
  return result;
}

TImage DecodeFile(const std::string& name, TSoundImportMode mode) {
  TMemoryStream image;
  DecodeFileToWave(image, FixturePath(name), mode, 0);
  return ReadImage(image);
}

// Unsigned 8-bit to signed 16-bit: 0 → −32768, 128 → 0, 255 → 32512, 1 → −32512.
int16_t Widen(uint8_t u) { return static_cast<int16_t>(u * 256 - 32768); }

TEST(Expand8Bit, WidensOneToOneOrDoubled) {
  const uint8_t source[] = {0, 128, 255, 1};
  int16_t mono[4];
  int16_t stereo[8];
  Expand8BitMono(source, mono, 4);
  Expand8BitStereo(source, stereo, 4);
  const int16_t expectedMono[] = {-32768, 0, 32512, -32512};
  const int16_t expectedStereo[] = {-32768, -32768, 0, 0, 32512, 32512, -32512, -32512};
  EXPECT_TRUE(std::equal(mono, mono + 4, expectedMono));
  EXPECT_TRUE(std::equal(stereo, stereo + 8, expectedStereo));
}

// In stereo mode the mono 8-bit source is doubled to two channels of 16 bits, 4 bytes per frame.
TEST(DecodeFileToWave, MonoEightBitInTheThreeModes) {
  const TBytes source = WavData(ReadFixture("wav_mono8_11k.wav"));
  const TImage stereo = DecodeFile("wav_mono8_11k.wav", simWaveStereo);
  EXPECT_EQ(stereo.Format.nChannels, 2);
  EXPECT_EQ(stereo.Format.nBlockAlign, 4);
  EXPECT_EQ(stereo.Format.wBitsPerSample, 16);
  EXPECT_EQ(stereo.Format.nSamplesPerSec, 11025u);
  EXPECT_EQ(stereo.Format.nAvgBytesPerSec, 11025u * 4);
  // Each source byte becomes two 16-bit samples, one per side.
  ASSERT_EQ(stereo.Samples.size(), 2 * source.size()) << "4 bytes for every source sample";
  for (size_t i = 0; i < source.size(); ++i) {
    ASSERT_EQ(stereo.Samples[2 * i], Widen(source[i])) << i;
    ASSERT_EQ(stereo.Samples[2 * i + 1], Widen(source[i])) << i;
  }

  // In mono and original modes it stays one channel, widened to 16 bits: 2 bytes per frame.
  for (TSoundImportMode mode : {simWaveMono, simOriginal}) {
    const TImage image = DecodeFile("wav_mono8_11k.wav", mode);
    EXPECT_EQ(image.Format.nChannels, 1);
    EXPECT_EQ(image.Format.nBlockAlign, 2);
    EXPECT_EQ(image.Format.nAvgBytesPerSec, 11025u * 2);
    EXPECT_EQ(image.Frames, static_cast<int64_t>(source.size()));
    ASSERT_EQ(image.Samples.size(), source.size());
    for (size_t i = 0; i < source.size(); ++i) ASSERT_EQ(image.Samples[i], Widen(source[i])) << i;
  }
}

TEST(DecodeFileToWave, StereoEightBitKeepsTwoChannelsInEveryMode) {
  const TBytes source = WavData(ReadFixture("wav_stereo8_8k.wav"));
  for (TSoundImportMode mode : {simWaveStereo, simWaveMono, simOriginal}) {
    const TImage image = DecodeFile("wav_stereo8_8k.wav", mode);
    EXPECT_EQ(image.Format.nChannels, 2) << int{mode};
    EXPECT_EQ(image.Format.nBlockAlign, 4) << int{mode};
    // The stereo 8-bit fixture holds 800 frames, and no mode folds it down to mono.
    EXPECT_EQ(image.Frames, 800) << int{mode};
    ASSERT_EQ(image.Samples.size(), source.size()) << "2 bytes for every source byte";
    for (size_t i = 0; i < source.size(); ++i) ASSERT_EQ(image.Samples[i], Widen(source[i])) << i;
  }
}

TEST(DecodeFileToWave, SixteenBitSourcesPassUnchanged) {
  for (const char* name : {"wav_stereo16_16k.wav", "wav_mono16_96k.wav"}) {
    const TBytes source = WavData(ReadFixture(name));
    TMemoryStream sourceStream;
    LoadBytes(sourceStream, ReadFixture(name));
    PCMWAVEFORMAT sourceFormat;
    // The extensible-format source still gives its plain channels, rate and block values here.
    ReadWaveFormat(sourceStream, sourceFormat);  // the 96 kHz file is of the extensible kind
    for (TSoundImportMode mode : {simWaveStereo, simWaveMono, simOriginal}) {
      const TImage image = DecodeFile(name, mode);
      // Even the extensible source comes out with the plain PCM tag.
      EXPECT_EQ(image.Format.wFormatTag, WAVE_FORMAT_PCM) << name;
      EXPECT_EQ(image.Format.nChannels, sourceFormat.nChannels) << name;
      EXPECT_EQ(image.Format.nSamplesPerSec, sourceFormat.nSamplesPerSec) << name;
      EXPECT_EQ(image.Format.nAvgBytesPerSec, sourceFormat.nAvgBytesPerSec) << name;
      EXPECT_EQ(image.Format.nBlockAlign, sourceFormat.nBlockAlign) << name;
      EXPECT_EQ(image.Format.wBitsPerSample, 16) << name;
      ASSERT_EQ(image.Samples.size() * 2, source.size()) << name;
      EXPECT_EQ(std::memcmp(image.Samples.data(), source.data(), source.size()), 0) << name;
    }
  }
  // Original mode keeps the source's rate of 96 kHz.
  EXPECT_EQ(DecodeFile("wav_mono16_96k.wav", simOriginal).Format.nSamplesPerSec, 96000u);
}

TEST(DecodeFileToWave, CompressedSources) {
  struct TCase {
    const char* Name;
    int64_t Frames;
  };
  // The tagged MP3 and the Ogg file give back exactly the 22050 samples that were encoded.
  for (const TCase& c : {TCase{"tone_22k.mp3", 22050}, TCase{"tone_22k.ogg", 22050}}) {
    const TImage image = DecodeFile(c.Name, simWaveStereo);
    EXPECT_EQ(image.Format.nChannels, 1) << c.Name;
    EXPECT_EQ(image.Format.nSamplesPerSec, 22050u) << c.Name;
    EXPECT_EQ(image.Format.wBitsPerSample, 16) << c.Name;
    EXPECT_EQ(image.Frames, c.Frames) << c.Name;
    // A 440 Hz tone of amplitude 1/8: not silence, not clipped.
    const auto peak = std::max_element(image.Samples.begin(), image.Samples.end());
    ASSERT_NE(peak, image.Samples.end());
    // An amplitude of 1/8 peaks near 32768 / 8 = 4096, within these bounds.
    EXPECT_GT(*peak, 3500) << c.Name;
    EXPECT_LT(*peak, 5000) << c.Name;
  }
}

TEST(DecodeStreamToWave, EqualsTheFileDecodeAndLeavesTheSourceAlone) {
  for (const char* name : {"wav_mono8_11k.wav", "wav_stereo16_16k.wav", "tone_22k.mp3", "tone_22k.ogg"}) {
    TMemoryStream fromFile;
    DecodeFileToWave(fromFile, FixturePath(name), simWaveStereo, 0);
    TMemoryStream source;
    const TBytes bytes = ReadFixture(name);
    LoadBytes(source, bytes);
    source.SetPosition(123);  // the whole block is decoded, whatever the position
    TMemoryStream fromMemory;
    DecodeStreamToWave(fromMemory, source, simWaveStereo, 0);
    EXPECT_GT(fromFile.Size(), 44) << name;
    EXPECT_EQ(StreamBytes(fromMemory), StreamBytes(fromFile)) << name;
    // Dest ends just past its header, while the source keeps both its position and its bytes.
    EXPECT_EQ(fromMemory.Position(), 44) << name;
    EXPECT_EQ(source.Position(), 123) << name;
    EXPECT_EQ(StreamBytes(source), bytes) << name;
  }
}

TEST(DecodeWmaFileToWave, DecodesToTheChannelsOwnFormat) {
  TMemoryStream image;
  ASSERT_TRUE(DecodeWmaFileToWave(image, FixturePath("tone_22k.wma")));
  const TImage result = ReadImage(image);
  EXPECT_EQ(result.Format.nChannels, 1);
  EXPECT_EQ(result.Format.nSamplesPerSec, 22050u);
  EXPECT_EQ(result.Format.wBitsPerSample, 16);
  EXPECT_EQ(result.Format.nBlockAlign, 2);
  EXPECT_EQ(result.Frames, 21 * 1024) << "whole blocks of 1024 samples";

  // The general decoder does not take WMA, and the WMA decoder takes nothing else.
  TMemoryStream general;
  // The general decoder refuses WMA and leaves Dest empty, as the WMA decoder does for an MP3 or a
  // missing file.
  DecodeFileToWave(general, FixturePath("tone_22k.wma"), simOriginal, 0);
  EXPECT_EQ(general.Size(), 0);
  TMemoryStream other;
  EXPECT_FALSE(DecodeWmaFileToWave(other, FixturePath("tone_22k.mp3")));
  EXPECT_EQ(other.Size(), 0);
  EXPECT_FALSE(DecodeWmaFileToWave(other, FixturePath("no such file.wma")));
  EXPECT_EQ(other.Size(), 0);
}

// Bad input leaves Dest empty, without an exception.
TEST(DecodeFileToWave, SourcesThatDoNotOpenLeaveDestEmpty) {
  const std::string dir = ::testing::TempDir();
  const std::string empty = dir + "/orvana_empty.ogg";
  const std::string garbage = dir + "/orvana_garbage.mp3";
  // A zero-length file.
  std::ofstream(empty, std::ios::binary).close();
  {
    std::ofstream out(garbage, std::ios::binary);
    // Fixed, repeatable filler bytes that form no sound format.
    for (int i = 0; i < 5000; ++i) out.put(static_cast<char>((i * 31 + i / 7) & 0xFF));
  }
  // An empty file, garbage, a missing file and a folder: each one leaves Dest at size 0.
  for (const std::string& path : {empty, garbage, FixturePath("no such file.wav"), dir}) {
    TMemoryStream image;
    EXPECT_NO_THROW(DecodeFileToWave(image, path, simOriginal, 0)) << path;
    EXPECT_EQ(image.Size(), 0) << path;
  }
  TMemoryStream emptySource;
  TMemoryStream image;
  DecodeStreamToWave(image, emptySource, simOriginal, 0);
  EXPECT_EQ(image.Size(), 0);
}

// Runs call on its own thread; when it is still blocked after a few seconds, a writer opens
// and closes the FIFO to set it free. Returns whether call came back by itself.
bool ReturnsAtOnce(const std::string& fifo, const std::function<void()>& call) {
  std::promise<void> done;
  std::future<void> finished = done.get_future();
  // The worker captures call and done by reference; the join below keeps them valid until it ends.
  std::thread worker([&] {
    call();
    done.set_value();
  });
  // Records whether call finished within 5 s by itself, before any help is given.
  const bool prompt = finished.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
  while (finished.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
    // A non-blocking open for writing succeeds only while a reader has the FIFO open, and it lets
    // a blocked open for reading return. Repeats until the call ends, so the join cannot hang.
    const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
  }
  worker.join();
  return prompt;
}

TEST(DecodeFileToWave, FifoNamedLikeASoundFileIsRefusedAtOnce) {
  const std::string dir = ::testing::TempDir();
  for (const char* name : {"/orvana_fifo.wav", "/orvana_fifo.wma"}) {
    const std::string fifo = dir + name;
    ::unlink(fifo.c_str());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    TMemoryStream general, wma, memory;
    bool wmaResult = true;
    // Starts nonzero, so a 0 afterwards shows that the call itself returned 0.
    HSTREAM channel = 1;
    int error = BASS_OK;  // the error code is kept per thread
    EXPECT_TRUE(ReturnsAtOnce(fifo, [&] { DecodeFileToWave(general, fifo, simOriginal, 0); })) << name;
    EXPECT_TRUE(ReturnsAtOnce(fifo, [&] { wmaResult = DecodeWmaFileToWave(wma, fifo); })) << name;
    EXPECT_TRUE(ReturnsAtOnce(fifo, [&] {
      channel = BASS_StreamCreateFile(BASS_FALSE, fifo.c_str(), 0, 0, BASS_STREAM_DECODE);
      // Read inside the worker, since the error code belongs to the thread that made the call.
      error = BASS_ErrorGetCode();
    })) << name;
    EXPECT_EQ(general.Size(), 0);
    EXPECT_FALSE(wmaResult);
    EXPECT_EQ(channel, 0u);
    EXPECT_EQ(error, BASS_ERROR_FILEOPEN);
    ::unlink(fifo.c_str());
  }
}

// A stream that takes only so many bytes, then no more.
class TShortStream : public TMemoryStream {
public:
  // room is the byte count that the stream's content may reach.
  explicit TShortStream(int64_t room) : FRoom(room) {}
  int64_t Write(const void* buffer, int64_t count) override {
    // Takes at most the bytes left before room, measured from the current position; when full it
    // writes 0, a short write.
    const int64_t n = std::min(count, FRoom - Position());
    return n <= 0 ? 0 : TMemoryStream::Write(buffer, n);
  }

private:
  int64_t FRoom;
};

TEST(DecodeFileToWave, ShortWriteIsTheSilentAbortWithPlaceholderSizes) {
  // Room for the header and 1000 sample bytes of the 44100-byte decode.
  TShortStream image(44 + 1000);
  EXPECT_THROW(DecodeFileToWave(image, FixturePath("tone_22k.mp3"), simOriginal, 0), EAbort);
  EXPECT_EQ(image.Size(), 44 + 1000);
  WaveHeader header;
  std::memcpy(&header, image.Memory(), 44);
  // Both size fields read 0, not the sizes of the 1044 bytes present: the final sizes were never
  // written.
  EXPECT_EQ(header.RiffSize, 0u);
  EXPECT_EQ(header.DataSize, 0u);
}

// A stream that only appends: a write anywhere before its end takes nothing.
class TAppendOnlyStream : public TMemoryStream {
public:
  int64_t Write(const void* buffer, int64_t count) override {
    // Refuses any write that starts before the end, such as rewriting the header at position 0.
    return Position() < Size() ? 0 : TMemoryStream::Write(buffer, count);
  }
};

TEST(DecodeFileToWave, RefusedFinalSizesAreTheSilentAbortToo) {
  TAppendOnlyStream general;
  // Both decoders throw EAbort when the final header write is refused.
  EXPECT_THROW(DecodeFileToWave(general, FixturePath("wav_mono16_8k.wav"), simOriginal, 0), EAbort);
  TAppendOnlyStream wma;
  EXPECT_THROW(DecodeWmaFileToWave(wma, FixturePath("tone_22k.wma")), EAbort);
  for (TMemoryStream* image : {static_cast<TMemoryStream*>(&general), static_cast<TMemoryStream*>(&wma)}) {
    ASSERT_GT(image->Size(), 44);
    WaveHeader header;
    std::memcpy(&header, image->Memory(), 44);
    // The header still holds its placeholder sizes, not those of the data written.
    EXPECT_NE(header.DataSize, image->Size() - 44) << "placeholder sizes stay";
  }
}

TEST(DecodeStreamToWave, SourceCutForBeingTooLongGivesTheReason) {
  // 8-bit mono silence at 1000 Hz, one frame beyond 30 minutes.
  const uint32_t frames = kBassMaxSourceSeconds * 1000 + 1;
  const WaveHeader header{{'R', 'I', 'F', 'F'}, 36 + frames, {'W', 'A', 'V', 'E'}, {'f', 'm', 't', ' '}, 16,
                          {WAVE_FORMAT_PCM, 1, 1000, 1000, 1, 8}, {'d', 'a', 't', 'a'}, frames};
  TMemoryStream source;
  // The header, then frames bytes of silence, byte 128.
  source.WriteBuffer(&header, 44);
  const TBytes silence(frames, 128);
  source.WriteBuffer(silence.data(), frames);
  TMemoryStream image;
  // The decode refuses the source after the limit, so it throws instead of producing a cut image.
  EXPECT_THROW(DecodeStreamToWave(image, source, simOriginal, 0), EAbort);
  // The error code is still readable after the throw because it stays on this thread.
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_TOOLONG);
  // At most the header plus 2 bytes for each of frames − 1 frames: no output beyond the limit.
  EXPECT_LE(image.Size(), 44 + 2 * int64_t{frames - 1});
}

TEST(DecodeFileToWave, LetsMessagesRunAfterEveryChunk) {
  static int calls;
  calls = 0;
  // Counts the calls to the hook, which the decoder makes after each chunk.
  ProcessMessagesHook = [] { ++calls; };
  TMemoryStream image;
  DecodeFileToWave(image, FixturePath("tone_22k.mp3"), simOriginal, 0);
  // 22050 / 4096 = 5.38, so 5 full chunks and 1 partial one.
  EXPECT_EQ(calls, 6) << "22050 frames in chunks of 4096";
  calls = 0;
  DecodeFileToWave(image, FixturePath("no such file.mp3"), simOriginal, 0);
  // A source that does not open triggers no call.
  EXPECT_EQ(calls, 0);

  // A handler that runs inside the loop may decode too, into its own stream.
  static TMemoryStream* nested;
  TMemoryStream inner;
  nested = &inner;
  ProcessMessagesHook = [] {
    // Clears nested before decoding, so the inner decode's own hook calls do not start yet another
    // decode.
    if (nested != nullptr && nested->Size() == 0) {
      TMemoryStream* target = nested;
      nested = nullptr;
      DecodeFileToWave(*target, FixturePath("wav_stereo16_16k.wav"), simOriginal, 0);
    }
  };
  TMemoryStream outer;
  DecodeFileToWave(outer, FixturePath("tone_22k.mp3"), simOriginal, 0);
  // Puts back a hook that does nothing, so later tests do not run this one.
  ProcessMessagesHook = [] {};
  EXPECT_EQ(ReadImage(outer).Frames, 22050);
  // The stereo 16-bit fixture at 16 kHz holds 1600 frames.
  EXPECT_EQ(ReadImage(inner).Frames, 1600);
}

TEST(WriteWaveHeader, PlaceholderThenFinalSizes) {
  // The format tag is 0 here on purpose; the writer turns it into WAVE_FORMAT_PCM.
  PCMWAVEFORMAT format{0, 2, 8000, 32000, 4, 16};
  TMemoryStream image;
  WriteWaveHeader(image, format);
  ASSERT_EQ(image.Size(), 44);
  WaveHeader header;
  std::memcpy(&header, image.Memory(), 44);
  // Sizes are taken from the stream's size, which is 0 at this first write: 0 − 8 and 0 − 44
  // modulo 2^32.
  EXPECT_EQ(header.RiffSize, 0xFFFFFFF8u);
  EXPECT_EQ(header.DataSize, 0xFFFFFFD4u);
  EXPECT_EQ(header.Format.wFormatTag, WAVE_FORMAT_PCM) << "a tag of 0 is written as 1";

  const TBytes samples(400, 7);
  image.WriteBuffer(samples.data(), 400);
  image.SetPosition(0);
  // Rewritten at position 0 after 400 data bytes, the sizes become 444 − 8 = 436 and 400.
  WriteWaveHeader(image, format);
  // Written over the old header in place, leaving the position just past it.
  EXPECT_EQ(image.Position(), 44);
  std::memcpy(&header, image.Memory(), 44);
  EXPECT_EQ(header.RiffSize, 444u - 8);
  EXPECT_EQ(header.DataSize, 400u);
  // 400 bytes / 4-byte blocks = 100 frames.
  EXPECT_EQ(GetWaveSampleCount(image), 100);
}

TEST(GetChannelWaveFormat, TheChannelsFormatOrZeros) {
  const std::string path = FixturePath("wav_stereo8_8k.wav");
  const HSTREAM channel = BASS_StreamCreateFile(BASS_FALSE, path.c_str(), 0, 0, BASS_STREAM_DECODE);
  ASSERT_NE(channel, 0u);
  WAVEFORMATEX format;
  GetChannelWaveFormat(channel, format);
  EXPECT_EQ(format.wFormatTag, WAVE_FORMAT_PCM);
  EXPECT_EQ(format.nChannels, 2);
  EXPECT_EQ(format.nSamplesPerSec, 8000u);
  // 8000 Hz × 2-byte blocks (2 channels × 1 byte) = 16000 bytes/s.
  EXPECT_EQ(format.nAvgBytesPerSec, 16000u);
  EXPECT_EQ(format.nBlockAlign, 2);
  EXPECT_EQ(format.wBitsPerSample, 8);
  EXPECT_EQ(format.cbSize, 0);
  BASS_StreamFree(channel);

  // Fills the struct with a non-zero pattern, so the zero check below shows it was overwritten.
  std::memset(&format, 0x5A, sizeof format);
  GetChannelWaveFormat(channel, format);  // freed: the request fails
  const WAVEFORMATEX zero{};
  EXPECT_EQ(std::memcmp(&format, &zero, sizeof format), 0);
}

}  // namespace

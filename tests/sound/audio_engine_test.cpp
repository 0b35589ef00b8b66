// The sound facts: file kinds by extension, file sizes, channel levels while a tone plays and
// the average bit rate of a channel's source.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "sound/AudioEngine.h"
#include "tests/sound/DecodeTestUtil.h"

namespace {

using namespace std::chrono_literals;

TEST(GetSoundFileKind, ByTheExtensionWithCase) {
  const struct {
    const char* Name;
    TSoundFileKind Kind;
  } cases[] = {
      {"voice.wav", sfkBass},
      {"/home/me/voice.mp3", sfkBass},
      {"a.b.ogg", sfkBass},
      {".wav", sfkBass},
      {"voice.wma", sfkWma},
      {"VOICE.WAV", sfkUnknown},
      {"voice.Wma", sfkUnknown},
      {"voice.flac", sfkUnknown},
      {"voice", sfkUnknown},
      {"/home/my.sounds/voice", sfkUnknown},  // the dot lies in a folder's name
      {"voice.wav/", sfkUnknown},
      {"voice.", sfkUnknown},
      {"", sfkUnknown},
  };
  for (const auto& c : cases) EXPECT_EQ(GetSoundFileKind(c.Name), c.Kind) << c.Name;
}

TEST(GetFileSizeByName, SizesOfFilesAndFolders) {
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "orvana_sizes";
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "empty.wav").close();
  std::ofstream(dir / "five.wav") << "12345";

  EXPECT_EQ(GetFileSizeByName((dir / "five.wav").string()), 5);
  EXPECT_EQ(GetFileSizeByName((dir / "empty.wav").string()), 0);
  EXPECT_EQ(GetFileSizeByName(dir.string()), 0) << "a folder's entry";
  EXPECT_EQ(GetFileSizeByName((dir / "missing.wav").string()), -1);
  EXPECT_EQ(GetFileSizeByName(""), -1);
  EXPECT_EQ(GetFileSizeByName(FixturePath("tone_22k.mp3")), 4486);

  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  EXPECT_EQ(GetFileSizeByName("five.wav"), 5) << "relative to the current folder";
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(dir);
}

TEST(GetStreamBitRate, SizeOverExactLengthRoundedUp) {
  // The MP3 at 32 kbit/s: its bytes, tag frame included, over its exact second.
  const TBytes mp3 = ReadFixture("tone_22k.mp3");
  const HSTREAM decoding = BASS_StreamCreateFile(BASS_TRUE, mp3.data(), 0, mp3.size(), BASS_STREAM_DECODE);
  ASSERT_NE(decoding, 0u);
  const int64_t rate = GetStreamBitRate(decoding);
  EXPECT_GE(rate, 32);
  EXPECT_LE(rate, 37);
  BASS_StreamFree(decoding);

  // A WAV image of one second, 8000 Hz mono 16-bit: 16044 bytes are 128.352 kbit/s, and the
  // rate is rounded up.
  TMemoryStream image;
  MakeSineImage(image, 1, 8000, 8000);
  const HSTREAM channel =
      BASS_StreamCreateFile(BASS_TRUE, image.Memory(), 0, static_cast<QWORD>(image.Size()), BASS_STREAM_DECODE);
  ASSERT_NE(channel, 0u);
  EXPECT_EQ(GetStreamBitRate(channel), 129);
  BASS_StreamFree(channel);

  EXPECT_EQ(GetStreamBitRate(channel), 0) << "a freed channel";
  EXPECT_EQ(GetStreamBitRate(0), 0);
}

TEST(GetChannelLevels, NonZeroWhileATonePlaysAndZeroAfter) {
  ASSERT_TRUE(BASS_Init(-1, 44100, 0, nullptr, nullptr)) << BASS_ErrorGetCode();
  const TBytes mp3 = ReadFixture("tone_22k.mp3");
  const HSTREAM channel = BASS_StreamCreateFile(BASS_TRUE, mp3.data(), 0, mp3.size(), 0);
  ASSERT_NE(channel, 0u);
  EXPECT_GE(GetStreamBitRate(channel), 32) << "a playing channel measures the same";

  int right = -1;
  int left = -1;
  GetChannelLevels(channel, right, left);
  EXPECT_EQ(right, 0) << "not started";
  EXPECT_EQ(left, 0);

  BASS_ChannelPlay(channel, 0);
  int peakLeft = 0;
  int peakRight = 0;
  const auto start = std::chrono::steady_clock::now();
  while (BASS_ChannelIsActive(channel) == BASS_ACTIVE_PLAYING && std::chrono::steady_clock::now() - start < 3s) {
    GetChannelLevels(channel, right, left);
    EXPECT_LE(left, 32768);
    EXPECT_LE(right, 32768);
    peakLeft = std::max(peakLeft, left);
    peakRight = std::max(peakRight, right);
    std::this_thread::sleep_for(33ms);
  }
  // The tone's amplitude is 1/8 of full scale, on both sides of a mono sound.
  EXPECT_GT(peakLeft, 3500);
  EXPECT_LT(peakLeft, 5000);
  EXPECT_EQ(peakLeft, peakRight);

  GetChannelLevels(channel, right, left);
  EXPECT_EQ(left, 0) << "ended";
  EXPECT_EQ(right, 0);
  BASS_StreamFree(channel);
  GetChannelLevels(channel, right, left);
  EXPECT_EQ(left, 0) << "freed";
  EXPECT_EQ(right, 0);
  BASS_Free();
}

}  // namespace

// The staged starter dictionary "Common (EN)": one card per line of its source, each
// with its transcription and a recorded pronunciation that our decoder plays back as a
// short, clearly audible sound, encoded as the card pages encode an imported sound.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/core/CardBlob.h"
#include "dictionary/DBQuarrin.h"
#include "platform/core/Classes.h"
#include "platform/core/WideConv.h"
#include "resources/tools/PronunciationFiles.h"
#include "sound/DecodeSampleData.h"
#include "sound/WavFile.h"
#include "tests/sound/SoundTestUtil.h"

namespace fs = std::filesystem;

namespace {

// Counts the lines of the source list that are not empty and do not start with '#'; a file that
// does not open counts 0.
int SourceCardCount() {
  std::ifstream in(ORVANA_STARTER_TSV);
  int n = 0;
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != '#') ++n;
  return n;
}

struct TSoundFacts {
  PCMWAVEFORMAT Format{};
  double Seconds = 0;
  int Peak = 0;
  double LoudMs = 0;  // time in 10 ms windows whose RMS is above 1000
};

// Decodes the MP3 into a WAV image in memory and measures it; samples are taken to start right
// after a 44-byte header, and an image no longer than that, or one not 16-bit mono, returns zero
// facts, which the test's expectations then reject.
TSoundFacts DecodeAndMeasure(const std::string& mp3) {
  TMemoryStream source, image;
  source.WriteBuffer(mp3.data(), static_cast<int64_t>(mp3.size()));
  DecodeStreamToWave(image, source, simOriginal, 0);
  TSoundFacts f;
  if (image.Size() <= 44) return f;
  image.SetPosition(0);
  ReadWaveFormat(image, f.Format);
  if (f.Format.nChannels != 1 || f.Format.wBitsPerSample != 16) return f;
  const auto* samples = reinterpret_cast<const int16_t*>(static_cast<const char*>(image.Memory()) + 44);
  const int64_t count = (image.Size() - 44) / 2;
  f.Seconds = static_cast<double>(count) / f.Format.nSamplesPerSec;
  // Each window is a hundredth of the rate, 220 samples at 22050 Hz; a partial window at the end
  // is skipped and adds to neither Peak nor LoudMs.
  const int64_t window = f.Format.nSamplesPerSec / 100;
  for (int64_t at = 0; at + window <= count; at += window) {
    double sum = 0;
    for (int64_t i = at; i < at + window; ++i) {
      // The sample is widened to int first, so abs(-32768) = 32768 fits.
      f.Peak = std::max(f.Peak, std::abs(static_cast<int>(samples[i])));
      // Squares are summed as double so a window's total cannot overflow.
      sum += static_cast<double>(samples[i]) * samples[i];
    }
    if (std::sqrt(sum / static_cast<double>(window)) > 1000) f.LoudMs += 10;
  }
  return f;
}

TEST(StarterDictionary, EveryCardCarriesAnAudiblePronunciation) {
  // A copy, so that nothing else reading the built dictionary meanwhile is disturbed.
  const fs::path staged = fs::path(ORVANA_STARTER_DIR) / "store" / "en";
  // The process id keeps the temporary copies of concurrent test processes apart.
  const fs::path root = fs::temp_directory_path() / ("starter-dict-" + std::to_string(::getpid()));
  fs::create_directories(root / "store" / "en");
  for (const char* ext : {".dbf", ".nav"})
    fs::copy_file(staged / (std::string("Common (EN)") + ext), root / "store" / "en" / (std::string("Common (EN)") + ext),
                  fs::copy_options::overwrite_existing);

  TDBQuarrin db;
  db.SetInitialDir(AnsiToWide(root.string() + "/"));
  db.SetRootDirStore(u"store/");
  db.SetDefaultChildFolder(u"en/");
  db.SetDatabaseName(u"Common (EN)");
  db.SetActive(true);
  ASSERT_TRUE(db.Open());
  // One card is expected for every counted source line.
  ASSERT_EQ(db.RecordCount(), SourceCardCount());

  for (int i = 0; i < db.RecordCount(); ++i) {
    db.MoveTo(i);
    TMemoryStream key, data;
    // Sized to kSegmentCount so ReadRecord has a slot for each segment.
    TDataArray offsets(kSegmentCount), codePages(kSegmentCount);
    db.ReadRecord(key, data, &offsets, &codePages);
    const std::string blob(static_cast<const char*>(data.Memory()), static_cast<size_t>(data.Size()));
    // The key is stored as UTF-16LE bytes; it is narrowed here only to label failures.
    const std::string word = WideToAnsi(Utf16LEToWide(
        std::string(static_cast<const char*>(key.Memory()), static_cast<size_t>(key.Size()))));
    SCOPED_TRACE(word);

    EXPECT_FALSE(CardTranscription(blob, offsets).empty());
    EXPECT_FALSE(CardSegment(blob, offsets, kSegTranslation).empty());
    const std::string mp3 = CardSegment(blob, offsets, kSegSound);
    ASSERT_FALSE(mp3.empty());

    // Every frame as an imported sound is encoded: 64 kbit/s, mono, with CRC.
    for (const TMp3Frame& frame : ParseMp3Frames(TBytes(mp3.begin(), mp3.end()))) {
      EXPECT_EQ(frame.Bitrate, 64);
      EXPECT_EQ(frame.ChannelMode, 3);
      EXPECT_TRUE(frame.Protected);
    }

    const TSoundFacts f = DecodeAndMeasure(mp3);
    // The decoded sound must be 22050 Hz mono, last between 0.2 and 3 seconds, peak above 4000 and
    // have at least ten loud 10 ms windows.
    EXPECT_EQ(f.Format.nChannels, 1);
    EXPECT_EQ(f.Format.nSamplesPerSec, 22050u);
    EXPECT_GT(f.Seconds, 0.2);
    EXPECT_LT(f.Seconds, 3.0);
    EXPECT_GT(f.Peak, 4000);
    EXPECT_GE(f.LoudMs, 100);
  }
  db.SetActive(false);
  // The error_code overload leaves a failed cleanup unreported instead of throwing.
  std::error_code ec;
  fs::remove_all(root, ec);
}

TEST(StarterDictionary, PronunciationFileNamesAreSafeAndDistinct) {
  struct {
    std::u16string Word;
    std::string Name;
  } cases[] = {
      {u"about", "about.mp3"},
      {u"well-known", "well-known.mp3"},
      {u"I'm", "_0049_0027m.mp3"},
      {u"i'm", "i_0027m.mp3"},
      {u"../x", "_002e_002e_002fx.mp3"},
      {u"caf\u00e9", "caf_00e9.mp3"},
      {u"two words", "two_0020words.mp3"},
  };
  for (const auto& c : cases) EXPECT_EQ(PronunciationFileName(c.Word), c.Name);
}

}  // namespace

#pragma once
// Fixtures of the word list and drill tests: a dictionary of their own in a temporary
// folder, cards with real MP3 pronunciations.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <string>
#include <vector>

#include "app/core/CardBlob.h"
#include "platform/core/WideConv.h"
#include "platform/richview/RVCodePage.h"
#include "tests/app/store_fixtures.h"

// A real MP3 of the test data.
inline std::string TestMp3() { return ReadFileBytes(QStringLiteral(ORVANA_TEST_DATA "/sound/ref_mono16_8k.mp3")); }

struct TTestCard {
  std::u16string Key;
  QString Translation;  // stored in code page 1252
  std::u16string Transcription;  // empty: the card has none
  std::string Sound;
};

// A dictionary in a folder of its own: its own, or opened into a study state's working
// dictionary (closed again before the folder goes).
class ListDictionary {
public:
  ListDictionary() : ListDictionary(FOwn) {}
  explicit ListDictionary(TDBQuarrin& Into) : Dictionary(Into) {
    OpenStorePair(Dictionary, FFolder.path() + QLatin1Char('/'), QStringLiteral("en"), QStringLiteral("Common (EN)"));
  }
  ~ListDictionary() {
    if (&Dictionary != &FOwn)
      Dictionary.Close();
  }
  ListDictionary(const ListDictionary&) = delete;
  ListDictionary& operator=(const ListDictionary&) = delete;

  void Add(const TTestCard& c) {
    TCard card = BuildCard(RVUnicodeToAnsi(c.Translation, 1252).toStdString(), 1252, c.Sound, c.Transcription);
    if (c.Transcription.empty()) {
      // No transcription segment at all: the blob ends where it would begin.
      card.Blob.resize(static_cast<size_t>(card.SegmentOffsets[kSegTranscription]));
      card.SegmentOffsets[kSegTranscription + 1] = card.SegmentOffsets[kSegTranscription];
    }
    ASSERT_TRUE(AddCardRecord(Dictionary, c.Key, card));
  }
  void AddWords(const std::vector<std::u16string>& keys) {
    for (const auto& key : keys)
      Add({key, QString::fromStdU16String(key) + QStringLiteral(" tr"), u"[" + key + u"]", {}});
  }

  QTemporaryDir FFolder;
  TDBQuarrin FOwn;
  TDBQuarrin& Dictionary;
};

#pragma once
// Fixtures of the word list and drill tests: a dictionary of their own in a temporary
// folder, cards with real MP3 pronunciations, and a recording host.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include "app/core/CardBlob.h"
#include "dictionary/DBQuarrin.h"
#include "platform/core/WideConv.h"
#include "platform/richview/RVCodePage.h"

inline std::string ReadBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return {};
  return file.readAll().toStdString();
}

// A real MP3 of the test data.
inline std::string TestMp3() { return ReadBytes(QStringLiteral(ORVANA_TEST_DATA "/sound/ref_mono16_8k.mp3")); }

struct TTestCard {
  std::u16string Key;
  QString Translation;  // stored in code page 1252
  std::u16string Transcription;  // empty: the card has none
  std::string Sound;
};

class ListDictionary {
public:
  ListDictionary() {
    QDir().mkpath(FFolder.path() + QStringLiteral("/store/en"));
    Dictionary.SetInitialDir(FFolder.path().toStdU16String() + u"/");
    Dictionary.SetRootDirStore(u"store/");
    Dictionary.SetDefaultChildFolder(u"en/");
    Dictionary.SetDatabaseName(u"Common (EN)");
    Dictionary.SetActive(true);
    Dictionary.Open();
  }

  void Add(const TTestCard& c) {
    TCard card = BuildCard(RVUnicodeToAnsi(c.Translation, 1252).toStdString(), 1252, c.Sound, c.Transcription);
    if (c.Transcription.empty()) {
      // No transcription segment at all: the blob ends where it would begin.
      card.Blob.resize(static_cast<size_t>(card.SegmentOffsets[kSegTranscription]));
      card.SegmentOffsets[kSegTranscription + 1] = card.SegmentOffsets[kSegTranscription];
    }
    TMemoryStream blob;
    blob.WriteBuffer(card.Blob.data(), static_cast<int64_t>(card.Blob.size()));
    blob.SetPosition(0);
    ASSERT_TRUE(Dictionary.AddRecord(c.Key, blob, card.SegmentOffsets, card.SegmentCodePages));
  }
  void AddWords(const std::vector<std::u16string>& keys) {
    for (const auto& key : keys)
      Add({key, QString::fromStdU16String(key) + QStringLiteral(" tr"), u"[" + key + u"]", {}});
  }

  QTemporaryDir FFolder;
  TDBQuarrin Dictionary;
};

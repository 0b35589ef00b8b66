#pragma once
// Small fixtures of the application tests: UTF-16LE text files and dictionary cards.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <string>

#include "app/core/CardBlob.h"
#include "dictionary/DBQuarrin.h"

// Writes text as UTF-16LE code units, without a byte-order mark, making the folder.
inline void WriteUtf16(const QString& path, const QString& text) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  for (const QChar ch : text) {
    const char bytes[2] = {static_cast<char>(ch.unicode() & 0xFF), static_cast<char>(ch.unicode() >> 8)};
    file.write(bytes, 2);
  }
}

// Adds a card with a cp1251 translation, no sound and the given transcription.
inline void AddCard(TDBQuarrin& dictionary, const std::u16string& key, const std::string& translation,
                    const std::u16string& transcription) {
  const TCard card = BuildCard(translation, 1251, "", transcription);
  TMemoryStream blob;
  blob.Write(card.Blob.data(), static_cast<int64_t>(card.Blob.size()));
  blob.SetPosition(0);
  dictionary.AddRecord(key, blob, card.SegmentOffsets, card.SegmentCodePages);
}

// Opens (or creates) the dictionary pair Root + "store/" + Folder + "/" + Name + ".dbf"/".nav"
// with the file names the program gives it; Root ends with "/".
inline void OpenStorePair(TDBQuarrin& dictionary, const QString& root, const QString& folder, const QString& name) {
  QDir().mkpath(root + QStringLiteral("store/") + folder);
  dictionary.SetInitialDir(root.toStdU16String());
  dictionary.SetRootDirStore(u"store/");
  dictionary.SetDefaultStoreExt(u".dbf");
  dictionary.SetDefaultIndexExt(u".nav");
  dictionary.SetDefaultChildFolder((folder + QLatin1Char('/')).toStdU16String());
  dictionary.SetDatabaseName(name.toStdU16String());
  dictionary.SetActive(true);
  dictionary.Open();
}

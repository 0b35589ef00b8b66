#pragma once
// Dictionary and file fixtures without GoogleTest, shared by the application tests and
// benchmarks: a dictionary pair in a program folder, cards written into it, file bytes,
// and copies of a store folder.

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>
#include <vector>

#include "app/core/CardBlob.h"
#include "dictionary/DBQuarrin.h"
#include "platform/core/WideConv.h"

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

// Adds a built card under key; false when the dictionary refuses it.
inline bool AddCardRecord(TDBQuarrin& dictionary, const std::u16string& key, const TCard& card) {
  TMemoryStream blob;
  blob.Write(card.Blob.data(), static_cast<int64_t>(card.Blob.size()));
  blob.SetPosition(0);
  return dictionary.AddRecord(key, blob, card.SegmentOffsets, card.SegmentCodePages);
}

// A card as the dictionary keeps it.
struct TStoredCard {
  std::u16string Key;
  std::string Blob;
  TDataArray Offsets = TDataArray(kSegmentCount, 0);
  TDataArray CodePages = TDataArray(kSegmentCount, 0);

  std::string Segment(int k) const { return CardSegment(Blob, Offsets, k); }
};

inline TStoredCard ReadStoredCard(TDBQuarrin& dictionary, int index) {
  TStoredCard card;
  dictionary.MoveTo(index);
  TMemoryStream key, blob;
  dictionary.ReadRecord(key, blob, &card.Offsets, &card.CodePages);
  card.Key = Utf16LEToWide(std::string(static_cast<const char*>(key.Memory()), static_cast<size_t>(key.Size())));
  card.Blob.assign(static_cast<const char*>(blob.Memory()), static_cast<size_t>(blob.Size()));
  return card;
}

// The keys in the dictionary's order.
inline std::vector<std::u16string> StoredKeys(TDBQuarrin& dictionary) {
  std::vector<std::u16string> keys;
  for (int i = 0; i < dictionary.RecordCount(); ++i)
    keys.push_back(ReadStoredCard(dictionary, i).Key);
  return keys;
}

// The bytes of a file; empty when it cannot be read.
inline std::string ReadFileBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return {};
  return file.readAll().toStdString();
}

// Copies every file of the folder From into the folder To (both end with "/"), making To;
// false when From has no file or one does not copy.
inline bool CopyFolderFiles(const QString& from, const QString& to) {
  const QStringList names = QDir(from).entryList(QDir::Files);
  QDir().mkpath(to);
  for (const QString& name : names)
    if (!QFile::copy(from + name, to + name))
      return false;
  return !names.isEmpty();
}

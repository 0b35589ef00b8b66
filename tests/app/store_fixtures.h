#pragma once
// Dictionary and file fixtures without GoogleTest, shared by the application tests and
// benchmarks: a dictionary pair in a program folder, cards written into it, file bytes,
// and copies of a store folder.

#include <QDir>
#include <QFile>
#include <QString>

#include <cstdint>
#include <string>

#include "app/core/CardBlob.h"
#include "dictionary/DBQuarrin.h"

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

// The bytes of a file; empty when it cannot be read.
inline std::string ReadFileBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return {};
  return file.readAll().toStdString();
}

// Copies every file of the folder From into the folder To (both end with "/"), making To;
// false when one does not copy.
inline bool CopyFolderFiles(const QString& from, const QString& to) {
  QDir().mkpath(to);
  for (const QString& name : QDir(from).entryList(QDir::Files))
    if (!QFile::copy(from + name, to + name))
      return false;
  return true;
}

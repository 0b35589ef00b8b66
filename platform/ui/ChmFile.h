#pragma once
// Read access to a compiled HTML help file (.chm) through chmlib.
//
// Object paths are the paths inside the file; a leading "/" is added when missing, and
// "\" reads as "/". Opening checks what chmlib does not (a regular file with the ITSF
// signature); objects larger than kMaxObjectSize are not read, so a damaged directory
// cannot make the reader allocate without bound.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

struct chmFile;

class TChmFile {
public:
  static constexpr qint64 kMaxObjectSize = 32 * 1024 * 1024;

  TChmFile() = default;
  ~TChmFile();
  TChmFile(const TChmFile&) = delete;
  TChmFile& operator=(const TChmFile&) = delete;

  // Closes what was open first. False, with error (may be null) telling why, when the
  // file is missing, is no regular file or is not a compiled help file.
  bool Open(const QString& FileName, QString* error = nullptr);
  void Close();
  bool IsOpen() const { return FHandle != nullptr; }
  const QString& FileName() const { return FFileName; }

  static QString NormalPath(const QString& path);
  bool Contains(const QString& path) const;
  // The whole object; nullopt (error telling why) when it is missing, too large or cannot
  // be read whole.
  std::optional<QByteArray> ReadObject(const QString& path, QString* error = nullptr) const;
  // The paths of the ordinary objects (no folders, no "#" or "$" system objects).
  QStringList Objects() const;

  // From the #SYSTEM object (empty when absent): the default topic as a path with a
  // leading "/", the title, and the contents (.hhc) and index (.hhk) files as paths
  // (else the first object with that extension).
  QString DefaultTopic() const;
  QString Title() const;
  QString ContentsFile() const;
  QString IndexFile() const;

private:
  QString SystemEntry(int code) const;
  QString SitemapFile(int code, const QString& extension) const;

  chmFile* FHandle = nullptr;
  QString FFileName;
  quint64 FFileSize = 0;
  quint64 FDataOffset = 0;
  quint64 FUncompressedLength = 0;  // of the compressed section, from its reset table
};

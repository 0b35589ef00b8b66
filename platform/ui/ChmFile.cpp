#include "platform/ui/ChmFile.h"

#include <QFile>
#include <QFileInfo>

#include <chm_lib.h>

#include <algorithm>
#include <vector>

#include "platform/core/ByteOrder.h"

namespace {

constexpr char kSignature[4] = {'I', 'T', 'S', 'F'};
// The ITSF header: version 2 ends after the directory's place (0x58), version 3 adds the
// offset of the content section (0x60).
constexpr qint64 kHeaderSize = 0x58;
constexpr qint64 kHeaderSizeV3 = 0x60;

quint64 Le64(const QByteArray& b, qsizetype at) { return LoadLE64(b.constData() + at); }

// Whether [offset, offset + length) lies inside a file of size bytes, without overflow.
bool InsideFile(quint64 offset, quint64 length, quint64 size) {
  return offset <= size && length <= size - offset;
}

quint32 Le32(const QByteArray& b, qsizetype at) { return LoadLE32(b.constData() + at); }

// A listing entry: an object's name and its place in its section.
struct TDirEntry {
  QByteArray Name;
  quint64 Start = 0, Length = 0;
  quint64 Section = 0;  // 0: stored as it is; else compressed
};

// A directory chunk's entries as chmlib reads them: numbers of 7-bit groups of any length
// (kept to their low 64 bits), names counted in bytes. chmlib does not look where a number
// or a name ends, nor at a free space larger than the chunk: an entry must end inside the
// chunk and a name must fit chmlib's path buffer. An index chunk's children are listed as
// the 32-bit page numbers chmlib makes of them.

bool ChunkEntriesSound(const QByteArray& b, bool index, std::vector<qint64>* children,
                       std::vector<TDirEntry>* entries = nullptr) {
  const qsizetype headerLen = index ? 0x08 : 0x14;
  const quint32 free = Le32(b, 0x04);
  if (free > static_cast<quint64>(b.size() - headerLen))
    return false;
  const qsizetype end = b.size() - static_cast<qsizetype>(free);
  qsizetype at = headerLen;
  auto number = [&](quint64& value) {
    value = 0;
    while (at < end) {
      const auto c = static_cast<unsigned char>(b[at++]);
      value = value << 7 | (c & 0x7F);
      if (!(c & 0x80))
        return true;
    }
    return false;
  };
  while (at < end) {
    quint64 nameLen = 0;
    if (!number(nameLen) || nameLen > CHM_MAX_PATHLEN || nameLen > static_cast<quint64>(end - at))
      return false;
    const QByteArray name = b.mid(at, static_cast<qsizetype>(nameLen));
    at += static_cast<qsizetype>(nameLen);
    quint64 value = 0;
    if (index) {
      if (!number(value))
        return false;
      children->push_back(static_cast<qint32>(static_cast<quint32>(value)));
    } else {
      TDirEntry entry{name};
      if (!number(entry.Section) || !number(entry.Start) || !number(entry.Length))
        return false;
      if (entries)
        entries->push_back(std::move(entry));
    }
  }
  return true;
}

// chmlib walks the directory's chunks without guarding against loops: a chunk chain or an
// index tree that leads back to a chunk it has passed makes it read forever. The walk
// below goes the same ways with a record of where it has been, over the directory read
// whole (dir: the ITSP header and its chunks).
bool DirectoryIsSound(const QByteArray& dir, std::vector<TDirEntry>& entries) {
  if (dir.size() < 0x2C || !dir.startsWith("ITSP"))
    return false;
  const quint32 headerLen = Le32(dir, 0x08), blockLen = Le32(dir, 0x10);
  const auto root = static_cast<qint32>(Le32(dir, 0x1C)), head = static_cast<qint32>(Le32(dir, 0x20));
  if (headerLen < 0x2C || headerLen > static_cast<quint32>(dir.size()) || blockLen < 0x20 || blockLen > (1u << 20))
    return false;
  const qint64 blocks = (dir.size() - headerLen) / blockLen;
  auto block = [&](qint64 i) { return dir.mid(headerLen + i * blockLen, blockLen); };
  std::vector<bool> seen(static_cast<size_t>(blocks), false);
  // A chunk in range, visited for the first time.
  auto firstVisit = [&](qint64 i) {
    if (i < 0 || i >= blocks || seen[static_cast<size_t>(i)])
      return false;
    seen[static_cast<size_t>(i)] = true;
    return true;
  };
  // Every listing chunk's entries, wherever chmlib's search may end; they are read first,
  // so the walks below meet sound listing chunks only.
  for (qint64 i = 0; i < blocks; ++i) {
    const QByteArray b = block(i);
    if (b.startsWith("PMGL") && !ChunkEntriesSound(b, false, nullptr, &entries))
      return false;
  }
  // The listing chunks, from the head along their "next" links.
  for (qint64 i = head; i != -1;) {
    if (!firstVisit(i))
      return false;
    const QByteArray b = block(i);
    if (!b.startsWith("PMGL"))
      break;
    i = static_cast<qint32>(Le32(b, 0x10));
  }
  // The index tree, from its root: no chunk may be reached twice.
  std::fill(seen.begin(), seen.end(), false);
  std::vector<qint64> pending{root <= -1 ? head : root};
  while (!pending.empty()) {
    const qint64 i = pending.back();
    pending.pop_back();
    if (i == -1)
      continue;
    if (!firstVisit(i))
      return false;
    const QByteArray b = block(i);
    if (b.startsWith("PMGI") && !ChunkEntriesSound(b, true, &pending))
      return false;
  }
  return true;
}

// chmlib sets up its LZX decoder from the control data and the reset table as they stand:
// a window that is no power of two or a reset interval of none divides by zero, and a
// block length beyond the frame overruns its block buffers. Every entry chmlib may take
// for them (names match without case) must hold values it can work with; a file that
// has none uses no compression.
bool CompressionDataIsSound(QFile& file, quint64 dataOffset, quint64 size, const std::vector<TDirEntry>& entries,
                            quint64& uncompressedLength) {
  const QByteArray controlName = "::DataSpace/Storage/MSCompressed/ControlData";
  const QByteArray resetName =
      "::DataSpace/Storage/MSCompressed/Transform/{7FC28940-9D31-11D0-9B27-00A0C91E9C7C}/InstanceData/ResetTable";
  // chmlib reads both before it can decompress anything: stored compressed, they would
  // reach its block cache before it has one.
  auto read = [&](const TDirEntry& e, qint64 minimum) -> std::optional<QByteArray> {
    if (e.Section != 0 || e.Length < static_cast<quint64>(minimum) || e.Length > 4096 || dataOffset > size ||
        !InsideFile(dataOffset + qMin(e.Start, size), e.Length, size) || !file.seek(static_cast<qint64>(dataOffset + e.Start)))
      return std::nullopt;
    QByteArray bytes = file.read(static_cast<qint64>(e.Length));
    if (bytes.size() != static_cast<qsizetype>(e.Length))
      return std::nullopt;
    return bytes;
  };
  quint32 windowSize = 0;
  for (const TDirEntry& e : entries) {
    if (e.Name.compare(controlName, Qt::CaseInsensitive) != 0)
      continue;
    const std::optional<QByteArray> c = read(e, 0x18);
    if (!c || c->mid(4, 4) != "LZXC")
      return false;
    // chmlib counts version 2's sizes in units of 32 KB, in 32 bits.
    const quint32 unit = Le32(*c, 0x08) == 2 ? 0x8000u : 1u;
    const quint32 resetInterval = Le32(*c, 0x0C) * unit, window = Le32(*c, 0x10) * unit, perReset = Le32(*c, 0x14);
    if (window < (1u << 15) || window > (1u << 21) || (window & (window - 1)) != 0 || resetInterval == 0 ||
        resetInterval % (window / 2) != 0 || perReset == 0)
      return false;
    // Blocks decoded again from the last reset: a few, not billions.
    if (static_cast<quint64>(resetInterval / (window / 2)) * perReset > 1024)
      return false;
    if (windowSize == 0 || window < windowSize)
      windowSize = window;
  }
  uncompressedLength = 0;
  for (const TDirEntry& e : entries) {
    if (e.Name.compare(resetName, Qt::CaseInsensitive) != 0)
      continue;
    const std::optional<QByteArray> r = read(e, 0x28);
    if (!r || windowSize == 0)
      return false;
    const quint64 blockLen = Le64(*r, 0x20);
    if (blockLen == 0 || blockLen > 0x8000)
      return false;
    uncompressedLength = qMax(uncompressedLength, Le64(*r, 0x10));
  }
  return true;
}

int CollectObject(chmFile*, chmUnitInfo* ui, void* context) {
  const QString path = QString::fromUtf8(ui->path);
  const QString name = path.section(QLatin1Char('/'), -1);
  if (!path.endsWith(QLatin1Char('/')) && !name.startsWith(QLatin1Char('#')) &&
      !name.startsWith(QLatin1Char('$')) && !path.startsWith(QLatin1String("/#")) &&
      !path.startsWith(QLatin1String("/$")) && !path.startsWith(QLatin1String("::")))
    static_cast<QStringList*>(context)->append(path);
  return CHM_ENUMERATOR_CONTINUE;
}

}  // namespace

TChmFile::~TChmFile() { Close(); }

void TChmFile::Close() {
  if (FHandle)
    chm_close(FHandle);
  FHandle = nullptr;
  FFileName.clear();
}

bool TChmFile::Open(const QString& FileName, QString* error) {
  Close();
  auto fail = [&](const QString& why) {
    if (error)
      *error = why;
    return false;
  };
  const QFileInfo info(FileName);
  if (!info.exists())
    return fail(QStringLiteral("The file does not exist."));
  if (!info.isFile())
    return fail(QStringLiteral("It is not a file."));
  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly))
    return fail(QStringLiteral("The file cannot be read: %1").arg(file.errorString()));
  const QByteArray header = file.read(kHeaderSizeV3);
  const auto size = static_cast<quint64>(file.size());
  file.close();
  if (header.size() < kHeaderSize || !header.startsWith(QByteArray(kSignature, 4)))
    return fail(QStringLiteral("It is not a compiled help file."));
  // chmlib reads short objects of a cut file as zeros and reports them whole, so every
  // part it reads must be seen to lie inside the file.
  const quint64 dirOffset = Le64(header, 0x48), dirLength = Le64(header, 0x50);
  const bool v3 = (static_cast<unsigned char>(header[4]) >= 3) && header.size() >= kHeaderSizeV3;
  const quint64 dataOffset = v3 ? Le64(header, 0x58) : dirOffset + dirLength;
  if (!InsideFile(dirOffset, dirLength, size) || dataOffset > size)
    return fail(QStringLiteral("The compiled help file is damaged (cut short?)."));
  if (dirLength > static_cast<quint64>(kMaxObjectSize))
    return fail(QStringLiteral("The compiled help file is damaged (its directory is too large)."));
  std::vector<TDirEntry> entries;
  if (!file.open(QIODevice::ReadOnly) || !file.seek(static_cast<qint64>(dirOffset)) ||
      !DirectoryIsSound(file.read(static_cast<qint64>(dirLength)), entries))
    return fail(QStringLiteral("The compiled help file is damaged (its directory is broken)."));
  quint64 uncompressedLength = 0;
  if (!CompressionDataIsSound(file, dataOffset, size, entries, uncompressedLength))
    return fail(QStringLiteral("The compiled help file is damaged (its compression data is broken)."));
  file.close();
  FHandle = chm_open(QFile::encodeName(FileName).constData());
  if (!FHandle)
    return fail(QStringLiteral("The compiled help file is damaged."));
  FFileSize = size;
  FDataOffset = dataOffset;
  FUncompressedLength = uncompressedLength;
  chmUnitInfo content{};
  if (chm_resolve_object(FHandle, "::DataSpace/Storage/MSCompressed/Content", &content) == CHM_RESOLVE_SUCCESS &&
      !InsideFile(dataOffset + qMin<quint64>(content.start, size), content.length, size)) {
    Close();
    return fail(QStringLiteral("The compiled help file is damaged (cut short?)."));
  }
  FFileName = FileName;
  return true;
}

QString TChmFile::NormalPath(const QString& path) {
  QString p = path;
  p.replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (!p.startsWith(QLatin1Char('/')))
    p.prepend(QLatin1Char('/'));
  return p;
}

bool TChmFile::Contains(const QString& path) const {
  chmUnitInfo ui{};
  const QByteArray p = NormalPath(path).toUtf8();
  return FHandle && p.size() <= CHM_MAX_PATHLEN &&
         chm_resolve_object(FHandle, p.constData(), &ui) == CHM_RESOLVE_SUCCESS;
}

std::optional<QByteArray> TChmFile::ReadObject(const QString& path, QString* error) const {
  auto fail = [&](const QString& why) -> std::optional<QByteArray> {
    if (error)
      *error = why;
    return std::nullopt;
  };
  if (!FHandle)
    return fail(QStringLiteral("No help file is open."));
  const QByteArray p = NormalPath(path).toUtf8();
  chmUnitInfo ui{};
  if (p.size() > CHM_MAX_PATHLEN ||
      chm_resolve_object(FHandle, p.constData(), &ui) != CHM_RESOLVE_SUCCESS)
    return fail(QStringLiteral("The help file holds no \"%1\".").arg(NormalPath(path)));
  if (ui.length > static_cast<LONGUINT64>(kMaxObjectSize))
    return fail(QStringLiteral("\"%1\" is too large.").arg(NormalPath(path)));
  if (ui.space == CHM_UNCOMPRESSED ? !InsideFile(FDataOffset + qMin<quint64>(ui.start, FFileSize), ui.length, FFileSize)
                                    : !InsideFile(ui.start, ui.length, FUncompressedLength))
    return fail(QStringLiteral("\"%1\" cannot be read: the help file is damaged.").arg(NormalPath(path)));
  QByteArray data(static_cast<qsizetype>(ui.length), Qt::Uninitialized);
  if (ui.length == 0)
    return data;
  const LONGINT64 got = chm_retrieve_object(FHandle, &ui, reinterpret_cast<unsigned char*>(data.data()),
                                            0, static_cast<LONGINT64>(ui.length));
  if (got != static_cast<LONGINT64>(ui.length))
    return fail(QStringLiteral("\"%1\" cannot be read: the help file is damaged.").arg(NormalPath(path)));
  return data;
}

QStringList TChmFile::Objects() const {
  QStringList list;
  if (FHandle)
    chm_enumerate(FHandle, CHM_ENUMERATE_NORMAL | CHM_ENUMERATE_FILES, CollectObject, &list);
  return list;
}

// #SYSTEM: a 4-byte version, then records of a 16-bit code, a 16-bit length and the data
// (little-endian); strings end with a NUL.
QString TChmFile::SystemEntry(int code) const {
  const std::optional<QByteArray> system = ReadObject(QStringLiteral("/#SYSTEM"));
  if (!system)
    return {};
  const QByteArray& s = *system;
  qsizetype pos = 4;
  while (pos + 4 <= s.size()) {
    const int entryCode = LoadLE16(s.constData() + pos);
    const qsizetype length = LoadLE16(s.constData() + pos + 2);
    pos += 4;
    if (pos + length > s.size())
      break;
    if (entryCode == code) {
      QByteArray value = s.mid(pos, length);
      const qsizetype nul = value.indexOf('\0');
      if (nul >= 0)
        value.truncate(nul);
      return QString::fromUtf8(value);
    }
    pos += length;
  }
  return {};
}

QString TChmFile::DefaultTopic() const {
  const QString topic = SystemEntry(2);
  return topic.isEmpty() ? QString() : NormalPath(topic);
}

QString TChmFile::Title() const { return SystemEntry(3); }

QString TChmFile::SitemapFile(int code, const QString& extension) const {
  const QString file = SystemEntry(code);
  if (!file.isEmpty())
    return NormalPath(file);
  for (const QString& path : Objects())
    if (path.endsWith(extension, Qt::CaseInsensitive))
      return path;
  return {};
}

QString TChmFile::ContentsFile() const { return SitemapFile(0, QStringLiteral(".hhc")); }

QString TChmFile::IndexFile() const { return SitemapFile(1, QStringLiteral(".hhk")); }

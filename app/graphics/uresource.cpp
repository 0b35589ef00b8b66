/*
 * Finds and reads the pictures, sounds and raw data compiled into the Qt resource collection,
 * which keeps one folder per type. Every lookup registers the collection once, accepts only a
 * plain name and matches it without regard to case. The loaders throw EResNotFound for a missing
 * name and EInvalidGraphic for bytes that do not decode.
 */
#include "app/graphics/uresource.h"

#include <QDir>
#include <QFileInfo>
#include <QResource>
#include <map>
#include <string_view>

// The resource collection is compiled into a static library; naming its initialiser here
// keeps the linker from dropping it.
static void RegisterOrvanaResources() { Q_INIT_RESOURCE(orvana); }

namespace {

void EnsureResources() {
  // A function-local static is initialised once, so the collection is registered on the first
  // lookup only.
  static const bool registered = (RegisterOrvanaResources(), true);
  (void)registered;
}

QString TypeFolder(TResourceType type) {
  switch (type) {
    case TResourceType::Bitmap: return QStringLiteral(":/bitmap");
    case TResourceType::Wave: return QStringLiteral(":/wave");
    // RCData and any value outside the enum fall through to the raw-data folder.
    case TResourceType::RCData: break;
  }
  return QStringLiteral(":/rcdata");
}

// A name must stay inside its type's folder: no separators, no "." or "..".
bool IsPlainName(const std::string& name) {
  // The four-character std::string puts the NUL into the set; a plain literal would end at it.
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string("/\\:\0", 4)) == std::string::npos;
}

// The entry of folder named name, compared without regard to case; empty when none.
QString FindEntry(const QString& folder, const std::string& name, QDir::Filters filter) {
  if (!IsPlainName(name)) return {};
  EnsureResources();
  const QString wanted = QString::fromStdString(name);
  const QFileInfo exact(folder + '/' + wanted);
  // The exact name is tried first; the filter asks for a file for resources and a folder for image
  // lists.
  if (exact.exists() && (filter == QDir::Files ? exact.isFile() : exact.isDir()))
    return exact.filePath();
  const QStringList entries = QDir(folder).entryList(filter);
  // Otherwise the first entry that matches without regard to case wins, in entryList order.
  for (const QString& entry : entries)
    if (entry.compare(wanted, Qt::CaseInsensitive) == 0) return folder + '/' + entry;
  return {};
}

QImage ReadPicture(const QString& path, const char* format, const char* invalidMessage) {
  QImage image;
  QResource resource(path);
  // uncompressedData gives the bytes whether or not the resource was stored compressed.
  const QByteArray data = resource.uncompressedData();
  if (!image.loadFromData(data, format)) throw EInvalidGraphic(invalidMessage);
  return image;
}

}  // namespace

QString FindResourcePath(const std::string& name, TResourceType type) {
  return FindEntry(TypeFolder(type), name, QDir::Files);
}

bool ResourceExists(const std::string& name, TResourceType type) {
  return !FindResourcePath(name, type).isEmpty();
}

TResourceStream::TResourceStream(const std::string& name, TResourceType type) {
  const QString path = FindResourcePath(name, type);
  if (path.isEmpty()) throw EResNotFound(name);
  FData = QResource(path).uncompressedData();
  // The stream reads the copy held in FData for as long as the stream lives.
  SetPointer(const_cast<char*>(FData.constData()), FData.size());
}

int64_t TResourceStream::Write(const void*, int64_t) {
  throw EStreamError("Can't write to a read-only resource stream");
}

void LoadResourceToStream(const std::string& name, TMemoryStream& stream) {
  TResourceStream resource(name, TResourceType::RCData);
  stream.WriteBuffer(resource.Memory(), resource.Size());
  // The stream is rewound so the reader starts at the first byte.
  stream.SetPosition(0);
}

QImage LoadRCDataPicture(const std::string& name, const char* format) {
  const QString path = FindResourcePath(name, TResourceType::RCData);
  if (path.isEmpty()) throw EResNotFound(name);
  const bool icon = std::string_view(format) == "ICO";
  return ReadPicture(path, format, icon ? "Icon image is not valid" : "Bitmap image is not valid");
}

QImage LoadBitmapResource(const std::string& name) {
  const QString path = FindResourcePath(name, TResourceType::Bitmap);
  if (path.isEmpty()) throw EResNotFound(name);
  return ReadPicture(path, "BMP", "Bitmap image is not valid").convertToFormat(QImage::Format_BGR888);
}

TImageList LoadImageListResource(const std::string& name) {
  const QString folder = FindEntry(QStringLiteral(":/imagelist"), name, QDir::Dirs);
  if (folder.isEmpty()) throw EResNotFound(name);
  std::map<int, QString> pictures;  // ordered by number, not by text ("10" after "9")
  for (const QString& entry : QDir(folder).entryList(QDir::Files)) {
    bool isNumber = false;
    // Only names that are whole integers count, so "3" is picture 3 while a name such as "3.png"
    // is skipped.
    const int index = entry.toInt(&isNumber);
    if (isNumber) pictures[index] = folder + '/' + entry;
  }
  if (pictures.empty()) return TImageList();
  std::vector<QImage> images;
  // Every picture is read before the list is made, so a broken one throws before any picture is
  // added.
  for (const auto& [index, path] : pictures)
    images.push_back(ReadPicture(path, "PNG", "Bitmap image is not valid"));
  // The lowest-numbered picture sets the list's size, and Add throws for any picture of another
  // size.
  TImageList list(images.front().width(), images.front().height());
  for (const QImage& image : images) list.Add(image);
  return list;
}

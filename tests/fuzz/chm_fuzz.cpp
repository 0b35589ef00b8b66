// Feeds arbitrary bytes to the help file reader as a .chm file: opening, the directory
// walk, every object, and the #SYSTEM entries. Whatever is read must stay within the
// reader's size bound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "platform/ui/ChmFile.h"

namespace {

// chmlib reads files only: each input goes to one scratch file, removed at exit.
struct TScratch {
  QString Path = QDir::temp().filePath(QStringLiteral("chm_fuzz_%1.chm").arg(QCoreApplication::applicationPid()));
  ~TScratch() { QFile::remove(Path); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const TScratch scratch;
  const QString& path = scratch.Path;
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    return 0;
  file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
  file.close();
  TChmFile chm;
  if (chm.Open(path)) {
    int read = 0;
    for (const QString& object : chm.Objects()) {
      if (++read > 64)
        break;
      const std::optional<QByteArray> bytes = chm.ReadObject(object);
      if (bytes && bytes->size() > TChmFile::kMaxObjectSize)
        std::abort();
    }
    (void)chm.DefaultTopic();
    (void)chm.Title();
    (void)chm.ContentsFile();
  }
  return 0;
}

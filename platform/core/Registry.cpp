/*
 * Maps an application key to an INI file under the user's configuration folder and creates missing
 * folders and the file before loading; each read or write loads the file afresh.
 */
#include "platform/core/Registry.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

std::string ConfigHome() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // Only an absolute XDG_CONFIG_HOME is taken; otherwise HOME, then the password entry, and an
  // empty home gives "/.config".
  if (xdg && xdg[0] == '/') return xdg;
  const char* home = std::getenv("HOME");
  if (!home || !home[0]) {
    const passwd* pw = ::getpwuid(::getuid());
    home = pw ? pw->pw_dir : "";
  }
  return std::string(home) + "/.config";
}

// mkdir -p; true when the folder exists afterwards.
bool MakeFolders(const std::string& path) {
  // The search starts at 1 to skip a leading slash; for "/a/b" it makes "/a", then "/a/b".
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    if (!part.empty() && ::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  struct stat st {};
  // EEXIST also covers a plain file of that name, so the final stat checks that the path is a
  // folder.
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CreateKey(const std::string& fileName) {
  const size_t slash = fileName.rfind('/');
  if (slash != std::string::npos && slash > 0 && !MakeFolders(fileName.substr(0, slash)))
    return false;
  // Without O_TRUNC an existing file keeps its content; opening only makes sure the file exists.
  const int fd = ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

}  // namespace

std::string RegistryFileName(const std::string& appKey) {
  return ConfigHome() + "/" + appKey + "/registry.ini";
}

TMemIniFile OpenRegistryKey(const std::string& appKey) {
  const std::string fileName = RegistryFileName(appKey);
  if (!CreateKey(fileName)) throw EIniFileException("Unable to write to " + fileName);
  return TMemIniFile(fileName);
}

void WriteRegString(const std::string& Section, const std::string& Ident, const std::string& Value) {
  TMemIniFile key = OpenRegistryKey(kOrvanaAppKey);
  key.WriteString(Section, Ident, Value);
  key.UpdateFile();
}

void ReadRegString(const std::string& Section, const std::string& Ident, std::string& Value) {
  const std::string fileName = RegistryFileName(kOrvanaAppKey);
  // A failure is ignored here; a missing file loads as empty, so Value stays unchanged.
  CreateKey(fileName);
  const TMemIniFile key(fileName);
  if (key.ValueExists(Section, Ident)) Value = key.ReadString(Section, Ident, "");
}

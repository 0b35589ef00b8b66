/*
 * Lists the directory entries that match a wildcard mask and rebuilds paths from entries that
 * exist. FindEntries splits Folder + Mask at its last "/", reads that directory with readdir,
 * filters names with MatchesMask and sorts them with NameBefore. LongPathOf and ShortPathOf walk a
 * path from back to front through RebuildPath, looking up each component with lstat.
 */
#include "app/core/FileUtils.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>

namespace {

// "*" and "?" as a directory search reads them; every other character stands for itself.
bool MatchesMask(const char* name, const char* mask) {
  // star remembers the last '*' seen, and resume remembers the name position it was tried against.
  // On a mismatch the star takes one more character and matching restarts after it. E.g. with
  // "a.dbf" against "*.dbf", '.' fails against 'a', so the star absorbs 'a' and ".dbf" matches the
  // rest.
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*name) {
    if (*mask == '*') {
      star = mask++;
      resume = name;
    } else if (*mask == '?' || *mask == *name) {
      ++mask;
      ++name;
    } else if (star) {
      mask = star + 1;
      name = ++resume;
    } else {
      return false;
    }
  }
  while (*mask == '*') ++mask;
  return *mask == '\0';
}

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Negative, zero or positive as a sorts before, with or after b without regard to ASCII case.
int CompareFolded(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const int d = static_cast<unsigned char>(AsciiLower(a[i])) - static_cast<unsigned char>(AsciiLower(b[i]));
    if (d != 0)
      return d;
  }
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// Orders by case-folded comparison first, then by bytes for names that differ only in case: "a"
// comes before "B", and "A" before "a".
bool NameBefore(const std::string& a, const std::string& b) {
  const int order = CompareFolded(a, b);
  return order < 0 || (order == 0 && a < b);
}

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

std::string PathOf(const std::string& Path, size_t SlashAt) { return Path.substr(0, SlashAt); }

template <typename NameOf>
std::string RebuildPath(const std::string& Path, NameOf nameOf) {
  std::string copy = Path;
  std::string result;
  // Each step looks up the path up to the component after its last slash, then cuts the path
  // before that slash. E.g. "/d/f" looks up "/d/f" to give "/f", then "/d" to give "/d/f", and the
  // empty rest is kept in front.
  for (size_t slash = copy.rfind('/'); slash != std::string::npos; slash = copy.rfind('/')) {
    result = "/" + nameOf(copy) + result;
    copy = PathOf(copy, slash);
  }
  return copy + result;
}

}  // namespace

std::vector<std::string> FindEntries(const std::string& Folder, const std::string& Mask) {
  // Folder and Mask are joined as they stand, so Folder needs its own trailing "/"; a joined
  // string without any "/" searches the current directory.
  const std::string full = Folder + Mask;
  const size_t slash = full.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : full.substr(0, slash));
  const std::string pattern = slash == std::string::npos ? full : full.substr(slash + 1);
  std::vector<std::string> names;
  if (pattern.empty())
    return names;
  // The search is closed on every way out.
  const std::unique_ptr<DIR, DirCloser> handle(opendir(dir.c_str()));
  if (!handle)
    return names;
  while (const dirent* entry = readdir(handle.get())) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..")
      continue;
    if (MatchesMask(name.c_str(), pattern.c_str()))
      names.push_back(name);
  }
  std::sort(names.begin(), names.end(), NameBefore);
  return names;
}

bool FileExistsIn(const std::string& Folder, const std::string& Mask) { return !FindEntries(Folder, Mask).empty(); }

std::string LongNameOf(const std::string& Path) {
  // "*" and "?" are ordinary characters of names here: the last component is the name to
  // look for, not a mask.
  const size_t slash = Path.rfind('/');
  const std::string name = slash == std::string::npos ? Path : Path.substr(slash + 1);
  if (name.empty() || name == "." || name == "..")
    return std::string();
  struct stat info {};
  // lstat does not follow a symbolic link, so a link counts as an entry even when its target is
  // missing.
  return lstat(Path.c_str(), &info) == 0 ? name : std::string();
}

std::string ShortNameOf(const std::string& Path) { return LongNameOf(Path); }

std::string LongPathOf(const std::string& Path) { return RebuildPath(Path, LongNameOf); }

std::string ShortPathOf(const std::string& Path) { return RebuildPath(Path, ShortNameOf); }

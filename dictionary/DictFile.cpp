#include "dictionary/DictFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/core/FileIO.h"
#include "platform/core/SysUtils.h"

namespace {

// Counts the truncations made through any handle of this process. A handle whose size was
// seen before the latest one asks the file again before it trusts its mapping: a page past
// a file's end raises SIGBUS, and another component on the same pair may have cut it.
std::atomic<uint64_t> gTruncations{0};

[[noreturn]] void RaiseIoError(int code, const std::string& path) {
  throw EInOutError(code, path + ": " + std::strerror(code));
}

class TPosixDictFile final : public TDictFile {
public:
  TPosixDictFile(int fd, std::string path) : FHandle(fd), FPath(std::move(path)) {}
  ~TPosixDictFile() override { Unmap(); ::close(FHandle); }
  TPosixDictFile(const TPosixDictFile&) = delete;
  TPosixDictFile& operator=(const TPosixDictFile&) = delete;

  void Unmap() {
    if (FMap) ::munmap(FMap, FMapSize);
    FMap = nullptr;
    FMapSize = 0;
  }

  int64_t ReadAt(int64_t offset, void* buffer, int64_t count) override {
    // Key reads are many and small: they go through a read-only mapping, which serves
    // only what the last Size() saw, so it never touches a page past the file's end.
    // Writes go through pwrite and show in the mapping at once (the same page cache).
    if (offset >= 0 && offset + count <= FSeenSize && FSeenTruncations != gTruncations.load()) Size();
    if (offset >= 0 && offset + count <= FSeenSize) {
      if (FSeenSize > static_cast<int64_t>(FMapSize)) {
        // Reserved with room to grow, so that a file growing by a record at a time is not
        // mapped anew after every write; pages past the end are never read.
        Unmap();
        size_t length = 64 * 1024;
        while (length < static_cast<size_t>(FSeenSize)) length *= 2;
        void* m = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, FHandle, 0);
        if (m != MAP_FAILED) {
          FMap = m;
          FMapSize = length;
        }
      }
      if (FMap && offset + count <= FSeenSize) {
        std::memcpy(buffer, static_cast<const char*>(FMap) + offset, size_t(count));
        return count;
      }
    }
    size_t done = 0;
    if (count > 0 && !ReadFullyAt(FHandle, buffer, static_cast<size_t>(count), offset, done)) Fail();
    return static_cast<int64_t>(done);
  }

  void WriteAt(int64_t offset, const void* buffer, int64_t count) override {
    if (count > 0 && !WriteFullyAt(FHandle, buffer, static_cast<size_t>(count), offset)) Fail();
  }

  int64_t Size() override {
    FSeenTruncations = gTruncations.load();
    struct stat st {};
    if (::fstat(FHandle, &st) != 0) Fail();
    FSeenSize = static_cast<int64_t>(st.st_size);
    return FSeenSize;
  }

  void Truncate(int64_t size) override {
    if (size < FSeenSize) FSeenSize = size;
    ++gTruncations;
    if (::ftruncate(FHandle, static_cast<off_t>(size)) != 0) Fail();
  }

private:
  [[noreturn]] void Fail(int code = errno) const { RaiseIoError(code, FPath); }

  int FHandle;
  std::string FPath;
  int64_t FSeenSize = 0;
  uint64_t FSeenTruncations = 0;
  void* FMap = nullptr;
  size_t FMapSize = 0;
};

class TPosixDictEnv final : public TDictEnv {
public:
  bool FileExists(const std::string& path) override {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
  }

  bool DirectoryExists(const std::string& path) override {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  }

  bool CreateDir(const std::string& path) override { return ::mkdir(path.c_str(), 0777) == 0; }

  std::unique_ptr<TDictFile> OpenFile(const std::string& path, TDictOpenMode mode) override {
    int flags = O_RDWR | O_CLOEXEC;
    if (mode == TDictOpenMode::CreateEmpty) flags |= O_CREAT | O_TRUNC;
    const int fd = OpenRetrying(path, flags);
    if (fd < 0) RaiseIoError(errno, path);
    return std::make_unique<TPosixDictFile>(fd, path);
  }
};

}  // namespace

TDictEnv* DefaultDictEnv() {
  static TPosixDictEnv env;
  return &env;
}

#include "dictionary/DictFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/core/FileIO.h"
#include "platform/core/SysUtils.h"

namespace {

constexpr int64_t kEarlyWriteBack = 128 * 1024;

[[noreturn]] void RaiseIoError(int code, const std::string& path) {
  throw EInOutError(code, path + ": " + std::strerror(code));
}

class TPosixDictFile final : public TDictFile {
public:
  TPosixDictFile(int fd, std::string path, bool flush) : FHandle(fd), FPath(std::move(path)), FFlush(flush) {}
  ~TPosixDictFile() override { ::close(FHandle); }
  TPosixDictFile(const TPosixDictFile&) = delete;
  TPosixDictFile& operator=(const TPosixDictFile&) = delete;

  int64_t ReadAt(int64_t offset, void* buffer, int64_t count) override {
    // Every read asks the file itself, never a mapping: another process may cut the file
    // at any moment, and a mapped page past its end would kill this one with SIGBUS.
    if (count <= 0) return 0;
    auto* p = static_cast<unsigned char*>(buffer);
    int64_t done = 0;
    while (done < count) {
      const ssize_t n = ::pread(FHandle, p + done, static_cast<size_t>(count - done),
                                static_cast<off_t>(offset + done));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) Fail();
      if (n == 0) break;
      done += n;
    }
    return done;
  }

  void WriteAt(int64_t offset, const void* buffer, int64_t count) override {
    const auto* p = static_cast<const unsigned char*>(buffer);
    int64_t done = 0;
    while (done < count) {
      const ssize_t n = ::pwrite(FHandle, p + done, static_cast<size_t>(count - done),
                                 static_cast<off_t>(offset + done));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) Fail();
      if (n == 0) Fail(ENOSPC);
      done += n;
    }
    // Large writes are moves and rollback copies, which a flush follows: the device starts
    // on them now, while the next piece is prepared, instead of all at the flush.
    if (FFlush && count >= kEarlyWriteBack)
      ::sync_file_range(FHandle, static_cast<off_t>(offset), static_cast<off_t>(count), SYNC_FILE_RANGE_WRITE);
  }

  int64_t Size() override {
    struct stat st {};
    if (::fstat(FHandle, &st) != 0) Fail();
    return static_cast<int64_t>(st.st_size);
  }

  void Truncate(int64_t size) override {
    if (::ftruncate(FHandle, static_cast<off_t>(size)) != 0) Fail();
  }

  void Sync() override {
    // The data and the size; a file's name is flushed with its folder.
    if (FFlush && ::fdatasync(FHandle) != 0) Fail();
  }

  void Reserve(int64_t size) override {
    const int64_t current = Size();
    if (size <= current) return;
    if (::fallocate(FHandle, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(current), static_cast<off_t>(size - current)) ==
        0)
      return;
    if (errno == EOPNOTSUPP || errno == ENOSYS) return;  // the writes themselves will tell
    Fail();
  }

  bool TryLock() override {
    for (;;) {
      if (::flock(FHandle, LOCK_EX | LOCK_NB) == 0) return true;
      if (errno == EINTR) continue;
      if (errno == EWOULDBLOCK) return false;
      Fail();
    }
  }

  bool Linked() override {
    struct stat st {};
    if (::fstat(FHandle, &st) != 0) Fail();
    return st.st_nlink > 0;
  }

private:
  [[noreturn]] void Fail(int code = errno) const { RaiseIoError(code, FPath); }

  int FHandle;
  std::string FPath;
  bool FFlush;
};

class TPosixDictEnv final : public TDictEnv {
public:
  explicit TPosixDictEnv(bool flush) : FFlush(flush) {}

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
    int flags = (mode == TDictOpenMode::ReadOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC;
    if (mode == TDictOpenMode::CreateEmpty) flags |= O_CREAT | O_TRUNC;
    const int fd = OpenRetrying(path, flags);
    if (fd < 0) RaiseIoError(errno, path);
    return std::make_unique<TPosixDictFile>(fd, path, FFlush);
  }

  void RenameFile(const std::string& from, const std::string& to) override {
    if (::rename(from.c_str(), to.c_str()) != 0) RaiseIoError(errno, from + " -> " + to);
  }

  void DeleteFile(const std::string& path) override {
    if (::unlink(path.c_str()) != 0) RaiseIoError(errno, path);
  }

  void SyncDirectory(const std::string& path) override {
    if (!FFlush) return;
    int fd;
    do {
      fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) RaiseIoError(errno, path);
    const int result = ::fsync(fd);
    const int code = errno;
    ::close(fd);
    // Some file systems cannot flush a folder; their entries are as safe as they get.
    if (result != 0 && code != EINVAL && code != EROFS) RaiseIoError(code, path);
  }

private:
  bool FFlush;
};

}  // namespace

TDictEnv* DefaultDictEnv() {
  static TPosixDictEnv env(true);
  return &env;
}

TDictEnv* UnflushedDictEnv() {
  static TPosixDictEnv env(false);
  return &env;
}

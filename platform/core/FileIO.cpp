/*
 * Wraps POSIX descriptor calls. TFileHandle owns a descriptor and closes it once. Transfer is the
 * shared loop behind the read and write helpers, retrying after EINTR and going on after partial
 * transfers. ReadWholeFileInto builds on them to read a regular file whole into any container of
 * the caller's through a resize callback. WriteFileReplacing removes the temporaries of dead
 * processes, writes a temporary beside the target, flushes it, renames it over the target and then
 * flushes the folder.
 */
#include "platform/core/FileIO.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string_view>
#include <limits>

TFileHandle::~TFileHandle() {
  if (FFd >= 0) ::close(FFd);
}

TFileHandle& TFileHandle::operator=(TFileHandle&& other) noexcept {
  if (this != &other) {
    // Closes the old descriptor before taking the other's; the self-check keeps self-assignment
    // from closing the descriptor it would keep.
    if (FFd >= 0) ::close(FFd);
    FFd = other.Release();
  }
  return *this;
}

int TFileHandle::Release() {
  const int fd = FFd;
  // After Release this object no longer closes the descriptor; the caller owns it.
  FFd = -1;
  return fd;
}

bool TFileHandle::Close() {
  const int fd = Release();
  // Releases first, so the destructor never closes the descriptor again even when close fails; a
  // handle that was never open returns false.
  return fd >= 0 && ::close(fd) == 0;
}

int OpenRetrying(const std::string& fileName, int flags, unsigned mode) {
  int fd;
  do {
    fd = ::open(fileName.c_str(), flags, static_cast<mode_t>(mode));
  } while (fd < 0 && errno == EINTR);
  return fd;
}

namespace {

// One loop for the four transfers: step moves up to n bytes at done and returns what
// read/write/pread/pwrite returned.
template <class TStep>
bool Transfer(size_t count, size_t& done, bool writing, TStep step) {
  done = 0;
  while (done < count) {
    const ssize_t n = step(done, count - done);
    // A signal that cuts the call short just retries the same piece.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    // A read that returns 0 is the end of the file and succeeds with done short of count. A write
    // that returns 0 is turned into ENOSPC so callers see a reason.
    if (n == 0) {
      if (!writing) return true;  // the end of the file
      errno = ENOSPC;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool ReadFully(int fd, void* buffer, size_t count, size_t& done) {
  auto* p = static_cast<char*>(buffer);
  return Transfer(count, done, false, [&](size_t at, size_t n) { return ::read(fd, p + at, n); });
}

bool ReadFullyAt(int fd, void* buffer, size_t count, int64_t offset, size_t& done) {
  auto* p = static_cast<char*>(buffer);
  return Transfer(count, done, false, [&](size_t at, size_t n) {
    // The offset grows with done, so each pread takes up where the last piece stopped without
    // moving the file position.
    return ::pread(fd, p + at, n, static_cast<off_t>(offset + static_cast<int64_t>(at)));
  });
}

bool WriteFully(int fd, const void* buffer, size_t count, size_t& done) {
  const auto* p = static_cast<const char*>(buffer);
  return Transfer(count, done, true, [&](size_t at, size_t n) { return ::write(fd, p + at, n); });
}

bool WriteFully(int fd, const void* buffer, size_t count) {
  size_t done = 0;
  return WriteFully(fd, buffer, count, done);
}

bool WriteFullyAt(int fd, const void* buffer, size_t count, int64_t offset) {
  const auto* p = static_cast<const char*>(buffer);
  size_t done = 0;
  return Transfer(count, done, true, [&](size_t at, size_t n) {
    return ::pwrite(fd, p + at, n, static_cast<off_t>(offset + static_cast<int64_t>(at)));
  });
}

int ReadWholeFileInto(const std::string& fileName, size_t maxSize, void* bytes,
                      char* (*resize)(void* bytes, size_t size)) {
  // The container is emptied first, so every early return leaves it empty.
  resize(bytes, 0);
  // Keeps maxSize + 1, used below, from overflowing.
  maxSize = std::min(maxSize, std::numeric_limits<size_t>::max() - 1);  // room for the probe byte
  // Non-blocking, so that a FIFO in the file's place cannot hold the program.
  TFileHandle fd(OpenRetrying(fileName, O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!fd.Valid()) return errno;
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0) return errno;
  if (S_ISDIR(st.st_mode)) return EISDIR;
  if (!S_ISREG(st.st_mode)) return EINVAL;
  // With maxSize 100, a 100-byte file gets capacity 101; ReadFully returns 100, got is below
  // capacity, so the container is cut to 100 and 0 is returned.
  if (static_cast<uint64_t>(st.st_size) > maxSize) return EFBIG;
  // One byte past the size it reports, to see the end at once; files that report no
  // size or grow are read on in larger pieces, never past maxSize.
  size_t capacity = static_cast<size_t>(st.st_size) + 1;
  char* data = resize(bytes, capacity);
  size_t got = 0;
  for (;;) {
    // The buffer filled completely, so the file is at least that long. It grows to twice plus one,
    // never beyond maxSize + 1, and a file that fills maxSize + 1 is too big.
    if (got == capacity) {
      if (got > maxSize) break;
      capacity = std::min(maxSize + 1, got * 2 + 1);
      data = resize(bytes, capacity);
    }
    size_t n = 0;
    const bool ok = ReadFully(fd.Get(), data + got, capacity - got, n);
    got += n;
    if (!ok) {
      // EAGAIN from the non-blocking descriptor is reported as EINVAL.
      const int error = errno == EAGAIN ? EINVAL : errno;
      resize(bytes, 0);
      return error;
    }
    if (got < capacity) {
      resize(bytes, got);
      return 0;
    }
  }
  resize(bytes, 0);
  return EFBIG;
}

// The process id tells which temporaries belong to writers that are still running.
std::string TemporaryNameOf(const std::string& fileName) { return fileName + ".~" + std::to_string(::getpid()); }

void RemoveDeadTemporaries(const std::string& fileName) {
  const size_t slash = fileName.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : fileName.substr(0, slash + 1);
  const std::string prefix = (slash == std::string::npos ? fileName : fileName.substr(slash + 1)) + ".~";
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name(entry->d_name);
    if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) continue;
    const std::string_view digits = name.substr(prefix.size());
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string_view::npos) continue;
    const pid_t pid = static_cast<pid_t>(std::stol(std::string(digits)));
    // kill with signal 0 only probes. ESRCH means no such process, so its temporary goes; EPERM or
    // this process's own id leaves the file alone.
    if (pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH)
      ::unlink((folder + std::string(name)).c_str());
  }
  ::closedir(dir);
}

int WriteFileReplacing(const std::string& fileName, const void* bytes, size_t count) {
  std::string target = fileName;
  struct stat old {};
  bool exists = ::lstat(target.c_str(), &old) == 0;
  // A symbolic link is resolved so the rename replaces its target and the link stays a link.
  if (exists && S_ISLNK(old.st_mode)) {
    char* resolved = ::realpath(fileName.c_str(), nullptr);
    if (resolved == nullptr) return errno;
    target = resolved;
    std::free(resolved);
    exists = ::stat(target.c_str(), &old) == 0;
  }
  // A folder, device or FIFO in the target's place is not replaced.
  if (exists && !S_ISREG(old.st_mode)) return EINVAL;
  RemoveDeadTemporaries(target);
  const std::string temp = TemporaryNameOf(target);
  TFileHandle fd(OpenRetrying(temp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (!fd.Valid()) return errno;
  // The new file takes the old file's permission bits; owner and group are not carried over.
  if (exists) ::fchmod(fd.Get(), old.st_mode & 07777);
  int code = 0;
  // Each step must succeed before the next: all bytes written, forced to disk, closed (close can
  // report a delayed write error), then renamed over the target.
  if (!WriteFully(fd.Get(), bytes, count) || ::fsync(fd.Get()) != 0 || !fd.Close() ||
      ::rename(temp.c_str(), target.c_str()) != 0)
    code = errno != 0 ? errno : EIO;
  // The temporary is unlinked on every failure.
  if (code != 0) {
    ::unlink(temp.c_str());
    return code;
  }
  // The new name on the device too; a folder that cannot be flushed is as safe as it gets.
  const size_t slash = target.find_last_of('/');
  const TFileHandle folder(OpenRetrying(slash == std::string::npos ? "." : target.substr(0, slash + 1),
                                        O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // A folder that cannot be opened or flushed still counts as success, since the rename already
  // took place.
  if (folder.Valid()) ::fsync(folder.Get());
  return 0;
}

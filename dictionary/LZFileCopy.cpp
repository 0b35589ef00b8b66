#include "dictionary/LZFileCopy.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/core/MessageHook.h"

namespace {

constexpr int kErrorOpen = -1;
constexpr int kErrorRead = -3;
constexpr int kErrorWrite = -4;

struct FdGuard {
  int fd;
  ~FdGuard() {
    if (fd >= 0) ::close(fd);
  }
  int release() {
    const int f = fd;
    fd = -1;
    return f;
  }
};

bool WriteAll(int fd, const char* p, ssize_t count) {
  while (count > 0) {
    const ssize_t n = ::write(fd, p, static_cast<size_t>(count));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    count -= n;
  }
  return true;
}

// Returns 0 or one of the negative codes above.
int CopyBytes(const std::string& source, const std::string& dest) {
  // The destination is closed before the source, as the guards unwind in reverse order.
  FdGuard in{::open(source.c_str(), O_RDONLY | O_CLOEXEC)};
  if (in.fd < 0) return kErrorOpen;  // an unreadable source leaves an older copy alone
  FdGuard out{::open(dest.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)};
  if (out.fd < 0) return kErrorOpen;
  // In the kernel where it can: no round trip of every byte through this process.
  for (;;) {
    const ssize_t n = ::copy_file_range(in.fd, nullptr, out.fd, nullptr, 1 << 30, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) return ::close(out.release()) == 0 ? 0 : kErrorWrite;
    if (n < 0) break;  // not between these files: copy by hand from where it stopped
  }
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(in.fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return kErrorRead;
    if (n == 0) return ::close(out.release()) == 0 ? 0 : kErrorWrite;  // a late write error shows here
    if (!WriteAll(out.fd, buffer, n)) return kErrorWrite;
  }
}

}  // namespace

bool TransferFile(const std::string& Source, const std::string& Dest) {
  const int code = CopyBytes(Source, Dest);
  if (code < 0)
    ShowMessageDlg(TMsgDlgType::mtError, "File transfer failed!\rError code = " + std::to_string(code));
  return code == 0;
}

bool TransferTail(const std::string& Source, const std::string& Dest, int64_t From) {
  FdGuard in{::open(Source.c_str(), O_RDONLY | O_CLOEXEC)};
  if (in.fd < 0) return false;
  FdGuard out{::open(Dest.c_str(), O_WRONLY | O_CLOEXEC)};
  if (out.fd < 0) return false;
  const off_t size = ::lseek(in.fd, 0, SEEK_END);
  if (size < 0) return false;
  const off_t from = static_cast<off_t>(std::min<int64_t>(From, size));
  off_t inAt = from, outAt = from;
  while (inAt < size) {
    const ssize_t n = ::copy_file_range(in.fd, &inAt, out.fd, &outAt, static_cast<size_t>(size - inAt), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
  }
  return ::ftruncate(out.fd, size) == 0 && ::close(out.release()) == 0;
}

#include "dictionary/LZFileCopy.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/core/FileIO.h"
#include "platform/core/MessageHook.h"

namespace {

constexpr int kErrorOpen = -1;
constexpr int kErrorRead = -3;
constexpr int kErrorWrite = -4;

// Returns 0 or one of the negative codes above.
int CopyBytes(const std::string& source, const std::string& dest) {
  // The destination is closed before the source, as the guards unwind in reverse order.
  TFileHandle in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
  if (!in.Valid()) return kErrorOpen;  // an unreadable source leaves an older copy alone
  TFileHandle out(::open(dest.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (!out.Valid()) return kErrorOpen;
  char buffer[64 * 1024];
  for (;;) {
    size_t n = 0;
    if (!ReadFully(in.Get(), buffer, sizeof buffer, n)) return kErrorRead;
    if (n == 0) return 0;
    if (!WriteFully(out.Get(), buffer, n)) return kErrorWrite;
  }
}

}  // namespace

void TransferFile(const std::string& Source, const std::string& Dest) {
  const int code = CopyBytes(Source, Dest);
  if (code < 0)
    ShowMessageDlg(TMsgDlgType::mtError, "File transfer failed!\rError code = " + std::to_string(code));
}

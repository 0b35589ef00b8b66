#include "dictionary/LZFileCopy.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <vector>

#include "dictionary/DictFile.h"
#include "platform/core/FileIO.h"
#include "platform/core/MessageHook.h"
#include "platform/core/SysUtils.h"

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
  // In the kernel where it can: no round trip of every byte through this process.
  for (;;) {
    const ssize_t n = ::copy_file_range(in.Get(), nullptr, out.Get(), nullptr, 1 << 30, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) return out.Close() ? 0 : kErrorWrite;
    if (n < 0) break;  // not between these files: copy by hand from where it stopped
  }
  char buffer[64 * 1024];
  for (;;) {
    size_t n = 0;
    if (!ReadFully(in.Get(), buffer, sizeof buffer, n)) return kErrorRead;
    if (n == 0) return out.Close() ? 0 : kErrorWrite;  // a late write error shows here
    if (!WriteFully(out.Get(), buffer, n)) return kErrorWrite;
  }
}

}  // namespace

bool TransferFile(const std::string& Source, const std::string& Dest) {
  const int code = CopyBytes(Source, Dest);
  if (code < 0)
    ShowMessageDlg(TMsgDlgType::mtError, "File transfer failed!\rError code = " + std::to_string(code));
  return code == 0;
}

int TransferDictFile(TDictEnv& Env, TDictFile& Source, const std::string& Dest, std::string& Failure) {
  std::unique_ptr<TDictFile> out;
  try {
    out = Env.OpenFile(Dest, TDictOpenMode::CreateEmpty);
  } catch (const EInOutError& e) {
    Failure = e.Message();
    return kErrorOpen;
  }
  std::vector<uint8_t> buffer(1 << 20);
  for (int64_t at = 0;;) {
    int64_t n = 0;
    try {
      n = Source.ReadAt(at, buffer.data(), static_cast<int64_t>(buffer.size()));
    } catch (const EInOutError& e) {
      Failure = e.Message();
      return kErrorRead;
    }
    try {
      if (n == 0) {
        out->Sync();
        return 0;
      }
      out->WriteAt(at, buffer.data(), n);
    } catch (const EInOutError& e) {
      Failure = e.Message();
      return kErrorWrite;
    }
    at += n;
  }
}

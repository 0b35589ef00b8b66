#include "app/start/CheckPrevious.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "platform/core/ByteOrder.h"
#include "platform/core/FileIO.h"
#include "platform/core/Fnv1a.h"
#include "platform/core/SysUtils.h"

namespace {

std::function<void(const std::string&, uint32_t)>& ActivateHandler() {
  static std::function<void(const std::string&, uint32_t)> handler;
  return handler;
}

// FNV-1a: keeps the record's file name short whatever the path's length.
std::string HashName(const std::string& s) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(Fnv1a(s)));
  return buf;
}

// A folder of this user's alone: made 0700 when missing; refused when the name is a
// symbolic link, not a folder, someone else's or open to others.
bool IsPrivateFolder(const std::string& path) {
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
         (st.st_mode & 077) == 0;
}

std::string CacheHome() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  if (cache && *cache == '/') return cache;
  const char* home = std::getenv("HOME");
  return home && *home == '/' ? std::string(home) + "/.cache" : std::string();
}

// The record file: InstanceInfo in its first 8 bytes, then the activation socket's path
// to the end of the file, at most kChannelMax bytes.
constexpr size_t kChannelMax = 4096;
// Byte ranges of the record file used as locks, past its data: the admission lock, held
// while an instance is admitted or leaves, and the holders' lock, shared by every
// admitted instance while it runs.
constexpr off_t kAdmissionLock = 8 + kChannelMax;
constexpr off_t kHoldersLock = kAdmissionLock + 1;

// Whether the record's folder takes no new file: a read-only medium, or a folder this
// user may not write in where no record lies yet.
bool FolderTakesNoFile(const std::string& path, int error) {
  struct stat st {};
  return error == EROFS || (error == EACCES && ::lstat(path.c_str(), &st) != 0 && errno == ENOENT);
}

bool Lock(int fd, short type, off_t at, bool wait) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = at;
  fl.l_len = 1;
  for (;;) {
    if (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl) == 0) return true;
    if (errno != EINTR) return false;
  }
}

}  // namespace

std::string MappingNameFromPath(const std::string& programPath) {
  std::string name;
  for (char c : programPath)
    if (c != '/') name += c;
  return name;
}

std::string InstanceChannelName(const std::string& mappingName) {
  return "orvana-" + std::to_string(::getuid()) + "-" + HashName(mappingName);
}

std::string InstanceFolder() {
  // Not $XDG_RUNTIME_DIR: a start with it and one without must meet at the same record,
  // and a shared runtime folder could hold names planted by others.
  std::error_code ec;
  std::string temp = std::filesystem::temp_directory_path(ec).string();
  if (ec || temp.empty()) temp = "/tmp";
  const std::string uid = std::to_string(::getuid());
  const std::string shared = temp + "/orvana-" + uid;
  if (IsPrivateFolder(shared)) return shared;
  // The name in the shared temporary folder is taken: a folder under the user's home
  // cannot be planted by anyone else.
  const std::string cache = CacheHome();
  if (!cache.empty()) {
    std::filesystem::create_directories(cache, ec);
    const std::string own = cache + "/orvana-run";
    if (IsPrivateFolder(own)) return own;
  }
  throw EInOutError(EACCES, "No private folder for the instance record: " + shared +
                                " is not a folder of this user's alone.");
}

TInstanceRecord::TInstanceRecord(std::string name, std::string programFolder, std::string channelFolder)
    : FName(std::move(name)),
      FChannelFolder(channelFolder.empty() ? InstanceFolder() : std::move(channelFolder)),
      FPath(programFolder.empty() ? PrivatePath() : programFolder + "/" + InstanceRecordName) {}

std::string TInstanceRecord::PrivatePath() const {
  return FChannelFolder + "/" + InstanceChannelName(FName) + ".instance";
}

std::string TInstanceRecord::SocketPath() const {
  return FChannelFolder + "/" + InstanceChannelName(FName) + ".socket";
}

TInstanceRecord::~TInstanceRecord() {
  if (FHandle >= 0) ::close(FHandle);
}

InstanceInfo TInstanceRecord::Read() const {
  unsigned char b[8] = {};
  InstanceInfo info;
  size_t got = 0;
  if (FHandle >= 0 && ReadFullyAt(FHandle, b, 8, 0, got) && got == 8) {
    info.Wnd = LoadLE32(b);
    info.Count = static_cast<int32_t>(LoadLE32(b + 4));
  }
  return info;
}

void TInstanceRecord::Write(const InstanceInfo& info) const {
  unsigned char b[8];
  StoreLE32(b, info.Wnd);
  StoreLE32(b + 4, static_cast<uint32_t>(info.Count));
  if (!WriteFullyAt(FHandle, b, 8, 0)) {
    const int error = errno;
    throw EInOutError(error, "The instance record " + FPath + " cannot be written: " + std::strerror(error));
  }
}

std::string TInstanceRecord::ReadChannel() const {
  std::string channel(kChannelMax, '\0');
  size_t got = 0;
  if (FHandle < 0 || !ReadFullyAt(FHandle, channel.data(), channel.size(), 8, got)) return {};
  channel.resize(got);
  return channel;
}

void TInstanceRecord::WriteChannel() const {
  const std::string channel = SocketPath().substr(0, kChannelMax);
  if (!WriteFullyAt(FHandle, channel.data(), channel.size(), 8) ||
      ::ftruncate(FHandle, static_cast<off_t>(8 + channel.size())) != 0) {
    const int error = errno;
    throw EInOutError(error, "The instance record " + FPath + " cannot be written: " + std::strerror(error));
  }
}

// Opens the record and takes the admission lock. False when the record's folder takes no
// new file and orElse allows the private folder to be tried.
bool TInstanceRecord::OpenRecord(bool orElse) {
  for (;;) {
    // Not through a link, and a FIFO or a device put in its place opens without waiting.
    FHandle = ::open(FPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (FHandle < 0) {
      const int error = errno;
      if (orElse && FolderTakesNoFile(FPath, error)) return false;
      throw EInOutError(error, "The instance record " + FPath + " cannot be opened: " + std::strerror(error));
    }
    struct stat opened {}, named {};
    if (::fstat(FHandle, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_uid != ::getuid()) {
      Release();
      throw EInOutError(EACCES, "The instance record " + FPath + " is not a regular file of this user's.");
    }
    if (!Lock(FHandle, F_WRLCK, kAdmissionLock, true)) {
      const int error = errno;
      Release();
      throw EInOutError(error, "The instance record " + FPath + " cannot be locked: " + std::strerror(error));
    }
    // The last instance may have removed the file while this one waited for the lock.
    if (::stat(FPath.c_str(), &named) == 0 && named.st_ino == opened.st_ino && named.st_dev == opened.st_dev)
      return true;
    Release();
  }
}

bool TInstanceRecord::Activate(uint32_t wnd, int maxInstances) {
  const std::string privatePath = PrivatePath();
  if (!OpenRecord(FPath != privatePath)) {
    FPath = privatePath;
    OpenRecord(false);
  }
  // Nobody holds the record: it does not exist yet, whatever the file says.
  if (Lock(FHandle, F_WRLCK, kHoldersLock, false)) {
    Write({wnd, 1});
    WriteChannel();
    Lock(FHandle, F_RDLCK, kHoldersLock, false);
    FInstanceCounted = true;
    Lock(FHandle, F_UNLCK, kAdmissionLock, false);
    return false;
  }
  const InstanceInfo info = Read();
  if (maxInstances > info.Count) {
    Write({wnd, info.Count + 1});
    WriteChannel();
    Lock(FHandle, F_RDLCK, kHoldersLock, false);
    FInstanceCounted = true;
    Lock(FHandle, F_UNLCK, kAdmissionLock, false);
    return false;
  }
  const std::string channel = ReadChannel();
  ::close(FHandle);
  FHandle = -1;
  if (const auto& h = ActivateHandler()) h(channel, info.Wnd);
  return true;
}

void TInstanceRecord::Release() {
  if (FHandle < 0) return;
  if (FInstanceCounted) {
    Lock(FHandle, F_WRLCK, kAdmissionLock, true);
    InstanceInfo info = Read();
    --info.Count;
    Write(info);
    FInstanceCounted = false;
    Lock(FHandle, F_UNLCK, kHoldersLock, false);
    // The last one out removes the record and the activation socket.
    if (Lock(FHandle, F_WRLCK, kHoldersLock, false)) {
      ::unlink(FPath.c_str());
      ::unlink(SocketPath().c_str());
    }
  }
  ::close(FHandle);
  FHandle = -1;
}

void SetActivateHandler(std::function<void(const std::string&, uint32_t)> handler) {
  ActivateHandler() = std::move(handler);
}

namespace {

std::unique_ptr<TInstanceRecord>& ProgramRecord() {
  static std::unique_ptr<TInstanceRecord> record;
  return record;
}

std::string ProgramPath() {
  std::error_code ec;
  const auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : p.string();
}

}  // namespace

bool ActivateRunningInstance(uint32_t wnd, int maxInstances) {
  const std::filesystem::path program = ProgramPath();
  ProgramRecord() = std::make_unique<TInstanceRecord>(MappingNameFromPath(program.string()),
                                                      program.parent_path().string());
  return ProgramRecord()->Activate(wnd, maxInstances);
}

void FinalizeCheckPrevious() {
  if (auto& r = ProgramRecord()) {
    r->Release();
    r.reset();
  }
}

std::string InstanceMappingName() {
  const auto& r = ProgramRecord();
  return r ? r->Name() : std::string();
}

std::string InstanceSocketPath() {
  const auto& r = ProgramRecord();
  return r ? r->SocketPath() : std::string();
}

InstanceInfo RunningInstanceInfo() {
  const auto& r = ProgramRecord();
  return r ? r->Read() : InstanceInfo{};
}

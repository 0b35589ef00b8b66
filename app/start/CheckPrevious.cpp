#include "app/start/CheckPrevious.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "platform/core/SysUtils.h"

namespace {

std::function<void(const std::string&, uint32_t)>& ActivateHandler() {
  static std::function<void(const std::string&, uint32_t)> handler;
  return handler;
}

// FNV-1a: keeps the record's file name short whatever the path's length.
std::string HashName(const std::string& s) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : s) {
    h ^= c;
    h *= 1099511628211ull;
  }
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

std::string RecordFolder(const std::string& folder) {
  if (!folder.empty()) return folder;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime && std::filesystem::is_directory(runtime)) return runtime;
  return "/tmp";
}

void EncodeLE32(unsigned char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

uint32_t DecodeLE32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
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

TInstanceRecord::TInstanceRecord(std::string name, std::string folder)
    : FName(std::move(name)), FPath(RecordFolder(folder) + "/" + InstanceChannelName(FName) + ".instance") {}

TInstanceRecord::~TInstanceRecord() {
  if (FHandle >= 0) ::close(FHandle);
}

InstanceInfo TInstanceRecord::Read() const {
  unsigned char b[8] = {};
  InstanceInfo info;
  if (FHandle >= 0 && ::pread(FHandle, b, 8, 0) == 8) {
    info.Wnd = DecodeLE32(b);
    info.Count = static_cast<int32_t>(DecodeLE32(b + 4));
  }
  return info;
}

void TInstanceRecord::Write(const InstanceInfo& info) const {
  unsigned char b[8];
  EncodeLE32(b, info.Wnd);
  EncodeLE32(b + 4, static_cast<uint32_t>(info.Count));
  if (::pwrite(FHandle, b, 8, 0) != 8) throw EInOutError(errno);
}

bool TInstanceRecord::Activate(uint32_t wnd, int maxInstances) {
  FHandle = ::open(FPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (FHandle < 0) throw EInOutError(errno);

  // Nobody holds the record: it does not exist yet, whatever the file says.
  if (::flock(FHandle, LOCK_EX | LOCK_NB) == 0) {
    Write({wnd, 1});
    ::flock(FHandle, LOCK_SH);
    FInstanceCounted = true;
    return false;
  }
  // It exists: hold it while reading, as an open mapping would.
  if (::flock(FHandle, LOCK_SH) != 0) {
    ::close(FHandle);
    FHandle = -1;
    return true;
  }
  InstanceInfo info = Read();
  if (maxInstances > info.Count) {
    Write({wnd, info.Count + 1});
    FInstanceCounted = true;
    return false;
  }
  if (const auto& h = ActivateHandler()) h(FName, info.Wnd);
  ::close(FHandle);
  FHandle = -1;
  return true;
}

void TInstanceRecord::Release() {
  if (FHandle < 0) return;
  if (FInstanceCounted) {
    InstanceInfo info = Read();
    --info.Count;
    Write(info);
    FInstanceCounted = false;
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
  ProgramRecord() = std::make_unique<TInstanceRecord>(MappingNameFromPath(ProgramPath()));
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

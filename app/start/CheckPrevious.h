#pragma once
// The single-instance check. All instances started from the same program path share an
// 8-byte record (InstanceInfo): the window id of the instance admitted last and the
// number of admitted instances still running.
//
// The record lives in a small file in the user's runtime folder. It counts as existing
// only while some instance holds a lock on it, and the kernel drops a lock when its
// process ends, so the record vanishes with its last holder: a crashed instance never
// blocks a later start.
//
// Not guarded between processes beyond that, as before: two instances starting at the
// very same moment may both be admitted.

#include <cstdint>
#include <functional>
#include <string>

struct InstanceInfo {
  uint32_t Wnd = 0;
  int32_t Count = 0;
};

// One instance's hold on the shared record. The program uses the module-level one
// through ActivateRunningInstance; tests make their own.
class TInstanceRecord {
public:
  // name: the mapping name (the program path with every "/" removed);
  // folder: where the record file lies ("" = $XDG_RUNTIME_DIR, else /tmp).
  explicit TInstanceRecord(std::string name, std::string folder = "");
  ~TInstanceRecord();
  TInstanceRecord(const TInstanceRecord&) = delete;
  TInstanceRecord& operator=(const TInstanceRecord&) = delete;

  // Registers this instance. Returns true when it must end at once (refused, or the
  // existing record cannot be opened); false when it may run. A refused instance asks
  // the running one (the stored Wnd) to come to the front through the activate handler.
  // Raises EInOutError when the record cannot be created.
  bool Activate(uint32_t wnd, int maxInstances);
  // Takes this instance off the count when it was counted, and lets go of the record.
  void Release();

  bool Counted() const { return FInstanceCounted; }
  InstanceInfo Read() const;
  const std::string& Name() const { return FName; }

private:
  void Write(const InstanceInfo& info) const;

  std::string FName;
  std::string FPath;
  int FHandle = -1;
  bool FInstanceCounted = false;
};

// The program path with every "/" removed.
std::string MappingNameFromPath(const std::string& programPath);
// A short name of this user's for the mapping name, fit for a file or a local socket.
std::string InstanceChannelName(const std::string& mappingName);

// Called on a refused start with the running instance's Wnd, to restore it and bring it
// to the front. The application installs one; the default does nothing.
void SetActivateHandler(std::function<void(const std::string& name, uint32_t wnd)> handler);

// The program's own check, over the running executable's path.
bool ActivateRunningInstance(uint32_t wnd, int maxInstances);
// The finalization: lowers the count once; later calls do nothing.
void FinalizeCheckPrevious();
// The mapping name of the running program (valid after ActivateRunningInstance).
std::string InstanceMappingName();

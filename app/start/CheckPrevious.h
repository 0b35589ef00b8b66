#pragma once
// The single-instance check. All instances started from the same program folder share a
// small record file in that folder (InstanceRecordName): the window id of the instance
// admitted last and the number of admitted instances still running (InstanceInfo), then
// the path of that instance's activation socket. The program folder alone decides:
// whatever $TMPDIR or $XDG_RUNTIME_DIR say, two starts from one folder meet at one record
// and so never work on one store/ side by side. The socket lies in a private folder of
// the user's own (see InstanceFolder), which may differ from start to start; a refused
// start finds it through the record.
//
// The record counts as existing only while some instance holds a lock on it, and the
// kernel drops a lock when its process ends, so a crashed instance never blocks a later
// start. The last instance to end removes the record and the activation socket; a killed
// one's record is reset at the next start.
//
// Admission and release run under a second lock on the same file, so instances that
// start at the same moment are admitted one after the other and never beyond the limit.
//
// A program folder that takes no new file (a read-only medium) keeps the record in the
// private folder instead, named from the program path.

#include <cstdint>
#include <functional>
#include <string>

struct InstanceInfo {
  uint32_t Wnd = 0;
  int32_t Count = 0;
};

// The record's name in the program folder.
inline constexpr char InstanceRecordName[] = "instance.lck";

// One instance's hold on the shared record. The program uses the module-level one
// through ActivateRunningInstance; tests make their own.
class TInstanceRecord {
public:
  // name: the mapping name (the program path with every "/" removed); programFolder: the
  // folder that holds the record ("" = none: the record goes to the channel folder);
  // channelFolder: where this instance's activation socket lies ("" = InstanceFolder()).
  TInstanceRecord(std::string name, std::string programFolder, std::string channelFolder = "");
  ~TInstanceRecord();
  TInstanceRecord(const TInstanceRecord&) = delete;
  TInstanceRecord& operator=(const TInstanceRecord&) = delete;

  // Registers this instance. Returns true when it must end at once (refused); false when
  // it may run. A refused instance asks the running one (the stored Wnd, through its
  // stored socket) to come to the front through the activate handler. Raises EInOutError
  // naming the record when it cannot be created or its name is taken by something that is
  // not this user's regular file.
  bool Activate(uint32_t wnd, int maxInstances);
  // Takes this instance off the count when it was counted, and lets go of the record.
  void Release();

  bool Counted() const { return FInstanceCounted; }
  InstanceInfo Read() const;
  const std::string& Name() const { return FName; }
  // The record file (after Activate: the one in use).
  const std::string& Path() const { return FPath; }
  // The absolute path of this instance's activation socket.
  std::string SocketPath() const;

private:
  std::string PrivatePath() const;
  bool OpenRecord(bool orElse);
  void Write(const InstanceInfo& info) const;
  std::string ReadChannel() const;
  void WriteChannel() const;

  std::string FName;
  std::string FChannelFolder;
  std::string FPath;
  int FHandle = -1;
  bool FInstanceCounted = false;
};

// The program path with every "/" removed.
std::string MappingNameFromPath(const std::string& programPath);
// A short name of this user's for the mapping name, fit for a file or a local socket.
std::string InstanceChannelName(const std::string& mappingName);
// The folder of the activation sockets: a private folder of this user's ($TMPDIR or
// /tmp, then "orvana-" + uid; $XDG_RUNTIME_DIR is not consulted), created 0700; a name
// there that is a symbolic link, not a folder, another user's or open to others is
// refused, and the folder "orvana-run" under $XDG_CACHE_HOME (~/.cache) is used instead.
// Raises EInOutError when no such folder can be had.
std::string InstanceFolder();

// Called on a refused start with the running instance's activation socket and Wnd, to
// restore it and bring it to the front. The application installs one; the default does
// nothing.
void SetActivateHandler(std::function<void(const std::string& socketPath, uint32_t wnd)> handler);

// The program's own check, over the running executable's path and folder.
bool ActivateRunningInstance(uint32_t wnd, int maxInstances);
// The finalization: lowers the count once; later calls do nothing.
void FinalizeCheckPrevious();
// The mapping name of the running program (valid after ActivateRunningInstance).
std::string InstanceMappingName();
// The activation socket of the running program (valid after ActivateRunningInstance).
std::string InstanceSocketPath();
// The running program's record as it stands (zero when it holds none).
InstanceInfo RunningInstanceInfo();

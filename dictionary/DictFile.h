#pragma once
// The narrow file interface under the dictionary engine: a file read and written at given
// offsets, and an environment that opens such files and makes folders. The engine does all
// its file work through a TDictEnv, so tests can put one in that fails on demand.
//
// Paths are in the system code page (UTF-8 here). Every failure raises EInOutError with
// the operating system's code (errno). Files are shared (the pair lock below is advisory)
// and unbuffered: a
// write is in the file when WriteAt returns, and other handles see it; Sync puts it on the
// device. Reads ask the file each time, so a file cut by another process reads short.
// Searches read through a view instead (BeginReads, ReadInView): no system call per read.

#include <cstdint>
#include <memory>
#include <string>

class TDictFile {
public:
  virtual ~TDictFile() = default;

  // Reads up to count bytes at offset; returns how many were read (fewer only at the end).
  virtual int64_t ReadAt(int64_t offset, void* buffer, int64_t count) = 0;
  // Writes all count bytes at offset, growing the file as needed.
  virtual void WriteAt(int64_t offset, const void* buffer, int64_t count) = 0;
  virtual int64_t Size() = 0;
  // Cuts (or extends with zeros) the file to size bytes.
  virtual void Truncate(int64_t size) = 0;
  // Flushes the file's data and size to the device (fsync).
  virtual void Sync() = 0;
  // Makes sure the file can grow to size bytes without running out of space; its size
  // stays. Nothing happens where the file system cannot reserve.
  virtual void Reserve(int64_t size) = 0;
  // Takes an exclusive advisory lock without waiting; false when another handle holds it.
  // The lock ends with the handle, also when its process dies.
  virtual bool TryLock() = 0;
  // False once the file's last name was removed.
  virtual bool Linked() = 0;

  // Reads for searches, which read many small pieces: BeginReads asks the file its size
  // and returns it; ReadInView then reads up to count bytes at offset within that size
  // (fewer only at its end) and may serve them from a mapping of the file without a system
  // call. A piece that another process cut away since raises EInOutError(kIoReadBeyondEnd);
  // it never kills the process. Call BeginReads again after the file changed size.
  // The POSIX files map: BeginReads then puts a SIGBUS handler in place (again, should
  // another have replaced it) that hands every signal not raised by such a read to the
  // handler it found there.
  virtual int64_t BeginReads() { return Size(); }
  // The same for a file whose size the caller knows (it watched that no change ran since
  // it asked): no system call. The SIGBUS handler is then checked on every 64th call only.
  virtual int64_t BeginReadsOfSize(int64_t) { return BeginReads(); }
  virtual int64_t ReadInView(int64_t offset, void* buffer, int64_t count) { return ReadAt(offset, buffer, count); }
};

// The lock of a pair shared by every process that uses it: a small file beside the pair
// that writers hold exclusively for each whole change (the search for a card's place, the
// backup and the change itself) and that readers hold shared when they must wait for one.
// It also maps a change counter: odd while a change runs, one more when it ends. A reader
// that sees the same even value before and after its reads saw no change at all; a value
// that stays odd while nobody holds the lock belongs to a change cut off.
// Locks end with the handle, also when the process dies.
// The lock file is opened where it lies, never through a link, and must be a regular file.
// Each Lock makes sure the file held is still the one at the lock's path (another program
// may remove or replace it) and takes the one there otherwise; a lock file cut short
// costs no process its life (its counter comes back odd). A lock file that cannot be used
// raises EInOutError naming it.
class TDictPairLock {
public:
  virtual ~TDictPairLock() = default;
  // Waits at most TimeoutMs for the lock; false when it did not come. Blocked waiters are
  // woken in turn by the system, so a busy writer cannot starve another process.
  virtual bool Lock(bool Exclusive, int TimeoutMs) = 0;
  virtual void Unlock() = 0;
  virtual uint64_t Counter() = 0;
  // Adds one to the counter. REQUIRES: the lock held exclusively.
  virtual void Bump() = 0;
  // Whether the file at the lock's path is no longer the one held: the next Lock takes it.
  virtual bool Moved() { return false; }
  // How many times the lock took another file: counters of different files do not compare.
  virtual uint64_t Generation() { return 0; }
};

enum class TDictOpenMode {
  OpenExisting,  // read and write an existing file
  CreateEmpty,   // create the file, or empty an existing one, for reading and writing
  ReadOnly,      // read an existing file
};

class TDictEnv {
public:
  virtual ~TDictEnv() = default;

  virtual bool FileExists(const std::string& path) = 0;
  virtual bool DirectoryExists(const std::string& path) = 0;
  // Creates one folder level; returns false when that fails.
  virtual bool CreateDir(const std::string& path) = 0;
  virtual std::unique_ptr<TDictFile> OpenFile(const std::string& path, TDictOpenMode mode) = 0;
  // Replaces to by from in one step.
  virtual void RenameFile(const std::string& from, const std::string& to) = 0;
  virtual void DeleteFile(const std::string& path) = 0;
  // Flushes a folder's entries (names made, renamed or removed) to the device.
  virtual void SyncDirectory(const std::string& path) = 0;
  // The pair lock at path, created when missing; null where it can be neither opened nor
  // made (a read-only medium: no other process can change that pair either, and this one
  // only reads it). A lock file that cannot be used raises EInOutError naming it.
  virtual std::unique_ptr<TDictPairLock> OpenPairLock(const std::string& path);
};

// A name for a temporary file beside Path that no other process uses at the same time
// (<Path>.~<process id>); temporaries of that name left by processes that are gone are
// removed.
std::string UniqueTemporaryName(const std::string& Path);

// The POSIX environment: pread/pwrite on plain file descriptors. Lives for the whole run.
TDictEnv* DefaultDictEnv();
// The same without flushes to the device (Sync and SyncDirectory do nothing): for scratch
// pairs that need not survive a power cut, such as a dictionary built for a benchmark or a
// fuzz run. A killed process still leaves nothing half done.
TDictEnv* UnflushedDictEnv();

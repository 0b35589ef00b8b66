#include "dictionary/DictFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <csetjmp>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "platform/core/FileIO.h"
#include "platform/core/SysUtils.h"

namespace {

constexpr int64_t kEarlyWriteBack = 128 * 1024;

[[noreturn]] void RaiseIoError(int code, const std::string& path) {
  throw EInOutError(code, path + ": " + std::strerror(code));
}

// ---- Mapped reads that survive a file cut by another process ----
// A mapped page past the file's end raises SIGBUS when read. Reads from a view run under a
// guard: the handler below jumps out of a faulting read of the guarded range, and the read
// reports the cut as an I/O error. Every other SIGBUS goes to the handler that was there
// before, or takes its default course.

struct ReadGuard {
  sigjmp_buf jump;
  const unsigned char* low;
  const unsigned char* high;
};

thread_local ReadGuard* tGuard = nullptr;
struct sigaction gPreviousBus {};
std::atomic<bool> gChaining{false};

// The pair locks' counters are read through mappings without a lock. Another program may
// cut a lock file short: the read of its counter then faults. The handler gives the file a
// counter again, odd and from the clock, so that every process reads again under the lock
// and no value seen before comes back; then the read runs again and goes on. Where the
// file cannot be written, the page becomes private memory holding an odd value, and the
// lock maps the file again at its next acquisition.
struct CounterSlot {
  std::atomic<unsigned char*> page{nullptr};
  std::atomic<int> handle{-1};
  std::atomic<bool> writable{false};
  std::atomic<bool> detached{false};
};
constexpr int kCounterSlots = 256;
CounterSlot gCounterSlots[kCounterSlots];
std::mutex gCounterSlotsMutex;

uint64_t FreshCounter() {
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return (static_cast<uint64_t>(now.tv_sec) * 1000000000u + static_cast<uint64_t>(now.tv_nsec)) | 1u;
}

bool RestoreCounter(const unsigned char* at) {
  const auto pageSize = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
  for (CounterSlot& slot : gCounterSlots) {
    unsigned char* page = slot.page.load(std::memory_order_acquire);
    if (page == nullptr || at < page || at >= page + pageSize) continue;
    struct stat st {};
    const int fd = slot.handle.load(std::memory_order_acquire);
    if (slot.writable.load() && ::fstat(fd, &st) == 0) {
      if (st.st_size >= static_cast<off_t>(sizeof(uint64_t))) return true;  // restored meanwhile
      const uint64_t value = FreshCounter();
      if (::pwrite(fd, &value, sizeof value, 0) == static_cast<ssize_t>(sizeof value)) return true;
    }
    if (::mmap(page, pageSize, PROT_READ | PROT_WRITE, MAP_FIXED | MAP_PRIVATE | MAP_ANONYMOUS, -1, 0) == MAP_FAILED)
      return false;
    *reinterpret_cast<uint64_t*>(page) = 1;
    slot.detached.store(true);
    return true;
  }
  return false;
}

void OnBusError(int signal, siginfo_t* info, void* context) {
  ReadGuard* guard = tGuard;
  const auto* at = static_cast<const unsigned char*>(info->si_addr);
  if (guard != nullptr && at >= guard->low && at < guard->high) {
    tGuard = nullptr;
    siglongjmp(guard->jump, 1);
  }
  if (info->si_code > 0 && RestoreCounter(at)) return;
  // Not a read of ours. A previous handler that hands the signal back to us ends the chain.
  const struct sigaction previous = gPreviousBus;
  const bool custom = (previous.sa_flags & SA_SIGINFO) != 0
                          ? reinterpret_cast<void*>(previous.sa_sigaction) != reinterpret_cast<void*>(SIG_DFL) &&
                                reinterpret_cast<void*>(previous.sa_sigaction) != reinterpret_cast<void*>(SIG_IGN)
                          : previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN;
  if (custom && !gChaining.exchange(true)) {
    if ((previous.sa_flags & SA_SIGINFO) != 0)
      previous.sa_sigaction(signal, info, context);
    else
      previous.sa_handler(signal);
    gChaining = false;
    return;
  }
  // The default course: a fault runs its instruction again and now ends the process; a
  // signal sent by another process is sent again.
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(SIGBUS, &fallback, nullptr);
  if (info->si_code <= 0) raise(signal);
}

// Puts the handler in place unless it is already there; a handler put over it since
// becomes the one it passes foreign signals to.
void EnsureBusHandler() {
  struct sigaction current {};
  if (sigaction(SIGBUS, nullptr, &current) != 0) return;
  gChaining = false;
  if ((current.sa_flags & SA_SIGINFO) != 0 && current.sa_sigaction == OnBusError) return;
  struct sigaction ours {};
  ours.sa_sigaction = OnBusError;
  ours.sa_flags = SA_SIGINFO | SA_NODEFER | SA_ONSTACK;  // not blocked: the jump out leaves the mask as it was
  sigemptyset(&ours.sa_mask);
  gPreviousBus = current;
  sigaction(SIGBUS, &ours, nullptr);
}

// Copies count bytes from a mapped range; false when the file under them was cut.
[[gnu::noinline]] bool GuardedCopy(void* dest, const unsigned char* source, size_t count, const unsigned char* low,
                                   const unsigned char* high) {
  ReadGuard guard;
  guard.low = low;
  guard.high = high;
  if (sigsetjmp(guard.jump, 0) != 0) return false;
  tGuard = &guard;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  std::memcpy(dest, source, count);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  tGuard = nullptr;
  return true;
}

class TPosixDictFile final : public TDictFile {
public:
  TPosixDictFile(int fd, std::string path, bool flush) : FHandle(fd), FPath(std::move(path)), FFlush(flush) {}
  ~TPosixDictFile() override {
    Unmap();
    ::close(FHandle);
  }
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

  int64_t BeginReads() override {
    FViewSize = Size();
    if (FViewSize > FMapLength) Map(FViewSize);
    // Checked on every search: a handler put over ours since would leave the reads unguarded.
    if (FMap != nullptr) EnsureBusHandler();
    return FViewSize;
  }

  int64_t BeginReadsOfSize(int64_t size) override {
    FViewSize = size;
    const bool mapped = FViewSize > FMapLength;
    if (mapped) Map(FViewSize);
    if (FMap != nullptr && (mapped || (++FViewsSinceCheck & 63) == 0)) EnsureBusHandler();
    return FViewSize;
  }

  int64_t ReadInView(int64_t offset, void* buffer, int64_t count) override {
    if (FMap == nullptr || offset < 0 || count <= 0 || offset >= FViewSize) return ReadAt(offset, buffer, count);
    const int64_t n = std::min(count, FViewSize - offset);
    if (!GuardedCopy(buffer, FMap + offset, static_cast<size_t>(n), FMap, FMap + FMapLength))
      throw EInOutError(kIoReadBeyondEnd, "Read beyond end of file: " + FPath + " was cut by another program while it was read");
    return n;
  }

private:
  [[noreturn]] void Fail(int code = errno) const { RaiseIoError(code, FPath); }

  // Maps at least size bytes, with room to grow, so that insertions rarely map again.
  // Where the file cannot be mapped the view reads with pread.
  void Map(int64_t size) {
    Unmap();
    const int64_t page = ::sysconf(_SC_PAGESIZE);
    const int64_t length = (size + size / 2 + (1 << 20) + page - 1) / page * page;
    void* map = ::mmap(nullptr, static_cast<size_t>(length), PROT_READ, MAP_SHARED, FHandle, 0);
    if (map == MAP_FAILED) return;
    ::madvise(map, static_cast<size_t>(length), MADV_RANDOM);  // searches jump; read-ahead would be wasted
    FMap = static_cast<const unsigned char*>(map);
    FMapLength = length;
  }

  void Unmap() {
    if (FMap != nullptr) ::munmap(const_cast<unsigned char*>(FMap), static_cast<size_t>(FMapLength));
    FMap = nullptr;
    FMapLength = 0;
  }

  int FHandle;
  std::string FPath;
  bool FFlush;
  const unsigned char* FMap = nullptr;
  int64_t FMapLength = 0;
  int64_t FViewSize = 0;
  unsigned FViewsSinceCheck = 0;
};

// flock without waiting: true when taken.
bool TryFlock(int fd, int operation, const std::string& path) {
  for (;;) {
    if (::flock(fd, operation | LOCK_NB) == 0) return true;
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK) return false;
    RaiseIoError(errno, path);
  }
}

[[noreturn]] void RaiseUnusableLock(int code, const std::string& path, const std::string& why) {
  throw EInOutError(code, "The lock file " + path + " of the dictionary cannot be used (" + why +
                              "): the dictionary is not changed until it is removed");
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Opens the lock file at path itself, never a file a link there points to, creating it
// when missing. -1 where it can be neither opened nor made on a read-only medium or folder
// (nobody can change the pair there either); anything else that is not a usable regular
// file raises, naming it.
int OpenLockFile(const std::string& path, bool& writable, struct stat& st) {
  constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;  // a FIFO must not hold the open up
  writable = true;
  int fd = OpenRetrying(path, O_RDWR | O_CREAT | kFlags, 0666);
  if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
    writable = false;
    fd = OpenRetrying(path, O_RDONLY | kFlags);
    if (fd < 0 && errno == ENOENT) return -1;
  }
  if (fd < 0) {
    const int code = errno;
    RaiseUnusableLock(code, path, code == ELOOP ? "it is a symbolic link" : std::strerror(code));
  }
  TFileHandle handle(fd);
  if (::fstat(fd, &st) != 0) RaiseUnusableLock(errno, path, std::strerror(errno));
  if (!S_ISREG(st.st_mode))
    RaiseUnusableLock(EINVAL, path,
                      S_ISDIR(st.st_mode)    ? "it is a folder"
                      : S_ISFIFO(st.st_mode) ? "it is a FIFO"
                                             : "it is not a regular file");
  if (st.st_size < static_cast<off_t>(sizeof(uint64_t))) {
    if (!writable) return -1;
    // New, or cut short: an odd counter makes every process read again under the lock.
    const uint64_t value = FreshCounter();
    if (!WriteFullyAt(fd, &value, sizeof value, 0)) RaiseUnusableLock(errno, path, std::strerror(errno));
  }
  return handle.Release();
}

class TPosixPairLock final : public TDictPairLock {
public:
  TPosixPairLock(int fd, std::string path, bool writable, const struct stat& st) : FPath(std::move(path)) {
    Attach(fd, writable, st);
  }
  ~TPosixPairLock() override {
    Unlock();
    Detach();
  }
  TPosixPairLock(const TPosixPairLock&) = delete;
  TPosixPairLock& operator=(const TPosixPairLock&) = delete;

  bool Lock(bool Exclusive, int TimeoutMs) override {
    // Held, the file must still be the one at the path: a lock file removed or replaced
    // while the pair was open would leave this process and later ones on two locks.
    for (int round = 0;; ++round) {
      const int got = Acquire(Exclusive, TimeoutMs);
      if (got == kTimedOut) return false;
      if (got == kHeld) {
        if (HeldIsCurrent()) return true;
        Unlock();
      }
      if (round == 16) RaiseUnusableLock(EBUSY, FPath, "it is replaced again and again");
      Reattach();
    }
  }

  void Unlock() override {
    if (!FHeld) return;
    FHeld = false;
    if (FExtraHandle >= 0) {
      ::close(FExtraHandle);
      FExtraHandle = -1;
    } else {
      ::flock(FHandle, LOCK_UN);
    }
  }

  uint64_t Counter() override { return std::atomic_ref<uint64_t>(*FCounter).load(std::memory_order_acquire); }

  void Bump() override {
    if (!FWritable) RaiseIoError(EACCES, FPath);
    std::atomic_ref<uint64_t>(*FCounter).fetch_add(1, std::memory_order_seq_cst);
  }

  bool Moved() override {
    struct stat at {};
    return ::lstat(FPath.c_str(), &at) != 0 || !SameFile(at, FStat) || FSlot->detached.load();
  }

  uint64_t Generation() override { return FGeneration; }

private:
  static constexpr int kHeld = 0, kTimedOut = 1, kMoved = 2;

  struct Wait {
    std::mutex mutex;
    std::condition_variable ready;
    int handle = -1;
    int code = 0;
    bool done = false;
    bool abandoned = false;
  };

  int Acquire(bool Exclusive, int TimeoutMs) {
    const int operation = Exclusive ? LOCK_EX : LOCK_SH;
    if (TryFlock(FHandle, operation, FPath)) {
      FHeld = true;
      return kHeld;
    }
    // flock has no time limit: a thread of its own waits on a handle of its own, in the
    // system's queue of waiters. A wait given up releases that handle when it comes true.
    const int fd = OpenRetrying(FPath, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !SameFile(st, FStat)) {
      if (fd >= 0) ::close(fd);
      return kMoved;
    }
    auto wait = std::make_shared<Wait>();
    wait->handle = fd;
    std::thread([wait, operation] {
      int result;
      do result = ::flock(wait->handle, operation);
      while (result != 0 && errno == EINTR);
      const int code = errno;
      std::lock_guard<std::mutex> guard(wait->mutex);
      wait->done = true;
      wait->code = result == 0 ? 0 : code;
      if (wait->abandoned) ::close(wait->handle);
      wait->ready.notify_all();
    }).detach();
    std::unique_lock<std::mutex> guard(wait->mutex);
    if (!wait->ready.wait_for(guard, std::chrono::milliseconds(TimeoutMs), [&] { return wait->done; })) {
      wait->abandoned = true;
      return kTimedOut;
    }
    if (wait->code != 0) {
      ::close(fd);
      RaiseIoError(wait->code, FPath);
    }
    FExtraHandle = fd;
    FHeld = true;
    return kHeld;
  }

  // The file held is the one at the path, whole, and its counter is mapped.
  bool HeldIsCurrent() {
    if (Moved()) return false;
    struct stat st {};
    if (::fstat(FHandle, &st) != 0) RaiseIoError(errno, FPath);
    if (st.st_size < static_cast<off_t>(sizeof(uint64_t))) {
      if (!FWritable) return false;
      const uint64_t value = FreshCounter();
      if (!WriteFullyAt(FHandle, &value, sizeof value, 0)) RaiseIoError(errno, FPath);
    }
    return true;
  }

  // Takes the file now at the path (or the same one mapped again). Processes still on the
  // file left find its counter odd and come to the lock, where they take the new one too.
  void Reattach() {
    if (FWritable && !FSlot->detached.load())
      std::atomic_ref<uint64_t>(*FCounter).fetch_or(1, std::memory_order_seq_cst);
    bool writable = false;
    struct stat st {};
    const int fd = OpenLockFile(FPath, writable, st);
    if (fd < 0) RaiseUnusableLock(EROFS, FPath, "it is gone and cannot be made again");
    // The file held stays until the new one is mapped: a failure leaves this lock as it was.
    const Mapping mapping = MapCounter(fd, writable);
    Detach();
    Take(fd, writable, st, mapping);
    ++FGeneration;
  }

  struct Mapping {
    uint64_t* counter;
    CounterSlot* slot;
  };

  void Attach(int fd, bool writable, const struct stat& st) { Take(fd, writable, st, MapCounter(fd, writable)); }

  // Maps the counter of the lock file fd and registers it with the SIGBUS handler; closes
  // fd when that fails.
  Mapping MapCounter(int fd, bool writable) {
    void* map = ::mmap(nullptr, sizeof(uint64_t), writable ? PROT_READ | PROT_WRITE : PROT_READ, MAP_SHARED, fd, 0);
    if (map == MAP_FAILED) {
      const int code = errno;
      ::close(fd);
      RaiseUnusableLock(code, FPath, std::strerror(code));
    }
    std::lock_guard<std::mutex> guard(gCounterSlotsMutex);
    for (CounterSlot& slot : gCounterSlots) {
      if (slot.page.load() != nullptr) continue;
      slot.handle.store(fd);
      slot.writable.store(writable);
      slot.detached.store(false);
      slot.page.store(static_cast<unsigned char*>(map), std::memory_order_release);
      EnsureBusHandler();
      return {static_cast<uint64_t*>(map), &slot};
    }
    ::munmap(map, sizeof(uint64_t));
    ::close(fd);
    RaiseUnusableLock(EMFILE, FPath, "too many dictionaries are open");
  }

  void Take(int fd, bool writable, const struct stat& st, const Mapping& mapping) {
    FHandle = fd;
    FWritable = writable;
    FStat = st;
    FCounter = mapping.counter;
    FSlot = mapping.slot;
  }

  void Detach() {
    if (FSlot == nullptr) return;
    {
      std::lock_guard<std::mutex> guard(gCounterSlotsMutex);
      FSlot->page.store(nullptr, std::memory_order_release);
    }
    FSlot = nullptr;
    ::munmap(FCounter, sizeof(uint64_t));
    ::close(FHandle);
  }

  int FHandle = -1;
  std::string FPath;
  uint64_t* FCounter = nullptr;
  bool FWritable = false;
  struct stat FStat {};
  CounterSlot* FSlot = nullptr;
  uint64_t FGeneration = 0;
  bool FHeld = false;
  int FExtraHandle = -1;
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

std::unique_ptr<TDictPairLock> TDictEnv::OpenPairLock(const std::string& path) {
  bool writable = false;
  struct stat st {};
  const int fd = OpenLockFile(path, writable, st);
  if (fd < 0) return nullptr;
  return std::make_unique<TPosixPairLock>(fd, path, writable, st);
}

std::string UniqueTemporaryName(const std::string& Path) {
  // One change of a pair at a time runs in a process (the pair lock): the process id makes
  // the name its own. Those of processes that are gone are swept first.
  RemoveDeadTemporaries(Path);
  return TemporaryNameOf(Path);
}

TDictEnv* DefaultDictEnv() {
  static TPosixDictEnv env(true);
  return &env;
}

TDictEnv* UnflushedDictEnv() {
  static TPosixDictEnv env(false);
  return &env;
}

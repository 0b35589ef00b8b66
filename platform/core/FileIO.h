#pragma once
// File-descriptor routines every layer uses: a descriptor that closes itself, reads and
// writes that go on after a signal, and a bounded read of a whole file.

#include <cstddef>
#include <cstdint>
#include <string>

// An open descriptor, closed when it goes (or by Close, which says whether that worked).
class TFileHandle {
public:
  TFileHandle() = default;
  explicit TFileHandle(int fd) : FFd(fd) {}
  ~TFileHandle();
  TFileHandle(TFileHandle&& other) noexcept : FFd(other.Release()) {}
  TFileHandle& operator=(TFileHandle&& other) noexcept;
  TFileHandle(const TFileHandle&) = delete;
  TFileHandle& operator=(const TFileHandle&) = delete;

  int Get() const { return FFd; }
  bool Valid() const { return FFd >= 0; }
  int Release();
  bool Close();

private:
  int FFd = -1;
};

// open(2), again after EINTR.
int OpenRetrying(const std::string& fileName, int flags, unsigned mode = 0666);

// Read until count bytes or the end of the file, again after EINTR; done is what arrived.
// False on an error (errno tells which).
bool ReadFully(int fd, void* buffer, size_t count, size_t& done);
bool ReadFullyAt(int fd, void* buffer, size_t count, int64_t offset, size_t& done);

// Write all count bytes, again after EINTR; done is what was written. False on an error
// (errno tells which; ENOSPC when the system took nothing).
bool WriteFully(int fd, const void* buffer, size_t count, size_t& done);
bool WriteFully(int fd, const void* buffer, size_t count);
bool WriteFullyAt(int fd, const void* buffer, size_t count, int64_t offset);

// Reads a regular file whole (procfs files, which report no size, too) into bytes, held
// to maxSize. Returns 0, or an errno: EISDIR for a folder, EINVAL for anything else that
// is not a regular file (a FIFO does not block it), EFBIG past maxSize. bytes is empty
// after a failure.
int ReadWholeFileInto(const std::string& fileName, size_t maxSize, void* bytes,
                      char* (*resize)(void* bytes, size_t size));

// The same for any byte container with resize() and data(): std::string, QByteArray, ...
template <class TBytes>
int ReadWholeFile(const std::string& fileName, size_t maxSize, TBytes& bytes) {
  return ReadWholeFileInto(fileName, maxSize, &bytes, [](void* b, size_t size) {
    auto& container = *static_cast<TBytes*>(b);
    container.resize(size);
    return reinterpret_cast<char*>(container.data());
  });
}

// Temporaries of a file's writes are named <file>.~<process id>. Removes those of
// processes that are gone: writes cut off left them.
std::string TemporaryNameOf(const std::string& fileName);
void RemoveDeadTemporaries(const std::string& fileName);

// Replaces a file whole: the bytes go to a temporary file beside it (<file>.~<process id>),
// flushed and renamed over it, and the folder is flushed. Either the whole new file is in
// place or the old one stays as it was: where no temporary can be made (a full disk, a
// folder that takes no new file) the write fails and the file is never rewritten in place.
// A link is followed and its target replaced. Temporaries left by writes of processes that
// are gone are removed first. Returns 0 or the errno of the failure.
int WriteFileReplacing(const std::string& fileName, const void* bytes, size_t count);
inline int WriteFileReplacing(const std::string& fileName, const std::string& bytes) {
  return WriteFileReplacing(fileName, bytes.data(), bytes.size());
}

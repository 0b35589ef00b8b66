/*
 * Implements the stream classes. TStream builds Size, ReadBuffer, WriteBuffer and CopyFrom on the
 * three virtual primitives Read, Write and Seek that each derived class supplies.
 * TCustomMemoryStream reads from a block described by SetPointer. TMemoryStream owns that block,
 * grows it with realloc and points the base at it again after every size change, so FData and
 * Memory() agree. TFileStream wraps a POSIX descriptor, leaves the retry loops to ReadFully and
 * WriteFully, and keeps the system's reason for the last short transfer so that ReadBuffer and
 * WriteBuffer can raise with it.
 */
#include "platform/core/Classes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/core/FileIO.h"
#include "platform/core/SysUtils.h"

// Measures by seeking to the end and back, so the position is the same afterwards; memory streams
// override this and skip the three seeks.
int64_t TStream::Size() {
  const int64_t pos = Seek(0, TSeekOrigin::soCurrent);
  const int64_t size = Seek(0, TSeekOrigin::soEnd);
  Seek(pos, TSeekOrigin::soBeginning);
  return size;
}

// A stream that does not override this ignores the new size without raising.
void TStream::SetSize(int64_t) {}

void TStream::ReadBuffer(void* buffer, int64_t count) {
  // A zero count succeeds without calling Read. A short read of any length, including -1 from a
  // failed file read, raises, with the stream's own reason when LastFailure gives one.
  if (count == 0 || Read(buffer, count) == count) return;
  const std::string reason = LastFailure();
  throw reason.empty() ? EReadError() : EReadError(reason);
}

void TStream::WriteBuffer(const void* buffer, int64_t count) {
  if (count == 0 || Write(buffer, count) == count) return;
  const std::string reason = LastFailure();
  throw reason.empty() ? EWriteError() : EWriteError(reason);
}

int64_t TStream::CopyFrom(TStream& source, int64_t count) {
  // Count 0 means the whole source, rewound first, so copying starts at 0 rather than at the
  // source's current position.
  if (count == 0) {
    source.SetPosition(0);
    count = source.Size();
  }
  const int64_t total = count;
  // The buffer is at most 64 KB, so a 100 KB copy moves a 64 KB piece and then a 36 KB piece. A
  // source that ends early makes ReadBuffer raise partway, after the earlier pieces were already
  // written.
  std::vector<unsigned char> buf(static_cast<size_t>(std::min<int64_t>(count, 64 * 1024)));
  while (count > 0) {
    const int64_t n = std::min<int64_t>(count, static_cast<int64_t>(buf.size()));
    source.ReadBuffer(buf.data(), n);
    WriteBuffer(buf.data(), n);
    count -= n;
  }
  return total;
}

// --- TCustomMemoryStream ---

void TCustomMemoryStream::SetPointer(void* ptr, int64_t size) {
  // The block is not owned here; TMemoryStream calls this after every reallocation so that reads
  // see the current block.
  FMemory = ptr;
  FSize = size;
}

int64_t TCustomMemoryStream::Read(void* buffer, int64_t count) {
  // A negative position or count reads nothing, and so does a position at or past the end; callers
  // take 0 as the end of the stream.
  if (FPosition < 0 || count <= 0) return 0;
  const int64_t n = std::min(count, FSize - FPosition);
  if (n <= 0) return 0;
  std::memcpy(buffer, static_cast<const unsigned char*>(FMemory) + FPosition, static_cast<size_t>(n));
  FPosition += n;
  return n;
}

// Any position is accepted, negative or past the end; Read and Write check it later.
int64_t TCustomMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
  switch (origin) {
    case TSeekOrigin::soBeginning: FPosition = offset; break;
    case TSeekOrigin::soCurrent: FPosition += offset; break;
    case TSeekOrigin::soEnd: FPosition = FSize + offset; break;
  }
  return FPosition;
}

void TCustomMemoryStream::SaveToStream(TStream& dest) {
  // Writes the whole block whatever the position.
  dest.WriteBuffer(FMemory, FSize);
}

void TCustomMemoryStream::SaveToFile(const std::string& fileName) {
  TFileStream f(fileName, TFileMode::fmCreate);
  SaveToStream(f);
}

// --- TMemoryStream ---

TMemoryStream::~TMemoryStream() { std::free(FData); }

void TMemoryStream::SetCapacity(int64_t capacity) {
  // A capacity that does not fit size_t is treated like a failed allocation. Capacity 0 frees the
  // block rather than calling realloc with 0.
  if (capacity < 0 || static_cast<uint64_t>(capacity) > SIZE_MAX) throw EOutOfMemory();
  if (capacity == FCapacity) return;
  if (capacity == 0) {
    std::free(FData);
    FData = nullptr;
  } else {
    auto* data = static_cast<unsigned char*>(std::realloc(FData, static_cast<size_t>(capacity)));
    if (data == nullptr) throw EOutOfMemory();
    FData = data;
  }
  FCapacity = capacity;
}

// Shrinking keeps the capacity. Growing zero-fills the added bytes, and a position past the new
// end is pulled back to it: size 10, position 8, SetSize(5) leaves position 5.
void TMemoryStream::SetSize(int64_t newSize) {
  const int64_t oldPos = FPosition;
  const int64_t oldSize = Size();
  if (newSize < 0) throw EOutOfMemory();
  if (newSize > FCapacity) SetCapacity(newSize);
  if (newSize > oldSize) std::memset(FData + oldSize, 0, static_cast<size_t>(newSize - oldSize));
  SetPointer(FData, newSize);
  if (oldPos > newSize) Seek(0, TSeekOrigin::soEnd);
}

int64_t TMemoryStream::Write(const void* buffer, int64_t count) {
  // A negative position writes nothing and returns 0, which WriteBuffer reports as a failure.
  if (FPosition < 0 || count <= 0) return 0;
  const int64_t end = FPosition + count;
  const int64_t size = Size();
  if (end > size) {
    // Grow geometrically so that appending piece by piece stays linear.
    if (end > FCapacity) SetCapacity(std::max(end, FCapacity + FCapacity / 2));
    // A position past the end leaves a gap, which is zeroed before the data lands: size 4,
    // position 10, a 2-byte write zeroes bytes 4 to 9 and makes the size 12.
    if (FPosition > size) std::memset(FData + size, 0, static_cast<size_t>(FPosition - size));
    SetPointer(FData, end);
  }
  std::memcpy(FData + FPosition, buffer, static_cast<size_t>(count));
  FPosition = end;
  return count;
}

void TMemoryStream::Clear() {
  // Frees the block, then clears the base's pointer so that it no longer refers to the freed
  // memory.
  SetCapacity(0);
  SetPointer(nullptr, 0);
  FPosition = 0;
}

void TMemoryStream::SetBytes(const std::string& bytes) {
  Clear();
  if (!bytes.empty())
    WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  SetPosition(0);
}

std::string TMemoryStream::Bytes() {
  return Size() > 0 ? std::string(static_cast<const char*>(Memory()), static_cast<size_t>(Size())) : std::string();
}

void TMemoryStream::LoadFromStream(TStream& source) {
  // Rewinds the source and reads all of it. The size is set first so the block is allocated once;
  // a source that yields fewer bytes makes ReadBuffer raise.
  source.SetPosition(0);
  const int64_t count = source.Size();
  SetSize(count);
  if (count != 0) source.ReadBuffer(FData, count);
  FPosition = 0;
}

void TMemoryStream::LoadFromFile(const std::string& fileName) {
  TFileStream f(fileName, TFileMode::fmOpenRead);
  LoadFromStream(f);
}

// --- TFileStream ---

TFileStream::TFileStream(const std::string& fileName, TFileMode mode) : FFileName(fileName) {
  // O_CLOEXEC keeps the descriptor out of child programs; the 0644 mode matters only when fmCreate
  // makes a new file.
  int flags = O_CLOEXEC;
  switch (mode) {
    case TFileMode::fmCreate: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
    case TFileMode::fmOpenRead: flags |= O_RDONLY; break;
    case TFileMode::fmOpenWrite: flags |= O_WRONLY; break;
    case TFileMode::fmOpenReadWrite: flags |= O_RDWR; break;
  }
  FHandle = ::open(fileName.c_str(), flags, 0644);
  if (FHandle < 0) {
    const std::string reason = std::strerror(errno);
    // A failed open raises here, so a constructed stream holds an open descriptor.
    if (mode == TFileMode::fmCreate)
      throw EFCreateError("Cannot create file \"" + fileName + "\". " + reason);
    throw EFOpenError("Cannot open file \"" + fileName + "\". " + reason);
  }
}

TFileStream::~TFileStream() {
  if (FHandle >= 0) ::close(FHandle);
}

int64_t TFileStream::Read(void* buffer, int64_t count) {
  // The reason is cleared on each call, so LastFailure speaks only of the latest transfer. A
  // failure after some bytes arrived returns that partial count and keeps the reason; with nothing
  // read it returns -1.
  FLastFailure.clear();
  if (count <= 0) return 0;
  size_t done = 0;
  if (!ReadFully(FHandle, buffer, static_cast<size_t>(count), done)) {
    FLastFailure = "Cannot read file \"" + FFileName + "\". " + std::strerror(errno);
    if (done == 0) return -1;
  }
  return static_cast<int64_t>(done);
}

int64_t TFileStream::Write(const void* buffer, int64_t count) {
  FLastFailure.clear();
  if (count <= 0) return 0;
  size_t done = 0;
  if (!WriteFully(FHandle, buffer, static_cast<size_t>(count), done)) {
    // When errno is 0 the message takes the text of EIO.
    FLastFailure = "Cannot write file \"" + FFileName + "\". " + std::strerror(errno != 0 ? errno : EIO);
    if (done == 0) return -1;
  }
  return static_cast<int64_t>(done);
}

int64_t TFileStream::Seek(int64_t offset, TSeekOrigin origin) {
  const int whence = origin == TSeekOrigin::soBeginning ? SEEK_SET
                     : origin == TSeekOrigin::soCurrent ? SEEK_CUR
                                                        : SEEK_END;
  const off_t r = ::lseek(FHandle, static_cast<off_t>(offset), whence);
  // A failed lseek comes back as -1, which Position and Size pass on unchanged.
  return r < 0 ? -1 : static_cast<int64_t>(r);
}

void TFileStream::SetSize(int64_t newSize) {
  // The system truncates or extends the file. A failure raises EInOutError with errno, and a
  // position past the new end is moved back to it.
  if (::ftruncate(FHandle, static_cast<off_t>(newSize)) != 0) throw EInOutError(errno);
  if (Position() > newSize) Seek(0, TSeekOrigin::soEnd);
}

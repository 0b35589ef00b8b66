#pragma once
// Streams with the class library's semantics: a position and a size, reads that return
// how much they got, ReadBuffer/WriteBuffer that raise on a short transfer, and memory
// streams whose position may lie past the end.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream {
public:
  virtual ~TStream() = default;

  // Reads up to count bytes; returns how many were read (0 at the end).
  virtual int64_t Read(void* buffer, int64_t count) = 0;
  // Writes up to count bytes; returns how many were written.
  virtual int64_t Write(const void* buffer, int64_t count) = 0;
  // Returns the new position.
  virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;

  virtual int64_t Size();
  virtual void SetSize(int64_t newSize);

  int64_t Position() { return Seek(0, TSeekOrigin::soCurrent); }
  void SetPosition(int64_t pos) { Seek(pos, TSeekOrigin::soBeginning); }

  // Raise EReadError / EWriteError when fewer than count bytes move.
  void ReadBuffer(void* buffer, int64_t count);
  void WriteBuffer(const void* buffer, int64_t count);

  // Copies count bytes from source's position; count 0 copies the whole source from 0.
  // Returns the number of bytes copied.
  int64_t CopyFrom(TStream& source, int64_t count);

protected:
  // Why the last Read or Write moved fewer bytes than asked, as the message of the error that
  // ReadBuffer and WriteBuffer raise; empty when the stream has no reason of its own.
  virtual std::string LastFailure() const { return {}; }
};

// A stream over a block of memory that it does not own: reads, seeks, size.
// Writing is left to the derived classes.
class TCustomMemoryStream : public TStream {
public:
  int64_t Read(void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  int64_t Size() override { return FSize; }

  void* Memory() const { return FMemory; }
  void SaveToStream(TStream& dest);
  void SaveToFile(const std::string& fileName);

protected:
  void SetPointer(void* ptr, int64_t size);
  int64_t FPosition = 0;

private:
  void* FMemory = nullptr;
  int64_t FSize = 0;
};

// A growable memory stream that owns its bytes. Bytes that growth adds before the position
// (SetSize, a write past the end) read as zeros.
class TMemoryStream : public TCustomMemoryStream {
public:
  TMemoryStream() = default;
  ~TMemoryStream() override;
  TMemoryStream(const TMemoryStream&) = delete;
  TMemoryStream& operator=(const TMemoryStream&) = delete;

  int64_t Write(const void* buffer, int64_t count) override;
  void SetSize(int64_t newSize) override;

  void Clear();
  // Bytes in place of the contents, the position at 0.
  void SetBytes(const std::string& bytes);
  // The contents as bytes, whatever the position.
  std::string Bytes();
  void LoadFromStream(TStream& source);
  void LoadFromFile(const std::string& fileName);

private:
  void SetCapacity(int64_t capacity);
  // Held with realloc: a large block then grows in place or by remapping its pages, without
  // copying or touching them again.
  unsigned char* FData = nullptr;
  int64_t FCapacity = 0;
};

// File open modes of TFileStream.
enum class TFileMode { fmCreate, fmOpenRead, fmOpenWrite, fmOpenReadWrite };

// A stream on a file (path in the system code page, UTF-8 here).
class TFileStream : public TStream {
public:
  TFileStream(const std::string& fileName, TFileMode mode);
  ~TFileStream() override;
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;

  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  void SetSize(int64_t newSize) override;

  const std::string& FileName() const { return FFileName; }

protected:
  std::string LastFailure() const override { return FLastFailure; }

private:
  int FHandle = -1;
  std::string FFileName;
  std::string FLastFailure;  // the system's reason for the last failed read or write
};

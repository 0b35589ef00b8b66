#pragma once
// The exception classes of the class library that the engines raise or let through.
// Messages are UTF-8.

#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  std::string Message() const { return what(); }
};

// The silent abort: ends an operation without a message; the application does not show it.
class EAbort : public Exception {
public:
  EAbort() : Exception("Operation aborted") {}
};

class EOutOfMemory : public Exception {
public:
  EOutOfMemory() : Exception("Out of memory") {}
};

// A failed file operation, carrying the operating system's error code (errno here)
// or one of the runtime's own codes (100 read beyond end of file, 103 file not open).
class EInOutError : public Exception {
public:
  explicit EInOutError(int errorCode);
  EInOutError(int errorCode, const std::string& message)
      : Exception(message), ErrorCode(errorCode) {}
  int ErrorCode;
};

inline constexpr int kIoReadBeyondEnd = 100;
inline constexpr int kIoFileNotOpen = 103;

class EStreamError : public Exception {
public:
  using Exception::Exception;
};

class EReadError : public EStreamError {
public:
  EReadError() : EStreamError("Stream read error") {}
  explicit EReadError(const std::string& message) : EStreamError(message) {}
};

class EWriteError : public EStreamError {
public:
  EWriteError() : EStreamError("Stream write error") {}
  explicit EWriteError(const std::string& message) : EStreamError(message) {}
};

class EFOpenError : public EStreamError {
public:
  using EStreamError::EStreamError;
};

class EFCreateError : public EStreamError {
public:
  using EStreamError::EStreamError;
};

// The string list's index error: "List index out of bounds (N)".
class EStringListError : public Exception {
public:
  explicit EStringListError(long index)
      : Exception("List index out of bounds (" + std::to_string(index) + ")") {}
};

// The zlib glue's errors; their messages are fixed by the glue.
class ECompressionError : public Exception {
public:
  ECompressionError() : Exception("Невозможно заархивировать данные") {}
};

class EDecompressionError : public Exception {
public:
  EDecompressionError() : Exception("Невозможно разархивировать данные") {}
};

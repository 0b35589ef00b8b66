#pragma once
// The millisecond clock of the program (the stand-in for GetTickCount). The program
// reads CurrentClock(); a test installs a TTestClock with TScopedClock and moves it by
// hand, so code that measures time can be checked without waiting.

#include <cstdint>

class TClock {
public:
  virtual ~TClock() = default;
  // Milliseconds on a monotonic clock; only differences mean something.
  virtual int64_t MonotonicMs() const = 0;
};

TClock& CurrentClock();

// The current clock's milliseconds as a signed 32-bit value; it wraps like the tick count.
int32_t GetTickCount();

class TTestClock : public TClock {
public:
  explicit TTestClock(int64_t startMs = 0) : FNow(startMs) {}
  int64_t MonotonicMs() const override { return FNow; }
  void Advance(int64_t ms) { FNow += ms; }
  void Set(int64_t ms) { FNow = ms; }

private:
  int64_t FNow;
};

// Installs a clock for its lifetime and restores the previous one after.
// REQUIRES: clock outlives this object.
class TScopedClock {
public:
  explicit TScopedClock(TClock& clock);
  ~TScopedClock();
  TScopedClock(const TScopedClock&) = delete;
  TScopedClock& operator=(const TScopedClock&) = delete;

private:
  TClock* FPrevious;
};

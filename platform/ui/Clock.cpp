/*
 * Keeps one installed clock pointer, starting at a system clock over the steady clock;
 * CurrentClock and GetTickCount read it, and TScopedClock swaps another in and back.
 */
#include "platform/ui/Clock.h"

#include <chrono>

namespace {

class TSystemClock : public TClock {
public:
  int64_t MonotonicMs() const override {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  }
};

TClock*& Installed() {
  static TSystemClock system;
  static TClock* current = &system;
  return current;
}

}  // namespace

TClock& CurrentClock() { return *Installed(); }

int32_t GetTickCount() {
  // Keeps the low 32 bits read as signed, so 2^31 ms comes out as -2^31.
  return static_cast<int32_t>(static_cast<uint32_t>(CurrentClock().MonotonicMs()));
}

TScopedClock::TScopedClock(TClock& clock) : FPrevious(Installed()) { Installed() = &clock; }

TScopedClock::~TScopedClock() { Installed() = FPrevious; }

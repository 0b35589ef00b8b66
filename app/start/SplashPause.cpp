#include "app/start/SplashPause.h"

#include <chrono>
#include <cstdint>
#include <thread>

#include <QCoreApplication>

#include "platform/ui/Clock.h"

void SplashPause() {
  const int32_t start = GetTickCount();
  // Signed 32-bit arithmetic: the target wraps below the start near 2^31 ms.
  const int32_t target = static_cast<int32_t>(static_cast<uint32_t>(start) + 250u);
  if (target <= start) return;
  // Window messages run while it waits, user input left out: under a window manager the
  // splash is exposed only after it was shown, and paints then.
  while (GetTickCount() < target) {
    if (QCoreApplication::instance())
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

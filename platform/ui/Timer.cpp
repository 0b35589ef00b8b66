/*
 * Wraps a QTimer whose timeout is forwarded as the Timer signal. Every effective setter change
 * goes through Update.
 */
#include "platform/ui/Timer.h"

TTimer::TTimer(QObject* parent) : QObject(parent) {
  connect(&FTimer, &QTimer::timeout, this, &TTimer::Timer);
  Update();
}

TTimer::TTimer(const QString& Name, int Interval, QObject* parent) : TTimer(parent) {
  setObjectName(Name);
  // Disabling first keeps SetInterval's Update from starting the timer.
  SetEnabled(false);
  SetInterval(Interval);
}

void TTimer::SetEnabled(bool enabled) {
  if (enabled == FEnabled)
    return;
  FEnabled = enabled;
  Update();
}

void TTimer::SetInterval(int ms) {
  if (ms == FInterval)
    return;
  FInterval = ms;
  Update();
}

// Stop then start resets the count: changing 1000 to 500 ms after 800 ms gives the next tick 500
// ms later.
void TTimer::Update() {
  FTimer.stop();
  if (FEnabled && FInterval > 0)
    FTimer.start(FInterval);
}

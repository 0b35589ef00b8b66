#include "platform/ui/Timer.h"

TTimer::TTimer(QObject* parent) : QObject(parent) {
  connect(&FTimer, &QTimer::timeout, this, &TTimer::Timer);
  Update();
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

void TTimer::Update() {
  FTimer.stop();
  if (FEnabled && FInterval > 0)
    FTimer.start(FInterval);
}

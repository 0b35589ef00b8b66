#pragma once
// TScopedFlag: sets a flag for as long as it lives, so a command that lets window messages
// run can tell that it is running (and refuse a second run of itself) on every way out.

class TScopedFlag {
public:
  explicit TScopedFlag(bool& flag) : FFlag(flag) { FFlag = true; }
  ~TScopedFlag() { FFlag = false; }
  TScopedFlag(const TScopedFlag&) = delete;
  TScopedFlag& operator=(const TScopedFlag&) = delete;

private:
  bool& FFlag;
};

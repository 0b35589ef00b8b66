#pragma once
// The default playback and recording devices, through SDL2's audio subsystem.
// With SDL_AUDIODRIVER=dummy both open on machines without sound hardware.
//
// Rules of use: open and close from one thread. Each open device holds one reference on SDL's
// audio subsystem; closing releases it.

#include <cstdint>

class TAudioMixer;

class TSdlPlayback {
public:
  TSdlPlayback() = default;
  TSdlPlayback(const TSdlPlayback&) = delete;
  TSdlPlayback& operator=(const TSdlPlayback&) = delete;
  ~TSdlPlayback() { Close(); }

  // Opens the default playback device for 16-bit stereo at rate Hz and starts it; the device's
  // thread fills every block from mixer. False when no device opens.
  // REQUIRES: mixer outlives the open device.
  bool Open(int rate, TAudioMixer& mixer);
  // Stops the device; on return the mixer is no longer called.
  void Close();
  bool IsOpen() const { return FDevice != 0; }

private:
  uint32_t FDevice = 0;
};

class TSdlCapture {
public:
  TSdlCapture() = default;
  TSdlCapture(const TSdlCapture&) = delete;
  TSdlCapture& operator=(const TSdlCapture&) = delete;
  ~TSdlCapture() { Close(); }

  // Opens the default recording device, paused: nothing is recorded.
  bool Open();
  void Close();
  bool IsOpen() const { return FDevice != 0; }

private:
  uint32_t FDevice = 0;
};

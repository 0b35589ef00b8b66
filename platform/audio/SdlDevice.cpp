#include "platform/audio/SdlDevice.h"

#include <SDL.h>

#include "platform/audio/AudioMixer.h"

namespace {

constexpr Uint16 kBlockFrames = 1024;

void MixCallback(void* user, Uint8* stream, int len) {
  // SDL hands over a block of whole 16-bit stereo frames in native byte order.
  static_cast<TAudioMixer*>(user)->Mix(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(len) / 4);
}

void DiscardCallback(void*, Uint8*, int) {}

// Opens a device with one reference on the audio subsystem, which it gives back on failure.
SDL_AudioDeviceID OpenDevice(bool capture, const SDL_AudioSpec& want) {
  // SDL would otherwise take over SIGINT and SIGTERM, and the program would no longer end
  // on them.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
  SDL_AudioSpec have{};
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, capture ? 1 : 0, &want, &have, 0);
  if (device == 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return device;
}

void CloseDevice(uint32_t& device) {
  if (device == 0) return;
  SDL_CloseAudioDevice(device);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  device = 0;
}

}  // namespace

bool TSdlPlayback::Open(int rate, TAudioMixer& mixer) {
  if (FDevice != 0) return false;
  SDL_AudioSpec want{};
  want.freq = rate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = kBlockFrames;
  want.callback = MixCallback;
  want.userdata = &mixer;
  FDevice = OpenDevice(false, want);
  if (FDevice == 0) return false;
  SDL_PauseAudioDevice(FDevice, 0);
  return true;
}

void TSdlPlayback::Close() { CloseDevice(FDevice); }

bool TSdlCapture::Open() {
  if (FDevice != 0) return false;
  SDL_AudioSpec want{};
  want.freq = 44100;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = kBlockFrames;
  want.callback = DiscardCallback;
  FDevice = OpenDevice(true, want);
  return FDevice != 0;
}

void TSdlCapture::Close() { CloseDevice(FDevice); }

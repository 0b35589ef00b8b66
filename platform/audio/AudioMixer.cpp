#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cstdlib>

void TAudioMixer::Add(uint32_t id, std::shared_ptr<const TVoiceSound> sound) {
  TVoice voice;
  voice.Sound = std::move(sound);
  std::lock_guard lock(FLock);
  FVoices[id] = std::move(voice);
}

void TAudioMixer::Remove(uint32_t id) {
  std::shared_ptr<const TVoiceSound> last;  // released after the lock
  std::lock_guard lock(FLock);
  if (auto it = FVoices.find(id); it != FVoices.end()) {
    last = std::move(it->second.Sound);
    FVoices.erase(it);
  }
}

void TAudioMixer::Clear() {
  decltype(FVoices) old;
  std::lock_guard lock(FLock);
  old.swap(FVoices);
}

void TAudioMixer::Start(uint32_t id, bool restart) {
  std::lock_guard lock(FLock);
  auto it = FVoices.find(id);
  if (it == FVoices.end()) return;
  TVoice& voice = it->second;
  if (restart || voice.Position >= voice.Sound->Frames()) voice.Position = 0;
  voice.Playing = true;
}

void TAudioMixer::SetLoop(uint32_t id, bool loop) {
  std::lock_guard lock(FLock);
  if (auto it = FVoices.find(id); it != FVoices.end()) it->second.Loop = loop;
}

bool TAudioMixer::IsPlaying(uint32_t id) const {
  std::lock_guard lock(FLock);
  auto it = FVoices.find(id);
  return it != FVoices.end() && it->second.Playing;
}

uint32_t TAudioMixer::Level(uint32_t id) const {
  std::lock_guard lock(FLock);
  auto it = FVoices.find(id);
  if (it == FVoices.end() || !it->second.Playing) return 0;
  return it->second.PeakLeft | (it->second.PeakRight << 16);
}

void TAudioMixer::MixVoice(TVoice& voice, int32_t* acc, size_t frames) {
  const TVoiceSound& sound = *voice.Sound;
  const size_t total = sound.Frames();
  const int16_t* samples = sound.Samples.data();
  const bool stereo = sound.Channels == 2;
  size_t done = 0;
  while (done < frames) {
    if (voice.Position >= total) {
      if (!voice.Loop || total == 0) {
        voice.Playing = false;
        return;
      }
      voice.Position = 0;
    }
    const size_t n = std::min(frames - done, total - voice.Position);
    const int16_t* src = samples + voice.Position * static_cast<size_t>(sound.Channels);
    int32_t* dst = acc + done * 2;
    uint32_t peakLeft = voice.PeakLeft;
    uint32_t peakRight = voice.PeakRight;
    for (size_t i = 0; i < n; ++i) {
      const int32_t left = src[0];
      const int32_t right = stereo ? src[1] : left;
      src += sound.Channels;
      dst[0] += left;
      dst[1] += right;
      dst += 2;
      peakLeft = std::max(peakLeft, static_cast<uint32_t>(std::abs(left)));
      peakRight = std::max(peakRight, static_cast<uint32_t>(std::abs(right)));
    }
    voice.PeakLeft = peakLeft;
    voice.PeakRight = peakRight;
    voice.Position += n;
    done += n;
  }
  // A voice that ends exactly with this block stops now, not one block later.
  if (voice.Position >= total && !voice.Loop) voice.Playing = false;
}

void TAudioMixer::Mix(int16_t* out, size_t frames) {
  constexpr size_t kBlock = 256;
  int32_t acc[kBlock * 2];
  std::lock_guard lock(FLock);
  for (auto& entry : FVoices) {
    entry.second.PeakLeft = 0;
    entry.second.PeakRight = 0;
  }
  for (size_t done = 0; done < frames;) {
    const size_t n = std::min(kBlock, frames - done);
    std::fill(acc, acc + n * 2, 0);
    for (auto& entry : FVoices)
      if (entry.second.Playing) MixVoice(entry.second, acc, n);
    for (size_t i = 0; i < n * 2; ++i)
      out[done * 2 + i] = static_cast<int16_t>(std::clamp<int32_t>(acc[i], -32768, 32767));
    done += n;
  }
}

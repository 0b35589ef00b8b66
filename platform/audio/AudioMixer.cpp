/*
 * Mixes voices, each kept by id in a map under FLock. Control calls only set flags (Playing, Loop,
 * MustRewind). Mix, on the device thread, performs rewinds and pulls samples, summing them into a
 * 32-bit accumulator in blocks of 256 frames before clipping to 16 bits. Peaks collected while
 * mixing feed Level.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

size_t TVoiceSound::Pull(int16_t* out, size_t frames) {
  // Example: 1000 frames at position 900, asked for 256, gives 100; at the end it gives 0.
  const size_t n = std::min(frames, Frames() - std::min(FPosition, Frames()));
  const size_t channels = static_cast<size_t>(Channels);
  std::memcpy(out, Samples.data() + FPosition * channels, n * channels * sizeof(int16_t));
  FPosition += n;
  return n;
}

bool TVoiceSound::Rewind() {
  FPosition = 0;
  return true;
}

void TAudioMixer::Add(uint32_t id, std::shared_ptr<TVoiceSource> source) {
  TVoice voice;
  voice.Source = std::move(source);
  // Declared before the lock, so it is destroyed after the lock is released and the old source's
  // destructor runs unlocked.
  std::shared_ptr<TVoiceSource> replaced;  // released after the lock
  std::lock_guard lock(FLock);
  if (auto it = FVoices.find(id); it != FVoices.end()) replaced = std::move(it->second.Source);
  FVoices[id] = std::move(voice);
}

void TAudioMixer::Remove(uint32_t id) {
  std::shared_ptr<TVoiceSource> last;  // released after the lock
  std::lock_guard lock(FLock);
  if (auto it = FVoices.find(id); it != FVoices.end()) {
    last = std::move(it->second.Source);
    FVoices.erase(it);
  }
}

void TAudioMixer::Clear() {
  // Same order as in Add: the old voices are destroyed after the lock is released.
  decltype(FVoices) old;
  std::lock_guard lock(FLock);
  old.swap(FVoices);
}

void TAudioMixer::Start(uint32_t id, bool restart) {
  std::lock_guard lock(FLock);
  auto it = FVoices.find(id);
  if (it == FVoices.end()) return;
  TVoice& voice = it->second;
  // The source goes back on the device's thread, with the next block.
  if (restart || voice.Ended) voice.MustRewind = true;
  voice.Ended = false;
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
  // Example: left peak 1200 and right peak 300 give 1200 | (300 << 16).
  return it->second.PeakLeft | (it->second.PeakRight << 16);
}

void TAudioMixer::Stop(TVoice& voice) {
  voice.Playing = false;
  voice.Ended = true;
}

void TAudioMixer::MixVoice(TVoice& voice, int32_t* acc, size_t frames) {
  TVoiceSource& source = *voice.Source;
  // Mix passes at most 256 frames, so 512 samples hold a stereo block.
  int16_t piece[512];  // one block of stereo frames at most (see Mix)
  const bool stereo = source.ChannelCount() == 2;
  bool rewound = false;  // a looping voice that gives nothing after a rewind stops
  size_t done = 0;
  while (done < frames) {
    if (voice.MustRewind) {
      voice.MustRewind = false;
      rewound = true;
      if (!source.Rewind()) return Stop(voice);
    }
    const size_t n = source.Pull(piece, frames - done);
    if (n == 0) {
      // A looping voice at its end rewinds once; if Pull still yields nothing, it stops rather
      // than spinning.
      if (!voice.Loop || rewound) return Stop(voice);
      voice.MustRewind = true;
      continue;
    }
    rewound = false;
    const int16_t* src = piece;
    int32_t* dst = acc + done * 2;
    uint32_t peakLeft = voice.PeakLeft;
    uint32_t peakRight = voice.PeakRight;
    for (size_t i = 0; i < n; ++i) {
      const int32_t left = src[0];
      const int32_t right = stereo ? src[1] : left;
      src += stereo ? 2 : 1;
      dst[0] += left;
      dst[1] += right;
      dst += 2;
      // abs(-32768) fits in int32, so a peak can reach 32768.
      peakLeft = std::max(peakLeft, static_cast<uint32_t>(std::abs(left)));
      peakRight = std::max(peakRight, static_cast<uint32_t>(std::abs(right)));
    }
    voice.PeakLeft = peakLeft;
    voice.PeakRight = peakRight;
    done += n;
  }
  // A voice that ends exactly with this block stops now, not one block later.
  if (!voice.Loop && source.Ended()) Stop(voice);
}

void TAudioMixer::Mix(int16_t* out, size_t frames) {
  constexpr size_t kBlock = 256;
  int32_t acc[kBlock * 2];
  std::lock_guard lock(FLock);
  for (auto& entry : FVoices) {
    // Peaks restart with each Mix call and grow over all of its blocks.
    entry.second.PeakLeft = 0;
    entry.second.PeakRight = 0;
  }
  for (size_t done = 0; done < frames;) {
    const size_t n = std::min(kBlock, frames - done);
    std::fill(acc, acc + n * 2, 0);
    for (auto& entry : FVoices)
      if (entry.second.Playing) MixVoice(entry.second, acc, n);
    // Example: two voices at 30000 each sum to 60000, which clips to 32767.
    for (size_t i = 0; i < n * 2; ++i)
      out[done * 2 + i] = static_cast<int16_t>(std::clamp<int32_t>(acc[i], -32768, 32767));
    done += n;
  }
}

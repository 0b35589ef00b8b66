#pragma once
// The voices of the playback device, mixed into one stream of 16-bit stereo frames, with the
// level of each voice as it plays.
//
// Thread-safe: the device's thread calls Mix, the window thread everything else; one lock
// guards the voices. A voice's sound is shared and never changed, so freeing a voice while
// the device mixes it is safe.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

// A whole sound at the device's rate: interleaved 16-bit samples of one or two channels.
struct TVoiceSound {
  std::vector<int16_t> Samples;
  int Channels = 1;
  size_t Frames() const { return Samples.size() / static_cast<size_t>(Channels); }
};

class TAudioMixer {
public:
  // Adds a stopped voice at the start of its sound. An id in use is replaced.
  void Add(uint32_t id, std::shared_ptr<const TVoiceSound> sound);
  void Remove(uint32_t id);
  void Clear();

  // Starts a voice: from the start when restart is set or it has ended, else where it stopped.
  void Start(uint32_t id, bool restart);
  void SetLoop(uint32_t id, bool loop);
  bool IsPlaying(uint32_t id) const;
  // The peak of the voice's samples in the last block mixed: low word left, high word right,
  // 0..32768 each; 0 when the voice does not play.
  uint32_t Level(uint32_t id) const;

  // Fills out with frames stereo frames: the sum of the playing voices, clipped. A mono voice
  // plays on both sides. Voices that reach their end stop (or start again when looping).
  void Mix(int16_t* out, size_t frames);

private:
  struct TVoice {
    std::shared_ptr<const TVoiceSound> Sound;
    size_t Position = 0;  // in frames
    bool Playing = false;
    bool Loop = false;
    uint32_t PeakLeft = 0;
    uint32_t PeakRight = 0;
  };
  static void MixVoice(TVoice& voice, int32_t* acc, size_t frames);

  mutable std::mutex FLock;
  std::unordered_map<uint32_t, TVoice> FVoices;
};

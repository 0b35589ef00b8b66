#pragma once
// The voices of the playback device, mixed into one stream of 16-bit stereo frames, with the
// level of each voice as it plays.
//
// Thread-safe: the device's thread calls Mix, the window thread everything else; one lock
// guards the voices. A voice's source is used only under that lock (by Mix, which pulls its
// sound piece by piece as it plays); a removed voice's source is released outside the lock.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

// Where a voice's sound comes from: interleaved 16-bit samples of one or two channels at the
// device's rate, given out in pieces.
class TVoiceSource {
public:
  virtual ~TVoiceSource() = default;
  virtual int ChannelCount() const = 0;
  // Copies up to frames frames to out; fewer only when the sound ends within them.
  virtual size_t Pull(int16_t* out, size_t frames) = 0;
  // True when nothing more will come (it may look ahead to find out).
  virtual bool Ended() = 0;
  // Goes back to the start of the sound; false when it cannot.
  virtual bool Rewind() = 0;
};

// A whole sound held in memory.
struct TVoiceSound : TVoiceSource {
  std::vector<int16_t> Samples;
  int Channels = 1;

  size_t Frames() const { return Samples.size() / static_cast<size_t>(Channels); }
  int ChannelCount() const override { return Channels; }
  size_t Pull(int16_t* out, size_t frames) override;
  bool Ended() override { return FPosition >= Frames(); }
  bool Rewind() override;

private:
  size_t FPosition = 0;  // in frames
};

class TAudioMixer {
public:
  // Adds a stopped voice at the start of its sound. An id in use is replaced.
  // REQUIRES: the source belongs to this voice alone from now on.
  void Add(uint32_t id, std::shared_ptr<TVoiceSource> source);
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
    std::shared_ptr<TVoiceSource> Source;
    bool Playing = false;
    bool Loop = false;
    bool Ended = false;       // it played to its end
    bool MustRewind = false;  // go back to the start before the next piece
    uint32_t PeakLeft = 0;
    uint32_t PeakRight = 0;
  };
  static void MixVoice(TVoice& voice, int32_t* acc, size_t frames);
  static void Stop(TVoice& voice);

  mutable std::mutex FLock;
  std::unordered_map<uint32_t, TVoice> FVoices;
};

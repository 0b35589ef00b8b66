#pragma once
// Decoding of one sound source with FFmpeg. The source is a file or a memory block; a memory
// block is read in place (no copy). The output is interleaved PCM in the channel format: the
// source's rate, one or two channels (more are mixed down to stereo), 8-bit unsigned samples
// for 8-bit sources and 16-bit signed samples for all others.
//
// Only the formats of the audio library are accepted: WAV (integer or float PCM), MP3 (and
// MPEG layers 1 and 2) and Ogg Vorbis for the general kind, ASF with a WMA codec for the WMA
// kind. The kind is found from the content, never from a file name.
//
// Rules of use: one thread at a time. A decoder refuses to deliver more than
// kBassMaxSourceSeconds of sound or more frames than kBassMaxSourceBytes holds at 4 bytes a
// frame (BASS_ERROR_TOOLONG).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Where a decoder reads from. A memory source must outlive every decoder opened on it.
struct TSourceSpec {
  bool InMemory = false;
  const uint8_t* Memory = nullptr;  // InMemory: the block of Length bytes
  std::string FileName;             // otherwise: the file, read from Offset
  uint64_t Offset = 0;              // files only
  uint64_t Length = 0;              // bytes to read; 0 = a file to its end
};

enum class TSourceKind { General, Wma };

struct TPcmFormat {
  uint32_t Rate = 0;
  uint32_t Channels = 0;  // 1 or 2
  bool EightBit = false;
  uint32_t BytesPerFrame() const { return Channels * (EightBit ? 1 : 2); }
};

class TAudioDecoder {
public:
  // Opens the source and decodes its first frame, so that the format is known and a source
  // that does not decode is refused here. On failure: null, and error holds the reason
  // (BASS_ERROR_FILEOPEN, BASS_ERROR_FILEFORM, BASS_ERROR_MEM, ...).
  static std::unique_ptr<TAudioDecoder> Open(const TSourceSpec& source, TSourceKind kind, int& error);
  ~TAudioDecoder();
  TAudioDecoder(const TAudioDecoder&) = delete;
  TAudioDecoder& operator=(const TAudioDecoder&) = delete;

  const TPcmFormat& Format() const;
  uint32_t ContainerType() const;  // one of the BASS_CTYPE_ values
  uint64_t SourceSize() const;
  uint64_t SourcePosition() const;  // bytes of the source consumed so far

  // Copies up to count bytes of PCM, whole frames only. Returns the number copied; 0 only
  // when count holds no whole frame; -1 at the end (Error() BASS_ERROR_ENDED) or on failure.
  int64_t Read(void* buffer, uint64_t count);
  // True when the sound has ended: no more PCM will come and nothing failed. Decodes ahead
  // to find out.
  bool AtEnd();
  int Error() const;

private:
  struct TImpl;
  explicit TAudioDecoder(std::unique_ptr<TImpl> impl);
  std::unique_ptr<TImpl> F;
};

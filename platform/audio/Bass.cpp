/*
 * Implements the library's C interface on one process-wide TLibrary, which holds the mixer, the
 * SDL playback and capture devices, and a map from 32-bit handles to channels. CreateStream opens
 * a decoder on the source. A decoding channel keeps that decoder, and BASS_ChannelGetData reads
 * from it directly. A playing channel hands the decoder to a TStreamVoice, which the mixer
 * registers under the same handle. The entry points record their outcome in a thread-local error
 * code, through Fail, Succeed or a direct assignment. Lengths are counted on demand by a separate
 * decoder and cached on the channel.
 */
#include "platform/audio/Bass.h"

#include <memory>
#include <new>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioDecoder.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/SdlDevice.h"
#include "platform/audio/StreamVoice.h"

namespace {

// All-ones values returned on failure by the 64-bit and 32-bit calls.
constexpr QWORD kFailed64 = ~QWORD{0};
constexpr DWORD kFailed32 = ~DWORD{0};

// One live handle's state. A playing channel's decoder has moved into its voice, so here only the
// format, the container type and the source size remain.
struct TChannel {
  // The creation flags. Afterwards only BASS_SAMPLE_LOOP changes, through BASS_ChannelSetFlags.
  DWORD Flags = 0;
  TPcmFormat Format;
  DWORD CType = 0;
  TSourceSpec Source;  // kept to count the length
  TSourceKind Kind = TSourceKind::General;
  // Taken from the decoder at open. It is reported for BASS_FILEPOS_END, and for
  // BASS_FILEPOS_CURRENT on channels without their own decoder.
  uint64_t SourceSize = 0;
  std::unique_ptr<TAudioDecoder> Decoder;  // decoding channels only
  std::optional<uint64_t> Length;          // bytes of PCM, once known

  bool Decoding() const { return (Flags & BASS_STREAM_DECODE) != 0; }
};

// The library's state. The mixer is declared before the playback device, so that the device
// (and with it the thread that calls the mixer) goes first.
struct TLibrary {
  TAudioMixer Mixer;
  TSdlPlayback Playback;
  TSdlCapture Capture;
  uint32_t DeviceRate = 0;
  // Owns every channel. Key 0 never appears, because NewHandle skips it.
  std::unordered_map<DWORD, std::unique_ptr<TChannel>> Channels;
  DWORD NextHandle = 1;
};

TLibrary& Library() {
  static TLibrary library;
  return library;
}

// Per thread, so a call only sees the code set by calls made on its own thread.
thread_local int LastError = BASS_OK;

// Records the code and passes the failure value through, so a caller can write return Fail(code,
// value) in one statement.
template <class T>
T Fail(int error, T result) {
  LastError = error;
  return result;
}

BOOL Succeed() {
  LastError = BASS_OK;
  return BASS_TRUE;
}

// Sets BASS_ERROR_HANDLE only on a miss. On a hit the error code is left as it was, so each caller
// sets its own success code.
TChannel* FindChannel(DWORD handle) {
  auto& channels = Library().Channels;
  auto it = channels.find(handle);
  if (it == channels.end()) {
    LastError = BASS_ERROR_HANDLE;
    return nullptr;
  }
  return it->second.get();
}

DWORD NewHandle() {
  TLibrary& lib = Library();
  while (lib.NextHandle == 0 || lib.Channels.count(lib.NextHandle) != 0) ++lib.NextHandle;
  return lib.NextHandle++;
}

// Both -1 and 1 name the default device; every other number is refused with BASS_ERROR_DEVICE.
bool DefaultDevice(int device) { return device == -1 || device == 1; }

HSTREAM CreateStream(BOOL mem, const void* file, QWORD offset, QWORD length, DWORD flags, TSourceKind kind) {
  if (file == nullptr) return Fail(BASS_ERROR_ILLPARAM, HSTREAM{0});
  TLibrary& lib = Library();
  const bool decoding = (flags & BASS_STREAM_DECODE) != 0;
  // Only playing channels need the playback device; decoding channels open without BASS_Init.
  if (!decoding && !lib.Playback.IsOpen()) return Fail(BASS_ERROR_INIT, HSTREAM{0});
  try {
    auto channel = std::make_unique<TChannel>();
    channel->Flags = flags;
    channel->Kind = kind;
    TSourceSpec& source = channel->Source;
    // A non-zero mem means file is the memory block itself, read in place; otherwise it is a path,
    // and only then is offset stored.
    source.InMemory = mem != 0;
    if (source.InMemory) {
      source.Memory = static_cast<const uint8_t*>(file);
    } else {
      source.FileName = static_cast<const char*>(file);
      source.Offset = offset;
    }
    source.Length = length;

    int error = BASS_OK;
    // On failure Open returns null and leaves its reason in error, which becomes the call's error
    // code.
    std::unique_ptr<TAudioDecoder> decoder = TAudioDecoder::Open(source, kind, error);
    if (!decoder) return Fail(error, HSTREAM{0});
    channel->Format = decoder->Format();
    channel->CType = decoder->ContainerType();
    channel->SourceSize = decoder->SourceSize();

    // The handle is taken only after the decoder opens, so a source that fails to open uses up no
    // handle.
    const DWORD handle = NewHandle();
    if (decoding) {
      channel->Decoder = std::move(decoder);
    } else {
      // Decoded as it plays; its length is counted when asked for, as a decoding channel's.
      lib.Mixer.Add(handle, std::make_shared<TStreamVoice>(source, kind, std::move(decoder), lib.DeviceRate));
      lib.Mixer.SetLoop(handle, (flags & BASS_SAMPLE_LOOP) != 0);
    }
    try {
      lib.Channels.emplace(handle, std::move(channel));
    } catch (...) {
      // If storing the channel throws, the voice is taken out of the mixer again, so no voice
      // plays under a handle without a channel. The rethrow then reaches the bad_alloc handler
      // below.
      lib.Mixer.Remove(handle);
      throw;
    }
    LastError = BASS_OK;
    return handle;
  } catch (const std::bad_alloc&) {
    return Fail(BASS_ERROR_MEM, HSTREAM{0});
  }
}

// The exact length of a channel: a second decoder counts the PCM of the whole source, leaving
// the channel's own decoder (and a playing channel's position) alone.
std::optional<uint64_t> CountLength(const TChannel& channel, int& error) {
  std::unique_ptr<TAudioDecoder> counter = TAudioDecoder::Open(channel.Source, channel.Kind, error);
  if (!counter) return std::nullopt;
  // One 256 KiB buffer is reused for every read; its contents are discarded and only the counts
  // are summed.
  std::vector<uint8_t> chunk(256 * 1024);
  uint64_t total = 0;
  for (;;) {
    const int64_t n = counter->Read(chunk.data(), chunk.size());
    // A count of zero or less ends the loop both at the end and on failure; the check below tells
    // the two apart.
    if (n <= 0) break;
    total += static_cast<uint64_t>(n);
  }
  // Only a clean end, BASS_ERROR_ENDED, gives a length. Any other code, such as
  // BASS_ERROR_TOOLONG, is handed back to the caller.
  if (counter->Error() != BASS_ERROR_ENDED) {
    error = counter->Error();
    return std::nullopt;
  }
  return total;
}

}  // namespace

DWORD BASS_GetVersion() {
  LastError = BASS_OK;
  return BASS_VERSION;
}

int BASS_ErrorGetCode() { return LastError; }

void BASS_ErrorSetCode(int code) { LastError = code; }

BOOL BASS_Init(int device, DWORD freq, DWORD, void*, const void*) {
  TLibrary& lib = Library();
  if (!DefaultDevice(device)) return Fail(BASS_ERROR_DEVICE, BASS_FALSE);
  if (lib.Playback.IsOpen()) return Fail(BASS_ERROR_ALREADY, BASS_FALSE);
  // Rates outside 1000..384000 Hz are refused before the device is touched.
  if (freq < 1000 || freq > 384000) return Fail(BASS_ERROR_ILLPARAM, BASS_FALSE);
  // The device thread calls this mixer for every block, from the moment Open returns.
  if (!lib.Playback.Open(static_cast<int>(freq), lib.Mixer)) return Fail(BASS_ERROR_DRIVER, BASS_FALSE);
  // Recorded only after the device has opened. Later playing channels use it as their voice's
  // output rate.
  lib.DeviceRate = freq;
  return Succeed();
}

BOOL BASS_Free() {
  TLibrary& lib = Library();
  if (!lib.Playback.IsOpen()) return Fail(BASS_ERROR_INIT, BASS_FALSE);
  lib.Playback.Close();  // not under the mixer's lock: closing waits for the device's thread
  // The mixer is cleared before the channels are destroyed, with the device thread already gone.
  // Decoding channels are freed here as well.
  lib.Mixer.Clear();
  lib.Channels.clear();
  lib.DeviceRate = 0;
  return Succeed();
}

BOOL BASS_RecordInit(int device) {
  TLibrary& lib = Library();
  if (!DefaultDevice(device)) return Fail(BASS_ERROR_DEVICE, BASS_FALSE);
  if (lib.Capture.IsOpen()) return Fail(BASS_ERROR_ALREADY, BASS_FALSE);
  if (!lib.Capture.Open()) return Fail(BASS_ERROR_DRIVER, BASS_FALSE);
  return Succeed();
}

BOOL BASS_RecordFree() {
  TLibrary& lib = Library();
  if (!lib.Capture.IsOpen()) return Fail(BASS_ERROR_INIT, BASS_FALSE);
  lib.Capture.Close();
  return Succeed();
}

HSTREAM BASS_StreamCreateFile(BOOL mem, const void* file, QWORD offset, QWORD length, DWORD flags) {
  return CreateStream(mem, file, offset, length, flags, TSourceKind::General);
}

HSTREAM BASS_WMA_StreamCreateFile(BOOL mem, const void* file, QWORD offset, QWORD length, DWORD flags) {
  return CreateStream(mem, file, offset, length, flags, TSourceKind::Wma);
}

BOOL BASS_StreamFree(HSTREAM handle) {
  TLibrary& lib = Library();
  auto it = lib.Channels.find(handle);
  if (it == lib.Channels.end()) return Fail(BASS_ERROR_HANDLE, BASS_FALSE);
  lib.Mixer.Remove(handle);
  lib.Channels.erase(it);
  return Succeed();
}

BOOL BASS_ChannelSetFlags(DWORD handle, DWORD flags) {
  TChannel* channel = FindChannel(handle);
  if (channel == nullptr) return BASS_FALSE;
  // Only the loop bit is replaced. Example: flags 0 on a channel created with BASS_SAMPLE_LOOP |
  // BASS_STREAM_DECODE leaves BASS_STREAM_DECODE set and clears the loop bit.
  channel->Flags = (channel->Flags & ~BASS_SAMPLE_LOOP) | (flags & BASS_SAMPLE_LOOP);
  if (!channel->Decoding()) Library().Mixer.SetLoop(handle, (flags & BASS_SAMPLE_LOOP) != 0);
  return Succeed();
}

BOOL BASS_ChannelPlay(DWORD handle, BOOL restart) {
  TChannel* channel = FindChannel(handle);
  if (channel == nullptr) return BASS_FALSE;
  if (channel->Decoding()) return Fail(BASS_ERROR_DECODE, BASS_FALSE);
  Library().Mixer.Start(handle, restart != 0);
  return Succeed();
}

DWORD BASS_ChannelIsActive(DWORD handle) {
  TChannel* channel = FindChannel(handle);
  if (channel == nullptr) return BASS_ACTIVE_STOPPED;
  LastError = BASS_OK;
  // A decoding channel counts as playing for as long as its decoder has not reached the end.
  if (channel->Decoding()) return channel->Decoder->AtEnd() ? BASS_ACTIVE_STOPPED : BASS_ACTIVE_PLAYING;
  return Library().Mixer.IsPlaying(handle) ? BASS_ACTIVE_PLAYING : BASS_ACTIVE_STOPPED;
}

DWORD BASS_ChannelGetData(DWORD handle, void* buffer, DWORD length) {
  TChannel* channel = FindChannel(handle);
  if (channel == nullptr) return kFailed32;
  if (!channel->Decoding()) return Fail(BASS_ERROR_NOTDECODE, kFailed32);
  if (buffer == nullptr) return Fail(BASS_ERROR_ILLPARAM, kFailed32);
  try {
    // A negative count means failure, and the decoder's Error() supplies the code, for example
    // BASS_ERROR_ENDED once the data is used up.
    const int64_t n = channel->Decoder->Read(buffer, length);
    if (n < 0) return Fail(channel->Decoder->Error(), kFailed32);
    LastError = BASS_OK;
    return static_cast<DWORD>(n);
  } catch (const std::bad_alloc&) {
    return Fail(BASS_ERROR_MEM, kFailed32);
  }
}

BOOL BASS_ChannelGetInfo(DWORD handle, BASS_CHANNELINFO* info) {
  TChannel* channel = FindChannel(handle);
  if (channel == nullptr) return BASS_FALSE;
  if (info == nullptr) return Fail(BASS_ERROR_ILLPARAM, BASS_FALSE);
  info->freq = channel->Format.Rate;
  info->chans = channel->Format.Channels;
  // The 8-bit flag reflects the decoded format, not the creation flags: any BASS_SAMPLE_8BITS
  // passed at creation is cleared first.
  info->flags = (channel->Flags & ~BASS_SAMPLE_8BITS) | (channel->Format.EightBit ? BASS_SAMPLE_8BITS : 0);
  info->ctype = channel->CType;
  return Succeed();
}

BOOL BASS_ChannelGetAttributes(DWORD handle, DWORD* freq, DWORD* volume, int* pan) {
  TChannel* channel = FindChannel(handle);
  if (channel == nullptr) return BASS_FALSE;
  if (freq != nullptr) *freq = channel->Format.Rate;
  // Volume and pan are fixed values; nothing here changes them.
  if (volume != nullptr) *volume = 100;
  if (pan != nullptr) *pan = 0;
  return Succeed();
}

DWORD BASS_ChannelGetLevel(DWORD handle) {
  TChannel* channel = FindChannel(handle);
  if (channel == nullptr) return kFailed32;
  if (channel->Decoding()) return Fail(BASS_ERROR_DECODE, kFailed32);
  LastError = BASS_OK;
  return Library().Mixer.Level(handle);
}

QWORD BASS_ChannelGetLength(DWORD handle) {
  TChannel* channel = FindChannel(handle);
  if (channel == nullptr) return kFailed64;
  // The length is cached after the first successful count. A failed count stores nullopt, so the
  // next call counts again.
  if (!channel->Length) {
    try {
      int error = BASS_OK;
      channel->Length = CountLength(*channel, error);
      if (!channel->Length) return Fail(error, kFailed64);
    } catch (const std::bad_alloc&) {
      return Fail(BASS_ERROR_MEM, kFailed64);
    }
  }
  LastError = BASS_OK;
  return *channel->Length;
}

double BASS_ChannelBytes2Seconds(DWORD handle, QWORD pos) {
  TChannel* channel = FindChannel(handle);
  if (channel == nullptr) return -1.0;
  LastError = BASS_OK;
  // Bytes divided by bytes per second. Example: at 44100 Hz with 4 bytes per frame, 176400 bytes
  // gives 1.0 s.
  return static_cast<double>(pos) / (static_cast<double>(channel->Format.Rate) * channel->Format.BytesPerFrame());
}

QWORD BASS_StreamGetFilePosition(HSTREAM handle, DWORD mode) {
  TChannel* channel = FindChannel(handle);
  if (channel == nullptr) return kFailed64;
  switch (mode) {
    case BASS_FILEPOS_CURRENT:
      LastError = BASS_OK;
      // A playing channel's decoder is inside its voice, so the whole source size is reported in
      // its place.
      return channel->Decoder ? channel->Decoder->SourcePosition() : channel->SourceSize;
    case BASS_FILEPOS_END:
      LastError = BASS_OK;
      return channel->SourceSize;
    default:
      return Fail(BASS_ERROR_ILLPARAM, kFailed64);
  }
}

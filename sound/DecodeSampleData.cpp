#include "sound/DecodeSampleData.h"

#include <cstring>
#include <vector>

#include "platform/core/SysUtils.h"

namespace {

constexpr uint32_t kChunkFrames = 4096;
constexpr DWORD kReadFailed = ~DWORD{0};

// Frees an audio channel on every way out of a decoder. The library's error code of a failed
// read (a source cut for being too long, say) outlives the free, so the caller sees why.
class TChannelGuard {
public:
  explicit TChannelGuard(DWORD handle) : FHandle(handle) {}
  ~TChannelGuard() {
    const int error = BASS_ErrorGetCode();
    if (FHandle != 0) BASS_StreamFree(FHandle);
    BASS_ErrorSetCode(error);
  }
  TChannelGuard(const TChannelGuard&) = delete;
  TChannelGuard& operator=(const TChannelGuard&) = delete;

private:
  DWORD FHandle;
};

void LetMessagesRun() {
  if (ProcessMessagesHook != nullptr) ProcessMessagesHook();
}

// A chunk that Dest does not take whole ends the decode silently.
void WriteChunk(TStream& dest, const void* data, int64_t count) {
  if (dest.Write(data, count) < count) throw EAbort();
}

// The final sizes; a stream that does not take them would leave an image with placeholder
// sizes behind a normal return, so that ends the decode like any other short write.
void PatchU32At(TStream& stream, int64_t pos, uint32_t value) {
  stream.SetPosition(pos);
  WriteChunk(stream, &value, 4);
}

WaveHeader MakeHeader(const PCMWAVEFORMAT& format, uint32_t riffSize, uint32_t dataSize) {
  WaveHeader header{};
  std::memcpy(header.RiffId, "RIFF", 4);
  header.RiffSize = riffSize;
  std::memcpy(header.WaveId, "WAVE", 4);
  std::memcpy(header.FmtId, "fmt ", 4);
  header.FmtSize = 16;
  header.Format = format;
  std::memcpy(header.DataId, "data", 4);
  header.DataSize = dataSize;
  return header;
}

// The loop of the two general decoders over an open decoding channel.
void DecodeChannelToWave(TStream& Dest, DWORD channel, TSoundImportMode Mode) {
  BASS_CHANNELINFO info{};
  BASS_ChannelGetInfo(channel, &info);
  const uint32_t sourceChannels = info.chans & 0xFFFF;
  const bool eightBit = (info.flags & BASS_SAMPLE_8BITS) != 0;
  // Only a one-channel 8-bit source is doubled in the stereo mode; a two-channel one keeps
  // its two channels, as in the other modes (four channels would not fit the header).
  const bool doubling = eightBit && Mode == simWaveStereo && sourceChannels == 1;
  const uint32_t channels = doubling ? 2 : sourceChannels;
  DWORD rate = 0;
  BASS_ChannelGetAttributes(channel, &rate, nullptr, nullptr);

  PCMWAVEFORMAT format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = channels == 1 ? 1 : 2;
  format.nSamplesPerSec = rate;
  format.nAvgBytesPerSec = channels * rate * 2;
  format.nBlockAlign = static_cast<uint16_t>(channels * 2);
  format.wBitsPerSample = 16;
  const WaveHeader header = MakeHeader(format, 0, 0);
  WriteChunk(Dest, &header, sizeof header);

  const DWORD chunkBytes = channels * 2 * kChunkFrames;
  if (chunkBytes == 0) throw EAbort();
  std::vector<uint8_t> readBuffer(chunkBytes);
  std::vector<int16_t> wide(eightBit ? (doubling ? 2 * chunkBytes : chunkBytes) : 0);
  while (BASS_ChannelIsActive(channel) != BASS_ACTIVE_STOPPED) {
    const DWORD got = BASS_ChannelGetData(channel, readBuffer.data(), chunkBytes);
    if (got == kReadFailed) throw EAbort();
    if (!eightBit) {
      WriteChunk(Dest, readBuffer.data(), got);
    } else if (doubling) {
      Expand8BitStereo(readBuffer.data(), wide.data(), got);
      WriteChunk(Dest, wide.data(), int64_t{4} * got);
    } else {
      Expand8BitMono(readBuffer.data(), wide.data(), got);
      WriteChunk(Dest, wide.data(), int64_t{2} * got);
    }
    LetMessagesRun();
  }
  const int64_t size = Dest.Size();
  PatchU32At(Dest, 4, static_cast<uint32_t>(size - 8));
  PatchU32At(Dest, 40, static_cast<uint32_t>(size - 44));
}

}  // namespace

void Expand8BitMono(const uint8_t* Source, int16_t* Dest, size_t Count) {
  for (size_t i = 0; i < Count; ++i) Dest[i] = static_cast<int16_t>(Source[i] * 256 - 32768);
}

void Expand8BitStereo(const uint8_t* Source, int16_t* Dest, size_t Count) {
  for (size_t i = 0; i < Count; ++i) {
    const auto sample = static_cast<int16_t>(Source[i] * 256 - 32768);
    Dest[2 * i] = sample;
    Dest[2 * i + 1] = sample;
  }
}

void GetChannelWaveFormat(DWORD Channel, WAVEFORMATEX& Format) {
  std::memset(&Format, 0, sizeof Format);
  BASS_CHANNELINFO info{};
  if (!BASS_ChannelGetInfo(Channel, &info)) return;
  Format.wFormatTag = WAVE_FORMAT_PCM;
  Format.nChannels = static_cast<uint16_t>(info.chans);
  Format.wBitsPerSample = (info.flags & BASS_SAMPLE_8BITS) != 0 ? 8 : 16;
  Format.nBlockAlign = static_cast<uint16_t>(Format.nChannels * Format.wBitsPerSample / 8);
  DWORD rate = 0;
  if (!BASS_ChannelGetAttributes(Channel, &rate, nullptr, nullptr)) return;
  Format.nSamplesPerSec = rate;
  Format.nAvgBytesPerSec = rate * Format.nBlockAlign;
}

bool WriteWaveHeader(TStream& Stream, const PCMWAVEFORMAT& Format) {
  const int64_t size = Stream.Size();
  PCMWAVEFORMAT format = Format;
  if (format.wFormatTag == 0) format.wFormatTag = WAVE_FORMAT_PCM;
  const WaveHeader header =
      MakeHeader(format, static_cast<uint32_t>(size - 8), static_cast<uint32_t>(size - 44));
  const auto* bytes = reinterpret_cast<const uint8_t*>(&header);
  const bool head = Stream.Write(bytes, 36) == 36;
  return Stream.Write(bytes + 36, 8) == 8 && head;
}

void DecodeFileToWave(TStream& Dest, const std::string& FileName, TSoundImportMode Mode, int) {
  const DWORD channel = BASS_StreamCreateFile(BASS_FALSE, FileName.c_str(), 0, 0, BASS_STREAM_DECODE);
  if (channel == 0) return;
  TChannelGuard guard(channel);
  DecodeChannelToWave(Dest, channel, Mode);
}

void DecodeStreamToWave(TStream& Dest, TCustomMemoryStream& Source, TSoundImportMode Mode, int) {
  const DWORD channel = BASS_StreamCreateFile(BASS_TRUE, Source.Memory(), 0,
                                              static_cast<QWORD>(Source.Size()), BASS_STREAM_DECODE);
  if (channel == 0) return;
  TChannelGuard guard(channel);
  DecodeChannelToWave(Dest, channel, Mode);
}

bool DecodeWmaFileToWave(TMemoryStream& Dest, const std::string& FileName) {
  const DWORD channel = BASS_WMA_StreamCreateFile(BASS_FALSE, FileName.c_str(), 0, 0, BASS_STREAM_DECODE);
  if (channel == 0) return false;
  TChannelGuard guard(channel);
  WAVEFORMATEX format;
  GetChannelWaveFormat(channel, format);
  const int64_t chunkBytes = int64_t{format.nChannels} * format.wBitsPerSample / 8 * kChunkFrames;
  if (chunkBytes <= 0) throw EAbort();
  if (!WriteWaveHeader(Dest, format)) throw EAbort();
  std::vector<uint8_t> buffer(static_cast<size_t>(chunkBytes));
  while (BASS_ChannelIsActive(channel) != BASS_ACTIVE_STOPPED) {
    const DWORD got = BASS_ChannelGetData(channel, buffer.data(), static_cast<DWORD>(chunkBytes));
    if (got == kReadFailed) throw EAbort();  // a failed read would otherwise be written as a size
    WriteChunk(Dest, buffer.data(), got);
    LetMessagesRun();
  }
  Dest.SetPosition(0);
  if (!WriteWaveHeader(Dest, format)) throw EAbort();  // see PatchU32At
  return true;
}

double SoundSeconds(const std::string& Sound) {
  if (Sound.empty())
    return 0;
  const HSTREAM channel = BASS_StreamCreateFile(BASS_TRUE, Sound.data(), 0, Sound.size(), 0);
  if (channel == 0)
    return -1;
  const double seconds = BASS_ChannelBytes2Seconds(channel, BASS_ChannelGetLength(channel));
  BASS_StreamFree(channel);
  return seconds;
}

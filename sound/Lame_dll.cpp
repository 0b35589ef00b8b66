#include "sound/Lame_dll.h"

#include <lame/lame.h>

#include <array>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

namespace {

constexpr uint8_t kLayerMajorVersion = 1;
constexpr uint8_t kLayerMinorVersion = 0;

// The sample rates an MP3 stream can carry (MPEG-1, MPEG-2 and MPEG-2.5).
constexpr std::array<int, 9> kMp3Rates{8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};

struct TLameCloser {
  void operator()(lame_global_flags* flags) const { lame_close(flags); }
};
using TLamePtr = std::unique_ptr<lame_global_flags, TLameCloser>;

struct TBeStream {
  TLamePtr Lame;
  int Channels = 1;
  uint32_t MaxSamples = 0;  // 16-bit samples of all channels together per beEncodeChunk
  uint32_t BufferSize = 0;
  bool Flushed = false;
};

std::mutex gLock;
std::map<HBE_STREAM, std::unique_ptr<TBeStream>> gStreams;
HBE_STREAM gLastHandle = 0;

TBeStream* FindStream(HBE_STREAM handle) {
  std::lock_guard lock(gLock);
  const auto it = gStreams.find(handle);
  return it == gStreams.end() ? nullptr : it->second.get();
}

// Keeps the input rate when an MP3 stream can carry it; otherwise the carried rate
// nearest to it, so a 96 kHz source still encodes instead of failing.
int OutputRate(uint32_t inputRate, uint32_t resampleRate) {
  if (resampleRate != 0) return static_cast<int>(resampleRate);
  int best = kMp3Rates[0];
  for (const int rate : kMp3Rates) {
    if (std::abs(static_cast<int64_t>(rate) - inputRate) <=
        std::abs(static_cast<int64_t>(best) - inputRate))
      best = rate;
  }
  return best;
}

MPEG_mode LameMode(int32_t mode) {
  switch (mode) {
    case BE_MP3_MODE_JSTEREO: return JOINT_STEREO;
    case BE_MP3_MODE_MONO: return MONO;
    // LAME has no dual-channel mode; plain stereo codes the channels apart as well.
    default: return STEREO;
  }
}

void ApplyPreset(lame_global_flags* lame, int32_t preset) {
  switch (preset) {
    case LOW_QUALITY: lame_set_quality(lame, 7); break;
    case HIGH_QUALITY: lame_set_quality(lame, 2); break;
    case VOICE_QUALITY: lame_set_quality(lame, 5); break;
    default: break;  // NORMAL_QUALITY: the library's default
  }
}

// Sets up a LAME context from the configuration; false when LAME refuses the settings.
bool Configure(lame_global_flags* lame, const decltype(BE_CONFIG::LHV1)& c, int channels) {
  lame_set_in_samplerate(lame, static_cast<int>(c.dwSampleRate));
  // Left at 0, LAME would pick a lower rate for low bit rates (44.1 kHz becomes 24 kHz).
  lame_set_out_samplerate(lame, OutputRate(c.dwSampleRate, c.dwReSampleRate));
  lame_set_num_channels(lame, channels);
  lame_set_mode(lame, LameMode(c.nMode));
  ApplyPreset(lame, c.nPreset);
  lame_set_emphasis(lame, static_cast<int>(c.dwEmphasis));
  lame_set_extension(lame, c.bPrivate != 0);
  lame_set_error_protection(lame, c.bCRC != 0);
  lame_set_copyright(lame, c.bCopyright != 0);
  lame_set_original(lame, c.bOriginal != 0);
  if (c.bEnableVBR != 0) {
    lame_set_VBR(lame, vbr_default);
    lame_set_VBR_q(lame, c.nVBRQuality);
    lame_set_VBR_min_bitrate_kbps(lame, static_cast<int>(c.dwBitrate));
    lame_set_VBR_max_bitrate_kbps(lame, static_cast<int>(c.dwMaxBitrate));
  } else {
    lame_set_VBR(lame, vbr_off);
    lame_set_brate(lame, static_cast<int>(c.dwBitrate));
  }
  // See the header: the tag frame could not be filled in later.
  lame_set_bWriteVbrTag(lame, 0);
  lame_set_write_id3tag_automatic(lame, 0);
  return lame_init_params(lame) >= 0;
}

}  // namespace

extern "C" {

BE_ERR beVersion(BE_VERSION* pbeVersion) {
  if (pbeVersion == nullptr) return BE_ERR_INVALID_FORMAT_PARAMETERS;
  lame_version_t lame;
  get_lame_version_numerical(&lame);
  pbeVersion->byDLLMajorVersion = kLayerMajorVersion;
  pbeVersion->byDLLMinorVersion = kLayerMinorVersion;
  pbeVersion->byMajorVersion = static_cast<uint8_t>(lame.major);
  pbeVersion->byMinorVersion = static_cast<uint8_t>(lame.minor);
  return BE_ERR_SUCCESSFUL;
}

BE_ERR beInitStream(const BE_CONFIG* pbeConfig, uint32_t* dwSamples, uint32_t* dwBufferSize,
                    HBE_STREAM* phbeStream) {
  if (pbeConfig == nullptr || dwSamples == nullptr || dwBufferSize == nullptr || phbeStream == nullptr)
    return BE_ERR_INVALID_FORMAT_PARAMETERS;
  *phbeStream = 0;
  const auto& c = pbeConfig->LHV1;
  if (pbeConfig->dwConfig != BE_CONFIG_LAME || c.dwStructSize < sizeof(BE_CONFIG))
    return BE_ERR_INVALID_FORMAT;
  if (c.dwSampleRate == 0 || c.nMode < BE_MP3_MODE_STEREO || c.nMode > BE_MP3_MODE_MONO)
    return BE_ERR_INVALID_FORMAT_PARAMETERS;

  auto stream = std::make_unique<TBeStream>();
  stream->Lame.reset(lame_init());
  if (!stream->Lame) return BE_ERR_NO_MORE_HANDLES;
  stream->Channels = c.nMode == BE_MP3_MODE_MONO ? 1 : 2;
  if (!Configure(stream->Lame.get(), c, stream->Channels)) return BE_ERR_INVALID_FORMAT_PARAMETERS;

  // One frame's worth of samples per call; LAME's bound on the bytes they can give.
  const auto frameSize = static_cast<uint32_t>(lame_get_framesize(stream->Lame.get()));
  stream->MaxSamples = frameSize * static_cast<uint32_t>(stream->Channels);
  // LAME asks for 1.25 times the samples of one channel plus 7200; all channels is more.
  stream->BufferSize = stream->MaxSamples * 5 / 4 + 7200;

  std::lock_guard lock(gLock);
  HBE_STREAM handle = gLastHandle;
  do {
    ++handle;
  } while (handle == 0 || gStreams.contains(handle));
  gLastHandle = handle;
  *dwSamples = stream->MaxSamples;
  *dwBufferSize = stream->BufferSize;
  gStreams.emplace(handle, std::move(stream));
  *phbeStream = handle;
  return BE_ERR_SUCCESSFUL;
}

BE_ERR beEncodeChunk(HBE_STREAM hbeStream, uint32_t nSamples, const int16_t* pSamples,
                     uint8_t* pOutput, uint32_t* pdwOutput) {
  TBeStream* stream = FindStream(hbeStream);
  if (stream == nullptr) return BE_ERR_INVALID_HANDLE;
  if (pOutput == nullptr || pdwOutput == nullptr || (nSamples != 0 && pSamples == nullptr) ||
      stream->Flushed)
    return BE_ERR_INVALID_FORMAT_PARAMETERS;
  *pdwOutput = 0;
  if (nSamples > stream->MaxSamples) return BE_ERR_BUFFER_TOO_SMALL;
  const uint32_t perChannel = nSamples / static_cast<uint32_t>(stream->Channels);

  const int size = static_cast<int>(stream->BufferSize);
  const int count = static_cast<int>(perChannel);
  const int written =
      stream->Channels == 1
          ? lame_encode_buffer(stream->Lame.get(), pSamples, pSamples, count, pOutput, size)
          // LAME's interleaved entry point takes a non-const buffer but only reads it.
          : lame_encode_buffer_interleaved(stream->Lame.get(), const_cast<int16_t*>(pSamples),
                                           count, pOutput, size);
  if (written < 0) return written == -1 ? BE_ERR_BUFFER_TOO_SMALL : BE_ERR_INVALID_FORMAT_PARAMETERS;
  *pdwOutput = static_cast<uint32_t>(written);
  return BE_ERR_SUCCESSFUL;
}

BE_ERR beDeinitStream(HBE_STREAM hbeStream, uint8_t* pOutput, uint32_t* pdwOutput) {
  TBeStream* stream = FindStream(hbeStream);
  if (stream == nullptr) return BE_ERR_INVALID_HANDLE;
  if (pOutput == nullptr || pdwOutput == nullptr) return BE_ERR_INVALID_FORMAT_PARAMETERS;
  *pdwOutput = 0;
  if (stream->Flushed) return BE_ERR_SUCCESSFUL;
  stream->Flushed = true;
  const int written =
      lame_encode_flush(stream->Lame.get(), pOutput, static_cast<int>(stream->BufferSize));
  if (written < 0) return BE_ERR_BUFFER_TOO_SMALL;
  *pdwOutput = static_cast<uint32_t>(written);
  return BE_ERR_SUCCESSFUL;
}

BE_ERR beCloseStream(HBE_STREAM hbeStream) {
  std::unique_ptr<TBeStream> stream;  // freed outside the lock
  std::lock_guard lock(gLock);
  const auto it = gStreams.find(hbeStream);
  if (it == gStreams.end()) return BE_ERR_INVALID_HANDLE;
  stream = std::move(it->second);
  gStreams.erase(it);
  return BE_ERR_SUCCESSFUL;
}

}  // extern "C"

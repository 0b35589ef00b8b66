#pragma once
// The MP3 encoder's BladeEnc-style interface, our own layer over libmp3lame.
//
// A stream is opened with beInitStream from a BE_CONFIG in its LAME form (dwConfig =
// BE_CONFIG_LAME), fed with beEncodeChunk, flushed once with beDeinitStream and closed
// with beCloseStream. Every function returns BE_ERR_SUCCESSFUL (0) or one of the error
// codes below and writes MP3 bytes only into the caller's buffer, which must hold the
// buffer size that beInitStream returned.
//
// No tag frame is written: LAME's Xing/Info frame can only be filled in after the flush,
// at the very start of the output, which a caller of this interface has long been given.
// A placeholder frame would decode as one frame of silence, so the output holds audio
// frames only (bWriteVBRHeader has no effect).
//
// Streams are independent; the handle table is guarded, so different streams may be used
// from different threads. One stream must not be used from two threads at once.

#include <cstddef>
#include <cstdint>

using BE_ERR = uint32_t;
inline constexpr BE_ERR BE_ERR_SUCCESSFUL = 0;
inline constexpr BE_ERR BE_ERR_INVALID_FORMAT = 1;             // not the LAME form
inline constexpr BE_ERR BE_ERR_INVALID_FORMAT_PARAMETERS = 2;  // settings LAME refuses
inline constexpr BE_ERR BE_ERR_NO_MORE_HANDLES = 3;
inline constexpr BE_ERR BE_ERR_INVALID_HANDLE = 4;
inline constexpr BE_ERR BE_ERR_BUFFER_TOO_SMALL = 5;  // more samples than one chunk

// The stream handle; 0 is never a valid stream.
using HBE_STREAM = uint32_t;

inline constexpr uint32_t BE_CONFIG_LAME = 256;

// The presets of the nPreset field.
enum MPEG_QUALITY : uint8_t {
  NORMAL_QUALITY = 0,  // LAME's default algorithm quality
  LOW_QUALITY = 1,     // faster, lower quality
  HIGH_QUALITY = 2,    // slower, higher quality
  VOICE_QUALITY = 3,   // faster still; fine for speech
};

// Values of the nMode field.
inline constexpr int32_t BE_MP3_MODE_STEREO = 0;
inline constexpr int32_t BE_MP3_MODE_JSTEREO = 1;
inline constexpr int32_t BE_MP3_MODE_DUALCHANNEL = 2;
inline constexpr int32_t BE_MP3_MODE_MONO = 3;

#pragma pack(push, 1)

// The configuration record in its LAME form: 331 bytes, little-endian, every field 32 bits.
// Booleans are 0 for false and anything else (the component passes -1) for true.
struct BE_CONFIG {
  uint32_t dwConfig;  // BE_CONFIG_LAME
  struct {
    uint32_t dwStructVersion;  // 1
    uint32_t dwStructSize;     // sizeof(BE_CONFIG)
    uint32_t dwSampleRate;     // input rate in Hz
    uint32_t dwReSampleRate;   // output rate; 0 keeps the input rate
    int32_t nMode;             // BE_MP3_MODE_*; MONO takes one input channel, the others two
    uint32_t dwBitrate;        // kbit/s; the lowest rate with VBR
    uint32_t dwMaxBitrate;     // kbit/s, the highest rate with VBR
    int32_t nPreset;           // MPEG_QUALITY
    uint32_t dwMpegVersion;    // follows from the output rate here
    uint32_t dwPsyModel;       // LAME has one model
    uint32_t dwEmphasis;       // 0 none, 1 50/15 us, 3 CCITT J.17
    int32_t bPrivate;
    int32_t bCRC;
    int32_t bCopyright;
    int32_t bOriginal;
    int32_t bWriteVBRHeader;
    int32_t bEnableVBR;
    int32_t nVBRQuality;  // 0 best .. 9
    uint8_t btReserved[255];
  } LHV1;
};
static_assert(sizeof(BE_CONFIG) == 331);
static_assert(offsetof(BE_CONFIG, LHV1) + offsetof(decltype(BE_CONFIG::LHV1), nPreset) == 32);
static_assert(offsetof(BE_CONFIG, LHV1) + offsetof(decltype(BE_CONFIG::LHV1), nVBRQuality) == 72);

// The version record: this layer's version, then the LAME engine's.
struct BE_VERSION {
  uint8_t byDLLMajorVersion;
  uint8_t byDLLMinorVersion;
  uint8_t byMajorVersion;
  uint8_t byMinorVersion;
};

#pragma pack(pop)

extern "C" {

BE_ERR beVersion(BE_VERSION* pbeVersion);

// Opens a stream. dwSamples: the most 16-bit samples (all channels together) that one
// beEncodeChunk call takes, one MP3 frame's worth; dwBufferSize: the MP3 buffer size that
// beEncodeChunk and beDeinitStream need. On failure nothing is opened and *phbeStream is 0.
BE_ERR beInitStream(const BE_CONFIG* pbeConfig, uint32_t* dwSamples, uint32_t* dwBufferSize,
                    HBE_STREAM* phbeStream);

// Encodes nSamples interleaved 16-bit samples (all channels together; a partial frame of
// channels at the end is ignored) and puts the MP3 bytes that are ready into pOutput.
// More than the dwSamples of beInitStream: BE_ERR_BUFFER_TOO_SMALL, nothing encoded.
BE_ERR beEncodeChunk(HBE_STREAM hbeStream, uint32_t nSamples, const int16_t* pSamples,
                     uint8_t* pOutput, uint32_t* pdwOutput);

// Encodes what is still held inside and puts the last MP3 frames into pOutput. After it,
// the stream takes no more samples.
BE_ERR beDeinitStream(HBE_STREAM hbeStream, uint8_t* pOutput, uint32_t* pdwOutput);

// Frees the stream; the handle is invalid afterwards.
BE_ERR beCloseStream(HBE_STREAM hbeStream);

}  // extern "C"

#pragma once
// The decoders of the sound engine: a WAV, MP3 or OGG file, or a sound held in memory, becomes a
// 16-bit PCM WAV image in a stream; a WMA file becomes a PCM WAV image of its own sample size.
// With them: the 8-bit widening and the header writers built from an audio channel's format.
//
// Rules of use:
// - REQUIRES for every decoder: Dest is an empty stream. The header goes at its start and its
//   sizes come from Dest's final size; afterwards Dest's position is 44.
// - A source that the audio library cannot open leaves Dest empty, without an exception.
// - A short write into Dest (the final sizes included), a failed read from the channel and a
//   zero chunk size end a decoder with the silent abort (EAbort); Dest keeps what was written,
//   with placeholder sizes. After a failed read, BASS_ErrorGetCode gives the library's reason
//   (BASS_ERROR_TOOLONG for a source cut at its bound).
// - After every chunk of 4096 frames the decoders call ProcessMessagesHook, so the user
//   interface stays live; anything may run there, also another decode.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/audio/Bass.h"
#include "platform/core/Classes.h"
#include "platform/core/MessageHook.h"
#include "sound/WavFile.h"

// How the two general decoders treat sources with 8-bit samples; 16-bit sources pass unchanged.
enum TSoundImportMode : uint8_t {
  simWaveStereo = 0,  // a one-channel source becomes two channels, every sample doubled
  simWaveMono = 1,    // every 8-bit sample becomes one 16-bit sample
  simOriginal = 2,    // the same as simWaveMono
};

#pragma pack(push, 1)
// The Windows WAVEFORMATEX record: the PCM format record and its extra-size field (0 here).
struct WAVEFORMATEX : PCMWAVEFORMAT {
  uint16_t cbSize;
};
#pragma pack(pop)
static_assert(sizeof(WAVEFORMATEX) == 18);

// Widens Count unsigned 8-bit samples to signed 16-bit ones (u * 256 - 32768).
void Expand8BitMono(const uint8_t* Source, int16_t* Dest, size_t Count);
// The same, writing every result twice in a row (2 * Count samples).
void Expand8BitStereo(const uint8_t* Source, int16_t* Dest, size_t Count);

// The PCM format of an audio channel: 8 or 16 bits as the channel delivers them. A failed
// request leaves zeros: all of Format when the channel's information fails, the rate and the
// byte rate when its rate fails.
void GetChannelWaveFormat(DWORD Channel, WAVEFORMATEX& Format);

// Writes a 44-byte WaveHeader for Format at Stream's position, with the sizes taken from
// Stream's current size (size - 8, size - 44). A format tag of 0 is written as 1.
// Called at position 0 of an empty stream it leaves placeholder sizes; called again at
// position 0 after the samples it writes the final ones. Returns whether Stream took all
// 44 bytes; it raises nothing of its own.
bool WriteWaveHeader(TStream& Stream, const PCMWAVEFORMAT& Format);

// The length in seconds of a sound held in memory (MP3, WAV, OGG); 0 for an empty one,
// below 0 when the audio library cannot open it (BASS_ErrorGetCode says why).
double SoundSeconds(const std::string& Sound);

// Decodes a WAV, MP3 or OGG file (path in UTF-8) to a 16-bit image. RateDivisor is not used.
void DecodeFileToWave(TStream& Dest, const std::string& FileName, TSoundImportMode Mode, int RateDivisor);
// Decodes the sound held in Source's whole memory block, whatever its position; Source is
// not changed. RateDivisor is not used.
void DecodeStreamToWave(TStream& Dest, TCustomMemoryStream& Source, TSoundImportMode Mode, int RateDivisor);
// Decodes a WMA file to an image of the channel's own sample size. False, with Dest untouched,
// when the file does not open as WMA.
bool DecodeWmaFileToWave(TMemoryStream& Dest, const std::string& FileName);

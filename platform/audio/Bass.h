#pragma once
// The audio library: channels that decode WAV, MP3, OGG (Vorbis) and WMA sources, from a file
// or from a memory block, to PCM; channels that play from memory on the default playback device
// (several at once, mixed); and the default recording device, which is opened and closed but
// never records. Version 2.3 of the interface.
//
// Rules of use:
// - Every call comes from one thread (the window thread). Playback runs on the device's own
//   thread; the calls below synchronise with it.
// - Every call sets the error code that BASS_ErrorGetCode returns: BASS_OK on success.
// - Handles are 32-bit and never reused while the process runs; 0 means failure.
// - A channel opened on a memory block reads that block directly, without a copy:
//   REQUIRES: the block stays valid and unchanged until the channel is freed.
// - Decoding channels (BASS_STREAM_DECODE) need no device and deliver PCM only through
//   BASS_ChannelGetData: 16-bit signed interleaved samples, or 8-bit unsigned ones for 8-bit
//   sources (BASS_SAMPLE_8BITS in the info flags). Sources of more than two channels are mixed
//   down to stereo.
// - Channels made to play (flags 0) need BASS_Init. They decode their source in small pieces
//   as they play, so memory does not grow with the sound's length; BASS_ChannelPlay starts at
//   once, and BASS_ChannelGetLength counts the exact length by decoding when first asked.
// - A source that would decode to more than kBassMaxSourceSeconds of sound, or to more than
//   kBassMaxSourceBytes as 16-bit stereo PCM, is refused (BASS_ERROR_TOOLONG) when the
//   decoding reaches the limit. The second bound keeps a short file at a high rate (minutes of
//   192 kHz silence compress to almost nothing) from growing a WAV image beyond reason: no
//   image made of a channel (at most 4 bytes per frame) passes kBassMaxSourceBytes.

#include <cstdint>

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using QWORD = uint64_t;
using BOOL = int;
using HSTREAM = DWORD;

inline constexpr BOOL BASS_FALSE = 0;
inline constexpr BOOL BASS_TRUE = 1;

inline constexpr DWORD BASS_VERSION = 0x02030100;  // 2.3 in the high word
inline constexpr int kBassMaxSourceSeconds = 30 * 60;
// 30 minutes of 48 kHz stereo fit; a higher rate meets this bound first.
inline constexpr uint64_t kBassMaxSourceBytes = uint64_t{384} << 20;

// Channel flags.
inline constexpr DWORD BASS_SAMPLE_8BITS = 0x1;       // info flag: 8-bit samples
inline constexpr DWORD BASS_SAMPLE_LOOP = 0x4;        // a playing channel starts again at its end
inline constexpr DWORD BASS_STREAM_DECODE = 0x200000;  // read through BASS_ChannelGetData only

// BASS_ChannelIsActive.
inline constexpr DWORD BASS_ACTIVE_STOPPED = 0;
inline constexpr DWORD BASS_ACTIVE_PLAYING = 1;

// BASS_StreamGetFilePosition modes.
inline constexpr DWORD BASS_FILEPOS_CURRENT = 0;  // bytes of the source read so far
inline constexpr DWORD BASS_FILEPOS_END = 2;      // size of the source in bytes

// Error codes of BASS_ErrorGetCode.
enum : int {
  BASS_OK = 0,
  BASS_ERROR_INIT = 1,        // BASS_Init (or BASS_RecordInit) has not been called
  BASS_ERROR_ALREADY = 2,     // the device is already started
  BASS_ERROR_DEVICE = 3,      // no such device number
  BASS_ERROR_DRIVER = 4,      // the device could not be opened
  BASS_ERROR_HANDLE = 5,      // not a handle of a live channel
  BASS_ERROR_FILEOPEN = 6,    // the file could not be opened or read
  BASS_ERROR_FILEFORM = 7,    // not a WAV, MP3, OGG or WMA source that decodes
  BASS_ERROR_ILLPARAM = 8,    // an argument out of range
  BASS_ERROR_NOTDECODE = 9,   // the channel is not a decoding channel
  BASS_ERROR_DECODE = 10,     // a decoding channel cannot play
  BASS_ERROR_ENDED = 11,      // the channel has no more data
  BASS_ERROR_MEM = 12,        // out of memory
  BASS_ERROR_TOOLONG = 13,    // the source decodes beyond kBassMaxSourceSeconds or -Bytes
  BASS_ERROR_UNKNOWN = 99,
};

// The first fields of a channel's information.
struct BASS_CHANNELINFO {
  DWORD freq;   // sample rate in Hz
  DWORD chans;  // channel count: 1 or 2
  DWORD flags;  // BASS_SAMPLE_8BITS for 8-bit samples; the creation flags
  DWORD ctype;  // the source's kind, one of the BASS_CTYPE_ values
};

inline constexpr DWORD BASS_CTYPE_STREAM_WAV = 1;
inline constexpr DWORD BASS_CTYPE_STREAM_MP3 = 2;
inline constexpr DWORD BASS_CTYPE_STREAM_OGG = 3;
inline constexpr DWORD BASS_CTYPE_STREAM_WMA = 4;

DWORD BASS_GetVersion();
int BASS_ErrorGetCode();
// Not in the library's interface: sets the code that BASS_ErrorGetCode gives, so that a caller
// that frees a failed channel (which succeeds and clears the code) can pass the reason on.
void BASS_ErrorSetCode(int code);

// Starts the default playback device (device -1 or 1) at freq Hz, stereo, 16-bit.
// flags, win and clsid are not used.
BOOL BASS_Init(int device, DWORD freq, DWORD flags, void* win, const void* clsid);
// Stops the playback device and frees every channel.
BOOL BASS_Free();
// Opens the default recording device (device -1 or 1); nothing is recorded.
BOOL BASS_RecordInit(int device);
BOOL BASS_RecordFree();

// mem 0: file is a path (UTF-8); offset and length (0 = to the end) select part of the file.
// mem non-zero: file is the address of a memory block of length bytes; offset is not used.
HSTREAM BASS_StreamCreateFile(BOOL mem, const void* file, QWORD offset, QWORD length, DWORD flags);
// The same for a WMA (ASF) source only.
HSTREAM BASS_WMA_StreamCreateFile(BOOL mem, const void* file, QWORD offset, QWORD length,
                                  DWORD flags);
BOOL BASS_StreamFree(HSTREAM handle);

// Sets the channel's BASS_SAMPLE_LOOP flag from flags; the other flags stay as created.
BOOL BASS_ChannelSetFlags(DWORD handle, DWORD flags);
// Starts a playing channel; it plays from the start when restart is set or it has ended,
// otherwise from where it stopped. Returns at once.
BOOL BASS_ChannelPlay(DWORD handle, BOOL restart);
// BASS_ACTIVE_PLAYING while a channel plays or a decoding channel has data left, else
// BASS_ACTIVE_STOPPED (also for an invalid handle, with BASS_ERROR_HANDLE).
DWORD BASS_ChannelIsActive(DWORD handle);
// Up to length bytes of PCM (whole frames) from a decoding channel; the count, or
// 0xFFFFFFFF (-1) on failure (at the end: BASS_ERROR_ENDED).
DWORD BASS_ChannelGetData(DWORD handle, void* buffer, DWORD length);
BOOL BASS_ChannelGetInfo(DWORD handle, BASS_CHANNELINFO* info);
// The sample rate, the volume (0..100) and the pan (-100..100); null pointers are skipped.
BOOL BASS_ChannelGetAttributes(DWORD handle, DWORD* freq, DWORD* volume, int* pan);
// Low word the left level, high word the right level, 0..32768 each: the peak of the samples
// that the device is playing from the channel now; 0 when it does not play. 0xFFFFFFFF on
// failure.
DWORD BASS_ChannelGetLevel(DWORD handle);
// The exact length in bytes of the channel's PCM (counted by decoding); 0xFFFF...FF on failure.
QWORD BASS_ChannelGetLength(DWORD handle);
// pos bytes of the channel's PCM in seconds; a negative value on failure.
double BASS_ChannelBytes2Seconds(DWORD handle, QWORD pos);
// See BASS_FILEPOS_CURRENT and BASS_FILEPOS_END; 0xFFFF...FF on failure.
QWORD BASS_StreamGetFilePosition(HSTREAM handle, DWORD mode);

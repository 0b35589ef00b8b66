#pragma once
// Facts about sound files and audio channels: a file's kind by its extension, a file's size,
// the levels of a playing channel and the average bit rate of a channel's source.
// Paths are UTF-8.

#include <cstdint>
#include <string>

#include "platform/audio/Bass.h"

enum TSoundFileKind : uint8_t {
  sfkBass = 0,     // ".wav", ".mp3", ".ogg": decoded by the audio library
  sfkWma = 1,      // ".wma": decoded by its WMA entry point
  sfkUnknown = 2,  // anything else
};

// The kind by the file name's extension (from the last dot of the last path component, the
// dot included), compared with case: "VOICE.WAV" is of the kind sfkUnknown.
TSoundFileKind GetSoundFileKind(const std::string& FileName);

// The size in bytes of the file or folder entry (a folder gives 0), relative names taken
// against the current folder; -1 when nothing is found. Sizes beyond the 32-bit range give
// the largest 32-bit value.
int32_t GetFileSizeByName(const std::string& FileName);

// The current levels of a playing channel, 0..32768 each; 0 when it does not play or the
// handle is not a playing channel.
void GetChannelLevels(DWORD Channel, int& Right, int& Left);

// The average bit rate in kbit/s of the source behind a channel: its size in bytes over its
// exact length in seconds, rounded up except at exact halves (64.0 gives 64, 63.2 gives 64).
// 0 for an invalid handle and for a channel without samples.
int64_t GetStreamBitRate(DWORD Channel);

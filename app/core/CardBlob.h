#pragma once
// The layout of a word card's data blob: which segment holds what, and how the 100
// segment offsets and code pages are filled. Segment k runs from Offsets[k] to
// Offsets[k+1]; a segment whose end is not after its start is empty.
//   segment 0   the translation, ANSI bytes in code page CodePages[0] (low 16 bits)
//   segment 11  the pronunciation, MP3 bytes
//   segment 13  the transcription: FF FE, UTF-16LE text, 0D 00 0A 00
// Every other segment is empty; offsets 15..99 and code pages 1..99 are 0.

#include <cstdint>
#include <string>

#include "dictionary/DBQuarrin.h"

inline constexpr int kSegTranslation = 0;
inline constexpr int kSegSound = 11;
inline constexpr int kSegTranscription = 13;

struct TCard {
  std::string Blob;  // bytes
  TDataArray SegmentOffsets = TDataArray(kSegmentCount, 0);
  TDataArray SegmentCodePages = TDataArray(kSegmentCount, 0);
};

// Builds a card's blob and arrays from its parts.
TCard BuildCard(const std::string& translation, uint16_t codePage, const std::string& sound,
                const std::u16string& transcription);

// The bytes of segment k of blob (empty when the offsets do not describe a segment
// inside the blob).
std::string CardSegment(const std::string& blob, const TDataArray& offsets, int k);

// The transcription text of segment 13 up to its first zero unit, without its mark and
// line end; "" when absent.
std::u16string CardTranscription(const std::string& blob, const TDataArray& offsets);
// UTF-16LE bytes (a key stream, a transcription) as text up to the first zero code unit,
// without a leading byte-order mark.
std::u16string Utf16LEText(const std::string& bytes);

#pragma once
// The records of a dictionary's two files. Neither file has a header; all integers are
// little-endian (see Coding.h).
//
// Index file: N records of 1320 bytes, one per card, in ascending key order.
//   TIndexRecord:   0  512  KeyText           the key as UTF-16LE, its first KeyLength bytes
//                                             scrambled, the rest padding
//                 512    4  KeyLength         Int32, bytes of the key (2 per code unit)
//                 516    4  DataPos           Int32, offset of the card's block in the data file
//                 520  400  SegmentOffsets    100 Int32
//                 920  400  SegmentCodePages  100 Int32
// Data file: the blocks back to back in record order, the last one ending at the end.
//   DataBlock:      0    4  N                 Int32, bytes that follow
//                   4    N  packed data       a zlib stream of the card's data, scrambled

#include <array>
#include <cstdint>

#include "dictionary/Coding.h"

inline constexpr int kIndexRecordSize = 1320;
inline constexpr int kKeyTextSize = 512;
inline constexpr int kMaxKeyUnits = kKeyTextSize / 2;
inline constexpr int kSegmentCount = 100;
inline constexpr int kBlockHeaderSize = 4;

struct TIndexRecord {
  static constexpr int kKeyLengthOffset = 512;
  static constexpr int kDataPosOffset = 516;
  static constexpr int kSegmentOffsetsOffset = 520;
  static constexpr int kSegmentCodePagesOffset = 920;

  std::array<uint8_t, kIndexRecordSize> Bytes{};

  uint8_t* KeyText() { return Bytes.data(); }
  const uint8_t* KeyText() const { return Bytes.data(); }
  char16_t KeyUnit(int i) const { return DecodeFixed16(&Bytes[2 * i]); }
  void SetKeyUnit(int i, char16_t unit) { EncodeFixed16(&Bytes[2 * i], unit); }

  int32_t KeyLength() const { return DecodeFixed32(&Bytes[kKeyLengthOffset]); }
  void SetKeyLength(int32_t v) { EncodeFixed32(&Bytes[kKeyLengthOffset], v); }
  int32_t DataPos() const { return DecodeFixed32(&Bytes[kDataPosOffset]); }
  void SetDataPos(int32_t v) { EncodeFixed32(&Bytes[kDataPosOffset], v); }

  int32_t SegmentOffset(int i) const { return DecodeFixed32(&Bytes[kSegmentOffsetsOffset + 4 * i]); }
  void SetSegmentOffset(int i, int32_t v) { EncodeFixed32(&Bytes[kSegmentOffsetsOffset + 4 * i], v); }
  int32_t SegmentCodePage(int i) const { return DecodeFixed32(&Bytes[kSegmentCodePagesOffset + 4 * i]); }
  void SetSegmentCodePage(int i, int32_t v) { EncodeFixed32(&Bytes[kSegmentCodePagesOffset + 4 * i], v); }
};
static_assert(sizeof(TIndexRecord) == kIndexRecordSize);

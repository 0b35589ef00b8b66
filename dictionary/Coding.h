#pragma once
// Little-endian fixed-width fields of the dictionary files. Every integer field of the
// index and data files is read and written through these two functions.

#include <cstdint>
#include <cstring>

inline void EncodeFixed32(void* dst, int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  const unsigned char bytes[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                  static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
  std::memcpy(dst, bytes, 4);
}

inline int32_t DecodeFixed32(const void* src) {
  unsigned char b[4];
  std::memcpy(b, src, 4);
  return static_cast<int32_t>(static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                              (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24));
}

inline void EncodeFixed16(void* dst, uint16_t value) {
  const unsigned char bytes[2] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8)};
  std::memcpy(dst, bytes, 2);
}

inline uint16_t DecodeFixed16(const void* src) {
  unsigned char b[2];
  std::memcpy(b, src, 2);
  return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

#pragma once
// Little-endian fields in byte buffers, whatever the machine: the dictionary files, WAV
// chunks, the instance record, compiled help files, MD5 words and UTF-16LE text.

#include <cstdint>

inline uint16_t LoadLE16(const void* p) {
  const auto* b = static_cast<const unsigned char*>(p);
  return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

inline uint32_t LoadLE32(const void* p) {
  const auto* b = static_cast<const unsigned char*>(p);
  return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
         (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

inline uint64_t LoadLE64(const void* p) {
  const auto* b = static_cast<const unsigned char*>(p);
  return LoadLE32(b) | (static_cast<uint64_t>(LoadLE32(b + 4)) << 32);
}

inline void StoreLE16(void* p, uint16_t v) {
  auto* b = static_cast<unsigned char*>(p);
  b[0] = static_cast<unsigned char>(v);
  b[1] = static_cast<unsigned char>(v >> 8);
}

inline void StoreLE32(void* p, uint32_t v) {
  auto* b = static_cast<unsigned char*>(p);
  StoreLE16(b, static_cast<uint16_t>(v));
  StoreLE16(b + 2, static_cast<uint16_t>(v >> 16));
}

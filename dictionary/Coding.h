#pragma once
// Little-endian fixed-width fields of the dictionary files. Every integer field of the
// index and data files is read and written through these two functions.

#include <cstdint>
#include <cstring>

#include "platform/core/ByteOrder.h"

inline void EncodeFixed32(void* dst, int32_t value) { StoreLE32(dst, static_cast<uint32_t>(value)); }

inline int32_t DecodeFixed32(const void* src) { return static_cast<int32_t>(LoadLE32(src)); }

inline void EncodeFixed16(void* dst, uint16_t value) { StoreLE16(dst, value); }

inline uint16_t DecodeFixed16(const void* src) { return LoadLE16(src); }

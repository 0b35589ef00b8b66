#pragma once
// The one place that calls zlib. Card data is stored as a zlib stream (RFC 1950):
// deflate at level 9, a 15-bit window, memory level 8, the default strategy.
//
// Inflation never trusts the input: the output grows only as inflate fills it and stops
// at a limit that no card can reach.

#include <cstddef>
#include <cstdint>
#include <vector>

// The largest data a card may have; a block that inflates to more is refused.
inline constexpr size_t kMaxInflatedSize = size_t{64} << 20;

// Compresses size bytes into one zlib stream. Raises ECompressionError.
std::vector<uint8_t> ZCompressBuffer(const void* data, size_t size);

// Inflates one whole zlib stream; bytes after its end are ignored. Raises
// EDecompressionError for data that is not a complete zlib stream or that would inflate
// beyond maxSize.
std::vector<uint8_t> ZDecompressBuffer(const void* data, size_t size, size_t maxSize = kMaxInflatedSize);

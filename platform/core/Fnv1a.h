#pragma once
// 64-bit FNV-1a: a fast hash of short names (INI sections and keys, instance records).
// A hash can go on over more text by passing the one so far.

#include <cstdint>
#include <string_view>

inline constexpr uint64_t kFnv1aBasis = 14695981039346656037ull;

inline constexpr uint64_t Fnv1aStep(uint64_t hash, unsigned char byte) {
  return (hash ^ byte) * 1099511628211ull;
}

inline constexpr uint64_t Fnv1a(std::string_view text, uint64_t hash = kFnv1aBasis) {
  for (const char c : text) hash = Fnv1aStep(hash, static_cast<unsigned char>(c));
  return hash;
}

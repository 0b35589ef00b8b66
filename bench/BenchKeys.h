#pragma once
// Dictionary keys for the benchmarks: the same random lower-case words in every run.

#include <cstdint>
#include <set>
#include <string>

// Adds random lower-case Latin words of 3 to 14 letters to keys until it holds n.
inline void FillRandomKeys(std::set<std::u16string>& keys, int n) {
  uint64_t seed = 0x9E3779B97F4A7C15ull;
  while (static_cast<int>(keys.size()) < n) {
    std::u16string key;
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    const int length = 3 + static_cast<int>((seed >> 33) % 12);
    for (int i = 0; i < length; ++i) {
      seed = seed * 6364136223846793005ull + 1442695040888963407ull;
      key += static_cast<char16_t>(u'a' + (seed >> 33) % 26);
    }
    keys.insert(key);
  }
}

#pragma once
// Every benchmark has two sizes: the full one, for measuring, and a small one that the
// test run starts once (ORVANA_BENCH_SMALL set) under a time limit, so that a benchmark
// which no longer builds its setup, reports an error or hangs is noticed at once.

#include <cstdlib>

// True when the environment asks for the small size.
inline bool BenchSmall() {
  static const bool small = [] {
    const char* value = std::getenv("ORVANA_BENCH_SMALL");
    return value != nullptr && *value != '\0' && *value != '0';
  }();
  return small;
}

// The full size, or the small one.
template <typename T>
inline T BenchSize(T full, T small) {
  return BenchSmall() ? small : full;
}

// A registration's fixed minimum time or iteration count, cut to a single short pass.
inline double BenchMinTime(double full) { return BenchSmall() ? 0.001 : full; }
inline int BenchIterations(int full) { return BenchSmall() ? 1 : full; }

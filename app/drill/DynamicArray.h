#pragma once
// The drill's candidate arrays: picking distinct word indexes and reordering them.

#include <cstdint>
#include <vector>

// A dynamic array of 32-bit signed integers.
using ta = std::vector<std::int32_t>;

// Reorders the entries 0..N of A in N + 1 passes: pass i swaps A[i] with a random
// entry K below N, walked down while K - 1 > i and A[K] is not K. The order is this
// rule's, not a uniform shuffle; A[N] moves only in the last pass. Does nothing for
// N < 0 or when A holds fewer than N + 1 entries.
void ShuffleIndexes(ta& A, int N);

// Writes distinct random integers below Range into A[0..Count], after clipping Count
// to Range - 1; the entries past Count keep their values. Does nothing for Range < 1,
// Count < 0 or when A holds fewer than Count + 1 entries (after the clip), so a bad
// argument can never loop for ever or write past the array.
void PickDistinctRandom(ta& A, int Count, int Range);

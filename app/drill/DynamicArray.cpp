/*
 * Random word indexes for the drill: distinct values written into the first Count + 1 entries, and
 * an in-place reordering of the first N + 1 entries by swaps.
 */
#include "app/drill/DynamicArray.h"

#include <algorithm>
#include <utility>

#include "platform/core/Random.h"

void ShuffleIndexes(ta& A, int N) {
  if (N < 0 || A.size() < static_cast<std::size_t>(N) + 1)
    return;
  for (int i = 0; i <= N; ++i) {
    int K = Random(N);
    while (K - 1 > i && A[K] != K)
      --K;
    std::swap(A[K], A[i]);
  }
}

void PickDistinctRandom(ta& A, int Count, int Range) {
  if (Range < 1 || Count < 0)
    return;
  // Clipping keeps Count + 1 no larger than Range, so enough distinct values exist for the loop to
  // end: Count 9 with Range 4 becomes 3, which is four values.
  if (Count >= Range)
    Count = Range - 1;
  if (A.size() < static_cast<std::size_t>(Count) + 1)
    return;
  const auto first = A.begin();
  const auto last = A.begin() + Count + 1;
  // The -1 fill stops old entries from counting as values already drawn.
  std::fill(first, last, -1);
  int J = 0;
  while (J != Count + 1) {
    const int V = Random(Range);
    if (std::find(first, last, V) == last)
      A[J++] = V;
  }
}

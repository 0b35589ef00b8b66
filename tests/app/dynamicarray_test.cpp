#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>

#include "app/drill/DynamicArray.h"
#include "platform/core/Random.h"

namespace {

ta Iota(int size) {
  ta a(static_cast<std::size_t>(size));
  std::iota(a.begin(), a.end(), 0);
  return a;
}

bool IsPermutationOfIota(ta a) {
  std::sort(a.begin(), a.end());
  return a == Iota(static_cast<int>(a.size()));
}

TEST(DynamicArray, ShuffleKeepsEveryEntryAndMovesThemAcrossSeeds) {
  std::set<ta> orders;
  for (unsigned seed = 1; seed <= 40; ++seed) {
    RandSeed(seed);
    ta a = Iota(10);
    ShuffleIndexes(a, 9);
    ASSERT_TRUE(IsPermutationOfIota(a)) << "seed " << seed;
    orders.insert(a);
  }
  EXPECT_GT(orders.size(), 10u);
  EXPECT_EQ(orders.count(Iota(10)), 0u) << "ten passes always move something";
}

TEST(DynamicArray, ShuffleTouchesOnlyEntriesZeroToN) {
  RandSeed(7);
  ta a = {10, 11, 12, 13, 14, 99, 98};
  ShuffleIndexes(a, 4);
  EXPECT_EQ(a[5], 99);
  EXPECT_EQ(a[6], 98);
  ta head(a.begin(), a.begin() + 5);
  std::sort(head.begin(), head.end());
  EXPECT_EQ(head, (ta{10, 11, 12, 13, 14}));
}

// Entry N is never drawn, so it moves only in the last pass, and then always below N:
// the value that stood last never stays last.
TEST(DynamicArray, ShuffleMovesTheLastEntryOnlyDownward) {
  for (unsigned seed = 1; seed <= 30; ++seed) {
    RandSeed(seed);
    ta a = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    ShuffleIndexes(a, 9);
    EXPECT_NE(a[9], 9) << "seed " << seed;
  }
}

TEST(DynamicArray, ShuffleEdgeCases) {
  RandSeed(5);
  const struct {
    ta In;
    int N;
    ta Out;
  } cases[] = {
      {{42, 7}, 0, {42, 7}},     // one pass swaps entry 0 with itself
      {{42, 7}, -1, {42, 7}},    // nothing to reorder
      {{42, 7, 5}, 1, {7, 42, 5}},  // Random(1) is 0: the two always trade places
      {{1, 2, 3}, 3, {1, 2, 3}}, // N past the end: refused instead of writing past the array
      {{}, 0, {}},
  };
  for (const auto& c : cases) {
    ta a = c.In;
    ShuffleIndexes(a, c.N);
    EXPECT_EQ(a, c.Out) << "N " << c.N;
  }
}

TEST(DynamicArray, PickFillsDistinctValuesBelowRange) {
  for (unsigned seed = 1; seed <= 20; ++seed) {
    RandSeed(seed);
    ta a(10, 0);
    PickDistinctRandom(a, 9, 1000);
    std::set<int> seen(a.begin(), a.end());
    EXPECT_EQ(seen.size(), 10u);
    EXPECT_GE(*seen.begin(), 0);
    EXPECT_LT(*seen.rbegin(), 1000);
  }
}

TEST(DynamicArray, PickClipsCountToRangeAndKeepsTheRest) {
  RandSeed(9);
  ta a = {50, 51, 52, 53, 54, 55, 56, 57, 58, 59};
  PickDistinctRandom(a, 9, 5);
  EXPECT_TRUE(IsPermutationOfIota(ta(a.begin(), a.begin() + 5)));
  EXPECT_EQ(ta(a.begin() + 5, a.end()), (ta{55, 56, 57, 58, 59}));

  ta one = {8, 8};
  PickDistinctRandom(one, 9, 1);
  EXPECT_EQ(one, (ta{0, 8}));
}

TEST(DynamicArray, PickRefusesArgumentsThatCouldNeverFinish) {
  const struct {
    int Count, Range, Size;
  } cases[] = {
      {3, 0, 4},    // nothing below 0
      {3, -2, 4},   // would wait for J to reach a negative count
      {-3, 5, 4},   // same with a negative count
      {9, 100, 4},  // too small an array for Count + 1 entries
  };
  for (const auto& c : cases) {
    ta a(static_cast<std::size_t>(c.Size), 77);
    PickDistinctRandom(a, c.Count, c.Range);
    EXPECT_EQ(a, ta(static_cast<std::size_t>(c.Size), 77)) << c.Count << " " << c.Range;
  }
}

}  // namespace

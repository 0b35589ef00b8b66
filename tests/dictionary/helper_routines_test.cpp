/*
 * Checks the dictionary's helper routines against tables of inputs and expected results, one test
 * per group of routines. Positions in the string routines count from 1, and 0 means nothing was
 * found. The memory-block tests follow one pointer through allocation, resizing and freeing, since
 * these routines update the caller's variable. Float conversions report any value they cannot give
 * as INT32_MIN.
 */
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "dictionary/HelperRoutines.h"

namespace {

struct ScanCase {
  std::string s;
  std::string chars;
  int start;
  int direction;
  int expected;
};

// The sign of direction picks the way, so -5 scans backwards like -1, and 0 finds nothing. A start
// outside 1..length also finds nothing, e.g. 0 or 12 on the 11-character string. The last case
// shows that a byte above 127 matches too.
TEST(ScanCharSet, FindsTheFirstCharacterOfTheSetInEitherDirection) {
  // "hello world": o at 5 and 8, the blank at 6.
  const ScanCase cases[] = {
      {"hello world", "o ", 1, 1, 5},    {"hello world", "o ", 6, 1, 6},
      {"hello world", "o", 6, 1, 8},     {"hello world", "o", 11, -1, 8},
      {"hello world", "o", 7, -5, 5},    {"hello world", "h", 11, -1, 1},
      {"hello world", "o", 9, 0, 0},     {"hello world", "z", 1, 1, 0},
      {"hello world", "o", 0, 1, 0},     {"hello world", "o", 12, -1, 0},
      {"", "abc", 0, 1, 0},              {"", "abc", 1, 1, 0},
      {"", "abc", 1, -1, 0},             {"a\xE9z", "\xE9", 3, -1, 2},
  };
  for (const ScanCase& c : cases) {
    EXPECT_EQ(ScanCharSet(c.s, MakeCharSet(c.chars), c.start, c.direction), c.expected)
        << '"' << c.s << "\" start " << c.start << " direction " << c.direction;
  }
}

// Only the given character is trimmed, so blanks stay. A string made only of it becomes empty.
TEST(TrimChar, RemovesRunsOfTheGivenCharacterOnly) {
  EXPECT_EQ(TrimCharLeft("xxabxx", 'x'), "abxx");
  EXPECT_EQ(TrimCharRight("xxabxx", 'x'), "xxab");
  EXPECT_EQ(TrimChar("xxa xbxx", 'x'), "a xb");
  EXPECT_EQ(TrimChar("  ab ", 'x'), "  ab ");
  EXPECT_EQ(TrimChar("xxxx", 'x'), "");
  EXPECT_EQ(TrimCharLeft("", 'x'), "");
  EXPECT_EQ(TrimCharRight("", 'x'), "");
}

// Everything from the first NUL on is dropped. With trim true, the blanks at both ends of what
// remains go too, so " ab " gives "ab".
TEST(SyncStrLength, CutsAtTheFirstNulAndTrimsOnRequest) {
  std::string s(" ab \0cd\0", 8);
  SyncStrLength(s);
  EXPECT_EQ(s, " ab ");
  std::string kept(" ab \0cd", 7);
  SyncStrLengthTrim(kept, false);
  EXPECT_EQ(kept, " ab ");
  std::string trimmed(" ab \0cd", 7);
  SyncStrLengthTrim(trimmed, true);
  EXPECT_EQ(trimmed, "ab");
}

// Both bounds are inclusive. An end past the string is clipped, so 5..100 on "abcdef" gives "ef".
// A start past it gives "", and a start of 0 still yields "ab" for 0..1.
TEST(CopyRange, CopiesFromToInclusiveClippedToTheString) {
  EXPECT_EQ(CopyRange("abcdef", 2, 4), "bcd");
  EXPECT_EQ(CopyRange("abcdef", 1, 6), "abcdef");
  EXPECT_EQ(CopyRange("abcdef", 3, 3), "c");
  EXPECT_EQ(CopyRange("abcdef", 4, 3), "");
  EXPECT_EQ(CopyRange("abcdef", 5, 100), "ef");
  EXPECT_EQ(CopyRange("abcdef", 7, 9), "");
  EXPECT_EQ(CopyRange("abcdef", 0, 1), "ab");
  EXPECT_EQ(CopyRange("", 1, 3), "");
}

// True when bytes from up to to-1 of p are all zero.
bool AllZero(const void* p, size_t from, size_t to) {
  const auto* b = static_cast<const unsigned char*>(p);
  for (size_t i = from; i < to; ++i)
    if (b[i] != 0) return false;
  return true;
}

// AllocBlock takes a count and a size, and a zero or negative value in either gives null. A 4-by-4
// block is 16 zeroed bytes. FreeBlock takes the pointer by reference and nulls it, so calling it a
// second time leaves p null.
TEST(MemoryBlocks, AllocatesZeroFilledBlocksAndRefusesEmptyOnes) {
  EXPECT_EQ(AllocBlock(0, 4), nullptr);
  EXPECT_EQ(AllocBlock(4, 0), nullptr);
  EXPECT_EQ(AllocBlock(-1, 4), nullptr);
  void* p = AllocBlock(4, 4);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(AllZero(p, 0, 16));
  FreeBlock(p);
  EXPECT_EQ(p, nullptr);
  FreeBlock(p);
  EXPECT_EQ(p, nullptr);
}

TEST(MemoryBlocks, ReallocKeepsTheContentAndZeroesEveryAddedByte) {
  void* p = nullptr;
  ReallocBlock(p, 2, 8);  // a null block is allocated
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(AllZero(p, 0, 16));
  std::memset(p, 0xAB, 16);
  // Shrink, then grow: the bytes beyond the smaller size must come back as zeros,
  // even when the block did not move.
  ReallocBlock(p, 1, 8);
  ASSERT_NE(p, nullptr);
  // Growing to 512 by 8 gives 4096 bytes. Only the first 8, kept from the 1-by-8 block, still hold
  // 0xAB.
  ReallocBlock(p, 512, 8);
  ASSERT_NE(p, nullptr);
  const auto* b = static_cast<const unsigned char*>(p);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(b[i], 0xAB);
  EXPECT_TRUE(AllZero(p, 8, 4096));
  // A count of 0 frees the block and nulls the pointer.
  ReallocBlock(p, 0, 8);
  EXPECT_EQ(p, nullptr);
}

// A pointer the routines did not allocate is neither moved nor freed. ReallocBlock leaves it as it
// is, and FreeBlock only nulls the variable, so the stack array keeps its text.
TEST(MemoryBlocks, LeavesForeignPointersAlone) {
  char local[8] = "abcdefg";
  void* p = local;
  ReallocBlock(p, 4, 4);
  EXPECT_EQ(p, local);
  FreeBlock(p);
  EXPECT_EQ(p, nullptr);
  EXPECT_STREQ(local, "abcdefg");
}

// A trailing slash makes the last part a folder, so "/app/store/en/" names "en" while
// "/app/store/en" names "store". An empty part, as in "a//", or nothing above the root gives an
// empty name.
TEST(LastFolderName, NamesTheFolderHoldingTheLastElement) {
  const std::pair<std::string, std::string> cases[] = {
      {"/app/store/en/", "en"},   {"/app/store/en/text.txt", "en"}, {"/app/store/en", "store"},
      {"en/", "en"},              {"abc", "ab"},                    {"", ""},
      {"/abc", ""},               {"/", ""},                        {"a//", ""},
  };
  for (const auto& [path, name] : cases) EXPECT_EQ(LastFolderName(path), name) << path;
}

// The cut is at the last dot in the whole path, even one in a folder name, so "/a.b/name" becomes
// "/a.x". Dots and blanks around the new extension are dropped and one dot is put back. Both
// strings are cut at their first NUL. With no dot, the extension is appended.
TEST(ReplaceExtension, ReplacesAfterTheLastDotAnywhereInThePath) {
  struct Case {
    std::string fileName, ext, expected;
  };
  const Case cases[] = {
      {"/p/store/en/Common (EN).dbf", ".~dbf", "/p/store/en/Common (EN).~dbf"},
      {"/p/store/en/Common (EN).dbf", "~nav", "/p/store/en/Common (EN).~nav"},
      {"name", "txt", "name.txt"},
      {"/a.b/name", "x", "/a.x"},
      {"file.old", "  ..ext ", "file.ext"},
      {std::string("a.b\0junk.z", 10), std::string("c\0d", 3), "a.c"},
      {"", "txt", ".txt"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReplaceExtension(c.fileName, c.ext), c.expected) << c.fileName;
}

struct FloatCase {
  long double x;
  int32_t trunc;
  int32_t round;
};

// TruncFloat goes toward zero. RoundFloat takes the nearest value and sends halves to the even
// neighbour, so 2.5 gives 2 and 3.5 gives 4. Infinity, NaN and results outside int32 give
// INT32_MIN, as does -2147483648.0 itself. 2147483647.9 truncates to the maximum but rounds past
// it.
TEST(FloatConversion, TruncatesTowardZeroAndRoundsHalvesToEven) {
  constexpr int32_t kInvalid = INT32_MIN;
  const FloatCase cases[] = {
      {2.9L, 2, 3},
      {-2.9L, -2, -3},
      {2.5L, 2, 2},
      {3.5L, 3, 4},
      {-2.5L, -2, -2},
      {0.5L, 0, 0},
      {1.5L, 1, 2},
      {-0.4L, 0, 0},
      {99.999L, 99, 100},
      {2147483647.0L, 2147483647, 2147483647},
      {2147483647.9L, 2147483647, kInvalid},
      {-2147483648.0L, kInvalid, kInvalid},
      {-2147483648.9L, kInvalid, kInvalid},
      {2147483648.0L, kInvalid, kInvalid},
      {1e20L, kInvalid, kInvalid},
      {std::numeric_limits<long double>::infinity(), kInvalid, kInvalid},
      {std::numeric_limits<long double>::quiet_NaN(), kInvalid, kInvalid},
  };
  for (const FloatCase& c : cases) {
    EXPECT_EQ(TruncFloat(c.x), c.trunc) << static_cast<double>(c.x);
    EXPECT_EQ(RoundFloat(c.x), c.round) << static_cast<double>(c.x);
  }
}

// Each mode is set before the calls and must still be in force after them, so the results do not
// depend on the mode and the calls leave it unchanged. The caller's mode is restored at the end.
TEST(FloatConversion, IgnoresAndRestoresTheCallersRoundingMode) {
  const int before = std::fegetround();
  for (int mode : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
    ASSERT_EQ(std::fesetround(mode), 0);
    EXPECT_EQ(TruncFloat(-2.9L), -2);
    EXPECT_EQ(RoundFloat(2.5L), 2);
    EXPECT_EQ(RoundFloat(2.6L), 3);
    EXPECT_EQ(std::fegetround(), mode);
  }
  std::fesetround(before);
}

TEST(HighWord, TakesTheUpperSixteenBits) {
  EXPECT_EQ(HighWord(0x00020003u), 2u);
  EXPECT_EQ(HighWord(0xFFFF0000u), 0xFFFFu);
  EXPECT_EQ(HighWord(0x0000FFFFu), 0u);
}

// MoveMem copies count bytes from the first pointer to the second and returns count. With overlap
// in either direction, the bytes that arrive are the original ones. A negative count copies
// nothing and is returned unchanged.
TEST(RawMemory, MoveHandlesOverlapInBothDirections) {
  char up[] = "abcdefgh";
  EXPECT_EQ(MoveMem(up, up + 2, 5), 5);
  EXPECT_STREQ(up, "ababcdeh");
  char down[] = "abcdefgh";
  EXPECT_EQ(MoveMem(down + 2, down, 5), 5);
  EXPECT_STREQ(down, "cdefgfgh");
  char same[] = "abc";
  EXPECT_EQ(MoveMem(same, same, 3), 3);
  EXPECT_EQ(MoveMem(same, same + 1, -1), -1);
  EXPECT_STREQ(same, "abc");
}

// FillMem takes the pointer, the count, then the byte. StrLength counts up to the first NUL and
// gives 0 for null.
TEST(RawMemory, FillZeroAndLength) {
  char buf[6] = "abcde";
  FillMem(buf, 3, 'x');
  EXPECT_STREQ(buf, "xxxde");
  FillMem(buf, 0, 'y');
  EXPECT_STREQ(buf, "xxxde");
  EXPECT_EQ(StrLength(buf), 5);
  ZeroMem(buf + 2, 3);
  EXPECT_EQ(StrLength(buf), 2);
  EXPECT_TRUE(AllZero(buf, 2, 6));
  EXPECT_EQ(StrLength(nullptr), 0);
  EXPECT_EQ(StrLength(""), 0);
}

}  // namespace

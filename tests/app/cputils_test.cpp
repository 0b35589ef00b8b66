/*
 * Tests the code-page guess made from a UTF-16 text by DetectCodePage, the block table
 * kCodePageBlocks that CodePageOfUnit looks up per UTF-16 unit, and MostFrequentCodePage's choice
 * among the per-letter pages. The parameterised cases set the expected CodePage and Single of each
 * guess, covering empty text, text without letters, single scripts, mixed scripts, surrogate pairs
 * and lower-casing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/core/CPUtils.h"

namespace {

// One text with the CodePage and Single its TCodePageGuess must carry; name also becomes the gtest
// parameter name.
struct GuessCase {
  const char* name;
  std::u16string text;
  uint16_t codePage;
  bool single;
};

class DetectCodePageCases : public testing::TestWithParam<GuessCase> {};

TEST_P(DetectCodePageCases, GuessesFromTheLetters) {
  const GuessCase& c = GetParam();
  const TCodePageGuess g = DetectCodePage(c.text);
  EXPECT_EQ(g.CodePage, c.codePage);
  EXPECT_EQ(g.Single, c.single);
}

// The last argument names each case by its name field, so names must stay unique and valid as
// identifiers.
INSTANTIATE_TEST_SUITE_P(
    Texts, DetectCodePageCases,
    testing::Values(
        GuessCase{"Empty", u"", 1252, true},
        GuessCase{"NoLetters", u"12, 34!", 0, false},
        GuessCase{"German", u"Haus", 1252, true},
        GuessCase{"Russian", u"Дом", 1251, true},
        GuessCase{"Greek", u"Σπίτι", 1253, true},
        GuessCase{"Hebrew", u"שלום", 1255, true},
        GuessCase{"Arabic", u"سلام", 1256, true},
        GuessCase{"Thai", u"ไทย", 874, true},
        GuessCase{"Lao", u"ລາວ", 1133, true},
        GuessCase{"Vietnamese", u"ế", 1258, true},
        GuessCase{"HangulJamo", u"ᄀᄁ", 949, true},
        GuessCase{"Khmer", u"ខ្មែរ", 1256, true},
        GuessCase{"CzechMinority", u"žena", 1252, false},
        GuessCase{"PolishTieTakesTheFirst", u"Łódź", 1250, false},
        GuessCase{"Hiragana", u"ひらがな", 932, true},
        GuessCase{"Chinese", u"中文", 936, true},
        GuessCase{"JapaneseRule", u"日本語のテキスト", 932, true},
        GuessCase{"JapaneseRuleDropsJamo", u"のㄱ中", 932, true},
        GuessCase{"JapaneseRuleNeedsNoLatin", u"日本語のtext", 1252, false},
        GuessCase{"BlankIsStripped", u"Мир world", 1252, false},
        GuessCase{"LineBreaksStay", u"да\r\nнет", 1251, false},
        GuessCase{"HangulSyllables", u"한국어", 1252, true},
        GuessCase{"SurrogatePairGives1252", u"\U0001D400\U0001D401", 1252, true},
        // Lower-casing comes first: the Ohm sign lower-cases to Greek omega.
        GuessCase{"LowerCasedBeforeTheTable", u"\u2126", 1253, true},
        GuessCase{"CapitalSharpSLowersToLatin1", u"\u1E9E", 1252, true}),
    [](const testing::TestParamInfo<GuessCase>& p) { return p.param.name; });

TEST(CodePageBlocks, EachBlockCoversItsRangeAndNothingBeyond) {
  // Starting at 0 with a strict greater-than makes the blocks ascending and non-overlapping, and
  // keeps any block from starting at unit 0.
  char16_t previousLast = 0;
  for (const TCodePageBlock& b : kCodePageBlocks) {
    SCOPED_TRACE(b.Name);
    EXPECT_GT(b.First, previousLast);
    EXPECT_LE(b.First, b.Last);
    EXPECT_EQ(CodePageOfUnit(b.First), b.CodePage);
    EXPECT_EQ(CodePageOfUnit(b.Last), b.CodePage);
    // The midpoint is summed as int before the cast, so a block near 0xFFFF does not wrap.
    EXPECT_EQ(CodePageOfUnit(static_cast<char16_t>((b.First + b.Last) / 2)), b.CodePage);
    previousLast = b.Last;
  }
  // The count is pinned, so adding or merging a block must update it.
  EXPECT_EQ(kCodePageBlocks.size(), 30u);
  // Gaps and the blocks that give 1252.
  for (int u : {0x0000, 0x00FF, 0x0250, 0x0530, 0x10A0, 0x2000, 0x4DB6, 0xAC00, 0xD800, 0xDFFF,
                0xE000, 0xFEFF, 0xFFF0, 0xFFFF})
    EXPECT_EQ(CodePageOfUnit(static_cast<char16_t>(u)), 1252) << std::hex << u;
}

TEST(MostFrequentCodePage, TakesTheFirstOfTheMostFrequent) {
  // 1251 and 1252 both occur twice; the one seen first, 1251, wins the tie.
  EXPECT_EQ(MostFrequentCodePage(std::vector<uint16_t>{1251, 1252, 1252, 1251}), 1251);
  EXPECT_EQ(MostFrequentCodePage(std::vector<uint16_t>{1250, 1252, 1252}), 1252);
  EXPECT_EQ(MostFrequentCodePage(std::vector<uint16_t>{1252}), 1252);
  // An empty list gives 0.
  EXPECT_EQ(MostFrequentCodePage(std::vector<uint16_t>{}), 0);
}

}  // namespace

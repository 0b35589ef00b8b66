/*
 * Tests the UTF-16 helpers in WideStrCore. StripNonLetters and the per-character tests IsNonLetter
 * and IsDocumentNonLetter must agree with one another over every 16-bit code unit. WideToAnsiCP is
 * checked against fixed expected byte strings in a parameterised suite that covers single-byte,
 * multi-byte and fallback code pages.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/core/WideStrCore.h"

namespace {

TEST(StripNonLetters, DeletesPunctuationDigitsBlanksAndSomeLatin1Signs) {
  // The apostrophe, comma, digits, blanks and "!" all go.
  EXPECT_EQ(StripNonLetters(u"don't, 2007!"), u"dont");
  EXPECT_EQ(StripNonLetters(u"«слово»"), u"слово");
  // CR and LF are kept while the tab is deleted.
  EXPECT_EQ(StripNonLetters(u"a\r\nb\tc"), u"a\r\nbc");
  // Builds every unit the filter deletes: tab, the ASCII ranges 0x20–0x40 (blank, punctuation,
  // digits), 0x5B–0x60 and 0x7B–0x7E, and the listed Latin-1 signs.
  std::u16string table = u"\t";
  for (char16_t c = 0x20; c <= 0x40; ++c) table += c;
  for (char16_t c = 0x5B; c <= 0x60; ++c) table += c;
  for (char16_t c = 0x7B; c <= 0x7E; ++c) table += c;
  table += u"\u00A0\u00A1\u00A6\u00A7\u00A8\u00AB\u00AF\u00B1\u00B4\u00B6\u00B7\u00B9\u00BB\u00BF\u00F7";
  EXPECT_EQ(StripNonLetters(table), u"");
  // Neighbours of the table stay.
  const std::u16string kept = u"AZaz\u007F\u00A2\u00A9\u00AA\u00B5\u00C0\u00D7\u00FF\u2019";
  EXPECT_EQ(StripNonLetters(kept), kept);
}

TEST(NonLetters, ADocumentsTableIsTheFilterWithNulLineBreaksAndThreeSigns) {
  // The length 6 is given explicitly because the literal starts with NUL, which would otherwise
  // end the string at once.
  const std::u16string extra(u"\u0000\n\r\u00A9\u00AD\u00AE", 6);
  // The loop uses char32_t so that c <= 0xFFFF can become false; a char16_t counter would wrap to
  // 0 and never stop.
  for (char32_t c = 0; c <= 0xFFFF; ++c) {
    const auto unit = static_cast<char16_t>(c);
    // IsNonLetter must be true exactly when stripping that single unit leaves an empty string.
    EXPECT_EQ(IsNonLetter(unit), StripNonLetters(std::u16string(1, unit)).empty()) << int(c);
    const bool inExtra = extra.find(unit) != std::u16string::npos;
    EXPECT_EQ(IsDocumentNonLetter(unit), IsNonLetter(unit) || inExtra) << int(c);
  }
  // Tab belongs to IsNonLetter's set, so it is in the document's set too.
  EXPECT_TRUE(IsDocumentNonLetter(u'\t'));
}

struct AnsiCase {
  const char* name;
  uint16_t codePage;
  std::u16string text;
  std::string bytes;
};

class WideToAnsiCPCases : public testing::TestWithParam<AnsiCase> {};

// Each case converts its UTF-16 text into its code page and compares the whole resulting byte
// string.
TEST_P(WideToAnsiCPCases, ConvertsLikeTheWindowsConversion) {
  const AnsiCase& c = GetParam();
  EXPECT_EQ(WideToAnsiCP(c.codePage, c.text), c.bytes);
}

// The cases cover unmappable characters becoming "?", a surrogate pair giving one "?", lone
// surrogates each giving one, decomposed letters being composed, unmappable combining marks being
// dropped, code-page 1258's own marks, a multi-byte code page, and UTF-8 for an unknown code page
// and for 0. The lambda names each case by its name field.
INSTANTIATE_TEST_SUITE_P(
    Texts, WideToAnsiCPCases,
    testing::Values(
        AnsiCase{"Empty", 1251, u"", ""},
        AnsiCase{"Cyrillic1251", 1251, u"Дом", "\xC4\xEE\xEC"},
        AnsiCase{"CyrillicIn1252IsQuestionMarks", 1252, u"Дом", "???"},
        AnsiCase{"Latin1", 1252, u"café €", "caf\xE9 \x80"},
        AnsiCase{"SurrogatePairIsOneQuestionMark", 1252, u"a\U0001F600b", "a?b"},
        AnsiCase{"LoneSurrogatesAreQuestionMarks", 1251, std::u16string(u"a") + char16_t(0xD800) + u"b" + char16_t(0xDC00), "a?b?"},
        AnsiCase{"DecomposedLetterIsComposed", 1252, u"e\u0301t\u00E9", "\xE9t\xE9"},
        AnsiCase{"UnmappedMarkIsDropped", 1251, u"до\u0301м", "\xE4\xEE\xEC"},
        AnsiCase{"Vietnamese1258", 1258, u"Việt", "Vi\xEA\xF2t"},
        AnsiCase{"Vietnamese1258LastLetterNotHeldBack", 1258, u"Việ", "Vi\xEA\xF2"},
        AnsiCase{"Vietnamese1258ComposesWithItsOwnMarks", 1258, u"a\u0301", "\xE1"},
        AnsiCase{"Hebrew1255WithPoints", 1255, u"שָׁלוֹם", "\xF9\xC8\xD1\xEC\xE5\xC9\xED"},
        AnsiCase{"ShiftJis932", 932, u"ひらがな", "\x82\xD0\x82\xE7\x82\xAA\x82\xC8"},
        AnsiCase{"UnknownCodePageUsesUtf8", 12345, u"Дом", "\xD0\x94\xD0\xBE\xD0\xBC"},
        AnsiCase{"CodePage0IsTheSystemsUtf8", 0, u"Дом", "\xD0\x94\xD0\xBE\xD0\xBC"}),
    [](const testing::TestParamInfo<AnsiCase>& p) { return p.param.name; });

}  // namespace

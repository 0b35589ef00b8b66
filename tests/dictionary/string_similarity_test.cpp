/*
 * Tests the similarity measures: n-gram counting and its percentage, a phonetic code and equality
 * on it, and an edit distance capped in length. Counts builds NGramCount's packed result, and
 * ReferenceCount is a brute-force oracle compared against it on random texts. Similar combines the
 * three measures, and the last test checks it on a few pairs. Another test runs
 * LevenshteinDistance from eight threads at once and requires each call to get its own result.
 */
#include <gtest/gtest.h>

#include <unicode/uchar.h>

#include <random>
#include <string>
#include <thread>
#include <vector>

#include "dictionary/StringSimilarity.h"

namespace {

// Two strings and the value a measure gives for them.
struct PairCase {
  std::u16string a, b;
  int expected;
};

// Packs total into the low 16 bits and matches into the high 16, so Counts(3, 3) is 0x00030003.
uint32_t Counts(uint16_t total, uint16_t matches) { return uint32_t(total) | uint32_t(matches) << 16; }

// The probe of the dictionary's similarity search.
bool Similar(const std::u16string& a, const std::u16string& b) {
  // All three must hold: trigram percentage strictly above 80, equal phonetic codes, and at most
  // one edit.
  return NGramSimilarity(3, a, b) > 80 && PhoneticEqual(a, b) && LevenshteinDistance(a, b) <= 1;
}

TEST(NGramCount, CountsPiecesOfTheFirstFoundInTheSecond) {
  // The trigrams of house (hou, ous, use) all occur in houses, giving 3 of 3; houses adds ses,
  // which house lacks, giving 4 pieces with 3 matches.
  EXPECT_EQ(NGramCount(u"house", u"houses", 3), Counts(3, 3));
  EXPECT_EQ(NGramCount(u"houses", u"house", 3), Counts(4, 3));
  EXPECT_EQ(NGramCount(u"abc", u"xyz", 1), Counts(3, 0));
  // Every piece of the first string is counted, repeats included, so the three 'a' pieces each
  // match the single 'a'.
  EXPECT_EQ(NGramCount(u"aaa", u"a", 1), Counts(3, 3));
  // A first string shorter than n has no pieces and gives 0 of 0; a second string shorter than n
  // gives pieces with no matches.
  EXPECT_EQ(NGramCount(u"ab", u"abc", 3), Counts(0, 0));
  EXPECT_EQ(NGramCount(u"abc", u"ab", 3), Counts(1, 0));
  // An n of zero or below yields 0 outright.
  EXPECT_EQ(NGramCount(u"abc", u"abc", 0), 0u);
  EXPECT_EQ(NGramCount(u"abc", u"abc", -2), 0u);
}

TEST(NGramCount, ComparesPiecesWithoutRegardToCase) {
  EXPECT_EQ(NGramCount(u"HoUsE", u"house", 2), Counts(4, 4));
  EXPECT_EQ(NGramCount(u"МИР", u"мир", 3), Counts(1, 1));
  EXPECT_EQ(NGramCount(u"ΟΔΟΣ", u"οδος", 4), Counts(1, 1));  // final sigma folds as sigma
  EXPECT_EQ(NGramCount(u"Ärger", u"äRGER", 5), Counts(1, 1));
  EXPECT_EQ(NGramCount(u"\U00010400", u"\U00010428", 2), Counts(1, 1));  // outside the BMP
  EXPECT_EQ(NGramCount(u"a", u"b", 1), Counts(1, 0));
}

// A plain reading of the count, for texts without surrogates: every piece of S1 looked
// for among the pieces of S2, unit by unit, each unit case-folded.
uint32_t ReferenceCount(const std::u16string& s1, const std::u16string& s2, size_t n) {
  auto same = [](char16_t a, char16_t b) { return u_foldCase(a, U_FOLD_CASE_DEFAULT) == u_foldCase(b, U_FOLD_CASE_DEFAULT); };
  uint16_t total = 0, matches = 0;
  // Each start position of s1 is one piece, giving size-n+1 pieces when size is at least n and
  // none otherwise.
  for (size_t i = 0; i + n <= s1.size(); ++i, ++total) {
    for (size_t j = 0; j + n <= s2.size(); ++j) {
      size_t k = 0;
      while (k < n && same(s1[i + k], s2[j + k])) ++k;
      if (k == n) {
        ++matches;
        // Stops at the first hit, so a piece counts once however often it occurs in s2.
        break;
      }
    }
  }
  return Counts(total, matches);
}

TEST(NGramCount, AgreesWithAPlainReadingOnRandomTexts) {
  // Mixes both cases of Latin, accented and Cyrillic letters, plus a space, so folding is
  // exercised; lengths 0 to 11 with n up to 6 also cover strings shorter than n.
  const std::u16string letters = u"abABéÉжЖ ";
  std::mt19937 random(7);
  auto text = [&] {
    std::u16string t(random() % 12, u' ');
    for (auto& c : t) c = letters[random() % letters.size()];
    return t;
  };
  for (int round = 0; round < 2000; ++round) {
    const std::u16string a = text(), b = text();
    for (int n = 1; n <= 6; ++n) {
      ASSERT_EQ(NGramCount(a, b, n), ReferenceCount(a, b, static_cast<size_t>(n)))
          << "round " << round << " n " << n;
    }
  }
}

TEST(NGramCount, GoesThroughTheAnsiCodePage) {
  // A lone surrogate has no ANSI form and becomes "?".
  EXPECT_EQ(NGramCount(std::u16string(1, char16_t(0xD800)), u"?", 1), Counts(1, 1));
  // The lone low surrogate also becomes '?', so "x?" matches it as a single bigram.
  EXPECT_EQ(NGramCount(u"x?", std::u16string{u'x', char16_t(0xDC00)}, 2), Counts(1, 1));
}

TEST(NGramSimilarity, GivesTheTruncatedPercentage) {
  const PairCase cases[] = {
      {u"house", u"houses", 92}, {u"houses", u"house", 92}, {u"cat", u"cats", 80},
      {u"House", u"house", 100}, {u"abc", u"xyz", 0},       {u"", u"abc", 0},
      {u"abc", u"", 0},
  };
  // Order does not matter for house and houses, and an empty string on either side gives 0.
  for (const PairCase& c : cases) EXPECT_EQ(NGramSimilarity(3, c.a, c.b), c.expected);
  EXPECT_EQ(NGramSimilarity(0, u"abc", u"abc"), 0);
  EXPECT_EQ(NGramSimilarity(-1, u"abc", u"abc"), 0);
  EXPECT_EQ(NGramSimilarity(1, u"ab", u"ac"), 50);
}

TEST(NGramPercent, ExceedsEightyExactlyFromEightyOnePercent) {
  // The arguments are matches then total; 25/27 is 92.59, which is truncated to 92.
  EXPECT_EQ(NGramPercent(25, 27), 92);
  // Zero of zero gives 0 and does not divide.
  EXPECT_EQ(NGramPercent(0, 0), 0);
  EXPECT_EQ(NGramPercent(7, 7), 100);
  // The quotient in extended precision must not drop an exact 81 % to 80.
  for (int total = 1; total <= 1600; ++total) {
    for (int matches = 0; matches <= total; ++matches) {
      const bool above = NGramPercent(uint16_t(matches), uint16_t(total)) > 80;
      // The integer test is the exact form of the condition: for example, 81 of 100 must count as
      // above 80.
      ASSERT_EQ(above, 100 * matches >= 81 * total) << matches << "/" << total;
    }
  }
}

TEST(PhoneticCode, KeepsTheFirstLetterAndCollapsesDigits) {
  // The first character is kept upper-cased, and only digits follow, with no padding: Tymczak
  // gives T52. Bbb gives B1 because the second b repeats the digit of the first. Letters outside
  // the coded set, such as the Cyrillic ones in мир, add nothing.
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"Robert", u"R163"}, {u"Rupert", u"R163"},  {u"Tymczak", u"T52"}, {u"Pfister", u"P1236"},
      {u"Ashcraft", u"A2613"}, {u"robert", u"R163"}, {u"house", u"H2"},  {u"houses", u"H2"},
      {u"a", u"A"},         {u"ärger", u"Ä626"},   {u"мир", u"М"},       {u"Bbb", u"B1"},
      {u"", u""},           {u"1b", u"1"},         {u"\u017Fad", u"S3"},  // long s upper-cases to S
      {std::u16string(u"\0b", 2), std::u16string(u"\0" u"1", 2)},
  };
  for (const auto& [s, code] : cases) EXPECT_EQ(PhoneticCode(s), code);
}

TEST(PhoneticEqual, TreatsEmptyStringsApart) {
  EXPECT_TRUE(PhoneticEqual(u"", u""));
  EXPECT_FALSE(PhoneticEqual(u"", u"a"));
  EXPECT_FALSE(PhoneticEqual(u"a", u""));
  // Equality compares whole codes: Rob (R1) and Robert (R163) differ both ways, while TANCK codes
  // as T52, like Tymczak.
  EXPECT_TRUE(PhoneticEqual(u"Robert", u"rupert"));
  EXPECT_FALSE(PhoneticEqual(u"Robert", u"Rubin"));
  EXPECT_FALSE(PhoneticEqual(u"Rob", u"Robert"));
  EXPECT_FALSE(PhoneticEqual(u"Robert", u"Rob"));
  EXPECT_TRUE(PhoneticEqual(u"Tymczak", u"TANCK"));
}

TEST(LevenshteinDistance, CountsEditsByCodeUnit) {
  // A swap such as ab/ba costs two edits, and case counts here (House/house is 1), unlike the
  // n-gram measure.
  const PairCase cases[] = {
      {u"", u"", 0},           {u"", u"abc", 3},       {u"abc", u"", 3},
      {u"kitten", u"sitting", 3}, {u"flaw", u"lawn", 2}, {u"House", u"house", 1},
      {u"house", u"houses", 1}, {u"same", u"same", 0},  {u"ab", u"ba", 2},
  };
  for (const PairCase& c : cases) EXPECT_EQ(LevenshteinDistance(c.a, c.b), c.expected);
  EXPECT_EQ(Min3(3, 1, 2), 1);
  EXPECT_EQ(Min3(-1, 0, -5), -5);
}

TEST(LevenshteinDistance, LooksAtTheFirst99CodeUnitsOnly) {
  const std::u16string base(99, u'a');
  // Both sides are cut to their first 99 units, which here are equal 'a's, so the distance is 0;
  // two 500-unit strings of different letters give 99.
  EXPECT_EQ(LevenshteinDistance(base + u"x", base + u"yz"), 0);
  EXPECT_EQ(LevenshteinDistance(std::u16string(150, u'a'), base), 0);
  EXPECT_EQ(LevenshteinDistance(std::u16string(200, u'b'), u""), 99);
  EXPECT_EQ(LevenshteinDistance(std::u16string(500, u'b'), std::u16string(500, u'c')), 99);
  EXPECT_EQ(LevenshteinDistance(std::u16string(98, u'a') + u"x", base), 1);
}

TEST(LevenshteinDistance, ThreadsComputingAtOnceGetTheirOwnResults) {
  // Pairs of long, different lengths, so rows shared between threads would mix.
  std::mt19937 rng(7);
  std::vector<std::pair<std::u16string, std::u16string>> pairs;
  std::vector<int> expected;
  for (int i = 0; i < 200; ++i) {
    std::u16string a, b;
    for (size_t n = 20 + rng() % 80; a.size() < n;) a += static_cast<char16_t>(u'a' + rng() % 4);
    for (size_t n = 20 + rng() % 80; b.size() < n;) b += static_cast<char16_t>(u'a' + rng() % 4);
    // The expected distances are computed on one thread before any worker starts.
    expected.push_back(LevenshteinDistance(a, b));
    pairs.emplace_back(std::move(a), std::move(b));
  }
  // Each thread counts its mismatches in its own slot, which is read only after join.
  std::vector<int> wrong(8, 0);
  std::vector<std::thread> threads;
  for (size_t t = 0; t < wrong.size(); ++t)
    threads.emplace_back([&, t] {
      for (int round = 0; round < 50; ++round)
        for (size_t i = (t * 37) % pairs.size(), k = 0; k < pairs.size(); ++k, i = (i + 1) % pairs.size())
          if (LevenshteinDistance(pairs[i].first, pairs[i].second) != expected[i]) ++wrong[t];
    });
  for (std::thread& t : threads) t.join();
  for (size_t t = 0; t < wrong.size(); ++t) EXPECT_EQ(wrong[t], 0) << "thread " << t;
}

TEST(Similarity, CombinesTheThreeMeasures) {
  EXPECT_TRUE(Similar(u"house", u"houses"));
  EXPECT_TRUE(Similar(u"House", u"house"));
  // cat/cats scores exactly 80, which is not above 80.
  EXPECT_FALSE(Similar(u"cat", u"cats"));
  // The two strings are phonetically equal, but o/u and b/p make two edits, which fails the
  // distance bound.
  EXPECT_FALSE(Similar(u"Robert", u"Rupert"));
}

}  // namespace

/*
 * Guesses which Windows code page the letters of a UTF-16 text belong to, from the Unicode block
 * each code unit lies in. DetectCodePage strips non-letters and lower-cases each unit. It maps
 * each unit through CodePageOfUnit, a binary search over kBlocks. It then settles on one page: the
 * only one seen, 932 for kana mixed with ideographs, or the most frequent one through
 * MostFrequentCodePage. The binary search relies on the block table being sorted by First with
 * ranges that do not overlap.
 */
#include "app/core/CPUtils.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <unordered_map>
#include <vector>

#include "app/core/WideStrCore.h"

namespace {

// Must stay sorted by First with disjoint ranges, since CodePageOfUnit searches it with
// upper_bound.
constexpr std::array<TCodePageBlock, 30> kBlocks{{
    {0x0100, 0x017F, 1250, "Latin Extended-A"},
    {0x0180, 0x024F, 1250, "Latin Extended-B"},
    {0x0370, 0x03FF, 1253, "Greek"},
    {0x0400, 0x04FF, 1251, "Cyrillic"},
    {0x0590, 0x05FF, 1255, "Hebrew"},
    {0x0600, 0x06FF, 1256, "Arabic"},
    {0x0E00, 0x0E7F, 874, "Thai"},
    {0x0E80, 0x0EFF, 1133, "Lao"},
    {0x1100, 0x11FF, 949, "Hangul Jamo"},
    {0x1780, 0x17FF, 1256, "Khmer"},
    {0x1E00, 0x1EFF, 1258, "Latin Extended Additional"},
    {0x1F00, 0x1FFF, 1253, "Greek Extended"},
    {0x2E80, 0x2EFF, 936, "CJK Radicals Supplement"},
    {0x2F00, 0x2FDF, 936, "Kangxi Radicals"},
    {0x3000, 0x303F, 932, "CJK Symbols and Punctuation"},
    {0x3040, 0x309F, 932, "Hiragana"},
    {0x30A0, 0x30FF, 932, "Katakana"},
    {0x3100, 0x312F, 936, "Bopomofo"},
    {0x3130, 0x318F, 949, "Hangul Compatibility Jamo"},
    {0x3190, 0x319F, 932, "Kanbun"},
    {0x31A0, 0x31BF, 936, "Bopomofo Extended"},
    {0x3200, 0x32FF, 932, "Enclosed CJK Letters and Months"},
    {0x3300, 0x33FF, 932, "CJK Compatibility"},
    {0x3400, 0x4DB5, 936, "CJK Unified Ideographs Extension A"},
    {0x4E00, 0x9FFF, 936, "CJK Unified Ideographs"},
    {0xF900, 0xFAFF, 936, "CJK Compatibility Ideographs"},
    {0xFB50, 0xFDFF, 1256, "Arabic Presentation Forms-A"},
    {0xFE30, 0xFE4F, 936, "CJK Compatibility Forms"},
    {0xFE70, 0xFEFE, 1256, "Arabic Presentation Forms-B"},
    {0xFF00, 0xFFEF, 932, "Halfwidth and Fullwidth Forms"},
}};

}  // namespace

const std::span<const TCodePageBlock> kCodePageBlocks(kBlocks);

uint16_t CodePageOfUnit(char16_t unit) {
  // upper_bound finds the first block starting after unit, and the block before it is the only one
  // that can hold unit. E.g. U+0410 stops at the Hebrew block, steps back to Cyrillic
  // (0x0400..0x04FF) and gives 1251; U+0500 also steps back to Cyrillic but lies past its Last, so
  // it gives 1252.
  auto it = std::upper_bound(kBlocks.begin(), kBlocks.end(), unit,
                             [](char16_t u, const TCodePageBlock& b) { return u < b.First; });
  // Units below the first block, all of ASCII included, give 1252.
  if (it == kBlocks.begin()) return 1252;
  --it;
  return unit <= it->Last ? it->CodePage : 1252;
}

TCodePageGuess DetectCodePage(const std::u16string& Text) {
  if (Text.empty()) return {1252, true};
  const std::u16string letters = StripNonLetters(Text);
  std::vector<uint16_t> pages;
  pages.reserve(letters.size());
  for (char16_t unit : letters) {
    // The simple lower-case mapping of each code unit; a surrogate maps to itself.
    const UChar32 lower = u_tolower(unit);
    pages.push_back(CodePageOfUnit(lower <= 0xFFFF ? static_cast<char16_t>(lower) : unit));
  }
  // The distinct code pages in the order of their decimal forms compared as strings.
  std::vector<std::string> distinct;
  for (uint16_t p : pages) {
    std::string s = std::to_string(p);
    if (std::find(distinct.begin(), distinct.end(), s) == distinct.end()) distinct.push_back(s);
  }
  // Compared as strings, "1250" and "1252" sort before "874" and "932", so the 932/936 test below
  // only fires when no page with a smaller string form is present; kana, ideographs and Jamo sort
  // as "932", "936", "949" and give 932.
  std::sort(distinct.begin(), distinct.end());
  // Japanese text mixes kana (932) with ideographs (936); Korean Jamo (949) may come along.
  if (distinct.size() >= 2 && distinct[0] == "932" && distinct[1] == "936") return {932, true};
  // Reached only when letters exist; with no letters distinct is empty, and MostFrequentCodePage
  // of an empty list gives 0.
  if (distinct.size() == 1) return {pages.front(), true};
  return {MostFrequentCodePage(pages), false};
}

uint16_t MostFrequentCodePage(std::span<const uint16_t> CodePages) {
  std::unordered_map<uint16_t, size_t> counts;
  size_t most = 0;
  // The first pass counts each page and keeps the highest count; the second returns the first page
  // in input order that reaches it, so {1251, 1252, 1252, 1251} gives 1251.
  for (uint16_t p : CodePages) most = std::max(most, ++counts[p]);
  for (uint16_t p : CodePages)
    if (counts[p] == most) return p;
  return 0;
}

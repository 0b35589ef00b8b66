/*
 * Filters non-letters out of UTF-16 text and converts UTF-16 text to a Windows ANSI code page.
 * Both letter tests read one compile-time bit table. WideToAnsiCP splits the text into code points
 * and merges a base letter with a following non-spacing mark where the target page has the
 * precomposed letter. It then encodes each code point, writing "?" for what it cannot encode and
 * dropping marks it cannot encode.
 */
#include "app/core/WideStrCore.h"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>

#include <algorithm>
#include <array>
#include <vector>

#include "platform/core/CodePages.h"
#include "platform/core/WideConv.h"

namespace {

constexpr char16_t kNonLetters[] = {
    0x0009, 0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029,
    0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F, 0x0030, 0x0031, 0x0032, 0x0033, 0x0034,
    0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x0040, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F, 0x0060, 0x007B, 0x007C, 0x007D, 0x007E,
    0x00A0, 0x00A1, 0x00A6, 0x00A7, 0x00A8, 0x00AB, 0x00AF, 0x00B1, 0x00B4, 0x00B6, 0x00B7,
    0x00B9, 0x00BB, 0x00BF, 0x00F7,
};

// What a document's letters leave out beyond kNonLetters.
constexpr char16_t kDocumentNonLetters[] = {0x0000, 0x000A, 0x000D, 0x00A9, 0x00AD, 0x00AE};

// Both tables as bits over the units they name (all below U+0100): bit 0 kNonLetters,
// bit 1 kDocumentNonLetters.
constexpr std::array<uint8_t, 0x100> kNonLetterBits = [] {
  // Every entry of both tables must be below 0x100 for this indexing.
  std::array<uint8_t, 0x100> bits{};
  for (const char16_t c : kNonLetters) bits[c] |= 1;
  for (const char16_t c : kDocumentNonLetters) bits[c] |= 2;
  return bits;
}();

}  // namespace

// Units from U+0100 up always count as letters; IsNonLetter tests only bit 0, while
// IsDocumentNonLetter accepts either bit.
bool IsNonLetter(char16_t c) { return c < 0x100 && (kNonLetterBits[c] & 1) != 0; }

bool IsDocumentNonLetter(char16_t c) { return c < 0x100 && kNonLetterBits[c] != 0; }

namespace {

constexpr char32_t kBadUnit = 0xFFFFFFFF;  // a lone surrogate

std::vector<char32_t> CodePoints(const std::u16string& s) {
  std::vector<char32_t> out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    const char16_t c = s[i];
    // A high surrogate directly followed by a low one forms one code point, e.g. D83D DE00 gives
    // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600; any other surrogate becomes kBadUnit.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      out.push_back(0x10000 + ((char32_t(c) - 0xD800) << 10) + (s[i + 1] - 0xDC00));
      ++i;
    } else {
      out.push_back(c >= 0xD800 && c <= 0xDFFF ? kBadUnit : char32_t(c));
    }
  }
  return out;
}

bool IsNonSpacingMark(char32_t c) {
  // kBadUnit is no code point, so it is kept away from u_charType.
  return c != kBadUnit && u_charType(static_cast<UChar32>(c)) == U_NON_SPACING_MARK;
}

// Base letter + non-spacing mark -> the precomposed letter, where the code page has one.
void ComposeWhereMapped(std::vector<char32_t>& cps, uint16_t codePage) {
  // Text without marks never loads the normalizer.
  if (std::none_of(cps.begin(), cps.end(), IsNonSpacingMark)) return;
  UErrorCode status = U_ZERO_ERROR;
  const UNormalizer2* nfc = unorm2_getNFCInstance(&status);
  if (U_FAILURE(status)) return;
  TCodePageEncoder probe(codePage);
  std::string scratch;
  std::vector<char32_t> out;
  out.reserve(cps.size());
  for (char32_t c : cps) {
    // A mark is composed with out.back(), which may already be composed, so several marks can fold
    // in turn. The result is kept only if the code page encodes it: U+0065 + U+0301 becomes U+00E9
    // in 1252.
    if (!out.empty() && out.back() != kBadUnit && IsNonSpacingMark(c)) {
      const UChar32 composed = unorm2_composePair(nfc, static_cast<UChar32>(out.back()), static_cast<UChar32>(c));
      if (composed >= 0 && probe.Encode(static_cast<char32_t>(composed), scratch)) {
        out.back() = static_cast<char32_t>(composed);
        continue;
      }
    }
    out.push_back(c);
  }
  cps.swap(out);
}

}  // namespace

std::u16string StripNonLetters(const std::u16string& Text) {
  std::u16string out;
  out.reserve(Text.size());
  for (char16_t c : Text)
    if (!IsNonLetter(c)) out += c;
  return out;
}

std::string WideToAnsiCP(uint16_t CodePage, const std::u16string& Text) {
  if (Text.empty()) return {};
  if (CodePage == 0 || CodePage == 65001) return WideToAnsi(Text);
  TCodePageEncoder converter(CodePage);
  if (!converter.Valid()) return WideToAnsi(Text);
  std::vector<char32_t> cps = CodePoints(Text);
  ComposeWhereMapped(cps, CodePage);
  std::string out;
  out.reserve(Text.size());
  for (char32_t c : cps) {
    if (c != kBadUnit && converter.Encode(c, out)) continue;
    // A mark that cannot be encoded is dropped; a lone surrogate (kBadUnit) and every other
    // character that cannot be encoded become "?".
    if (!IsNonSpacingMark(c)) out += '?';
  }
  converter.Flush(out);
  return out;
}

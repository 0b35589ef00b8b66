#include "dictionary/StringSimilarity.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <vector>

#include "platform/core/WideConv.h"

namespace {

constexpr int kLevenshteinCut = 99;


// S with every code point replaced by its simple case folding. Simple folding keeps a
// code point in its plane, so the result has S's length and pieces keep their places.
std::u16string FoldCase(const std::u16string& s) {
  std::u16string folded;
  folded.reserve(s.size());
  const int32_t length = static_cast<int32_t>(s.size());
  for (int32_t i = 0; i < length;) {
    if (s[static_cast<size_t>(i)] < 0x80) {
      const char16_t c = s[static_cast<size_t>(i++)];
      folded += c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
      continue;
    }
    const int32_t start = i;
    UChar32 c;
    U16_NEXT(s.data(), i, length, c);
    const UChar32 f = u_foldCase(c, U_FOLD_CASE_DEFAULT);
    if (U16_LENGTH(f) != i - start) {
      folded.append(s, static_cast<size_t>(start), static_cast<size_t>(i - start));
    } else if (U16_LENGTH(f) == 1) {
      folded += static_cast<char16_t>(f);
    } else {
      folded += static_cast<char16_t>(U16_LEAD(f));
      folded += static_cast<char16_t>(U16_TRAIL(f));
    }
  }
  return folded;
}

// A text in the form in which n-gram pieces are compared: after a round trip through
// the ANSI code page, case folded. Without surrogates the round trip changes nothing, so
// only a text that holds some pays for it. Packed[i] holds units i..i+3 (unit i lowest,
// zeros past the end), so a piece of up to four units compares as one masked word.
struct PieceText {
  explicit PieceText(const std::u16string& s) {
    const bool surrogates = std::any_of(s.begin(), s.end(), [](char16_t c) { return U16_IS_SURROGATE(c); });
    Units = FoldCase(surrogates ? AnsiToWide(WideToAnsi(s)) : s);
    Packed.resize(Units.size());
    uint64_t window = 0;
    for (size_t i = Units.size(); i-- > 0;) {
      window = window << 16 | Units[i];
      Packed[i] = window;
    }
  }
  std::u16string Units;
  std::vector<uint64_t> Packed;
};

// NGramCount on texts already in piece form.
uint32_t CountPieces(const PieceText& a, const PieceText& b, size_t n) {
  const size_t piecesA = a.Units.size() >= n ? a.Units.size() - n + 1 : 0;
  const size_t piecesB = b.Units.size() >= n ? b.Units.size() - n + 1 : 0;
  uint16_t matches = 0;
  for (size_t i = 0; i < piecesA; ++i) {
    bool found = false;
    if (n <= 4) {
      const uint64_t mask = n == 4 ? ~uint64_t(0) : (uint64_t(1) << (16 * n)) - 1;
      const uint64_t piece = a.Packed[i] & mask;
      for (size_t j = 0; j < piecesB && !found; ++j) found = (b.Packed[j] & mask) == piece;
    } else {
      const auto first = a.Units.begin() + static_cast<ptrdiff_t>(i);
      for (size_t j = 0; j < piecesB && !found; ++j)
        found = std::equal(first, first + static_cast<ptrdiff_t>(n), b.Units.begin() + static_cast<ptrdiff_t>(j));
    }
    if (found) ++matches;
  }
  return uint32_t(static_cast<uint16_t>(piecesA)) | uint32_t(matches) << 16;
}

// The digit of an upper-case Latin letter, 0 for every other character.
char16_t PhoneticDigit(char16_t c) {
  static const char kDigits[] = "01230120022455012623010202";  // A..Z
  if (c < u'A' || c > u'Z') return 0;
  const char d = kDigits[c - u'A'];
  return d == '0' ? 0 : static_cast<char16_t>(d);
}

char16_t UpperCase(char16_t c) {
  if (c < 0x80) return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
  return static_cast<char16_t>(u_toupper(c));
}

// Yields the phonetic code of a text one character at a time: the upper-cased first
// character, then the digits of the later ones, a run of equal digits counting once
// (also across letters without a digit).
class PhoneticWalk {
public:
  explicit PhoneticWalk(const std::u16string& s) : FText(s) {}

  // The next character of the code; false at its end.
  bool Next(char16_t& c) {
    while (FPos < FText.size()) {
      const char16_t upper = UpperCase(FText[FPos]);
      const char16_t next = FPos++ == 0 ? upper : PhoneticDigit(upper);
      if (FPos == 1 || (next != 0 && next != FLast)) {
        FLast = c = next;
        return true;
      }
    }
    return false;
  }

private:
  const std::u16string& FText;
  size_t FPos = 0;
  char16_t FLast = 0;
};

}  // namespace

uint32_t NGramCount(const std::u16string& S1, const std::u16string& S2, int N) {
  if (N < 1) return 0;
  return CountPieces(PieceText(S1), PieceText(S2), static_cast<size_t>(N));
}

int NGramPercent(uint16_t Matches, uint16_t Total) {
  if (Total == 0) return 0;
  const long double quotient = static_cast<long double>(Matches) / Total;
  return static_cast<int>(quotient * 100);
}

int NGramSimilarity(int N, const std::u16string& S1, const std::u16string& S2) {
  if (N < 1 || S1.empty() || S2.empty()) return 0;
  const PieceText a(S1);
  const PieceText b(S2);
  uint16_t matches = 0;
  uint16_t total = 0;
  for (size_t k = 1; k <= static_cast<size_t>(N); ++k) {
    for (const uint32_t counts : {CountPieces(a, b, k), CountPieces(b, a, k)}) {
      total = static_cast<uint16_t>(total + (counts & 0xFFFF));
      matches = static_cast<uint16_t>(matches + (counts >> 16));
    }
  }
  return NGramPercent(matches, total);
}

std::u16string PhoneticCode(const std::u16string& S) {
  std::u16string code;
  PhoneticWalk walk(S);
  for (char16_t c; walk.Next(c);) code += c;
  return code;
}

bool PhoneticEqual(const std::u16string& S1, const std::u16string& S2) {
  if (S1.empty() || S2.empty()) return S1.empty() && S2.empty();
  PhoneticWalk a(S1);
  PhoneticWalk b(S2);
  for (;;) {
    char16_t ca = 0;
    char16_t cb = 0;
    const bool moreA = a.Next(ca);
    const bool moreB = b.Next(cb);
    if (moreA != moreB || ca != cb) return false;
    if (!moreA) return true;
  }
}

int Min3(int A, int B, int C) { return std::min(A, std::min(B, C)); }

int LevenshteinDistance(const std::u16string& S1, const std::u16string& S2) {
  const int n1 = static_cast<int>(std::min<size_t>(S1.size(), kLevenshteinCut));
  const int n2 = static_cast<int>(std::min<size_t>(S2.size(), kLevenshteinCut));
  if (n1 == 0) return n2;
  if (n2 == 0) return n1;
  // Rows of the caller's own, 100 entries each: distances computed in several threads at
  // once do not share them.
  int32_t row0[kLevenshteinCut + 1];
  int32_t row1[kLevenshteinCut + 1];
  int32_t* above = row0;
  int32_t* row = row1;
  for (int j = 0; j <= n2; ++j) above[j] = j;
  for (int i = 1; i <= n1; ++i) {
    row[0] = i;
    for (int j = 1; j <= n2; ++j) {
      const int cost = S1[i - 1] == S2[j - 1] ? 0 : 1;
      row[j] = Min3(above[j] + 1, row[j - 1] + 1, above[j - 1] + cost);
    }
    std::swap(above, row);
  }
  return above[n2];
}

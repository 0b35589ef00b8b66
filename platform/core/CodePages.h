#pragma once
// Text in the Windows ANSI code pages (874, 932, 936, 949, 950, 1133, 1250 to 1258, ...)
// through glibc iconv, converted strictly: what a code page lacks is replaced, never
// transliterated by the locale.

#include <string>

// Encodes single code points into one code page, for callers that decide per character.
class TCodePageEncoder {
public:
  explicit TCodePageEncoder(unsigned codePage);
  ~TCodePageEncoder();
  TCodePageEncoder(const TCodePageEncoder&) = delete;
  TCodePageEncoder& operator=(const TCodePageEncoder&) = delete;

  // False when iconv does not know the code page.
  bool Valid() const;
  // Appends the code point's bytes; false, with nothing appended, when the page lacks it.
  bool Encode(char32_t c, std::string& out);
  // Appends what a stateful encoder still holds back (CP1255 and CP1258 combine marks).
  void Flush(std::string& out);

private:
  void* FCd;
};

// UTF-16 -> bytes in the code page. Every character the code page lacks, a lone surrogate
// and a surrogate pair each become one "?". A code page iconv does not know converts as 1252.
std::string UnicodeToCodePage(const std::u16string& text, unsigned codePage);
// Bytes in the code page -> UTF-16. Invalid bytes become U+FFFD. A code page iconv does not
// know converts as 1252.
std::u16string CodePageToUnicode(const std::string& bytes, unsigned codePage);

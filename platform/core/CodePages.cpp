/*
 * Converts between UTF-16 and Windows code pages through iconv, always by way of UTF-16LE byte
 * strings so the byte order does not depend on the machine. The free functions open a converter
 * for each call with OpenForCodePage, which falls back to CP1252 when iconv rejects the page name.
 * They then run Convert, which replaces each unit that cannot be converted and goes on past it
 * instead of stopping. TCodePageEncoder keeps one converter open for its lifetime and encodes one
 * code point per call, so a stateful page needs Flush at the end.
 */
#include "platform/core/CodePages.h"

#include <iconv.h>

#include <cerrno>
#include <memory>

#include "platform/core/ByteOrder.h"
#include "platform/core/WideConv.h"

namespace {

// iconv_open reports failure with (iconv_t)-1 rather than null, so that value is compared
// explicitly.
const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// Lets unique_ptr close the converter on every return path, including exceptions raised while
// appending to the output.
struct IconvCloser {
  void operator()(void* cd) const { iconv_close(static_cast<iconv_t>(cd)); }
};
using IconvHandle = std::unique_ptr<void, IconvCloser>;

// 65001 is the system's ANSI code page here, UTF-8.
std::string CodePageName(unsigned codePage) {
  // Any other number becomes an iconv name such as CP1252; a number iconv does not know makes
  // iconv_open fail.
  return codePage == 65001 ? std::string("UTF-8") : "CP" + std::to_string(codePage);
}

IconvHandle Open(const std::string& to, const std::string& from) {
  iconv_t cd = iconv_open(to.c_str(), from.c_str());
  return cd == kNoConverter ? IconvHandle() : IconvHandle(cd);
}

IconvHandle OpenForCodePage(unsigned codePage, bool toCodePage) {
  const std::string name = CodePageName(codePage);
  IconvHandle h = toCodePage ? Open(name, "UTF-16LE") : Open("UTF-16LE", name);
  // For a page iconv does not know, 1252 is used; if even that fails, the caller gets an empty
  // handle.
  if (!h) h = toCodePage ? Open("CP1252", "UTF-16LE") : Open("UTF-16LE", "CP1252");
  return h;
}

// Appends what a stateful converter holds back and resets it.
void Flush(iconv_t cd, std::string& out) {
  // Null input asks iconv to emit its pending state; that output is written into this 16-byte
  // buffer.
  char buffer[16];
  char* outPtr = buffer;
  size_t outLeft = sizeof buffer;
  iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
  out.append(buffer, static_cast<size_t>(outPtr - buffer));
}

// Runs iconv over the whole input; on an invalid or unmappable sequence appends
// replacement and skips one unit of unitSize bytes (a surrogate pair as one unit).
std::string Convert(iconv_t cd, const char* in, size_t inLeft, const std::string& replacement, size_t unitSize) {
  std::string out;
  char buffer[4096];
  while (inLeft > 0) {
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    char* inPtr = const_cast<char*>(in);
    // iconv moves inPtr and inLeft past what it converted, even when it stops with an error, so in
    // is moved on from inPtr.
    const size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    out.append(buffer, static_cast<size_t>(outPtr - buffer));
    in = inPtr;
    if (r != static_cast<size_t>(-1)) break;
    // E2BIG means only that the 4 KB output buffer filled; the loop empties it and goes on from
    // the same place.
    if (errno == E2BIG) continue;
    // EILSEQ or EINVAL: one unit cannot be converted. What a stateful decoder holds back
    // (1255, 1258) comes before the replacement.
    Flush(cd, out);
    out += replacement;
    // unitSize is 2 for UTF-16 input and 1 for code-page bytes. An unmappable U+1F600 arrives as
    // D83D DE00 and is skipped as 4 bytes, so one '?' replaces it rather than two.
    size_t skip = unitSize;
    if (unitSize == 2 && inLeft >= 4) {
      const auto* u = reinterpret_cast<const unsigned char*>(in);
      const unsigned hi = LoadLE16(u), lo = LoadLE16(u + 2);
      if (hi >= 0xD800 && hi < 0xDC00 && lo >= 0xDC00 && lo < 0xE000) skip = 4;
    }
    // Keeps a cut-off last unit, such as an odd trailing byte, from pushing inLeft below zero.
    if (skip > inLeft) skip = inLeft;
    in += skip;
    inLeft -= skip;
  }
  // Stateful converters (1255, 1258) hold back their last character until flushed.
  Flush(cd, out);
  return out;
}

}  // namespace

TCodePageEncoder::TCodePageEncoder(unsigned codePage)
    : FCd(iconv_open(CodePageName(codePage).c_str(), "UTF-16LE")) {}

TCodePageEncoder::~TCodePageEncoder() {
  if (Valid()) iconv_close(static_cast<iconv_t>(FCd));
}

bool TCodePageEncoder::Valid() const { return static_cast<iconv_t>(FCd) != kNoConverter; }

bool TCodePageEncoder::Encode(char32_t c, std::string& out) {
  if (!Valid()) return false;
  char16_t units[2];
  size_t inLeft = 2;
  // A code point above U+FFFF is split into a surrogate pair: U+1F600 gives 0xD83D and 0xDE00.
  if (c >= 0x10000) {
    units[0] = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
    units[1] = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    inLeft = 4;
  } else {
    units[0] = static_cast<char16_t>(c);
  }
  unsigned char bytes[4];  // little-endian, whatever the machine
  for (size_t k = 0; k < inLeft / 2; ++k) StoreLE16(bytes + 2 * k, units[k]);
  char* in = reinterpret_cast<char*>(bytes);
  char buffer[16];
  char* outPtr = buffer;
  size_t outLeft = sizeof buffer;
  const auto cd = static_cast<iconv_t>(FCd);
  if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) {
    // Resets the converter's state after a failure so the next Encode starts fresh.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    return false;
  }
  out.append(buffer, static_cast<size_t>(outPtr - buffer));
  return true;
}

void TCodePageEncoder::Flush(std::string& out) {
  if (Valid()) ::Flush(static_cast<iconv_t>(FCd), out);
}

std::string UnicodeToCodePage(const std::u16string& text, unsigned codePage) {
  if (text.empty()) return {};
  IconvHandle cd = OpenForCodePage(codePage, true);
  // Without any converter each UTF-16 unit becomes one '?', so a surrogate pair gives two here.
  if (!cd) return std::string(text.size(), '?');
  const std::string bytes = WideToUtf16LE(text);
  return Convert(static_cast<iconv_t>(cd.get()), bytes.data(), bytes.size(), "?", 2);
}

std::u16string CodePageToUnicode(const std::string& bytes, unsigned codePage) {
  if (bytes.empty()) return {};
  IconvHandle cd = OpenForCodePage(codePage, false);
  if (!cd) return std::u16string(bytes.size(), u'\uFFFD');
  return Utf16LEToWide(
      Convert(static_cast<iconv_t>(cd.get()), bytes.data(), bytes.size(), std::string("\xFD\xFF", 2), 1));
}

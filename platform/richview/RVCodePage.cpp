#include "platform/richview/RVCodePage.h"

#include <iconv.h>

#include <cerrno>
#include <memory>
#include <string>

namespace {

struct IconvCloser {
  void operator()(void* cd) const { iconv_close(static_cast<iconv_t>(cd)); }
};
using IconvHandle = std::unique_ptr<void, IconvCloser>;

IconvHandle OpenConverter(const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return IconvHandle();
  return IconvHandle(cd);
}

std::string CodePageName(unsigned codePage) {
  return "CP" + std::to_string(codePage);
}

IconvHandle OpenForCodePage(unsigned codePage, bool toAnsi) {
  const std::string name = CodePageName(codePage);
  IconvHandle h = toAnsi ? OpenConverter(name.c_str(), "UTF-16LE")
                         : OpenConverter("UTF-16LE", name.c_str());
  if (!h) h = toAnsi ? OpenConverter("CP1252", "UTF-16LE") : OpenConverter("UTF-16LE", "CP1252");
  return h;
}

// Runs iconv over the whole input; on an invalid or unmappable sequence appends
// `replacement` and skips `skipUnit` bytes (or the whole tail when too short).
QByteArray Convert(iconv_t cd, const char* in, size_t inLeft, const QByteArray& replacement,
                   size_t skipUnit) {
  QByteArray out;
  char buffer[4096];
  auto flushInto = [&](char* end) { out.append(buffer, end - buffer); };
  while (inLeft > 0) {
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    char* inPtr = const_cast<char*>(in);
    size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    flushInto(outPtr);
    in = inPtr;
    if (r != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) continue;
    // EILSEQ or EINVAL: one unit cannot be converted.
    out.append(replacement);
    size_t skip = skipUnit;
    if (skipUnit == 2 && inLeft >= 4) {
      const auto* u = reinterpret_cast<const unsigned char*>(in);
      unsigned hi = u[0] | (u[1] << 8), lo = u[2] | (u[3] << 8);
      if (hi >= 0xD800 && hi < 0xDC00 && lo >= 0xDC00 && lo < 0xE000) skip = 4;
    }
    if (skip > inLeft) skip = inLeft;
    in += skip;
    inLeft -= skip;
  }
  // Stateful decoders (1255, 1258) hold back their last character until flushed.
  char* outPtr = buffer;
  size_t outLeft = sizeof buffer;
  iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
  flushInto(outPtr);
  return out;
}

}  // namespace

unsigned RVCharsetToCodePage(unsigned char charset, unsigned defaultCodePage) {
  switch (charset) {
    case ANSI_CHARSET: return 1252;
    case 77: return 10000;    // Mac
    case 128: return 932;     // Shift-JIS
    case 129: return 949;     // Hangeul
    case 130: return 1361;    // Johab
    case 134: return 936;     // GB2312
    case 136: return 950;     // Big5
    case 161: return 1253;    // Greek
    case 162: return 1254;    // Turkish
    case 163: return 1258;    // Vietnamese
    case 177: return 1255;    // Hebrew
    case 178: return 1256;    // Arabic
    case 186: return 1257;    // Baltic
    case RUSSIAN_CHARSET: return 1251;
    case 222: return 874;     // Thai
    case 238: return 1250;    // Eastern Europe
    case 255: return 437;     // OEM
    default: return defaultCodePage == 0 ? 1252 : defaultCodePage;
  }
}

QByteArray RVUnicodeToAnsi(const QString& text, unsigned codePage) {
  if (text.isEmpty()) return {};
  IconvHandle cd = OpenForCodePage(codePage, true);
  if (!cd) return text.toLatin1();
  return Convert(static_cast<iconv_t>(cd.get()), reinterpret_cast<const char*>(text.utf16()),
                 static_cast<size_t>(text.size()) * 2, QByteArray("?"), 2);
}

QString RVAnsiToUnicode(const QByteArray& bytes, unsigned codePage) {
  if (bytes.isEmpty()) return {};
  IconvHandle cd = OpenForCodePage(codePage, false);
  if (!cd) return QString::fromLatin1(bytes);
  // U+FFFD in UTF-16LE.
  QByteArray utf16 = Convert(static_cast<iconv_t>(cd.get()), bytes.constData(),
                             static_cast<size_t>(bytes.size()), QByteArray("\xFD\xFF", 2), 1);
  return QString(reinterpret_cast<const QChar*>(utf16.constData()), utf16.size() / 2);
}

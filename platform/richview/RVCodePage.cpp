/*
 * Maps a text style's font charset to a Windows code page and converts between Qt strings and
 * bytes in that code page, using the conversions in CodePages.h. RVCharsetToCodePage picks the
 * code page, and the two conversion functions take it as a plain number.
 */
#include "platform/richview/RVCodePage.h"

#include "platform/core/CodePages.h"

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
    // DEFAULT_CHARSET, SYMBOL_CHARSET and any unlisted charset land here, and a default of 0 falls
    // back to 1252.
    default: return defaultCodePage == 0 ? 1252 : defaultCodePage;
  }
}

QByteArray RVUnicodeToAnsi(const QString& text, unsigned codePage) {
  return QByteArray::fromStdString(UnicodeToCodePage(text.toStdU16String(), codePage));
}

QString RVAnsiToUnicode(const QByteArray& bytes, unsigned codePage) {
  return QString::fromStdU16String(CodePageToUnicode(bytes.toStdString(), codePage));
}

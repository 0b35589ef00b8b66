#pragma once
// Font character sets and Windows ANSI code pages as the editor uses them: a text
// style's charset names the code page its text is saved in as ANSI text.
// The conversions are platform/core/CodePages.h's, on Qt strings.

#include <QByteArray>
#include <QString>

// The charsets a text style can carry (the values of the Windows font charsets).
enum : unsigned char {
  ANSI_CHARSET = 0,
  DEFAULT_CHARSET = 1,
  SYMBOL_CHARSET = 2,
  RUSSIAN_CHARSET = 204,
};

// The code page of a charset; DEFAULT_CHARSET (and any charset without a code page of
// its own) gives defaultCodePage.
unsigned RVCharsetToCodePage(unsigned char charset, unsigned defaultCodePage);

// UTF-16 -> bytes in the code page. Unmappable characters (a surrogate pair counts as one)
// become "?". An unknown code page converts as 1252.
QByteArray RVUnicodeToAnsi(const QString& text, unsigned codePage);
// Bytes in the code page -> UTF-16. Invalid bytes become U+FFFD.
QString RVAnsiToUnicode(const QByteArray& bytes, unsigned codePage);

#pragma once
// The routines of WideStrUtils that need no Qt: the letter filter of the code-page guess
// and the conversion of UTF-16 text to an ANSI code page.

#include <cstdint>
#include <string>

// Deletes every tab, blank, ASCII punctuation mark and digit ("!" to "@", "[" to the
// backquote, "{" to "~") and the Latin-1 signs U+00A0, U+00A1, U+00A6, U+00A7, U+00A8,
// U+00AB, U+00AF, U+00B1, U+00B4, U+00B6, U+00B7, U+00B9, U+00BB, U+00BF and U+00F7.
// Line breaks stay.
std::u16string StripNonLetters(const std::u16string& Text);

// Whether c is one of the units StripNonLetters deletes.
bool IsNonLetter(char16_t c);

// Whether c counts as no letter when a document's distinct letters are collected for its
// code-page guess: the units StripNonLetters deletes and also NUL, LF, CR, U+00A9, U+00AD
// and U+00AE, which a document's text holds but no translation's guess needs to drop.
// StripNonLetters keeps the line breaks on purpose: the caret after a selection is put by
// the count of what it leaves, where a line break is one character.
bool IsDocumentNonLetter(char16_t c);

// Text as ANSI bytes in the Windows code page CodePage ("CP1251" and so on for iconv).
// A base letter followed by a non-spacing mark becomes the code page's precomposed letter
// where it has one; a mark the code page lacks is dropped; any other character it lacks,
// a lone surrogate and a surrogate pair each become one "?". Code page 0, 65001 and any
// code page that iconv does not know convert in the system's ANSI code page (UTF-8).
std::string WideToAnsiCP(uint16_t CodePage, const std::u16string& Text);

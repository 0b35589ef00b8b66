#pragma once
// UTF-16 <-> the system's ANSI code page, which is UTF-8 here.
// A lone surrogate has no UTF-8 form and converts to "?".

#include <string>

std::string WideToAnsi(const std::u16string& s);
// Invalid UTF-8 sequences convert to U+FFFD, one per offending byte.
std::u16string AnsiToWide(const std::string& s);

// UTF-16 as little-endian bytes, whatever the machine, and back (an odd last byte is
// dropped).
std::string WideToUtf16LE(const std::u16string& s);
std::u16string Utf16LEToWide(const std::string& bytes);

#pragma once
// Blank folding of a key's comparison form, shared by the dictionary engine and the
// application.

#include <string>

// Every run of two or more U+0020 becomes one; then every code unit from U+0000 to
// U+0020 is removed at both ends. Other blanks inside (tabs, for example) stay.
std::u16string CollapseSpaces(const std::u16string& S);

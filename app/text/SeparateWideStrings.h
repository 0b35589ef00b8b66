#pragma once
// Splitting a UTF-16 text into words at delimiter characters.

#include <QString>
#include <QStringList>

#include <bitset>
#include <string_view>

// A set of delimiter characters with codes 32 to 255; bit n stands for code n.
using TWideDelimiters = std::bitset<256>;

// The set of the characters of Chars that have codes 32 to 255; others are left out.
TWideDelimiters WideDelimiters(std::u16string_view Chars);

// The set an empty one stands for: the codes 32 to 64 (blank, punctuation, digits, "@"),
// 91 to 96, 123 to 126, 171, 185 and 187.
TWideDelimiters DefaultWideDelimiters();

// Puts the words of Text into List: the maximal runs of characters that are not
// delimiters (a character is one when its code is 32 to 255 and it is in Delimiters, or
// in the default set when Delimiters is empty; codes below 32 and above 255 never are).
// Runs of delimiters make no empty words. True when at least one word was found: List's
// contents are then replaced by the words, in order. Otherwise, and when List is null or
// Text is empty, List is left as it was and the result is false.
bool SplitWideString(const QString& Text, QStringList* List, const TWideDelimiters& Delimiters);

/*
 * Builds 256-bit delimiter sets and cuts text into words at them. SplitWideString falls back to
 * the default set when it is handed an empty one.
 */
#include "app/text/SeparateWideStrings.h"

TWideDelimiters WideDelimiters(std::u16string_view Chars) {
  TWideDelimiters set;
  // Codes above 255 must be skipped, because std::bitset::set throws out_of_range past bit 255.
  for (const char16_t ch : Chars)
    if (ch >= 32 && ch <= 255)
      set.set(ch);
  return set;
}

TWideDelimiters DefaultWideDelimiters() {
  TWideDelimiters set;
  const auto range = [&set](int from, int to) {
    for (int code = from; code <= to; ++code)
      set.set(static_cast<size_t>(code));
  };
  range(32, 64);
  range(91, 96);
  range(123, 126);
  for (const int code : {171, 185, 187})
    set.set(static_cast<size_t>(code));
  return set;
}

bool SplitWideString(const QString& Text, QStringList* List, const TWideDelimiters& Delimiters) {
  if (!List || Text.isEmpty())
    return false;
  static const TWideDelimiters kDefault = DefaultWideDelimiters();
  const TWideDelimiters& set = Delimiters.none() ? kDefault : Delimiters;
  const auto isDelimiter = [&set](char16_t ch) { return ch >= 32 && ch <= 255 && set.test(ch); };
  QStringList words;
  qsizetype start = -1;
  // Runs up to Text.size() inclusive so that a word ending the text is closed; for example "a, b"
  // with the default set gives "a" and "b".
  for (qsizetype i = 0; i <= Text.size(); ++i) {
    const bool end = i == Text.size() || isDelimiter(Text[i].unicode());
    if (!end && start < 0)
      start = i;
    else if (end && start >= 0) {
      words.append(Text.mid(start, i - start));
      start = -1;
    }
  }
  if (words.isEmpty())
    return false;
  *List = std::move(words);
  return true;
}

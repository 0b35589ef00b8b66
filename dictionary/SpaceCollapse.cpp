/*
 * Folds a key's blanks in two passes: each U+0020 after one already kept is dropped, then code
 * units up to U+0020 are cut from both ends.
 */
#include "dictionary/SpaceCollapse.h"

std::u16string CollapseSpaces(const std::u16string& S) {
  std::u16string out;
  out.reserve(S.size());
  for (char16_t c : S) {
    if (c == u' ' && !out.empty() && out.back() == u' ') continue;
    out += c;
  }
  size_t begin = 0;
  size_t end = out.size();
  while (begin < end && out[begin] <= u' ') ++begin;
  while (end > begin && out[end - 1] <= u' ') --end;
  return out.substr(begin, end - begin);
}

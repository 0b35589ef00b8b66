/*
 * Reads UTF-16 text into a list of lines: bytes from a stream or buffer are decoded by their
 * byte-order mark, cut at the first NUL unit and split at line breaks.
 */
#include "platform/core/WideStrings.h"

#include <vector>

#include "platform/core/ByteOrder.h"
#include "platform/core/Classes.h"
#include "platform/core/SysUtils.h"

void TWideStringList::LoadFromStream(TStream& stream) {
  const int64_t size = stream.Size() - stream.Position();
  // Reads from the current position to the end; a negative remainder counts as empty.
  std::vector<unsigned char> bytes(static_cast<size_t>(size > 0 ? size : 0));
  if (!bytes.empty()) stream.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  LoadFromBytes(bytes.data(), bytes.size());
}

void TWideStringList::LoadFromBytes(const void* data, size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  const size_t units = size / 2;
  size_t i = 0;
  bool swapped = false;
  auto unitAt = [&](size_t k) {
    const char16_t unit = LoadLE16(p + 2 * k);
    return swapped ? static_cast<char16_t>((unit << 8) | (unit >> 8)) : unit;
  };
  // Without a mark the bytes read as little-endian; FFFE means big-endian, so every unit has its
  // bytes swapped, and further marks right after it are skipped too.
  if (i < units && unitAt(i) == 0xFEFF) {
    ++i;
  } else if (i < units && unitAt(i) == 0xFFFE) {
    swapped = true;
    ++i;
  }
  while (i < units && (unitAt(i) == 0xFEFF || unitAt(i) == 0xFFFE)) ++i;
  std::u16string text;
  text.reserve(units - i);
  for (; i < units; ++i) {
    const char16_t c = unitAt(i);
    if (c == 0) break;
    text += c;
  }
  SetText(text);
}

void TWideStringList::SetText(const std::u16string& text) {
  FLines.clear();
  size_t start = 0;
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    const char16_t c = text[i];
    if (c == 0) break;
    if (c == u'\r' || c == u'\n') {
      FLines.push_back(text.substr(start, i - start));
      // CR LF counts as one break, but LF CR counts as two, giving an empty line between them.
      if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
      start = ++i;
    } else {
      ++i;
    }
  }
  // Only a non-empty tail becomes a line: "a\n" gives one line, "a\n\n" gives "a" and "".
  if (i > start) FLines.push_back(text.substr(start, i - start));
}

const std::u16string& TWideStringList::Get(int index) const {
  if (index < 0 || index >= Count()) throw EStringListError(index);
  return FLines[static_cast<size_t>(index)];
}

#pragma once
// The Unicode string list: a list of UTF-16 lines loaded from a stream in Unicode mode.

#include <string>
#include <vector>

class TStream;

class TWideStringList {
public:
  // Reads the rest of the stream as UTF-16 text: a leading U+FEFF is dropped, a leading
  // U+FFFE is dropped and the rest byte-swapped, further leading marks are dropped, a
  // U+0000 ends the text, and lines break at CR, LF and CR LF. An odd last byte is ignored.
  void LoadFromStream(TStream& stream);
  // Same, over bytes in memory.
  void LoadFromBytes(const void* data, size_t size);
  // Splits already decoded text into lines (U+0000 ends it).
  void SetText(const std::u16string& text);

  int Count() const { return static_cast<int>(FLines.size()); }
  // Raises EStringListError for an index outside 0..Count-1.
  const std::u16string& Get(int index) const;
  const std::u16string& operator[](int index) const { return Get(index); }
  void Add(const std::u16string& line) { FLines.push_back(line); }
  void Clear() { FLines.clear(); }

private:
  std::vector<std::u16string> FLines;
};

#pragma once
// The layout of a dictionary fuzz input, shared by the fuzz target and the test that
// writes and checks its seeds:
//   byte 0       flags; bit 0 keeps a partial last index record (else the index part is
//                cut to whole 1320-byte records, so that Open accepts it)
//   bytes 1..4   the index part's length, little-endian (cut to what follows)
//   then         the index part, then the data part

#include <cstddef>
#include <cstdint>
#include <string>

#include "dictionary/Coding.h"
#include "dictionary/DictRecord.h"

struct DictionaryFuzzInput {
  std::string index;
  std::string data;
};

inline DictionaryFuzzInput SplitDictionaryInput(const uint8_t* bytes, size_t size) {
  DictionaryFuzzInput input;
  if (size < 5) return input;
  const bool keepPartial = (bytes[0] & 1) != 0;
  size_t indexLength = static_cast<uint32_t>(DecodeFixed32(bytes + 1));
  const size_t rest = size - 5;
  if (indexLength > rest) indexLength = rest;
  if (!keepPartial) indexLength -= indexLength % kIndexRecordSize;
  input.index.assign(reinterpret_cast<const char*>(bytes + 5), indexLength);
  input.data.assign(reinterpret_cast<const char*>(bytes + 5 + indexLength), rest - indexLength);
  return input;
}

inline std::string JoinDictionaryInput(const std::string& index, const std::string& data) {
  std::string out(5, '\0');
  EncodeFixed32(&out[1], static_cast<int32_t>(index.size()));
  return out + index + data;
}

#pragma once
// Helpers of the decoder tests: fixture paths and the samples stored in a WAV fixture.

#include <array>
#include <string>

#include <gtest/gtest.h>

#include "sound/WavFile.h"
#include "tests/sound/SoundTestUtil.h"

inline std::string FixturePath(const std::string& name) {
  return std::string(ORVANA_TEST_DATA) + "/sound/" + name;
}

// The bytes of a WAV file's data chunk, whatever its format tag.
inline TBytes WavData(const TBytes& file) {
  TMemoryStream stream;
  LoadBytes(stream, file);
  constexpr std::array<TFourCC, 2> kDataPath{MakeFourCC("WAVE"), MakeFourCC("data")};
  int64_t offset = 0;
  uint32_t size = 0;
  bool found = false;
  FindChunk(stream, kDataPath, offset, size, found);
  EXPECT_TRUE(found);
  if (!found) return {};
  return TBytes(file.begin() + offset, file.begin() + offset + size);
}

#include "sound/AudioEngine.h"

#include <sys/stat.h>

#include <cmath>
#include <limits>

namespace {

// The extension as the class library takes it: from the last dot to the end, or empty when
// a path separator follows that dot.
std::string ExtractFileExt(const std::string& fileName) {
  const size_t dot = fileName.find_last_of("./");
  if (dot == std::string::npos || fileName[dot] != '.') return {};
  return fileName.substr(dot);
}

}  // namespace

TSoundFileKind GetSoundFileKind(const std::string& FileName) {
  const std::string ext = ExtractFileExt(FileName);
  if (ext == ".wav" || ext == ".mp3" || ext == ".ogg") return sfkBass;
  if (ext == ".wma") return sfkWma;
  return sfkUnknown;
}

int32_t GetFileSizeByName(const std::string& FileName) {
  // stat resolves relative names against the current folder, as a full-path expansion would.
  struct stat st {};
  if (FileName.empty() || ::stat(FileName.c_str(), &st) != 0) return -1;
  if (S_ISDIR(st.st_mode)) return 0;
  constexpr auto kMax = std::numeric_limits<int32_t>::max();
  return st.st_size > kMax ? kMax : static_cast<int32_t>(st.st_size);
}

void GetChannelLevels(DWORD Channel, int& Right, int& Left) {
  DWORD level = BASS_ChannelGetLevel(Channel);
  if (level == ~DWORD{0}) level = 0;  // a failed request, not a level
  Left = static_cast<int>(level & 0xFFFF);
  Right = static_cast<int>(level >> 16);
}

int64_t GetStreamBitRate(DWORD Channel) {
  const QWORD length = BASS_ChannelGetLength(Channel);
  if (length == ~QWORD{0} || length == 0) return 0;
  const double seconds = BASS_ChannelBytes2Seconds(Channel, length);
  const QWORD bytes = BASS_StreamGetFilePosition(Channel, BASS_FILEPOS_END);
  if (!(seconds > 0) || bytes == ~QWORD{0}) return 0;
  // Ties go to the even neighbour, as the default rounding mode does.
  const long double rate = static_cast<long double>(bytes) / (static_cast<long double>(seconds) * 125.0L) + 0.5L;
  return static_cast<int64_t>(std::nearbyint(rate));
}

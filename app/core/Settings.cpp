/*
 * Reads and writes misc.ini through TMemIniFile, builds the "1.0.3.N" version string from the
 * local date for the registry, and reads the debug level from debug.txt.
 */
#include "app/core/Settings.h"

#include <chrono>
#include <ctime>

#include "platform/core/IniFiles.h"
#include "platform/core/Registry.h"
#include "platform/core/WideConv.h"

namespace {

constexpr const char* kLanguage = "LANGUAGE";
constexpr const char* kPrivate = "USPRIVATE";

}  // namespace

void TMiscSettings::Load(const std::string& fileName) { LoadFrom(TMemIniFile(fileName)); }

void TMiscSettings::LoadFrom(const TMemIniFile& ini) {
  // Each read passes the field's current value as its default, so a missing key leaves the field
  // as it was; the casts keep only the low bits of larger numbers.
  Charset = static_cast<uint8_t>(ini.ReadInteger(kLanguage, "0000", Charset));
  UICodePage = static_cast<uint16_t>(ini.ReadInteger(kLanguage, "0001", UICodePage));
  SavedNumber = ini.ReadInteger(kLanguage, "0003", SavedNumber);
  LangCode = ini.ReadString(kLanguage, "0004", LangCode);
  SavedFlag = ini.ReadBool(kLanguage, "0005", SavedFlag);
  // A number that names no frame is no frame: the default stays.
  if (const int32_t frame = ini.ReadInteger(kPrivate, "0007", ReadingFrame); frame == 0 || frame == 1)
    ReadingFrame = static_cast<uint8_t>(frame);
  // The existence check keeps SavedText unchanged when the key is absent, where reading with "" as
  // the default would empty it.
  if (ini.ValueExists(kPrivate, "0008")) SavedText = AnsiToWide(ini.ReadString(kPrivate, "0008", ""));
  SavedSwitch = ini.ReadBool(kPrivate, "0011", SavedSwitch);
}

void TMiscSettings::Save(const std::string& fileName) const {
  // Opens the existing file, so lines this method does not write stay in it.
  TMemIniFile ini(fileName);
  ini.WriteInteger(kLanguage, "0000", Charset);
  ini.WriteInteger(kLanguage, "0001", UICodePage);
  ini.WriteInteger(kLanguage, "0002", LangIndex);
  ini.WriteInteger(kLanguage, "0003", SavedNumber);
  ini.WriteString(kLanguage, "0004", LangCode);
  ini.WriteBool(kLanguage, "0005", SavedFlag);
  ini.WriteInteger(kPrivate, "0006", ReadingMode);
  ini.WriteInteger(kPrivate, "0007", ReadingFrame);
  ini.WriteString(kPrivate, "0008", WideToAnsi(SavedText));
  ini.WriteString(kPrivate, "0009", DocFileName);
  ini.WriteBool(kPrivate, "0010", ShowHoverHints);
  ini.WriteBool(kPrivate, "0011", SavedSwitch);
  ini.UpdateFile();
}

std::string AppVersionFor(int year, unsigned month, unsigned day) {
  using namespace std::chrono;
  const year_month_day date{std::chrono::year{year}, std::chrono::month{month}, std::chrono::day{day}};
  // Counts the days since January 1 of the same year, plus one: the first day of the year gives 1,
  // and the last day of a leap year gives 366.
  const auto dayOfYear = (sys_days{date} - sys_days{date.year() / January / 1}).count() + 1;
  return "1.0.3." + std::to_string(dayOfYear);
}

std::string AppVersionToday() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // tm_year counts from 1900 and tm_mon from 0, hence the corrections below.
  localtime_r(&now, &local);
  return AppVersionFor(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                       static_cast<unsigned>(local.tm_mday));
}

void WriteAppVersion() { WriteRegString("", "AppVersion", AppVersionToday()); }

uint16_t ReadDebugLevel(const std::string& exeDir) {
  std::string text;
  if (!LoadSmallFile(exeDir + "debug.txt", 4u << 20, text)) return 0;
  constexpr std::string_view kWhite = " \t\r\n\v\f";
  const size_t start = text.find_first_not_of(kWhite);
  if (start == std::string::npos) return 0;
  const size_t end = text.find_first_of(kWhite, start);
  int32_t level = 0;
  // The first token runs from the first non-blank character to the next blank or to the end of the
  // file.
  const std::string_view token = std::string_view(text).substr(start, end == std::string::npos ? std::string::npos : end - start);
  if (!TryStrToInt(token, level)) return 0;
  // The round trip through uint32_t wraps negative numbers: -1 gives 65535, and 70000 gives 4464.
  return static_cast<uint16_t>(static_cast<uint32_t>(level) & 0xFFFF);
}

#pragma once
// What the program keeps between runs and the debug switch, without Qt:
// - "misc.ini" beside the program (TMiscSettings);
// - the version string that every start stores in the registry as "AppVersion";
// - the debug level that "debug.txt" beside the program sets.

#include <cstdint>
#include <string>

class TMemIniFile;

// The keys of "misc.ini" with their defaults. Load reads the keys that a start uses, in the
// order "0000", "0001", "0003", "0004", "0005", "0007", "0008", "0011"; the keys written
// only for the next run ("0002", "0006", "0009", "0010") are never read back, since a start
// works those values out afresh, and keep what the object holds. A missing file, section,
// key or number gives the default. Save writes all twelve keys, "0000" to "0011".
struct TMiscSettings {
  // Section "LANGUAGE".
  uint8_t Charset = 1;          // "0000", low 8 bits: the font charset of text style 0
  uint16_t UICodePage = 1252;   // "0001", low 16 bits; carried between runs only
  int32_t LangIndex = 3;        // "0002", written only: the index follows from LangCode
  int32_t SavedNumber = 3;      // "0003", carried between runs only
  std::string LangCode = "en";  // "0004", the code that names the language file
  bool SavedFlag = false;       // "0005", carried between runs only
  // Section "USPRIVATE".
  uint8_t ReadingMode = 0;      // "0006", written only: every start reads idle
  uint8_t ReadingFrame = 0;     // "0007": 0 current paragraph, 1 full page; others read as 0
  std::u16string SavedText;     // "0008", stored as ANSI; carried between runs only
  std::string DocFileName;      // "0009", written only: the document comes from the registry
  bool ShowHoverHints = true;   // "0010", written only: hover hints are on at every start
  bool SavedSwitch = true;      // "0011", carried between runs only

  void Load(const std::string& fileName);
  void LoadFrom(const TMemIniFile& ini);
  // Raises EIniFileException when the file cannot be written; other lines of an existing
  // file stay.
  void Save(const std::string& fileName) const;
};

// "1.0.3.N" where N is the day of the year (1 to 366) of the given date.
std::string AppVersionFor(int year, unsigned month, unsigned day);
// The version string of today's local date.
std::string AppVersionToday();
// Stores AppVersionToday() as "AppVersion" of the registry key itself.
void WriteAppVersion();

// The low 16 bits of the decimal number that "debug.txt" in exeDir begins with (blanks and
// line breaks before it are skipped). A missing file, one that holds only blanks, cannot be
// read, is larger than 4 MiB, or whose first token is no number gives 0.
uint16_t ReadDebugLevel(const std::string& exeDir);

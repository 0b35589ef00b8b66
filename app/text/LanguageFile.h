#pragma once
// A language file as the program reads it: an INI file whose values are UTF-8. A value
// that is no valid UTF-8 reads empty. The INI reader has already cut a value to its first
// 2047 bytes, so a character cut in half empties the whole value. The languages unit and
// the about box read their keys through it, so both decode a value alike.

#include <QString>

#include <string_view>

#include "platform/core/IniFiles.h"

class TLanguageFile {
public:
  explicit TLanguageFile(const QString& FileName);
  // The value of the key, or "" when the file, the key or a valid value is missing.
  QString Read(std::string_view Section, std::string_view Key) const;

private:
  TMemIniFile FIni;
};

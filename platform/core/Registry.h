#pragma once
// The application's registry key, HKEY_CURRENT_USER "Software\<AppKey>\", kept as an INI
// file: $XDG_CONFIG_HOME/<AppKey>/registry.ini, or ~/.config/<AppKey>/registry.ini when
// XDG_CONFIG_HOME is unset or not an absolute path. A subkey is a section, an identifier
// is a string value in it, and the key itself is the empty-named section "[]". Opening the
// key creates its folder and file when they are missing, for a read as for a write.

#include <string>

#include "platform/core/IniFiles.h"

inline constexpr const char* kOrvanaAppKey = "Orvana";

// The file that stands for "Software\<appKey>\".
std::string RegistryFileName(const std::string& appKey);

// Opens the key as an INI file, creating the folder and an empty file when missing.
// Raises EIniFileException when they cannot be created. Writes need UpdateFile.
TMemIniFile OpenRegistryKey(const std::string& appKey);

// Writes Value as the string value Ident of the subkey Section ("" is the key itself) of
// "Software\Orvana\". Raises EIniFileException when the file cannot be written.
void WriteRegString(const std::string& Section, const std::string& Ident, const std::string& Value);

// Value := the string value Ident of the subkey Section when it exists; otherwise Value
// stays as it was. A key that cannot be created reads as empty, without an error.
void ReadRegString(const std::string& Section, const std::string& Ident, std::string& Value);

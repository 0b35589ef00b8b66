#pragma once
// INI files with the rules of the Windows profile functions: the settings file, the
// registry stand-in and the language files. Values are bytes (ANSI or UTF-8 text).
//
// Reading:
// - section and key names are trimmed and compare without regard to ASCII case;
// - blanks and tabs around a value are dropped, and a value enclosed in a matching pair of
//   single or double quotes loses them;
// - a value ends at its first NUL byte and is cut to kMaxValueLength bytes;
// - a leading UTF-8 byte-order mark is skipped; lines end at LF, a CR before it is dropped;
// - lines before the first section header belong to the empty-named section "[]";
// - a line that is no header and no "key=value" (comments, junk) is kept but ignored, and a
//   header needs its closing "]";
// - when a section or a key occurs more than once, the first key in file order wins;
// - a missing file, a file that cannot be read, is not a regular file or is larger than
//   kMaxFileSize reads as empty: every read gives its default.
//
// Writing changes the content in memory only; UpdateFile writes it out and replaces the
// file whole: through a temporary file beside it, flushed and renamed over it. When that
// cannot be (no temporary can be made, a full disk), UpdateFile raises EIniFileException
// naming the file and the system's reason, and the old file stays as it was. Temporaries
// left by writes cut off are removed at the next write. Every other line stays as it was: a changed key keeps its line, a new key goes after
// the last key of the first section of its name, a new section goes to the end of the file.
// Line breaks in a written value become blanks; a value that would lose blanks or quotes
// when read back is written inside double quotes, so that it reads back as written.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/SysUtils.h"

// A write that the file system refused ("Unable to write to <file>").
class EIniFileException : public Exception {
public:
  using Exception::Exception;
};

// The class library's StrToInt rules: optional blanks, an optional sign, then decimal
// digits, or hexadecimal ones after "$" or "0x"; nothing may follow. Decimal values must fit
// 32 signed bits; up to eight hexadecimal digits give the 32-bit pattern.
bool TryStrToInt(std::string_view text, int32_t& value);

// Reads a whole regular file of at most maxSize bytes. False, with bytes empty, when the
// file is missing, cannot be read, is not a regular file or is larger.
bool LoadSmallFile(const std::string& fileName, size_t maxSize, std::string& bytes);

class TMemIniFile {
public:
  static constexpr size_t kMaxFileSize = 4u << 20;
  static constexpr size_t kMaxValueLength = 2047;

  // An empty file without a name; SetText fills it.
  TMemIniFile() = default;
  // Loads fileName (see the rules above); the file need not exist.
  explicit TMemIniFile(std::string fileName);

  const std::string& FileName() const { return FFileName; }
  // Replaces the whole content and drops the pending writes. Text larger than
  // kMaxFileSize counts as empty.
  void SetText(std::string text);
  // The content as UpdateFile would write it.
  std::string Text() const;

  std::string ReadString(std::string_view section, std::string_view ident,
                         std::string_view defaultValue) const;
  // A missing key or a value that is no number (TryStrToInt) gives the default.
  int32_t ReadInteger(std::string_view section, std::string_view ident, int32_t defaultValue) const;
  // Any non-zero number reads as true.
  bool ReadBool(std::string_view section, std::string_view ident, bool defaultValue) const;
  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view ident) const;
  // The section names, each once, in file order (first spelling).
  std::vector<std::string> ReadSections() const;
  // The key names of a section, each once, in file order (first spelling).
  std::vector<std::string> ReadSection(std::string_view section) const;

  // REQUIRES: ident is not empty after trimming and holds no "=", CR or LF, and does not
  // begin with "[" or ";"; section holds no CR or LF. Otherwise EIniFileException.
  void WriteString(std::string_view section, std::string_view ident, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view ident, int32_t value);
  // Written as "1" or "0".
  void WriteBool(std::string_view section, std::string_view ident, bool value);

  // Writes Text() to FileName, replacing the file (through a temporary file beside it when
  // the folder allows). Raises EIniFileException when it cannot be written or the object
  // has no file name.
  void UpdateFile() const;

private:
  struct TSectionRef {
    uint32_t NameStart, NameLen;
    uint32_t InsertPos;  // where a new key line goes: after its last key, or its header
    uint64_t Hash;       // of the folded name
  };
  struct TKeyRef {
    uint32_t Section;
    uint32_t LineStart, LineEnd;  // the line without its line break
    uint32_t Equals;              // position of the first "="
    uint64_t Hash;                // of the folded section and key names
  };
  struct TPending {
    std::string Section, Ident, Value;
  };

  void Parse();
  std::string_view SectionName(const TSectionRef& s) const;
  std::string_view KeyName(const TKeyRef& k) const;
  std::string_view RawValue(const TKeyRef& k) const;
  // Index of the first key of that name in file order, or -1.
  int64_t FindKey(std::string_view section, std::string_view ident) const;
  const TPending* FindPending(std::string_view section, std::string_view ident) const;
  int64_t FindSection(std::string_view section) const;

  std::string FFileName;
  std::string FText;
  std::vector<TSectionRef> FSections;
  std::vector<TKeyRef> FKeys;
  std::vector<uint32_t> FIndex;  // FKeys indexes sorted by (KeyHash, file order)
  std::vector<TPending> FPending;
};

// Feeds arbitrary bytes to the INI reader and writer, the settings reader, the wide-text
// routines that take text from files and trees, and the rewriting of HTML texts. Checks that reading stays within the
// profile rules and that a write disturbs no other key.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include <QString>
#include <QStringList>

#include "app/core/Settings.h"
#include "app/text/WideStrUtils.h"
#include "platform/core/IniFiles.h"
#include "platform/ui/HTMLDocument.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

using TValues = std::map<std::pair<std::string, std::string>, std::string>;
using TName = std::pair<std::string, std::string>;

bool SameName(const TName& a, const TName& b) {
  auto fold = [](std::string s) {
    for (char& c : s)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
  };
  return fold(a.first) == fold(b.first) && fold(a.second) == fold(b.second);
}

TValues AllValues(const TMemIniFile& ini) {
  TValues values;
  for (const std::string& s : ini.ReadSections())
    for (const std::string& k : ini.ReadSection(s)) {
      const std::string v = ini.ReadString(s, k, "\x01missing");
      Check(v.size() <= TMemIniFile::kMaxValueLength && v.find('\0') == std::string::npos);
      values[{s, k}] = v;
    }
  return values;
}

void FuzzIni(const std::string& text) {
  TMemIniFile ini;
  ini.SetText(text);
  const TValues before = AllValues(ini);
  TMiscSettings settings;
  settings.LoadFrom(ini);
  Check(settings.LangCode.size() <= TMemIniFile::kMaxValueLength);

  // Add a key to the section of the first key found, then overwrite that key and add one
  // more; every other key must read as before.
  TName changed{"LANGUAGE", "0004"};
  if (!before.empty()) changed = before.begin()->first;
  const std::string value = text.substr(0, 40);
  try {
    TMemIniFile().WriteString(changed.first, changed.second, value);
  } catch (const EIniFileException&) {
    changed = {"LANGUAGE", "0004"};  // a name that no file could be written with
  }
  ini.WriteString(changed.first, "fuzz", "added");
  ini.WriteString(changed.first, changed.second, value);
  const TName added{changed.first, "fuzz"};
  ini.WriteString("USPRIVATE", "0011", "1");
  TMemIniFile again;
  again.SetText(ini.Text());
  Check(again.ReadString(changed.first, changed.second, "\x01") == ini.ReadString(changed.first, changed.second, "\x02"));
  Check(again.ReadString(added.first, added.second, "\x01") == ini.ReadString(added.first, added.second, "\x02"));
  Check(again.ReadString("USPRIVATE", "0011", "") == "1");
  for (const auto& [name, v] : before) {
    if (SameName(name, changed) || SameName(name, added) || SameName(name, {"USPRIVATE", "0011"})) continue;
    Check(again.ReadString(name.first, name.second, "\x01missing") == v);
  }
}

void FuzzText(const QString& text, int maxLen) {
  const QString plain = HtmlToPlainText(text);
  Check(plain.size() <= text.size());
  // Tags carried across paragraphs and rewritten attributes grow a text a bounded amount.
  Check(NormalizeHtml(text).size() <= 64 * text.size() + 65536);
  QStringList lines;
  WrapWideText(lines, text, " ,.", maxLen);
  for (const QString& line : lines) {
    Check(!line.isEmpty() && line.size() <= maxLen);
    Check(line.front().unicode() >= 33 && line.back().unicode() >= 33);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  FuzzIni(bytes);
  const int maxLen = size > 0 ? 1 + data[0] % 40 : 10;
  FuzzText(QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())), maxLen);
  FuzzText(QString(reinterpret_cast<const QChar*>(data), static_cast<qsizetype>(size / 2)), maxLen);
  return 0;
}

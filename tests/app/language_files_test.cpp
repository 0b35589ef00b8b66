// The 13 language files as the program reads them: every key the program reads is there,
// nothing else is, the INI reader gives each value exactly as written, and every value is
// text that its control can show.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/languages/LanguageKeys.h"
#include "platform/core/IniFiles.h"

namespace {

using TKeyName = std::pair<std::string, std::string>;  // section, key

// A "key=value" line of a file, as written.
struct TRawEntry {
  TKeyName Name;
  std::string Value;
  int Line;
};

// The file's key lines in file order. Kept apart from the INI reader, which folds duplicate
// keys and cuts long values: those are exactly the faults to find.
std::vector<TRawEntry> RawEntries(const std::string& text) {
  std::vector<TRawEntry> entries;
  std::string section;
  size_t start = 0;
  for (int line = 1; start < text.size(); ++line) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos)
      end = text.size();
    std::string row = text.substr(start, end - start);
    start = end + 1;
    if (!row.empty() && row.back() == '\r')
      row.pop_back();
    if (row.empty() || row[0] == ';')
      continue;
    if (row[0] == '[' && row.back() == ']') {
      section = row.substr(1, row.size() - 2);
      continue;
    }
    const size_t eq = row.find('=');
    if (eq != std::string::npos)
      entries.push_back({{section, row.substr(0, eq)}, row.substr(eq + 1), line});
  }
  return entries;
}

bool IsUtf8(const std::string& bytes) {
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = decoder(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
  return !decoder.hasError();
}

size_t Count(std::string_view text, std::string_view what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + what.size()))
    ++n;
  return n;
}

// What is wrong with a value for its kind; empty when it is fine.
std::string KindProblem(const std::string& value, TLanguageValue kind) {
  if (kind == TLanguageValue::Reserved)
    return value.empty() ? "" : "a reserved text is not empty";
  if (value.empty())
    return "empty";
  const bool atSign = value.find('@') != std::string::npos;
  if (kind == TLanguageValue::Lines) {
    if (!atSign || value.front() == '@' || value.back() == '@')
      return "not split into lines by \"@\"";
  } else if (atSign) {
    return "\"@\" in a text that is not split into lines";
  }
  if (kind == TLanguageValue::Html && value.find_first_of("<>&") != std::string::npos)
    return "markup characters in an HTML text";
  if (kind == TLanguageValue::Caption && Count(value, "&") - 2 * Count(value, "&&") > 1)
    return "more than one accelerator";
  const size_t percents = Count(value, "%");
  if (kind == TLanguageValue::FormatS && (Count(value, "%s") != 1 || percents != 1))
    return "not exactly one %s";
  if (kind == TLanguageValue::FormatD && (Count(value, "%d") != 1 || percents != 1))
    return "not exactly one %d";
  if (kind != TLanguageValue::FormatS && kind != TLanguageValue::FormatD && percents != 0)
    return "\"%\" in a text that is no format";
  return "";
}

// Every problem of a language file's text, one line each.
std::vector<std::string> FileProblems(const std::string& text) {
  std::vector<std::string> problems;
  std::map<TKeyName, TLanguageValue> wanted;
  for (const TLanguageKey& k : kLanguageKeys)
    wanted.emplace(TKeyName{k.Section, k.Key}, k.Kind);

  TMemIniFile ini;
  ini.SetText(text);
  std::set<TKeyName> seen;
  for (const TRawEntry& e : RawEntries(text)) {
    const std::string where = "line " + std::to_string(e.Line) + " [" + e.Name.first + "] " + e.Name.second + ": ";
    const auto it = wanted.find(e.Name);
    if (it == wanted.end()) {
      problems.push_back(where + "a key the program does not read");
      continue;
    }
    if (!seen.insert(e.Name).second) {
      problems.push_back(where + "written twice");
      continue;
    }
    if (e.Value.size() > TMemIniFile::kMaxValueLength)
      problems.push_back(where + "longer than 2047 bytes");
    else if (ini.ReadString(e.Name.first, e.Name.second, "\x01") != e.Value)
      problems.push_back(where + "the INI reader does not read it as written");
    if (!IsUtf8(e.Value))
      problems.push_back(where + "not UTF-8");
    else if (const std::string p = KindProblem(e.Value, it->second); !p.empty())
      problems.push_back(where + p);
  }
  for (const auto& [name, kind] : wanted)
    if (!seen.count(name))
      problems.push_back("[" + name.first + "] " + name.second + ": missing");
  return problems;
}

std::string LanguageFileName(std::string_view code) {
  return std::string(ORVANA_LANGS_DIR) + "/" + std::string(code) + ".lng";
}

std::string LoadLanguageFile(std::string_view code) {
  std::string bytes;
  EXPECT_TRUE(LoadSmallFile(LanguageFileName(code), TMemIniFile::kMaxFileSize, bytes)) << code;
  return bytes;
}

TEST(LanguageKeysTest, TheTableNamesEachKeyOnceInTheNineSections) {
  const std::set<std::string_view> sections = {"MainMenu", "Toolbox",  "Title",   "Hint",    "PopMenu",
                                               "Dialog",   "DailyTip", "AboutUs", "Language"};
  std::set<TKeyName> names;
  for (const TLanguageKey& k : kLanguageKeys) {
    EXPECT_TRUE(sections.count(k.Section)) << k.Section;
    EXPECT_TRUE(names.emplace(std::string(k.Section), std::string(k.Key)).second) << k.Key;
    if (k.Section != "Language") {
      EXPECT_TRUE(k.Key.size() == 4 && std::all_of(k.Key.begin(), k.Key.end(), [](char c) { return c >= '0' && c <= '9'; }))
          << k.Key;
    }
  }
  // The 18 tips, and the tool buttons 52 to 70 behind the keys 0157 to 0175.
  EXPECT_EQ(std::count_if(std::begin(kLanguageKeys), std::end(kLanguageKeys),
                          [](const TLanguageKey& k) { return k.Target.starts_with("frmDailyTip.FTips["); }),
            18);
  for (int key = 157; key <= 175; ++key) {
    const std::string digits = "0" + std::to_string(key);
    const auto it = std::find_if(std::begin(kLanguageKeys), std::end(kLanguageKeys),
                                 [&](const TLanguageKey& k) { return k.Key == digits; });
    ASSERT_NE(it, std::end(kLanguageKeys)) << digits;
    EXPECT_EQ(it->Target, "ElToolButton" + std::to_string(key - 105));
  }
}

// The checks themselves find each kind of fault in a small broken file.
TEST(LanguageFileCheckTest, FindsEveryKindOfFault) {
  std::string text = "[MainMenu]\n0000=&Fi&le\n0000=File\n0099=Stray\n"
                     "[Hint]\n0044=Pause %s\n0053=No line break\n0043=not empty\n0041=\xC3\x28\n0042=\n0050=Tip\xE2\x80\n"
                     "[Dialog]\n0063=\"Delete %s?\"\n0061=Half@way\n"
                     "[Title]\n0036=<b>Search</b>\n"
                     "[DailyTip]\n0078=" + std::string(2048, 'x') + "\n";
  const std::vector<std::string> problems = FileProblems(text);
  using testing::HasSubstr;
  for (const char* expected : {"[MainMenu] 0000: more than one accelerator", "[MainMenu] 0000: written twice",
                               "[MainMenu] 0099: a key the program does not read", "0044: not exactly one %d",
                               "0053: not split into lines", "0043: a reserved text is not empty",
                               "0041: not UTF-8", "0050: not UTF-8", "0042: empty", "0063: the INI reader does not read it as written",
                               "0061: \"@\" in a text that is not split", "0036: markup characters",
                               "0078: longer than 2047 bytes", "[MainMenu] 0001: missing"})
    EXPECT_THAT(problems, testing::Contains(HasSubstr(expected))) << expected;
}

class LanguageFileTest : public testing::TestWithParam<std::string_view> {};

TEST_P(LanguageFileTest, HoldsEveryKeyWithAValueItsControlCanShow) {
  const std::string text = LoadLanguageFile(GetParam());
  EXPECT_THAT(FileProblems(text), testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(AllLanguages, LanguageFileTest, testing::ValuesIn(kLanguageFileCodes),
                         [](const testing::TestParamInfo<std::string_view>& param) { return std::string(param.param); });

// No text of a translated file is the English one, but for symbols and words that the
// language writes as English does. "un" is an English-like language of its own and may share
// texts.
TEST(LanguageFileTest, TranslatedFilesLeaveNoTextInEnglish) {
  const std::set<std::pair<std::string_view, std::string>> alike = {
      {"*", "Copyright ©"}, {"de", "Position"}, {"fr", "Position"}, {"de", "Version"},
      {"fr", "Version"},    {"it", "&File"},
  };
  TMemIniFile en;
  en.SetText(LoadLanguageFile("en"));
  for (std::string_view code : kLanguageFileCodes) {
    if (code == "en" || code == "un")
      continue;
    TMemIniFile file;
    file.SetText(LoadLanguageFile(code));
    for (const TLanguageKey& k : kLanguageKeys) {
      if (k.Kind == TLanguageValue::Reserved)
        continue;
      const std::string english = en.ReadString(k.Section, k.Key, "");
      if (alike.count({"*", english}) || alike.count({code, english}))
        continue;
      EXPECT_NE(file.ReadString(k.Section, k.Key, ""), english) << code << " [" << k.Section << "] " << k.Key;
    }
  }
}

// The tips name pages and menu items by the captions the same file gives them, so a reader
// finds what a tip speaks of.
TEST(LanguageFileTest, TipsNameThePagesAndMenusByTheirCaptions) {
  struct TMention {
    const char* Tip;
    const char* Section;
    const char* Caption;
  };
  const TMention mentions[] = {
      {"0082", "PopMenu", "0113"},  // current paragraph
      {"0082", "PopMenu", "0114"},  // full page
      {"0083", "PopMenu", "0151"},  // the tempo menu
      {"0087", "Title", "0040"},    // the transcription page
      {"0088", "Title", "0148"},    // the sound page
      {"0090", "Title", "0038"},    // the word list page
  };
  for (std::string_view code : kLanguageFileCodes) {
    TMemIniFile file;
    file.SetText(LoadLanguageFile(code));
    for (const TMention& m : mentions) {
      QString caption = QString::fromStdString(file.ReadString(m.Section, m.Caption, ""));
      caption.remove(QLatin1Char('&'));
      if (caption.endsWith(QStringLiteral("...")))
        caption.chop(3);
      const QString tip = QString::fromStdString(file.ReadString("DailyTip", m.Tip, ""));
      EXPECT_TRUE(!caption.isEmpty() && tip.contains(caption, Qt::CaseInsensitive))
          << code << ": tip " << m.Tip << " does not name \"" << caption.toStdString() << "\"";
    }
  }
}

// The sound tip says what the import modes do: they keep a sound's channels and change
// only 8-bit sounds, to 16 bits. It names both sizes in every language.
TEST(LanguageFileTest, TheSoundTipNamesTheSampleSizesTheModesChange) {
  for (std::string_view code : kLanguageFileCodes) {
    TMemIniFile file;
    file.SetText(LoadLanguageFile(code));
    const QString tip = QString::fromStdString(file.ReadString("DailyTip", "0088", ""));
    EXPECT_TRUE(tip.contains(QLatin1Char('8')) && tip.contains(QStringLiteral("16"))) << code << ": " << tip.toStdString();
  }
}

}  // namespace

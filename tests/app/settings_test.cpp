/*
 * Tests the misc settings file, the version stored in the registry and the debug level read from
 * debug.txt. Each fixture test gets a fresh program folder from TScopedConfigHome, and Write and
 * Read move raw bytes in and out of it. The settings tests pin which field each numbered key
 * holds, which keys are only written, and how bad values fall back to defaults.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <utility>
#include <string>

#include "app/core/Settings.h"
#include "platform/core/IniFiles.h"
#include "platform/core/Registry.h"
#include "tests/platform/ScopedConfigHome.h"

namespace fs = std::filesystem;

namespace {

// A program folder of its own ("/" at the end, like ExeDir) and a registry beside it.
class SettingsTest : public testing::Test {
protected:
  void Write(const std::string& name, const std::string& bytes) const {
    // Binary mode keeps the bytes exactly as given, with no line-end translation, so a test
    // controls every byte the loader sees.
    std::ofstream(ExeDir + name, std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(ExeDir + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  TScopedConfigHome FHome;
  // Members start in declaration order, so FHome must stay above ExeDir, whose initializer asks it
  // for its root.
  const std::string ExeDir = FHome.Root().string() + "/";
};

TEST_F(SettingsTest, FirstRunGivesTheDefaultsAndTheExitWritesAllTwelveKeys) {
  TMiscSettings s;
  s.Load(ExeDir + "misc.ini");
  EXPECT_EQ(s.Charset, 1);
  EXPECT_EQ(s.UICodePage, 1252);
  EXPECT_EQ(s.LangCode, "en");
  EXPECT_EQ(s.SavedNumber, 3);
  EXPECT_FALSE(s.SavedFlag);
  EXPECT_EQ(s.ReadingFrame, 0);
  EXPECT_EQ(s.SavedText, u"");
  EXPECT_TRUE(s.SavedSwitch);
  EXPECT_FALSE(fs::exists(ExeDir + "misc.ini"));

  // The keys in order hold Charset, UICodePage, LangIndex, SavedNumber, LangCode and SavedFlag,
  // then ReadingMode, ReadingFrame, SavedText, DocFileName, ShowHoverHints and SavedSwitch.
  s.Save(ExeDir + "misc.ini");
  EXPECT_EQ(Read("misc.ini"),
            "[LANGUAGE]\n0000=1\n0001=1252\n0002=3\n0003=3\n0004=en\n0005=0\n"
            "[USPRIVATE]\n0006=0\n0007=0\n0008=\n0009=\n0010=1\n0011=1\n");
}

TEST_F(SettingsTest, EveryKeyRoundTripsAndTheWrittenOnlyKeysAreNotTakenBack) {
  TMiscSettings out;
  out.Charset = 204;
  out.UICodePage = 1251;
  out.LangIndex = 10;
  out.SavedNumber = 7;
  out.LangCode = "ru";
  out.SavedFlag = true;
  out.ReadingMode = 2;
  out.ReadingFrame = 1;
  out.SavedText = u"Привет, \"мир\" ";
  out.DocFileName = "Текст.txt";
  out.ShowHoverHints = false;
  out.SavedSwitch = false;
  out.Save(ExeDir + "misc.ini");

  TMiscSettings in;
  in.Load(ExeDir + "misc.ini");
  EXPECT_EQ(in.Charset, 204);
  EXPECT_EQ(in.UICodePage, 1251);
  EXPECT_EQ(in.SavedNumber, 7);
  EXPECT_EQ(in.LangCode, "ru");
  EXPECT_TRUE(in.SavedFlag);
  EXPECT_EQ(in.ReadingFrame, 1);
  EXPECT_EQ(in.SavedText, out.SavedText);
  EXPECT_FALSE(in.SavedSwitch);
  // A start works these out afresh.
  EXPECT_EQ(in.LangIndex, 3);
  EXPECT_EQ(in.ReadingMode, 0);
  EXPECT_EQ(in.DocFileName, "");
  EXPECT_TRUE(in.ShowHoverHints);

  // Read back directly, the fields that Load skips were still written, ShowHoverHints false as the
  // text 0.
  const TMemIniFile file(ExeDir + "misc.ini");
  EXPECT_EQ(file.ReadInteger("LANGUAGE", "0002", -1), 10);
  EXPECT_EQ(file.ReadInteger("USPRIVATE", "0006", -1), 2);
  EXPECT_EQ(file.ReadString("USPRIVATE", "0009", ""), "Текст.txt");
  EXPECT_EQ(file.ReadString("USPRIVATE", "0010", ""), "0");
}

TEST_F(SettingsTest, OnlyAStoredFrameNumberNamesAFrame) {
  // Anything but 0 and 1 reads as the default frame, 0 (current paragraph).
  const std::pair<const char*, int> cases[] = {{"0", 0}, {"1", 1}, {"2", 0}, {"257", 0}, {"300", 0}, {"-1", 0}};
  // 257 reads as 0, not as its low byte 1, so the frame is not cut down the way Charset is.
  for (const auto& [stored, frame] : cases) {
    Write("misc.ini", std::string("[USPRIVATE]\n0007=") + stored + "\n");
    TMiscSettings s;
    s.Load(ExeDir + "misc.ini");
    EXPECT_EQ(s.ReadingFrame, frame) << stored;
  }
}

TEST_F(SettingsTest, StoredNumbersKeepTheirLowBitsAndJunkGivesDefaults) {
  Write("misc.ini",
        "[LANGUAGE]\n0000=260\n0001=70000\n0003=x\n0004=\n0005=2\n"
        "[USPRIVATE]\n0007=257\n0008=\xFF\xFEok\n0010=0\n0011=0x0\n");
  TMiscSettings s;
  s.Load(ExeDir + "misc.ini");
  // 260 keeps its low byte, 260 & 0xFF = 4, and 70000 keeps its low 16 bits, 4464.
  EXPECT_EQ(s.Charset, 4);
  EXPECT_EQ(s.UICodePage, 70000 & 0xFFFF);
  EXPECT_EQ(s.SavedNumber, 3);
  EXPECT_EQ(s.LangCode, "");  // present but empty: the language mapping deals with it
  EXPECT_TRUE(s.SavedFlag);
  EXPECT_EQ(s.ReadingFrame, 0);  // 257 names no frame
  // Each of the two leading bytes that do not decode becomes U+FFFD, and the rest is kept.
  EXPECT_EQ(s.SavedText, u"\uFFFD\uFFFDok");
  EXPECT_TRUE(s.ShowHoverHints);
  // 0x0 for key 0011 reads as false, not the default true, while 0 for key 0010 leaves
  // ShowHoverHints true because that key is only written.
  EXPECT_FALSE(s.SavedSwitch);
}

TEST_F(SettingsTest, BrokenFilesGiveTheDefaultsAndSaveKeepsForeignLines) {
  // The first string has an explicit length so its leading NUL stays in; the others are an
  // unclosed section header and 70000 opening brackets.
  for (const std::string& junk : {std::string("\0\x01\x02[LANG", 8), std::string("[LANGUAGE\n0000=9\n"),
                                  std::string(70000, '[')}) {
    Write("misc.ini", junk);
    TMiscSettings s;
    s.Load(ExeDir + "misc.ini");
    EXPECT_EQ(s.Charset, 1);
    EXPECT_EQ(s.LangCode, "en");
  }
  Write("misc.ini", "; mine\n[Other]\nk=v\n");
  TMiscSettings().Save(ExeDir + "misc.ini");
  const std::string text = Read("misc.ini");
  // rfind at position 0 is a starts-with check: the foreign comment and section stay first and the
  // program's sections follow them.
  EXPECT_EQ(text.rfind("; mine\n[Other]\nk=v\n[LANGUAGE]\n0000=1\n", 0), 0u) << text;
}

TEST_F(SettingsTest, SaveIntoAFolderThatIsNotThereRaises) {
  EXPECT_THROW(TMiscSettings().Save(ExeDir + "missing/misc.ini"), EIniFileException);
}

TEST(AppVersion, CountsTheDayOfTheYear) {
  const struct {
    int y;
    unsigned m, d;
    const char* version;
  } cases[] = {
      {2024, 1, 1, "1.0.3.1"},     {2023, 2, 14, "1.0.3.45"},   {2023, 3, 1, "1.0.3.60"},
      {2024, 3, 1, "1.0.3.61"},    {2023, 12, 31, "1.0.3.365"}, {2024, 12, 31, "1.0.3.366"},
      {1900, 12, 31, "1.0.3.365"}, {2000, 12, 31, "1.0.3.366"},
  };
  // The last part is the day of the year: 14 February gives 31 + 14 = 45, 1 March gives 60 in 2023
  // and 61 in leap 2024, and 1900 is not a leap year while 2000 is.
  for (const auto& c : cases) EXPECT_EQ(AppVersionFor(c.y, c.m, c.d), c.version) << c.y << "-" << c.m << "-" << c.d;
}

TEST_F(SettingsTest, TheVersionGoesToTheKeyItselfAndTwoStartsOnOneDayAgree) {
  std::string before = "untouched";
  // Before any write the lookup leaves its out argument as it was.
  ReadRegString("", "AppVersion", before);
  EXPECT_EQ(before, "untouched");  // the splash of a first run shows nothing
  WriteAppVersion();
  std::string first, second;
  ReadRegString("", "AppVersion", first);
  WriteAppVersion();
  ReadRegString("", "AppVersion", second);
  EXPECT_EQ(first, AppVersionToday());
  EXPECT_EQ(second, first);
  EXPECT_EQ(first.rfind("1.0.3.", 0), 0u);
}

TEST_F(SettingsTest, DebugLevelIsTheLow16BitsOfTheFirstNumber) {
  EXPECT_EQ(ReadDebugLevel(ExeDir), 0) << "no debug.txt";
  // Leading whitespace is skipped and only the first token counts; $ marks hex, -1 wraps to 65535,
  // trailing letters give 0, and 99999999999 gives 0 rather than its low 16 bits.
  const std::pair<std::string, uint16_t> cases[] = {
      {"", 0},          {" \r\n\t ", 0},     {"1", 1},         {"2\n", 2},
      {"\n  7 junk\nmore", 7},               {"65536", 0},     {"65537", 1},
      {"-1", 65535},    {"$10", 16},         {"abc", 0},       {"2abc", 0},
      {"99999999999", 0},                    {std::string("\0\x01", 2), 0},
  };
  for (const auto& [text, level] : cases) {
    Write("debug.txt", text);
    EXPECT_EQ(ReadDebugLevel(ExeDir), level) << "\"" << text << "\"";
  }
  fs::remove(ExeDir + "debug.txt");
  fs::create_directory(ExeDir + "debug.txt");
  EXPECT_EQ(ReadDebugLevel(ExeDir), 0) << "a folder in its place";
}

}  // namespace

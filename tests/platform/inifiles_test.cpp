/*
 * Tests TMemIniFile and LoadSmallFile. Reads are checked on text given through SetText: how
 * sections, keys, quotes, comments, line breaks and a byte-order mark are read, the 2047-byte cut,
 * and how values turn into integers and booleans. Writes are checked through Text(): untouched
 * lines stay byte for byte, new keys go after their section's last key and new sections at the
 * end, and names that would break the file are refused. The file tests run in a private temporary
 * folder and cover creating, replacing through a temporary named after the process id, mode,
 * symlinks, leftovers and files that are no text.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/IniFiles.h"

namespace fs = std::filesystem;

namespace {

// mkdtemp fills in the XXXXXX of the template in place, which is why the template is a writable
// string; the destructor removes the folder with everything in it.
class TempDir {
public:
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "orvana_ini_XXXXXX").string();
    FPath = ::mkdtemp(tmpl.data());
  }
  ~TempDir() { fs::remove_all(FPath); }
  std::string File(const std::string& name) const { return (FPath / name).string(); }

private:
  fs::path FPath;
};

std::string ReadAll(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  // Binary mode keeps "\r\n" as two bytes, so line breaks can be compared exactly.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary) << bytes;
}

// The object has no file name, so it is only read from and written to in memory.
TMemIniFile FromText(const std::string& text) {
  TMemIniFile ini;
  ini.SetText(text);
  return ini;
}

struct ReadCase {
  const char* name;
  std::string text;
  const char* section;
  const char* ident;
  std::string expected;  // "<def>" when the default comes back
};

// Each case calls ReadString with "<def>" as the default, so an expected "<def>" means the key
// counted as missing.
class IniReadRules : public testing::TestWithParam<ReadCase> {};

TEST_P(IniReadRules, FollowsTheProfileRules) {
  const ReadCase& c = GetParam();
  EXPECT_EQ(FromText(c.text).ReadString(c.section, c.ident, "<def>"), c.expected);
}

// In "FirstKeyWins", k and K name the same key and the first line's value is read.
// "NulEndsTheValue" gives its length of 12 because a string made from the literal alone would stop
// at the NUL. The lambda names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniReadRules,
    testing::Values(
        ReadCase{"NamesIgnoreCase", "[Hint]\n0041=Text\n", "HINT", "0041", "Text"},
        ReadCase{"BlanksAroundNamesAndValues", "  [ Hint ]  \n\t0041 =  a b \t\n", "Hint", "0041", "a b"},
        ReadCase{"DoubleQuotesStripped", "[s]\nk=\" x \"\n", "s", "k", " x "},
        ReadCase{"SingleQuotesStripped", "[s]\nk='x'\n", "s", "k", "x"},
        ReadCase{"MismatchedQuotesKept", "[s]\nk=\"x'\n", "s", "k", "\"x'"},
        ReadCase{"LoneQuoteKept", "[s]\nk=\"\n", "s", "k", "\""},
        ReadCase{"ValueKeepsLaterEquals", "[s]\nk=a=b\n", "s", "k", "a=b"},
        ReadCase{"EmptyValueIsNotMissing", "[s]\nk=\n", "s", "k", ""},
        ReadCase{"FirstKeyWins", "[s]\nk=1\nK=2\n", "s", "k", "1"},
        ReadCase{"DuplicateSectionsMerge", "[s]\na=1\n[t]\n[S]\nb=2\n", "s", "b", "2"},
        ReadCase{"FirstOfDuplicateSectionsWins", "[s]\nk=1\n[s]\nk=2\n", "s", "k", "1"},
        ReadCase{"KeysBeforeAnyHeaderAreTheEmptySection", "k=1\n[s]\n", "", "k", "1"},
        ReadCase{"EmptyNamedHeader", "[s]\n[]\nk=2\n", "", "k", "2"},
        ReadCase{"OtherSectionNotSeen", "[s]\nk=1\n", "t", "k", "<def>"},
        ReadCase{"CommentLineIgnored", "[s]\n;k=1\n", "s", ";k", "<def>"},
        ReadCase{"LineWithoutEqualsIgnored", "[s]\nk\n", "s", "k", "<def>"},
        ReadCase{"EmptyKeyIgnored", "[s]\n=v\n", "s", "", "<def>"},
        ReadCase{"HeaderWithoutBracketIgnored", "[s]\n[t\nk=1\n", "s", "k", "1"},
        ReadCase{"CrLfLines", "[s]\r\nk=v\r\n", "s", "k", "v"},
        ReadCase{"LastLineWithoutBreak", "[s]\nk=v", "s", "k", "v"},
        ReadCase{"Utf8ByteOrderMarkSkipped", "\xEF\xBB\xBF[s]\nk=v\n", "s", "k", "v"},
        ReadCase{"NulEndsTheValue", std::string("[s]\nk=ab\0cd\n", 12), "s", "k", "ab"},
        ReadCase{"Utf8ValuePassesAsBytes", "[s]\nk=\xD0\x94\xD0\xBE\xD0\xBC\n", "s", "k", "\xD0\x94\xD0\xBE\xD0\xBC"},
        ReadCase{"EmptyText", "", "s", "k", "<def>"}),
    [](const testing::TestParamInfo<ReadCase>& p) { return p.param.name; });

// 3000 bytes written, 2047 read back.
TEST(IniRead, ValuesAreCutAt2047Bytes) {
  const TMemIniFile ini = FromText("[s]\nk=" + std::string(3000, 'x') + "\n");
  EXPECT_EQ(ini.ReadString("s", "k", ""), std::string(2047, 'x'));
}

// Decimal values with a sign and hex values with "$" or "0x" are read. "$FFFFFFFF" gives -1 as a
// 32-bit value, while "2147483648" and "$100000000" do not fit in 32 bits and give the default 99,
// as do trailing letters, a decimal point, an empty value and a lone sign or "$".
TEST(IniRead, IntegersFollowStrToIntAndFallBackToTheDefault) {
  const std::pair<const char*, int32_t> cases[] = {
      {"12", 12},           {"-7", -7},          {"+5", 5},          {"$1F", 31},
      {"0x10", 16},         {"$FFFFFFFF", -1},   {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},                {"2147483648", 99}, {"$100000000", 99},
      {"12abc", 99},        {"1.5", 99},         {"", 99},           {"-", 99},
      {"$", 99},            {"abc", 99},
  };
  for (const auto& [value, expected] : cases) {
    const TMemIniFile ini = FromText(std::string("[s]\nk=") + value + "\n");
    EXPECT_EQ(ini.ReadInteger("s", "k", 99), expected) << value;
  }
  EXPECT_EQ(FromText("").ReadInteger("s", "k", 42), 42);
}

// Numbers decide: any non-zero number is true. "yes" and "" give back the default true, and "true"
// with default false gives false, so words are never read as booleans.
TEST(IniRead, BooleansAreNonZeroNumbers) {
  const std::pair<const char*, bool> cases[] = {
      {"1", true}, {"0", false}, {"7", true}, {"-1", true}, {"yes", true}, {"", true}};
  for (const auto& [value, expected] : cases)
    EXPECT_EQ(FromText(std::string("[s]\nk=") + value + "\n").ReadBool("s", "k", true), expected) << value;
  EXPECT_FALSE(FromText("[s]\nk=true\n").ReadBool("s", "k", false));
}

TEST(IniRead, SectionsAndKeysAreListedOnceInFileOrder) {
  // "a=0" comes before any header, so the empty section is listed first. "[ONE]" joins "One" under
  // the first spelling, and "X=3" is the same key as "x", so the list is x, y, z.
  const TMemIniFile ini = FromText("a=0\n[One]\nx=1\ny=2\n[two]\n[ONE]\nX=3\nz=4\n");
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"", "One", "two"}));
  EXPECT_EQ(ini.ReadSection("one"), (std::vector<std::string>{"x", "y", "z"}));
  EXPECT_TRUE(ini.SectionExists("TWO"));
  EXPECT_FALSE(ini.SectionExists("three"));
  EXPECT_TRUE(ini.ValueExists("one", "Z"));
  EXPECT_FALSE(ini.ValueExists("two", "x"));
}

// "language" finds "[LANGUAGE]" in any case. "0000 = 1" keeps "0000 =" and only the text after the
// '=' is replaced. New keys go right after their section's last key, ahead of the blank and
// comment lines that follow it, and "0006=0", which has no line break, gets one before "0007". A
// section that isn't found is appended at the end.
TEST(IniWrite, KeepsEveryOtherLineAndPlacesNewKeysAfterTheirSection) {
  TMemIniFile ini = FromText(
      "; settings\n"
      "[LANGUAGE]\n"
      "0000 = 1\n"
      "0001=1252\n"
      "\n"
      "; junk below stays\n"
      "[USPRIVATE]\n"
      "0006=0");
  ini.WriteString("language", "0001", "1251");
  ini.WriteString("LANGUAGE", "0002", "10");
  ini.WriteString("USPRIVATE", "0007", "1");
  ini.WriteString("NEW", "k", "v");
  ini.WriteString("LANGUAGE", "0000", "204");
  EXPECT_EQ(ini.Text(),
            "; settings\n"
            "[LANGUAGE]\n"
            "0000 =204\n"  // only the value changes
            "0001=1251\n"
            "0002=10\n"
            "\n"
            "; junk below stays\n"
            "[USPRIVATE]\n"
            "0006=0\n"
            "0007=1\n"
            "[NEW]\n"
            "k=v\n");
  EXPECT_EQ(ini.ReadString("LANGUAGE", "0001", ""), "1251");
  EXPECT_EQ(ini.ReadString("new", "K", ""), "v");
}

TEST(IniWrite, KeepsTheFilesLineBreaksAndFillsEmptySections) {
  // New lines take the file's "\r\n". The empty section [a] gets its key right after its header,
  // and the nameless section is written as "[]" at the end.
  TMemIniFile ini = FromText("[a]\r\n[b]\r\nx=1\r\n");
  ini.WriteString("a", "k", "v");
  ini.WriteString("", "root", "r");
  EXPECT_EQ(ini.Text(), "[a]\r\nk=v\r\n[b]\r\nx=1\r\n[]\r\nroot=r\r\n");
}

TEST(IniWrite, AnEmptyLastValueWithoutLineBreakTakesItsNewValueBeforeANewKey) {
  // "0011=" ends the text without a line break, so adding "0010" must first give it one. The later
  // value for 0011 then goes onto that line, which stays ahead of 0010, and both read back.
  TMemIniFile ini = FromText("[USPRIVATE]\n0011=");
  ini.WriteString("USPRIVATE", "0010", "1");
  ini.WriteString("USPRIVATE", "0011", "0");
  EXPECT_EQ(ini.Text(), "[USPRIVATE]\n0011=0\n0010=1\n");
  const TMemIniFile again = FromText(ini.Text());
  EXPECT_EQ(again.ReadString("USPRIVATE", "0011", "<def>"), "0");
  EXPECT_EQ(again.ReadString("USPRIVATE", "0010", "<def>"), "1");
}

// The values go through UpdateFile to a real file and into a new object, and both objects must
// agree. Blanks and quotes are expected back whole, even though a plain line would lose them under
// the read rules above. Only a line break turns into two blanks ("two\r\nlines" gives "two
// lines"), a NUL ends the value, and 2100 bytes come back as 2047.
TEST(IniWrite, ValuesReadBackAsWrittenExceptWhereTheProfileRulesCut) {
  TempDir dir;
  const std::string file = dir.File("t.ini");
  const std::pair<std::string, std::string> cases[] = {
      {"plain", "plain"},
      {"  padded\t", "  padded\t"},
      {"\"quoted\"", "\"quoted\""},
      {"'single'", "'single'"},
      {"two\r\nlines", "two  lines"},
      {std::string("nul\0after", 9), "nul"},
      {"", ""},
      {std::string(2100, 'y'), std::string(2047, 'y')},
  };
  TMemIniFile ini(file);
  for (size_t i = 0; i < std::size(cases); ++i)
    ini.WriteString("s", "k" + std::to_string(i), cases[i].first);
  ini.UpdateFile();
  const TMemIniFile reread(file);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const std::string key = "k" + std::to_string(i);
    EXPECT_EQ(ini.ReadString("s", key, "<def>"), cases[i].second) << i;
    EXPECT_EQ(reread.ReadString("s", key, "<def>"), cases[i].second) << i;
  }
}

TEST(IniWrite, AChangedValueLeavesTheRestOfItsLineAlone) {
  // The blank keeps the key's first bytes from being read as a byte-order mark.
  const std::string bomKey = "\xEF\xBB\xBFk";
  // Writing an empty value keeps the line up to its '=' and its "\r\n", and the new key takes the
  // same break.
  TMemIniFile ini = FromText(" " + bomKey + " = 1\r\n");
  ini.WriteString("", bomKey, "");
  ini.WriteString("", "k2", "2");
  EXPECT_EQ(ini.Text(), " " + bomKey + " =\r\nk2=2\r\n");
  const TMemIniFile again = FromText(ini.Text());
  EXPECT_EQ(again.ReadString("", bomKey, "<def>"), "");
  EXPECT_EQ(again.ReadString("", "k2", "<def>"), "2");
}

// A '=', a name of blanks only, a leading '[' or ';', or a line break in the key or section name
// throws. The empty Text() shows that none of them was partly written.
TEST(IniWrite, RefusesNamesThatWouldBreakTheFile) {
  TMemIniFile ini;
  EXPECT_THROW(ini.WriteString("s", "a=b", "v"), EIniFileException);
  EXPECT_THROW(ini.WriteString("s", " ", "v"), EIniFileException);
  EXPECT_THROW(ini.WriteString("s", "[k", "v"), EIniFileException);
  EXPECT_THROW(ini.WriteString("s", ";k", "v"), EIniFileException);
  EXPECT_THROW(ini.WriteString("s", "a\nb", "v"), EIniFileException);
  EXPECT_THROW(ini.WriteString("s\n", "k", "v"), EIniFileException);
  EXPECT_EQ(ini.Text(), "");
}

// Reading a missing file gives defaults and creates nothing. The first UpdateFile writes the
// sections in the order they were first written, with "\n" breaks and true as 1.
TEST(IniFile, MissingFileGivesDefaultsAndTheFirstUpdateCreatesIt) {
  TempDir dir;
  const std::string file = dir.File("misc.ini");
  TMemIniFile ini(file);
  EXPECT_EQ(ini.ReadInteger("LANGUAGE", "0000", 1), 1);
  EXPECT_FALSE(fs::exists(file));
  ini.WriteInteger("LANGUAGE", "0000", 1);
  ini.WriteBool("USPRIVATE", "0011", true);
  ini.UpdateFile();
  EXPECT_EQ(ReadAll(file), "[LANGUAGE]\n0000=1\n[USPRIVATE]\n0011=1\n");
}

// The replaced file keeps its 0640 mode, and the single entry left in the folder shows that no
// temporary remained.
TEST(IniFile, UpdateReplacesTheFileAndKeepsItsMode) {
  TempDir dir;
  const std::string file = dir.File("a.ini");
  WriteAll(file, "[s]\nk=1\n");
  ::chmod(file.c_str(), 0640);
  TMemIniFile ini(file);
  ini.WriteString("s", "k", "2");
  ini.UpdateFile();
  EXPECT_EQ(ReadAll(file), "[s]\nk=2\n");
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // File("") names the folder itself.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.File("")), fs::directory_iterator()), 1);
}

TEST(IniFile, UnwritablePlacesRaise) {
  TMemIniFile unnamed;
  unnamed.WriteString("s", "k", "v");
  EXPECT_THROW(unnamed.UpdateFile(), EIniFileException);
  TMemIniFile lost("/nonexistent/folder/a.ini");
  lost.WriteString("s", "k", "v");
  EXPECT_THROW(lost.UpdateFile(), EIniFileException);
}

TEST(IniFile, WriteThatCannotMakeItsTemporaryFailsAndLeavesTheOldFile) {
  TempDir dir;
  const std::string file = dir.File("misc.ini");
  const std::string old = "[LANGUAGE]\n0000=1\n" + std::string(5000, ';') + "\n";
  WriteAll(file, old);
  // The temporary's name is taken by a folder, as a disk without free inodes refuses it: the
  // file itself could still be rewritten in place, and must not be.
  fs::create_directory(file + ".~" + std::to_string(::getpid()));
  TMemIniFile ini(file);
  ini.WriteInteger("LANGUAGE", "0000", 2);
  try {
    ini.UpdateFile();
    ADD_FAILURE() << "wrote without a temporary";
  } catch (const EIniFileException& e) {
    // The message must name the target file followed by the system's reason.
    EXPECT_NE(e.Message().find(file + ": Is a directory"), std::string::npos) << e.Message();
  }
  EXPECT_EQ(ReadAll(file), old);
}

TEST(IniFile, LeftoversOfWritesCutOffGoAtTheNextWrite) {
  TempDir dir;
  const std::string file = dir.File("misc.ini");
  // A process that is gone (a child that ended) and one that runs (this one's parent).
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  int status = 0;
  ::waitpid(gone, &status, 0);
  WriteAll(file + ".~" + std::to_string(gone), std::string(2048, 'x'));
  WriteAll(file + ".~" + std::to_string(::getppid()), "another writer's");
  WriteAll(dir.File("other.ini.~" + std::to_string(gone)), "not ours");
  TMemIniFile ini(file);
  ini.WriteString("s", "k", "v");
  ini.UpdateFile();
  EXPECT_FALSE(fs::exists(file + ".~" + std::to_string(gone)));
  EXPECT_TRUE(fs::exists(file + ".~" + std::to_string(::getppid())));
  EXPECT_TRUE(fs::exists(dir.File("other.ini.~" + std::to_string(gone))));
  EXPECT_EQ(ReadAll(file), "[s]\nk=v\n");
}

// The link must remain a link, and the new contents must land in the file it points to.
TEST(IniFile, LinkedFileIsReplacedAtItsTarget) {
  TempDir dir;
  fs::create_directory(dir.File("real"));
  const std::string target = dir.File("real/registry.ini");
  WriteAll(target, "[s]\nk=1\n");
  fs::create_symlink(target, dir.File("registry.ini"));
  TMemIniFile ini(dir.File("registry.ini"));
  ini.WriteString("s", "k", "2");
  ini.UpdateFile();
  EXPECT_TRUE(fs::is_symlink(dir.File("registry.ini")));
  EXPECT_EQ(ReadAll(target), "[s]\nk=2\n");
}

TEST(IniFile, FilesThatAreNoTextFilesReadAsEmpty) {
  TempDir dir;
  // Larger than the limit, though it starts with a good key.
  const std::string huge = dir.File("huge.ini");
  WriteAll(huge, "[s]\nk=v\n");
  // resize_file pads with zero bytes, so the file grows past the limit while keeping its good
  // first lines.
  fs::resize_file(huge, TMemIniFile::kMaxFileSize + 1);
  EXPECT_EQ(TMemIniFile(huge).ReadString("s", "k", "<def>"), "<def>");
  // Exactly at the limit still loads.
  fs::resize_file(huge, TMemIniFile::kMaxFileSize);
  EXPECT_EQ(TMemIniFile(huge).ReadString("s", "k", "<def>"), "v");

  const std::string folder = dir.File("folder.ini");
  fs::create_directory(folder);
  // A folder and a FIFO must both read as empty, without blocking or throwing.
  EXPECT_TRUE(TMemIniFile(folder).ReadSections().empty());

  // A FIFO must not block the reader.
  const std::string fifo = dir.File("fifo.ini");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_TRUE(TMemIniFile(fifo).ReadSections().empty());

  const std::string unreadable = dir.File("locked.ini");
  WriteAll(unreadable, "[s]\nk=v\n");
  ::chmod(unreadable.c_str(), 0);
  if (::access(unreadable.c_str(), R_OK) != 0) {  // root reads anyway
    EXPECT_EQ(TMemIniFile(unreadable).ReadString("s", "k", "<def>"), "<def>");
  }
}

TEST(IniFile, BinaryJunkGivesDefaultsAndSurvivesAWrite) {
  std::string junk;
  // The 4096 bytes come from a fixed formula, so every run sees the same junk.
  for (int i = 0; i < 4096; ++i) junk += static_cast<char>((i * 7919 + i / 13) & 0xFF);
  TMemIniFile ini = FromText(junk);
  EXPECT_EQ(ini.ReadString("LANGUAGE", "0004", "en"), "en");
  ini.WriteString("LANGUAGE", "0004", "ru");
  const TMemIniFile again = FromText(ini.Text());
  EXPECT_EQ(again.ReadString("LANGUAGE", "0004", "en"), "ru");
}

// A limit equal to the size loads; one byte less fails and clears the output, and a missing file
// fails.
TEST(LoadSmallFile, RefusesWhatIsLargerThanAsked) {
  TempDir dir;
  const std::string file = dir.File("f");
  WriteAll(file, "12345");
  std::string bytes;
  EXPECT_TRUE(LoadSmallFile(file, 5, bytes));
  EXPECT_EQ(bytes, "12345");
  EXPECT_FALSE(LoadSmallFile(file, 4, bytes));
  EXPECT_TRUE(bytes.empty());
  EXPECT_FALSE(LoadSmallFile(dir.File("missing"), 100, bytes));
}

}  // namespace

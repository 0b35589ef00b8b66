/*
 * Checks the registry emulation: each application name maps to a registry.ini under the XDG config
 * folder, subkeys become INI sections with the key itself as the empty section "[]", and section
 * and value names match regardless of case. A read creates the file but leaves the caller's string
 * alone when the value is missing. A write to a key whose folder cannot be made throws
 * EIniFileException, while a read of it stays silent. Every expected path is built from the root
 * the fixture's TScopedConfigHome supplies.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Registry.h"
#include "tests/platform/ScopedConfigHome.h"

namespace fs = std::filesystem;

namespace {

class RegistryTest : public testing::Test {
protected:
  // The file the first test expects RegistryFileName("Orvana") to return under the fixture's
  // environment.
  std::string KeyFile() const { return (FRoot / "config" / "Orvana" / "registry.ini").string(); }
  static std::string ReadAll(const std::string& name) {
    // Binary mode, so the comparisons see the exact "\n" bytes the writer produced.
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  TScopedConfigHome FHome;
  // Declared after FHome, so the reference binds to the root of an already constructed object;
  // swapping the two members would bind it too early.
  const fs::path& FRoot = FHome.Root();
};

TEST_F(RegistryTest, TheKeyLivesUnderTheConfigFolder) {
  EXPECT_EQ(RegistryFileName("Orvana"), KeyFile());
  // Unset or relative: the home folder's .config.
  ::setenv("XDG_CONFIG_HOME", "relative/path", 1);
  EXPECT_EQ(RegistryFileName("Orvana"), (FRoot / "home" / ".config" / "Orvana" / "registry.ini").string());
  ::unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(RegistryFileName("Other"), (FRoot / "home" / ".config" / "Other" / "registry.ini").string());
}

TEST_F(RegistryTest, AReadCreatesTheKeyAndLeavesAMissingValueAlone) {
  std::string value = "unchanged";
  ReadRegString("", "AppVersion", value);
  EXPECT_EQ(value, "unchanged");
  EXPECT_TRUE(fs::exists(KeyFile()));
  // The read created the file but wrote no section into it.
  EXPECT_EQ(ReadAll(KeyFile()), "");
}

TEST_F(RegistryTest, SubkeysAreSectionsAndTheKeyItselfIsTheEmptySection) {
  WriteRegString("", "AppVersion", "1.0.3.45");
  WriteRegString("LastDoc", "DirPath", "/home/u/store/ru/Text.txt");
  WriteRegString("RecentFiles", "Item00", "/a.txt");
  WriteRegString("", "AppVersion", "1.0.3.46");
  EXPECT_EQ(ReadAll(KeyFile()),
            "[]\nAppVersion=1.0.3.46\n"
            "[LastDoc]\nDirPath=/home/u/store/ru/Text.txt\n"
            "[RecentFiles]\nItem00=/a.txt\n");
  std::string version, path, empty = "x";
  ReadRegString("", "AppVersion", version);
  // Lower-case section and value names still find LastDoc and DirPath.
  ReadRegString("lastdoc", "dirpath", path);
  WriteRegString("LastDoc", "Empty", "");
  ReadRegString("LastDoc", "Empty", empty);
  EXPECT_EQ(version, "1.0.3.46");
  EXPECT_EQ(path, "/home/u/store/ru/Text.txt");
  EXPECT_EQ(empty, "");  // an empty value exists and is read
}

TEST_F(RegistryTest, AKeyThatCannotBeCreatedFailsWritesButNotReads) {
  // A file where the config folder should be.
  std::ofstream(FRoot / "blocker") << "x";
  ::setenv("XDG_CONFIG_HOME", (FRoot / "blocker").c_str(), 1);
  EXPECT_THROW(WriteRegString("LastDoc", "DirPath", "/x"), EIniFileException);
  std::string value = "kept";
  EXPECT_NO_THROW(ReadRegString("LastDoc", "DirPath", value));
  EXPECT_EQ(value, "kept");
}

}  // namespace

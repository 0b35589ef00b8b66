// Long and short path forms and directory searches on a real folder tree.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "app/core/FileUtils.h"

namespace {

class FileUtilsTest : public ::testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/orvana_fileutils_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    Root = std::string(pattern) + "/";
    ASSERT_EQ(mkdir((Root + "Program Files").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((Root + "Program Files/Sounds").c_str(), 0755), 0);
    // Names that a mask would confuse: "take?" against "take!" and "take*".
    for (const char* folder : {"take!", "take?", "take*"})
      ASSERT_EQ(mkdir((Root + folder).c_str(), 0755), 0);
    for (const char* name : {"take!/word.wav", "take?/word.wav", "take!/hello?.wav", "take*/hello?.wav",
                             "Program Files/Sounds/hello world.wav", "b.dbf", "A.dbf", "c.old.dbf", ".hidden.dbf",
                             "Common (EN).~dbf", "x.dbfx", "x.DBF", "x.nav"})
      Touch(Root + name);
  }
  void TearDown() override { std::system(("rm -rf '" + Root + "'").c_str()); }

  static void Touch(const std::string& path) {
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0) << path;
    ::close(fd);
  }

  std::string Root;
};

TEST_F(FileUtilsTest, SearchFindsTheMaskInNameOrder) {
  // "*" and "?" only, with case; every entry, hidden ones too; name order without case.
  EXPECT_EQ(FindEntries(Root, "*.dbf"), (std::vector<std::string>{".hidden.dbf", "A.dbf", "b.dbf", "c.old.dbf"}));
  EXPECT_EQ(FindEntries(Root, "?.dbf"), (std::vector<std::string>{"A.dbf", "b.dbf"}));
  EXPECT_EQ(FindEntries(Root, "Program*"), (std::vector<std::string>{"Program Files"}));
  EXPECT_EQ(FindEntries(Root, "Program Files/Sounds/*"), (std::vector<std::string>{"hello world.wav"}));
  EXPECT_TRUE(FileExistsIn(Root, "*.nav"));
  EXPECT_TRUE(FileExistsIn(Root, "x.DBF"));
  EXPECT_FALSE(FileExistsIn(Root, "*.wav"));
  EXPECT_FALSE(FileExistsIn(Root + "missing/", "*"));
  EXPECT_FALSE(FileExistsIn(Root, ""));
  // A search for the folder's own name and its parent finds nothing of them.
  EXPECT_EQ(FindEntries(Root + "Program Files/", "*"), (std::vector<std::string>{"Sounds"}));
}

TEST_F(FileUtilsTest, PathFormsRebuildEveryComponent) {
  const std::string sound = Root + "Program Files/Sounds/hello world.wav";
  struct {
    std::string Path, Expected;
  } const cases[] = {
      {sound, sound},
      // The short form of a name is the name: there are no 8.3 names here.
      {Root + "Program Files", Root + "Program Files"},
      // A last component that does not exist leaves the folder with its "/".
      {Root + "Program Files/Sounds/gone.wav", Root + "Program Files/Sounds/"},
      // A missing folder in the middle becomes empty; what follows it is not found either.
      {Root + "Nope/Sounds/hello world.wav", Root + "//"},
      // "?" and "*" are characters of names, not a search mask.
      {Root + "Program Files/Sounds/*.wav", Root + "Program Files/Sounds/"},
      {Root + "take?/word.wav", Root + "take?/word.wav"},
      {Root + "take*/hello?.wav", Root + "take*/hello?.wav"},
      {Root + "take?/hello?.wav", Root + "take?/"},
      {"relative.wav", "relative.wav"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LongPathOf(c.Path), c.Expected) << c.Path;
    EXPECT_EQ(ShortPathOf(c.Path), c.Expected) << c.Path;
  }
  EXPECT_EQ(LongNameOf(sound), "hello world.wav");
  EXPECT_EQ(ShortNameOf(sound), "hello world.wav");
  EXPECT_EQ(LongNameOf(Root + "nothing"), "");
  EXPECT_EQ(LongNameOf(Root + "take?/word?wav"), "");
  EXPECT_EQ(LongNameOf(Root + "take!/hello?.wav"), "hello?.wav");
  EXPECT_EQ(LongNameOf(Root + "Program Files/.."), "");
}

}  // namespace

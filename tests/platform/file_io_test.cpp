/*
 * Tests the helpers of FileIO.h on real files in a temporary folder that SetUp creates and
 * TearDown removes for each test. ReadWholeFile is checked for the error code it returns and for
 * what it leaves in its output: its size limit, missing paths, folders, FIFOs, endless devices,
 * and files whose reported size is zero. The descriptor helpers are checked together: a handle is
 * opened and written, moved, closed by the handle it was moved to, then read back, both in full
 * and at an offset.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/FileIO.h"

namespace {

namespace fs = std::filesystem;

class FileIO : public ::testing::Test {
protected:
  void SetUp() override {
    // The process id in the folder name keeps two test processes that run at once from sharing, or
    // removing, each other's folder.
    FDir = fs::temp_directory_path() / ("orvana-fileio-" + std::to_string(::getpid()));
    fs::create_directories(FDir);
  }
  void TearDown() override { fs::remove_all(FDir); }
  std::string Path(const std::string& name) const { return (FDir / name).string(); }
  // Returns the full path, so a case can create its file and name it in one expression.
  std::string Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
    return Path(name);
  }
  fs::path FDir;
};

TEST_F(FileIO, ReadWholeFileHoldsToTheLimitAndNamesWhatItRefuses) {
  const std::string five = Write("five", "12345");
  fs::create_directory(Path("folder"));
  ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
  struct Case {
    std::string file;
    size_t limit;
    int error;
    std::string bytes;
  };
  // A refused read must leave its output empty. For example, "five" with a limit of 4 gives EFBIG
  // and "", while limits of 5 and 100 both give all five bytes.
  const std::vector<Case> cases = {
      {five, 5, 0, "12345"},
      {five, 100, 0, "12345"},
      {five, 4, EFBIG, ""},
      {Write("empty", ""), 0, 0, ""},
      {Path("missing"), 100, ENOENT, ""},
      {Path("folder"), 100, EISDIR, ""},
      {Path("fifo"), 100, EINVAL, ""},  // refused at once, not waited on
      {"/dev/zero", 1 << 16, EINVAL, ""},
  };
  for (const Case& c : cases) {
    // Filled before each call, so the check also shows that the output is replaced rather than
    // appended to, on success and failure alike.
    std::string bytes = "left over";
    EXPECT_EQ(ReadWholeFile(c.file, c.limit, bytes), c.error) << c.file << " limit " << c.limit;
    EXPECT_EQ(bytes, c.bytes) << c.file;
  }
}

TEST_F(FileIO, ReadWholeFileReadsFilesThatReportNoSize) {
  // procfs reports size 0: the reader goes on to the end, still held to the limit.
  std::vector<unsigned char> maps;
  ASSERT_EQ(ReadWholeFile("/proc/self/maps", 1 << 20, maps), 0);
  EXPECT_GT(maps.size(), 100u);
  std::vector<unsigned char> unlimited;  // "no limit" must not wrap around while growing
  ASSERT_EQ(ReadWholeFile("/proc/self/maps", SIZE_MAX, unlimited), 0);
  EXPECT_GT(unlimited.size(), 100u);
  EXPECT_EQ(ReadWholeFile("/proc/self/maps", 50, maps), EFBIG);
  EXPECT_TRUE(maps.empty());
}

TEST_F(FileIO, TransfersMoveEverythingAndTheHandleClosesItsDescriptor) {
  std::string big(300000, '\0');
  // Since 31 and 251 share no factor, the pattern repeats only every 251 bytes, so a chunk written
  // or read at the wrong place would change the comparison.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 31 % 251);
  int raw = -1;
  {
    TFileHandle out(OpenRetrying(Path("big"), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC));
    ASSERT_TRUE(out.Valid());
    raw = out.Get();
    ASSERT_TRUE(WriteFully(out.Get(), big.data(), big.size()));
    // Bytes 10 and 11 are overwritten after the full write; the expected string is patched the
    // same way further down.
    ASSERT_TRUE(WriteFullyAt(out.Get(), "XY", 2, 10));
    TFileHandle moved(std::move(out));
    EXPECT_FALSE(out.Valid());
    EXPECT_EQ(moved.Get(), raw);
  }
  EXPECT_EQ(::fcntl(raw, F_GETFD), -1);  // closed once, by the handle it was moved to
  big[10] = 'X';
  big[11] = 'Y';

  TFileHandle in(OpenRetrying(Path("big"), O_RDONLY | O_CLOEXEC));
  // The buffer is 10 bytes longer than the file, so ReadFully must report the short count through
  // done instead of failing.
  std::string back(big.size() + 10, '\0');
  size_t done = 0;
  ASSERT_TRUE(ReadFully(in.Get(), back.data(), back.size(), done));
  EXPECT_EQ(done, big.size());  // stops at the end of the file
  back.resize(done);
  EXPECT_EQ(back, big);
  char two[2] = {};
  ASSERT_TRUE(ReadFullyAt(in.Get(), two, 2, 10, done));
  EXPECT_EQ(std::string(two, 2), "XY");

  // A write to a read-only descriptor fails with the system's reason.
  EXPECT_FALSE(WriteFully(in.Get(), "z", 1, done));
  EXPECT_EQ(errno, EBADF);
  EXPECT_EQ(done, 0u);
  EXPECT_TRUE(in.Close());
  // The descriptor is already gone, so a second Close reports failure.
  EXPECT_FALSE(in.Close());
}

}  // namespace

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/start/CheckPrevious.h"

namespace {

class CheckPreviousTest : public testing::Test {
protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("orvana-instance-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    SetActivateHandler([this](const std::string&, uint32_t wnd) { activated_.push_back(wnd); });
  }
  void TearDown() override {
    SetActivateHandler(nullptr);
    std::filesystem::remove_all(folder_);
  }
  TInstanceRecord Record(const std::string& name = "optorvanaorvana") {
    return TInstanceRecord(name, folder_.string());
  }

  std::filesystem::path folder_;
  std::vector<uint32_t> activated_;
};

TEST_F(CheckPreviousTest, SecondStartIsRefusedAndBringsTheFirstToFront) {
  TInstanceRecord first = Record();
  EXPECT_FALSE(first.Activate(111, 1));
  EXPECT_EQ(first.Read().Count, 1);
  EXPECT_EQ(first.Read().Wnd, 111u);

  TInstanceRecord second = Record();
  EXPECT_TRUE(second.Activate(222, 1));
  EXPECT_FALSE(second.Counted());
  EXPECT_EQ(activated_, std::vector<uint32_t>{111});
  EXPECT_EQ(first.Read().Count, 1);
  EXPECT_EQ(first.Read().Wnd, 111u);
  second.Release();
  EXPECT_EQ(first.Read().Count, 1);
}

TEST_F(CheckPreviousTest, AdmitsUpToTheLimitAndCountsDownOnRelease) {
  TInstanceRecord a = Record(), b = Record(), c = Record();
  EXPECT_FALSE(a.Activate(1, 2));
  EXPECT_FALSE(b.Activate(2, 2));
  EXPECT_EQ(a.Read().Count, 2);
  EXPECT_EQ(a.Read().Wnd, 2u);
  EXPECT_TRUE(c.Activate(3, 2));
  b.Release();
  EXPECT_EQ(a.Read().Count, 1);
  // Wnd keeps the instance admitted last.
  EXPECT_EQ(a.Read().Wnd, 2u);
}

TEST_F(CheckPreviousTest, RecordVanishesWithItsLastHolder) {
  {
    TInstanceRecord first = Record();
    ASSERT_FALSE(first.Activate(5, 1));
    first.Release();
  }
  TInstanceRecord next = Record();
  EXPECT_FALSE(next.Activate(6, 1));
  EXPECT_EQ(next.Read().Count, 1);
}

TEST_F(CheckPreviousTest, CrashedInstanceDoesNotBlockALaterStart) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    TInstanceRecord r = Record();
    const bool refused = r.Activate(77, 1);
    ::_exit(refused ? 1 : 0);  // ends without Release, as a crash would
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);

  TInstanceRecord later = Record();
  EXPECT_FALSE(later.Activate(78, 1));
  EXPECT_EQ(later.Read().Count, 1);
  EXPECT_TRUE(activated_.empty());
}

TEST_F(CheckPreviousTest, CopiesAtOtherPathsRunSideBySide) {
  TInstanceRecord a = Record(MappingNameFromPath("/opt/a/orvana"));
  TInstanceRecord b = Record(MappingNameFromPath("/opt/b/orvana"));
  EXPECT_FALSE(a.Activate(1, 1));
  EXPECT_FALSE(b.Activate(2, 1));
}

TEST(MappingName, DropsEverySlash) {
  EXPECT_EQ(MappingNameFromPath("/opt/Apps/Reader"), "optAppsReader");
}

}  // namespace

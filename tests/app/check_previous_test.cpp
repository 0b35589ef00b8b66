#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>
#include <string>
#include <vector>

#include "app/start/CheckPrevious.h"
#include "platform/core/SysUtils.h"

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
    std::ofstream(r.SocketPath()) << "socket";  // as its listening socket would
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
  // What the killed one left goes with the next one to end.
  later.Release();
  EXPECT_FALSE(std::filesystem::exists(later.Path()));
  EXPECT_FALSE(std::filesystem::exists(later.SocketPath()));
}

TEST_F(CheckPreviousTest, CopiesAtOtherPathsRunSideBySide) {
  TInstanceRecord a = Record(MappingNameFromPath("/opt/a/orvana"));
  TInstanceRecord b = Record(MappingNameFromPath("/opt/b/orvana"));
  EXPECT_FALSE(a.Activate(1, 1));
  EXPECT_FALSE(b.Activate(2, 1));
}

TEST_F(CheckPreviousTest, LastInstanceToEndRemovesTheRecordAndTheSocket) {
  TInstanceRecord a = Record(), b = Record();
  ASSERT_FALSE(a.Activate(1, 2));
  ASSERT_FALSE(b.Activate(2, 2));
  ASSERT_TRUE(std::ofstream(a.SocketPath()).good());
  EXPECT_EQ(a.SocketPath().front(), '/');
  a.Release();
  EXPECT_TRUE(std::filesystem::exists(b.Path()));
  EXPECT_TRUE(std::filesystem::exists(b.SocketPath()));
  b.Release();
  EXPECT_FALSE(std::filesystem::exists(b.Path()));
  EXPECT_FALSE(std::filesystem::exists(b.SocketPath()));
}

TEST_F(CheckPreviousTest, RecordNameTakenBySomethingElseIsAnError) {
  const std::string taken = Record().Path();
  std::filesystem::create_symlink("/etc/passwd", taken);
  EXPECT_THROW(Record().Activate(1, 1), EInOutError);
  std::filesystem::remove(taken);
  std::filesystem::create_directory(taken);
  EXPECT_THROW(Record().Activate(1, 1), EInOutError);
}

// Many starts at the same moment, each in its own process: exactly one is admitted. The
// admitted one holds on until every start has tried, so that a slow machine cannot turn
// the race into starts one after the other.
TEST_F(CheckPreviousTest, StartsAtTheSameMomentAreAdmittedOneAtATime) {
  constexpr int kStarts = 24, kRounds = 15;
  for (int round = 0; round < kRounds; ++round) {
    int gate[2], tried[2], release[2];
    ASSERT_EQ(::pipe(gate), 0);
    ASSERT_EQ(::pipe(tried), 0);
    ASSERT_EQ(::pipe(release), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < kStarts; ++i) {
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        ::close(gate[1]);
        ::close(tried[0]);
        ::close(release[1]);
        char c;
        (void)!::read(gate[0], &c, 1);  // all wait here until the gate closes
        TInstanceRecord r = Record();
        const bool refused = r.Activate(static_cast<uint32_t>(i), 1);
        (void)!::write(tried[1], "x", 1);
        if (!refused) (void)!::read(release[0], &c, 1);  // until every start has tried
        r.Release();
        ::_exit(refused ? 1 : 0);
      }
      children.push_back(child);
    }
    ::close(gate[0]);
    ::close(tried[1]);
    ::close(release[0]);
    ::close(gate[1]);
    int attempts = 0;
    char c;
    while (attempts < kStarts && ::read(tried[0], &c, 1) == 1) ++attempts;
    ::close(tried[0]);
    ::close(release[1]);
    int admitted = 0;
    for (pid_t child : children) {
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFEXITED(status));
      if (WEXITSTATUS(status) == 0) ++admitted;
    }
    ASSERT_EQ(attempts, kStarts) << "round " << round;
    ASSERT_EQ(admitted, 1) << "round " << round;
    EXPECT_FALSE(std::filesystem::exists(Record().Path()));
  }
}

// The record goes to a folder of the user's own, never to a
// name that another user can plant in the shared temporary folder.
class InstanceFolderTest : public testing::Test {
protected:
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() / ("orvana-folder-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root_ / "tmp");
    Save("XDG_RUNTIME_DIR", nullptr);
    Save("TMPDIR", (root_ / "tmp").c_str());
    Save("XDG_CACHE_HOME", (root_ / "cache").c_str());
  }
  void TearDown() override {
    for (auto& [name, value] : saved_)
      value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
    std::filesystem::remove_all(root_);
  }
  void Save(const std::string& name, const char* value) {
    const char* old = std::getenv(name.c_str());
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    value ? ::setenv(name.c_str(), value, 1) : ::unsetenv(name.c_str());
  }
  std::string Shared() const { return (root_ / "tmp" / ("orvana-" + std::to_string(::getuid()))).string(); }
  std::string Own() const { return (root_ / "cache" / "orvana-run").string(); }
  static unsigned Mode(const std::string& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st.st_mode & 07777;
  }

  std::filesystem::path root_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(InstanceFolderTest, MadePrivateInTheTemporaryFolder) {
  EXPECT_EQ(InstanceFolder(), Shared());
  EXPECT_EQ(Mode(Shared()), 0700u);
  TInstanceRecord r("optorvanaorvana");
  EXPECT_FALSE(r.Activate(1, 1));
  EXPECT_EQ(r.Path().rfind(Shared() + "/", 0), 0u);
  EXPECT_EQ(r.SocketPath().rfind(Shared() + "/", 0), 0u);
}

TEST_F(InstanceFolderTest, PlantedNamesAreRefusedForAFolderUnderTheHome) {
  struct TCase {
    const char* What;
    std::function<bool(const std::string&)> Plant;  // false: cannot be planted here
  };
  const std::vector<TCase> cases = {
      {"a symbolic link to a folder", [this](const std::string& p) {
         std::filesystem::create_directories(root_ / "elsewhere");
         std::filesystem::create_directory_symlink(root_ / "elsewhere", p);
         return true;
       }},
      {"a plain file", [](const std::string& p) { return std::ofstream(p).good(); }},
      {"a folder open to others", [](const std::string& p) {
         return ::mkdir(p.c_str(), 0700) == 0 && ::chmod(p.c_str(), 0777) == 0;
       }},
      {"another user's folder", [](const std::string& p) {
         return ::getuid() == 0 && ::mkdir(p.c_str(), 0700) == 0 && ::chown(p.c_str(), 65534, 65534) == 0;
       }},
  };
  for (const TCase& c : cases) {
    std::filesystem::remove_all(Shared());
    std::filesystem::remove_all(root_ / "cache");
    if (!c.Plant(Shared())) continue;
    EXPECT_EQ(InstanceFolder(), Own()) << c.What;
    EXPECT_EQ(Mode(Own()), 0700u) << c.What;
  }
}

TEST_F(InstanceFolderTest, StartsWithAndWithoutARuntimeFolderMeetAtOneRecord) {
  // A shared runtime folder in which another user's name stands where a record would go.
  const std::filesystem::path run = root_ / "run";
  std::filesystem::create_directories(run);
  ::chmod(run.c_str(), 01777);
  const std::string name = "optorvanaorvana";
  std::filesystem::create_symlink("/nonexistent", run / (InstanceChannelName(name) + ".instance"));
  Save("XDG_RUNTIME_DIR", run.c_str());
  TInstanceRecord first(name);
  EXPECT_EQ(first.Path().rfind(Shared() + "/", 0), 0u);
  EXPECT_FALSE(first.Activate(1, 1));
  ::unsetenv("XDG_RUNTIME_DIR");
  TInstanceRecord second(name);
  EXPECT_TRUE(second.Activate(2, 1));  // refused: one instance per program folder
  EXPECT_EQ(first.Read().Count, 1);
}

TEST_F(InstanceFolderTest, PlantedRecordIsRefusedNamingItsPath) {
  const std::string name = "optorvanaorvana";
  ASSERT_EQ(InstanceFolder(), Shared());
  const std::string record = Shared() + "/" + InstanceChannelName(name) + ".instance";
  std::filesystem::create_symlink(root_ / "elsewhere", record);
  TInstanceRecord r(name);
  try {
    r.Activate(1, 1);
    ADD_FAILURE() << "admitted through a planted link";
  } catch (const EInOutError& e) {
    EXPECT_NE(e.Message().find(record), std::string::npos) << e.Message();
  }
  EXPECT_FALSE(std::filesystem::exists(root_ / "elsewhere"));
}

TEST(MappingName, DropsEverySlash) {
  EXPECT_EQ(MappingNameFromPath("/opt/Apps/Reader"), "optAppsReader");
}

}  // namespace

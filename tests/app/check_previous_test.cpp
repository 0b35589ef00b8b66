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

// The program folder (program/) holds the record; each instance's socket lies in a
// channel folder of its own choosing, as starts with different temporary folders have.
class CheckPreviousTest : public testing::Test {
protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("orvana-instance-test-" + std::to_string(::getpid()));
    for (const char* sub : {"program", "run", "run-b"}) std::filesystem::create_directories(folder_ / sub);
    SetActivateHandler([this](const std::string& socket, uint32_t wnd) {
      activated_.push_back(wnd);
      sockets_.push_back(socket);
    });
  }
  void TearDown() override {
    SetActivateHandler(nullptr);
    std::filesystem::remove_all(folder_);
  }
  TInstanceRecord Record(const std::string& name = "optorvanaorvana", const char* channel = "run") {
    return TInstanceRecord(name, Program(), (folder_ / channel).string());
  }
  std::string Program() const { return (folder_ / "program").string(); }

  std::filesystem::path folder_;
  std::vector<uint32_t> activated_;
  std::vector<std::string> sockets_;
};

TEST_F(CheckPreviousTest, SecondStartIsRefusedAndBringsTheFirstToFront) {
  TInstanceRecord first = Record();
  EXPECT_FALSE(first.Activate(111, 1));
  EXPECT_EQ(first.Read().Count, 1);
  EXPECT_EQ(first.Read().Wnd, 111u);
  EXPECT_EQ(first.Path(), Program() + "/" + InstanceRecordName);

  TInstanceRecord second = Record();
  EXPECT_TRUE(second.Activate(222, 1));
  EXPECT_FALSE(second.Counted());
  EXPECT_EQ(activated_, std::vector<uint32_t>{111});
  EXPECT_EQ(sockets_, std::vector<std::string>{first.SocketPath()});
  EXPECT_EQ(first.Read().Count, 1);
  EXPECT_EQ(first.Read().Wnd, 111u);
  second.Release();
  EXPECT_EQ(first.Read().Count, 1);
}

// The program folder alone decides: a second start with another socket folder (another
// $TMPDIR) or from another program file in the same folder is refused, and reaches the
// running instance at the socket that one made.
TEST_F(CheckPreviousTest, OneInstancePerProgramFolderWhateverTheSocketFolder) {
  TInstanceRecord first = Record();
  ASSERT_FALSE(first.Activate(1, 1));
  const struct {
    const char* What;
    std::string Name;
    const char* Channel;
  } seconds[] = {
      {"other socket folder", "optorvanaorvana", "run-b"},
      {"other program file", MappingNameFromPath("/opt/orvana/orvana-copy"), "run-b"},
  };
  for (const auto& c : seconds) {
    sockets_.clear();
    TInstanceRecord second = Record(c.Name, c.Channel);
    EXPECT_TRUE(second.Activate(2, 1)) << c.What;
    EXPECT_EQ(sockets_, std::vector<std::string>{first.SocketPath()}) << c.What;
  }
  EXPECT_EQ(first.Read().Count, 1);
  EXPECT_EQ(first.Read().Wnd, 1u);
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

  // Its record stays in the program folder, with nobody holding it.
  EXPECT_TRUE(std::filesystem::exists(Program() + "/" + InstanceRecordName));
  TInstanceRecord later = Record();
  EXPECT_FALSE(later.Activate(78, 1));
  EXPECT_EQ(later.Read().Count, 1);
  EXPECT_TRUE(activated_.empty());
  // What the killed one left goes with the next one to end.
  later.Release();
  EXPECT_FALSE(std::filesystem::exists(later.Path()));
  EXPECT_FALSE(std::filesystem::exists(later.SocketPath()));
}

TEST_F(CheckPreviousTest, CopiesInOtherProgramFoldersRunSideBySide) {
  std::filesystem::create_directories(folder_ / "a");
  std::filesystem::create_directories(folder_ / "b");
  TInstanceRecord a(MappingNameFromPath("/opt/a/orvana"), (folder_ / "a").string(), (folder_ / "run").string());
  TInstanceRecord b(MappingNameFromPath("/opt/b/orvana"), (folder_ / "b").string(), (folder_ / "run").string());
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

// The record's name in the program folder taken by anything but a regular file of this
// user's: an error naming it, and nothing written anywhere.
TEST_F(CheckPreviousTest, RecordNameTakenBySomethingElseIsAnErrorNamingIt) {
  const std::string record = Program() + "/" + InstanceRecordName;
  const std::filesystem::path foreign = folder_ / "foreign.txt";
  const struct {
    const char* What;
    std::function<bool()> Plant;  // false: cannot be planted here
  } cases[] = {
      {"a symbolic link to another file", [&] { std::filesystem::create_symlink(foreign, record); return true; }},
      {"a dangling symbolic link", [&] { std::filesystem::create_symlink(folder_ / "none", record); return true; }},
      {"a folder", [&] { return std::filesystem::create_directory(record); }},
      {"a FIFO", [&] { return ::mkfifo(record.c_str(), 0600) == 0; }},
      {"another user's file", [&] {
         return ::getuid() == 0 && std::ofstream(record).good() && ::chown(record.c_str(), 65534, 65534) == 0;
       }},
  };
  for (const auto& c : cases) {
    std::ofstream(foreign) << "abc";
    std::filesystem::remove_all(record);
    if (!c.Plant()) continue;
    TInstanceRecord r = Record();
    try {
      r.Activate(1, 1);
      ADD_FAILURE() << "admitted with " << c.What;
    } catch (const EInOutError& e) {
      EXPECT_NE(e.Message().find(record), std::string::npos) << c.What << ": " << e.Message();
    }
    EXPECT_EQ(std::filesystem::file_size(foreign), 3u) << c.What;
    EXPECT_FALSE(std::filesystem::exists(folder_ / "none")) << c.What;
    EXPECT_FALSE(std::filesystem::exists(r.SocketPath())) << c.What;
  }
  std::filesystem::remove_all(record);
}

// A program folder that takes no new file (here: one this user may not write in) keeps
// the record in the socket folder; starts there still meet. Run as another user when
// this one may write anywhere.
TEST_F(CheckPreviousTest, ProgramFolderThatTakesNoFileKeepsTheRecordBesideTheSocket) {
  ASSERT_EQ(::chmod(Program().c_str(), 0555), 0);
  if (::getuid() == 0) {
    ASSERT_EQ(::chown((folder_ / "run").c_str(), 65534, 65534), 0);
  }
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(77);
    TInstanceRecord first = Record(), second = Record();
    if (first.Activate(1, 1)) ::_exit(1);
    if (first.Path() != (folder_ / "run").string() + "/" + InstanceChannelName("optorvanaorvana") + ".instance")
      ::_exit(2);
    if (!second.Activate(2, 1)) ::_exit(3);
    first.Release();
    ::_exit(std::filesystem::exists(Program() + "/" + InstanceRecordName) ? 4 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ::chmod(Program().c_str(), 0755);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no other user to run as";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: refused, 2: record elsewhere, 3: second admitted, 4: record made";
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
    std::filesystem::create_directories(root_ / "program");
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
  std::string Program() const { return (root_ / "program").string(); }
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
  TInstanceRecord r("optorvanaorvana", Program());
  EXPECT_FALSE(r.Activate(1, 1));
  EXPECT_EQ(r.Path(), Program() + "/" + InstanceRecordName);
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

// Starts from one program folder meet at one record whatever $TMPDIR and
// $XDG_RUNTIME_DIR say; the refused one reaches the socket of the running one.
TEST_F(InstanceFolderTest, StartsWithOtherTemporaryOrRuntimeFoldersMeetAtOneRecord) {
  // A shared runtime folder in which another user's name stands where a socket would go.
  const std::filesystem::path run = root_ / "run";
  std::filesystem::create_directories(run);
  ::chmod(run.c_str(), 01777);
  const std::string name = "optorvanaorvana";
  std::filesystem::create_symlink("/nonexistent", run / (InstanceChannelName(name) + ".socket"));
  std::filesystem::create_directories(root_ / "tmp-b");
  Save("XDG_RUNTIME_DIR", run.c_str());
  std::vector<std::string> sockets;
  SetActivateHandler([&sockets](const std::string& socket, uint32_t) { sockets.push_back(socket); });
  TInstanceRecord first(name, Program());
  EXPECT_EQ(first.SocketPath().rfind(Shared() + "/", 0), 0u);
  EXPECT_FALSE(first.Activate(1, 1));
  const std::string tmp = (root_ / "tmp").string(), tmpB = (root_ / "tmp-b").string();
  const struct {
    std::string TmpDir;
    const char* RuntimeDir;
  } seconds[] = {{tmp, nullptr}, {tmpB, run.c_str()}, {tmpB, nullptr}};
  for (const auto& c : seconds) {
    ::setenv("TMPDIR", c.TmpDir.c_str(), 1);
    c.RuntimeDir ? ::setenv("XDG_RUNTIME_DIR", c.RuntimeDir, 1) : ::unsetenv("XDG_RUNTIME_DIR");
    sockets.clear();
    TInstanceRecord second(name, Program());
    EXPECT_TRUE(second.Activate(2, 1)) << c.TmpDir;  // refused: one instance per program folder
    EXPECT_EQ(sockets, std::vector<std::string>{first.SocketPath()}) << c.TmpDir;
  }
  SetActivateHandler(nullptr);
  EXPECT_EQ(first.Read().Count, 1);
}

TEST(MappingName, DropsEverySlash) {
  EXPECT_EQ(MappingNameFromPath("/opt/Apps/Reader"), "optAppsReader");
}

}  // namespace

// Changes happen whole or not at all: a failure at any write, flush or size change of a
// change leaves both files exactly as they were, also when the rollback itself cannot run
// and the next Open must do it; backups are never taken from a damaged or half-changed pair.

#include <fcntl.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <chrono>
#include <cstring>
#include <functional>
#include <random>

#include "dbquarrin_test_util.h"
#include "platform/core/MessageHook.h"

namespace {

using namespace dbtest;

bool Put(TDBQuarrin& db, const std::u16string& key, const std::string& data, int seed, bool update) {
  TMemoryStream s;
  s.WriteBuffer(data.data(), static_cast<int64_t>(data.size()));
  return update ? db.UpdateRecord(key, s, Offsets(seed), CodePages(seed)) : db.AddRecord(key, s, Offsets(seed), CodePages(seed));
}

// Adds the cards (data from their keys) as one group.
void AddGroup(TDBQuarrin& db, const std::vector<std::u16string>& keys) {
  std::vector<TDBQuarrin::TNewCard> cards;
  for (size_t i = 0; i < keys.size(); ++i)
    cards.push_back({keys[i], DataFor(keys[i]), Offsets(static_cast<int>(i)), CodePages(static_cast<int>(i))});
  db.AddRecords(cards);
}

struct Change {
  const char* name;
  std::function<void(TDBQuarrin&)> run;
};

// Moves the cursor to the card whose comparison form is key, then runs f.
std::function<void(TDBQuarrin&)> At(const std::u16string& key, std::function<void(TDBQuarrin&)> f) {
  return [key, f](TDBQuarrin& db) {
    int i = 0;
    while (db.ReadKey(i) != key) ++i;
    db.MoveTo(i);
    f(db);
  };
}

class AtomicTest : public ::testing::Test {
protected:
  void SetUp() override { dir.MakeLanguageFolder(); }
  fs::path StorePath() const { return dir.Path() / "store/en/Common (EN).dbf"; }
  fs::path IndexPath() const { return dir.Path() / "store/en/Common (EN).nav"; }
  fs::path JournalPath() const { return dir.Path() / "store/en/Common (EN).jnl"; }

  std::unique_ptr<TDBQuarrin> OpenWith(TDictEnv* files) {
    auto db = std::make_unique<TDBQuarrin>();
    db->SetEnv(files);
    EXPECT_TRUE(OpenIn(*db, dir));
    return db;
  }
  void Build(const std::vector<std::u16string>& keys) {
    auto db = OpenWith(nullptr);
    for (size_t i = 0; i < keys.size(); ++i)
      ASSERT_TRUE(Put(*db, keys[i], DataFor(keys[i]), static_cast<int>(i), false));
    snapshotStore = ReadFile(StorePath());
    snapshotIndex = ReadFile(IndexPath());
  }
  void Restore() {
    WriteFile(StorePath(), snapshotStore);
    WriteFile(IndexPath(), snapshotIndex);
  }
  // Fails the n-th change operation from 1 on until one run goes through; every run must
  // end in the old pair, byte for byte, or in the new cards whole.
  void FailEverywhere(const Change& change, bool sticky) {
    Restore();
    std::vector<StoredCard> expected;
    {
      auto db = OpenWith(nullptr);
      change.run(*db);
      expected = ReadAll(*db);
    }
    for (int n = 1;; ++n) {
      SCOPED_TRACE(std::string(change.name) + (sticky ? ", disk gone" : ", one failure") + " at operation " +
                   std::to_string(n));
      Restore();
      bool failed = false;
      {
        auto db = OpenWith(&env);
        env.FailAt(FaultyDictEnv::Op::Change, n, sticky);
        try {
          change.run(*db);
        } catch (const Exception&) {
          failed = true;
        }
        env.Heal();
      }
      auto db = OpenWith(nullptr);
      EXPECT_FALSE(fs::exists(JournalPath()));
      if (failed) {
        ASSERT_EQ(ReadFile(StorePath()), snapshotStore);
        ASSERT_EQ(ReadFile(IndexPath()), snapshotIndex);
        continue;
      }
      ASSERT_EQ(ReadAll(*db), expected);
      ExpectBlocksBackToBack(IndexPath(), StorePath());
      ASSERT_GT(n, 4) << "the change wrote nothing to fail at";
      return;
    }
  }

  TempDir dir;
  FaultyDictEnv env;
  std::string snapshotStore, snapshotIndex;
};

TEST_F(AtomicTest, EveryChangeFailedAnywhereLeavesTheOldPairOrTheNewOne) {
  Build({u"ant", u"cow", u"eel", u"gnu"});
  const std::string big(3000, 'q');
  const Change changes[] = {
      {"add in the middle", [](TDBQuarrin& db) { Put(db, u"bee", DataFor(u"bee"), 9, false); }},
      {"add in front", [](TDBQuarrin& db) { Put(db, u"aardvark", "a", 9, false); }},
      {"add at the end", [](TDBQuarrin& db) { Put(db, u"zebra", DataFor(u"zebra"), 9, false); }},
      {"update to an earlier key", At(u"cow", [](TDBQuarrin& db) { Put(db, u"cat", "meow", 9, true); })},
      {"update to a later key", At(u"ant", [&](TDBQuarrin& db) { Put(db, u"yak", big, 9, true); })},
      {"update in place", At(u"eel", [](TDBQuarrin& db) { Put(db, u"eel", "", 9, true); })},
      {"delete in the middle", At(u"cow", [](TDBQuarrin& db) { db.DeleteRecord(); })},
      {"delete the last", At(u"gnu", [](TDBQuarrin& db) { db.DeleteRecord(); })},
      {"delete all", [](TDBQuarrin& db) { db.DeleteAll(); }},
      {"a group of adds spread over the pair",
       [](TDBQuarrin& db) { AddGroup(db, {u"bee", u"zebra", u"aardvark", u"cow", u"dog", u"bee"}); }},
      {"a group of adds at the end", [](TDBQuarrin& db) { AddGroup(db, {u"yak", u"zebu"}); }},
  };
  for (const Change& change : changes)
    for (bool sticky : {false, true}) FailEverywhere(change, sticky);
}

TEST_F(AtomicTest, ChangesThatMoveSeveralPiecesAreWholeToo) {
  // More records than one piece of the index shift, and blocks over one piece of the data.
  std::vector<std::u16string> keys;
  for (int i = 0; i < 300; ++i) keys.push_back(u"k" + AnsiToWide(std::to_string(1000 + i)));
  Build(keys);
  const std::string noise = [] {
    std::string s;
    uint32_t x = 1;
    for (int i = 0; i < 400000; ++i) s += static_cast<char>((x = x * 1103515245 + 12345) >> 24);
    return s;
  }();
  const Change changes[] = {
      {"add a large card in front", [&](TDBQuarrin& db) { Put(db, u"a", noise, 1, false); }},
      {"delete the first", At(u"k1000", [](TDBQuarrin& db) { db.DeleteRecord(); })},
      {"a group with a large card in front",
       [&](TDBQuarrin& db) {
         db.AddRecords({{u"a", noise, Offsets(1), CodePages(1)},
                        {u"k1100x", "x", Offsets(2), CodePages(2)},
                        {u"k1250x", noise.substr(0, 300000), Offsets(3), CodePages(3)}});
       }},
  };
  for (const Change& change : changes)
    for (bool sticky : {false, true}) FailEverywhere(change, sticky);
}

TEST_F(AtomicTest, FullDiskFailsTheAddCleanlyAndTheRetryWorks) {
  Build({u"ant", u"cow", u"eel", u"gnu"});
  auto db = OpenWith(&env);
  for (int attempt = 0; attempt < 3; ++attempt) {
    env.FailAt(FaultyDictEnv::Op::Write, 3 + attempt, true);
    EXPECT_THROW(Add(*db, u"bee"), EInOutError);
    env.Heal();
    EXPECT_EQ(ReadFile(IndexPath()), snapshotIndex);
    EXPECT_EQ(ReadFile(StorePath()), snapshotStore);
  }
  // The failed tries left nothing behind: the card goes in, the others keep their data.
  db = OpenWith(&env);
  ASSERT_TRUE(Add(*db, u"bee"));
  const char16_t* keys[] = {u"ant", u"bee", u"cow", u"eel", u"gnu"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(ReadAt(*db, i).data, DataFor(keys[i]));
}

TEST_F(AtomicTest, DamagedJournalIsRefusedNamingTheFiles) {
  Build({u"ant", u"cow", u"eel"});
  {
    auto db = OpenWith(&env);
    db->MoveTo(0);
    // The disk goes after the journal is in place: the pair is half changed and stays so.
    env.FailAt(FaultyDictEnv::Op::Truncate, 2, true);
    EXPECT_THROW(db->DeleteRecord(), EInOutError);
    env.Heal();
    EXPECT_THROW(db->RecordCount(), EInOutError) << "a half-changed pair must not stay open";
  }
  ASSERT_TRUE(fs::exists(JournalPath()));
  std::string journal = ReadFile(JournalPath());
  journal[journal.size() / 2] ^= 1;
  WriteFile(JournalPath(), journal);
  const std::string store = ReadFile(StorePath());
  TDBQuarrin db;
  try {
    OpenIn(db, dir);
    FAIL() << "a damaged journal was accepted";
  } catch (const EDBQuarrinError& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find(JournalPath().string()), std::string::npos) << message;
    EXPECT_NE(message.find(StorePath().string()), std::string::npos) << message;
    EXPECT_NE(message.find(IndexPath().string()), std::string::npos) << message;
  }
  EXPECT_EQ(ReadFile(StorePath()), store);
  EXPECT_TRUE(fs::exists(JournalPath()));
}

TEST_F(AtomicTest, JournalOfAChangeStillRunningIsLeftToIt) {
  Build({u"ant", u"cow"});
  WriteFile(JournalPath(), "a journal still being written");
  // Locked, as a change running in another process holds it: Open neither rolls back
  // from it nor refuses the pair.
  auto running = DefaultDictEnv()->OpenFile(JournalPath().string(), TDictOpenMode::OpenExisting);
  ASSERT_TRUE(running->TryLock());
  {
    auto db = OpenWith(nullptr);
    EXPECT_EQ(db->RecordCount(), 2);
  }
  EXPECT_TRUE(fs::exists(JournalPath()));
  running.reset();  // that process died: its journal is now to be rolled back, and is damaged
  TDBQuarrin db;
  EXPECT_THROW(OpenIn(db, dir), EDBQuarrinError);
  EXPECT_EQ(ReadFile(IndexPath()), snapshotIndex);
}

TEST_F(AtomicTest, BackupIsNotTakenFromADamagedPair) {
  // Damage Open cannot see cheaply, in a middle card: the next change must keep the last
  // good backup, name the dictionary and the damage, and still go through.
  std::vector<std::u16string> keys;
  for (int i = 0; i < 40; ++i) keys.push_back(u"card" + AnsiToWide(std::to_string(100 + i)));
  Build(keys);
  struct Case {
    const char* what;
    const char* named;
    std::function<void(std::string& index, std::string& store)> damage;
  };
  const Case cases[] = {
      {"data that does not unpack", "record 20",
       [](std::string& index, std::string& store) {
         const size_t at = static_cast<size_t>(DecodeFixed32(index.data() + 20 * kIndexRecordSize + 516)) + 8;
         for (size_t k = 0; k < 8; ++k) store[at + k] = static_cast<char>(store[at + k] ^ 0x5a);
       }},
      {"a key out of order", "records 25 and 26",
       [](std::string& index, std::string&) {
         // "card125" becomes "card1u5" (one flipped bit), which sorts after every key.
         char& unit = index[25 * kIndexRecordSize + 2 * 5];
         unit = static_cast<char>(unit ^ 0x45);
       }},
  };
  const fs::path storeBackup = dir.Path() / "store/en/Common (EN).~dbf";
  const fs::path indexBackup = dir.Path() / "store/en/Common (EN).~nav";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Restore();
    std::vector<std::string> messages;
    const TMessageHandler previous =
        SetMessageHandler([&](TMsgDlgType, const std::string& text) { messages.push_back(text); });
    {
      auto db = OpenWith(nullptr);
      db->SetAutoBackUp(true);
      db->BackUp();
    }
    ASSERT_TRUE(ReadFile(storeBackup) == snapshotStore);
    std::string index = snapshotIndex, store = snapshotStore;
    c.damage(index, store);
    WriteFile(IndexPath(), index);
    WriteFile(StorePath(), store);
    auto db = OpenWith(nullptr);
    db->SetAutoBackUp(true);
    EXPECT_TRUE(Put(*db, u"zebra", "stripes", 1, false));
    SetMessageHandler(previous);
    EXPECT_TRUE(ReadFile(storeBackup) == snapshotStore) << "the data backup was replaced";
    EXPECT_TRUE(ReadFile(indexBackup) == snapshotIndex) << "the index backup was replaced";
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("damaged"), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find("Common (EN).dbf"), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find(c.named), std::string::npos) << messages[0];
  }
}

// A disk that fills up while the backup is copied: the backup names keep the older pair
// whole, no temporary is left, the message is the usual one and the log names the file
// and the system's reason; the change itself goes on. On a small tmpfs where the test may
// mount one (a mount namespace of its own), else under a file-size limit (EFBIG).
TEST_F(AtomicTest, FullDiskDuringTheBackupKeepsTheOlderBackupPairWhole) {
  const fs::path log = dir.Path() / "log";
  const fs::path small = dir.Path() / "small";
  fs::create_directories(small);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    bool tmpfs = (unshare(CLONE_NEWNS) == 0 || unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0) &&
                 mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                 mount("tmpfs", small.c_str(), "tmpfs", 0, "size=4m") == 0;
    const fs::path en = small / "store/en";
    fs::create_directories(en);
    std::vector<std::string> messages;
    SetMessageHandler([&](TMsgDlgType, const std::string& text) { messages.push_back(text); });
    auto fail = [&](int code, const std::string& why) {
      WriteFile(log.string() + ".why", why);
      _exit(code);
    };
    TDBQuarrin db;
    db.SetAutoBackUp(true);
    db.SetInitialDir(AnsiToWide(small.string() + "/"));
    db.SetActive(true);
    if (!db.Open()) fail(10, "open");
    // Cards that do not pack smaller: the data file is about 200 KB.
    std::mt19937 random(3);
    for (int i = 0; i < 40; ++i) {
      std::string data(5000, '\0');
      for (char& b : data) b = static_cast<char>(random());
      if (!Add(db, u"card" + AnsiToWide(std::to_string(100 + i)), data)) fail(11, "add");
    }
    db.BackUp();
    const std::string storeBackup = ReadFile(en / "Common (EN).~dbf"), indexBackup = ReadFile(en / "Common (EN).~nav");
    if (storeBackup != ReadFile(en / "Common (EN).dbf")) fail(12, "first backup");
    db.SetAutoBackUp(false);
    if (!Add(db, u"zebra", "stripes")) fail(13, "add zebra");
    db.SetAutoBackUp(true);
    // Room for the change, not for the copies.
    if (tmpfs) {
      std::string filler(4096, 'f');
      const fs::path fill = small / "filler";
      const int fd = ::open(fill.c_str(), O_WRONLY | O_CREAT, 0600);
      while (::write(fd, filler.data(), filler.size()) > 0) {
      }
      ::ftruncate(fd, std::max<off_t>(0, ::lseek(fd, 0, SEEK_END) - 64 * 1024));
      ::close(fd);
    } else {
      signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{100 * 1024, 100 * 1024};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) fail(14, "setrlimit");
    }
    const int logFd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(logFd, 2);
    try {
      db.MoveTo(db.RecordCount() - 1);
      db.DeleteRecord();
    } catch (const Exception& e) {
      fail(15, "the change failed: " + e.Message());
    }
    const std::string logged = ReadFile(log);
    if (ReadFile(en / "Common (EN).~dbf") != storeBackup || ReadFile(en / "Common (EN).~nav") != indexBackup)
      fail(20, "the backup pair changed");
    for (const char* leftover : {"Common (EN).~dbf.tmp", "Common (EN).~nav.tmp", "Common (EN).~bkp"})
      if (fs::exists(en / leftover)) fail(21, std::string("left: ") + leftover);
    if (messages.size() != 1 || messages[0] != "File transfer failed!\rError code = -4")
      fail(22, messages.empty() ? "no message" : messages[0]);
    const std::string reason = std::strerror(tmpfs ? ENOSPC : EFBIG);
    if (logged.find("Common (EN).~dbf.tmp") == std::string::npos || logged.find(reason) == std::string::npos)
      fail(23, "log: " + logged);
    if (db.RecordCount() != 40 || db.KeyExists(u"zebra", 40)) fail(24, "the change was not made");
    WriteFile(log.string() + ".why", tmpfs ? "tmpfs" : "file-size limit");
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0) << ReadFile(dir.Path() / "log.why");
  std::printf("full disk made by: %s\n", ReadFile(dir.Path() / "log.why").c_str());
}

TEST_F(AtomicTest, ReadOnlyPairIsReadAndRefusesChanges) {
  Build({u"ant", u"cow"});
  env.SetReadOnly(true);
  auto db = OpenWith(&env);
  EXPECT_EQ(ReadAt(*db, 1).data, DataFor(u"cow"));
  EXPECT_TRUE(db->KeyExists(u"ant", 2));
  const std::function<void()> changes[] = {
      [&] { Add(*db, u"bee"); },
      [&] { Put(*db, u"cat", "x", 0, true); },
      [&] { db->DeleteRecord(); },
      [&] { db->DeleteAll(); },
  };
  for (const auto& change : changes) {
    try {
      change();
      ADD_FAILURE() << "a read-only pair was changed";
    } catch (const EInOutError& e) {
      EXPECT_EQ(e.ErrorCode, EACCES);
      EXPECT_NE(std::string(e.what()).find("read-only"), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(ReadFile(IndexPath()), snapshotIndex);
  EXPECT_EQ(ReadFile(StorePath()), snapshotStore);
}

TEST_F(AtomicTest, ReaderSurvivesAnotherProcessCuttingThePair) {
  std::vector<std::u16string> keys;
  for (int i = 0; i < 60; ++i) keys.push_back(u"w" + AnsiToWide(std::to_string(100 + i)));
  Build(keys);
  auto reader = OpenWith(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Deletes from the front and the back, then puts the cards back: the files shrink and
    // grow under the reader's handle again and again.
    try {
      TDBQuarrin writer;
      OpenIn(writer, dir);
      for (int round = 0; round < 6; ++round) {
        for (int i = 0; i < 40; ++i) {
          writer.MoveTo(i % 2 == 0 ? 0 : writer.RecordCount() - 1);
          writer.DeleteRecord();
        }
        for (const auto& key : keys) Add(writer, key);
      }
    } catch (...) {
      _exit(2);
    }
    _exit(0);
  }
  int status = 0;
  int reads = 0;
  while (waitpid(child, &status, WNOHANG) == 0) {
    try {
      // The searches read keys without asking the file's size first: the cut comes
      // between the count and the reads.
      const int n = reader->RecordCount();
      for (int i = n - 1; i >= 0; --i) {
        reader->ReadKey(i);
        ++reads;
      }
      if (n > 0) ReadAt(*reader, n - 1);
    } catch (const std::exception&) {
      // A clear error while the pair changes is allowed; a crash is not.
    }
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_GT(reads, 0);
  EXPECT_EQ(ReadAll(*reader).size(), keys.size());
}

TEST(DictFile, EmptyReadsAndWritesTouchNoBuffer) {
  TempDir dir;
  const std::string path = (dir.Path() / "f").string();
  auto file = DefaultDictEnv()->OpenFile(path, TDictOpenMode::CreateEmpty);
  file->WriteAt(0, "abcd", 4);
  // A block of size 0 reads into an empty vector, whose data() may be null.
  EXPECT_EQ(file->ReadAt(2, nullptr, 0), 0);
  file->WriteAt(4, nullptr, 0);
  EXPECT_EQ(file->Size(), 4);
  char buffer[8];
  EXPECT_EQ(file->ReadAt(2, buffer, 8), 2);
}

// The searches' view of a file: reads within the size BeginReads found, served from a
// mapping; a part cut away by another program since gives an error, never a SIGBUS.
TEST(DictFile, ViewOfAFileCutUnderItRaisesAndRecovers) {
  TempDir dir;
  const std::string path = (dir.Path() / "f").string();
  const int64_t size = 3 * 4096 + 100;
  const std::string content(static_cast<size_t>(size), 'x');
  auto file = DefaultDictEnv()->OpenFile(path, TDictOpenMode::CreateEmpty);
  file->WriteAt(0, content.data(), size);
  ASSERT_EQ(file->BeginReads(), size);
  char buffer[200];
  EXPECT_EQ(file->ReadInView(size - 50, buffer, 200), 50);  // short at the view's end
  EXPECT_EQ(std::string(buffer, 50), std::string(50, 'x'));

  // Cut by another handle, as another program would: the pages past the new end are gone.
  ASSERT_EQ(::truncate(path.c_str(), 10), 0);
  try {
    file->ReadInView(2 * 4096, buffer, 200);
    ADD_FAILURE() << "a read past the cut returned";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.ErrorCode, kIoReadBeyondEnd);
    EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
  }
  // The next search sees the new size, and later growth, written through either handle.
  EXPECT_EQ(file->BeginReads(), 10);
  EXPECT_EQ(file->ReadInView(2 * 4096, buffer, 200), 0);
  file->WriteAt(size, "tail", 4);
  ASSERT_EQ(file->BeginReads(), size + 4);
  ASSERT_EQ(file->ReadInView(size, buffer, 4), 4);
  EXPECT_EQ(std::string(buffer, 4), "tail");
  EXPECT_EQ(file->ReadInView(2 * 4096, buffer, 4), 4);
  EXPECT_EQ(std::string(buffer, 4), std::string(4, '\0'));
}

// A SIGBUS that is not a guarded read of a view goes to the handler that was in place
// before: the guard must not swallow another part's faults.
TEST(DictFile, ForeignBusErrorsReachTheEarlierHandler) {
  TempDir dir;
  const std::string viewed = (dir.Path() / "viewed").string();
  const std::string foreign = (dir.Path() / "foreign").string();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    struct sigaction earlier {};
    earlier.sa_handler = [](int) { _exit(42); };
    sigemptyset(&earlier.sa_mask);
    sigaction(SIGBUS, &earlier, nullptr);
    auto file = DefaultDictEnv()->OpenFile(viewed, TDictOpenMode::CreateEmpty);
    file->WriteAt(0, std::string(8192, 'v').data(), 8192);
    file->BeginReads();
    char buffer[16];
    if (file->ReadInView(4096, buffer, 16) != 16) _exit(3);
    auto other = DefaultDictEnv()->OpenFile(foreign, TDictOpenMode::CreateEmpty);
    other->WriteAt(0, std::string(8192, 'f').data(), 8192);
    const int fd = ::open(foreign.c_str(), O_RDONLY);
    void* map = ::mmap(nullptr, 8192, PROT_READ, MAP_SHARED, fd, 0);
    if (map == MAP_FAILED) _exit(4);
    other->Truncate(0);
    const volatile char* p = static_cast<const char*>(map);
    (void)p[4096];  // faults outside every view
    _exit(5);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 42);
}

}  // namespace

// One pair used by several processes at once: writers take turns, every change a process
// reports done is in the pair afterwards, and a reader beside a writer sees every card
// whole, before a change or after it.

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <random>

#include "dbquarrin_test_util.h"
#include "dictionary/DictJournal.h"
#include "platform/core/MessageHook.h"

namespace {

using namespace dbtest;

std::u16string KeyOf(const std::string& text) { return AnsiToWide(text); }

// Runs Body in a child process; its result is the child's exit code.
template <typename F>
pid_t Spawn(F&& Body) {
  const pid_t pid = fork();
  if (pid == 0) {
    int code = 99;
    try {
      code = Body();
    } catch (...) {
    }
    _exit(code);
  }
  return pid;
}

int Wait(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::map<std::string, std::string> ReadCards(TDBQuarrin& db) {
  std::map<std::string, std::string> cards;
  std::u16string previous;
  for (int i = 0; i < db.RecordCount(); ++i) {
    const Card card = ReadAt(db, i);
    const std::u16string key = FromUtf16Le(card.key);
    EXPECT_LT(previous, key) << "out of order at " << i;
    previous = key;
    cards[WideToAnsi(key)] = card.data;
  }
  return cards;
}

class SharedPairTest : public DictionaryTest {
protected:
  // A writer process's own cards: adds, updates (some to a new key) and deletions in a
  // random mix. Writes what it reported done to Result, one "key\tdata" line a card, and
  // exits with the number of changes that failed.
  int Writer(int id, int changes, bool backups, const fs::path& result) {
    SetMessageHandler([](TMsgDlgType, const std::string&) {});
    TDBQuarrin mine;
    mine.SetEnv(UnflushedDictEnv());
    mine.SetAutoBackUp(backups);
    if (!OpenIn(mine, dir)) return 98;
    std::mt19937 random(static_cast<unsigned>(id) * 7919u + 1u);
    std::map<std::string, std::string> held;
    int failures = 0;
    int serial = 0;
    for (int k = 0; k < changes; ++k) {
      const int kind = held.size() < 5 ? 0 : static_cast<int>(random() % 10);
      try {
        if (kind < 6) {
          const std::string key = "p" + std::to_string(id) + "-" + std::to_string(1000 + serial++);
          const std::string data = DataFor(KeyOf(key)) + " v0";
          if (Add(mine, KeyOf(key), data))
            held[key] = data;
          else
            ++failures;
        } else {
          auto it = held.begin();
          std::advance(it, static_cast<long>(random() % held.size()));
          const std::string key = it->first;
          const std::string newKey = kind == 6 ? key : key + "u";
          if (kind == 7 && held.count(newKey) != 0) continue;
          const std::string data = DataFor(KeyOf(newKey)) + " v" + std::to_string(k);
          // Found and changed again when the other writer changed the pair in between.
          for (int attempt = 0;; ++attempt) {
            mine.MoveTo(mine.FindInsertPos(KeyOf(key), mine.RecordCount()));
            // The search and the read are two reads: the other writer may move the card, or
            // remove cards, in between.
            std::string found;
            try {
              found = WideToAnsi(FromUtf16Le(ReadAt(mine, mine.RecNo()).key));
            } catch (const EInOutError& e) {
              if (e.ErrorCode != kIoReadBeyondEnd) throw;
            }
            if (found != key) {
              if (attempt < 50) continue;
              std::fprintf(stderr, "writer %d, change %d: %s not found\n", id, k, key.c_str());
              ++failures;
              break;
            }
            try {
              if (kind < 8) {
                TMemoryStream s;
                s.WriteBuffer(data.data(), static_cast<int64_t>(data.size()));
                if (!mine.UpdateRecord(KeyOf(newKey), s, Offsets(), CodePages())) {
                  std::fprintf(stderr, "writer %d, change %d: update to %s refused\n", id, k, newKey.c_str());
                  ++failures;
                  break;
                }
                held.erase(key);
                held[newKey] = data;
              } else {
                mine.DeleteRecord();
                held.erase(key);
              }
              break;
            } catch (const EInOutError& e) {
              if (e.ErrorCode != EAGAIN || attempt == 50) throw;
            }
          }
        }
      } catch (const Exception& e) {
        std::fprintf(stderr, "writer %d, change %d: %s\n", id, k, e.Message().c_str());
        ++failures;
      }
    }
    std::string lines;
    for (const auto& [key, data] : held) lines += key + "\t" + data + "\n";
    WriteFile(result, lines);
    return failures;
  }

  void RunWriters(bool backups) {
    std::map<std::string, std::string> expected;
    for (int i = 0; i < 100; ++i) {
      const std::string key = "base-" + std::to_string(100 + i);
      ASSERT_TRUE(Add(*db, KeyOf(key), DataFor(KeyOf(key))));
      expected[key] = DataFor(KeyOf(key));
    }
    std::vector<pid_t> writers;
    for (int id = 0; id < 2; ++id)
      writers.push_back(Spawn([&, id] { return Writer(id, 250, backups, dir.Path() / ("done" + std::to_string(id))); }));
    for (int id = 0; id < 2; ++id) {
      EXPECT_EQ(Wait(writers[static_cast<size_t>(id)]), 0) << "changes that failed in writer " << id;
      const std::string lines = ReadFile(dir.Path() / ("done" + std::to_string(id)));
      for (size_t at = 0; at < lines.size();) {
        const size_t tab = lines.find('\t', at), end = lines.find('\n', at);
        expected[lines.substr(at, tab - at)] = lines.substr(tab + 1, end - tab - 1);
        at = end + 1;
      }
    }
    Reopen();
    EXPECT_GT(expected.size(), 300u);
    const std::map<std::string, std::string> stored = ReadCards(*db);
    EXPECT_EQ(stored.size(), expected.size());
    for (const auto& [key, data] : expected) {
      const auto it = stored.find(key);
      EXPECT_TRUE(it != stored.end() && it->second == data) << key;
    }
    ExpectBlocksBackToBack(IndexPath(), StorePath());
    if (backups) {
      // The backup is a whole pair too.
      const fs::path copy = dir.Path() / "store/copy";
      fs::create_directories(copy);
      fs::copy_file(dir.Path() / "store/en/Common (EN).~dbf", copy / "Common (EN).dbf");
      fs::copy_file(dir.Path() / "store/en/Common (EN).~nav", copy / "Common (EN).nav");
      TDBQuarrin backup;
      backup.SetDefaultChildFolder(u"copy/");
      ASSERT_TRUE(OpenIn(backup, dir));
      EXPECT_GE(ReadCards(backup).size(), 100u);
    }
  }
};

TEST_F(SharedPairTest, TwoWritersKeepEveryChangeTheyReported) { RunWriters(false); }

TEST_F(SharedPairTest, TwoWritersWithBackupsKeepEveryChangeAndAWholeBackup) { RunWriters(true); }

TEST_F(SharedPairTest, ReaderBesideAWriterSeesEveryCardWhole) {
  // Cards whose data derives from their key; the writer adds, moves and deletes cards in
  // front of and between the stable ones, so every change shifts records and blocks.
  for (int i = 0; i < 60; ++i) ASSERT_TRUE(Add(*db, KeyOf("m" + std::to_string(100 + i))));
  const fs::path stop = dir.Path() / "stop";
  const pid_t writer = Spawn([&] {
    TDBQuarrin mine;
    mine.SetEnv(UnflushedDictEnv());
    if (!OpenIn(mine, dir)) return 98;
    std::mt19937 random(5);
    for (int k = 0; !fs::exists(stop) && k < 100000; ++k) {
      const std::string key = "a" + std::to_string(random() % 40) + (random() % 2 ? "x" : "");
      mine.MoveTo(mine.FindInsertPos(KeyOf(key), std::max(1, mine.RecordCount())));
      if (!Add(mine, KeyOf(key)) && random() % 2 == 0) {
        mine.MoveTo(mine.FindInsertPos(KeyOf(key), mine.RecordCount()));
        mine.DeleteRecord();
      }
    }
    return 0;
  });
  int wrong = 0, damaged = 0, reads = 0, gone = 0;
  std::string firstProblem;
  std::mt19937 random(11);
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(2500);
  while (std::chrono::steady_clock::now() < until) {
    try {
      const int count = db->RecordCount();
      const Card card = ReadAt(*db, static_cast<int>(random() % static_cast<unsigned>(count)));
      if (card.data != DataFor(FromUtf16Le(card.key))) {
        ++wrong;
        if (firstProblem.empty()) firstProblem = "wrong card " + WideToAnsi(FromUtf16Le(card.key));
      }
      // Not the last key: a card added after the count would leave that one out.
      const std::u16string stable = KeyOf("m" + std::to_string(100 + random() % 50));
      if (!db->KeyExists(stable, db->RecordCount())) {
        ++wrong;
        if (firstProblem.empty()) firstProblem = "lost " + WideToAnsi(stable);
      }
      ++reads;
    } catch (const EInOutError& e) {
      // A card removed between the count and the read: no damage, nothing wrong.
      if (e.ErrorCode != kIoReadBeyondEnd) throw;
      ++gone;
    } catch (const Exception& e) {
      ++damaged;
      if (firstProblem.empty()) firstProblem = e.Message();
    }
  }
  WriteFile(stop, "");
  EXPECT_EQ(Wait(writer), 0);
  EXPECT_EQ(wrong, 0) << firstProblem;
  EXPECT_EQ(damaged, 0) << firstProblem;
  EXPECT_GT(reads, 1000);
  Reopen();
  ExpectBlocksBackToBack(IndexPath(), StorePath());
}

TEST_F(SharedPairTest, WriterThatStaysBusyMakesTheOtherWaitThenFailNamingTheDictionary) {
  ASSERT_TRUE(Add(*db, u"ant"));
  std::unique_ptr<TDictPairLock> held = DefaultDictEnv()->OpenPairLock((dir.Path() / "store/en/Common (EN).lck").string());
  ASSERT_TRUE(held);
  // Another handle of this process counts as another holder: the lock is per handle.
  ASSERT_TRUE(held->Lock(true, 0));
  const auto start = std::chrono::steady_clock::now();
  try {
    Add(*db, u"bee");
    FAIL() << "changed a pair another holder locked";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.ErrorCode, EBUSY);
    EXPECT_NE(e.Message().find("Common (EN).dbf"), std::string::npos) << e.Message();
  }
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(kPairLockWaitMs - 100));
  // A reader is not held up while no change runs; a change goes on once the lock is free.
  EXPECT_TRUE(db->KeyExists(u"ant", 1));
  held->Unlock();
  EXPECT_TRUE(Add(*db, u"bee"));
  EXPECT_EQ(db->RecordCount(), 2);
}

TEST_F(SharedPairTest, ChangeCutOffInAnotherProcessIsRolledBackBeforeAReadUsesIt) {
  for (const char16_t* key : {u"ant", u"bee", u"cow"}) ASSERT_TRUE(Add(*db, key));
  const std::string index = ReadFile(IndexPath()), store = ReadFile(StorePath());
  const std::string lockPath = (dir.Path() / "store/en/Common (EN).lck").string();
  const std::string journalPath = (dir.Path() / "store/en/Common (EN).jnl").string();
  // Killed between its counter and its journal: the pair is whole and reads as it is.
  ASSERT_EQ(Wait(Spawn([&] {
              std::unique_ptr<TDictPairLock> lock = DefaultDictEnv()->OpenPairLock(lockPath);
              lock->Lock(true, 1000);
              lock->Bump();
              return 0;
            })),
            0);
  EXPECT_EQ(db->ReadKey(1), u"bee");
  // Killed inside its change: the journal in place, the index cut to one record.
  ASSERT_EQ(Wait(Spawn([&] {
              TDictEnv& env = *UnflushedDictEnv();
              std::unique_ptr<TDictPairLock> lock = env.OpenPairLock(lockPath);
              lock->Lock(true, 1000);
              lock->Bump();
              auto storeFile = env.OpenFile(StorePath().string(), TDictOpenMode::OpenExisting);
              auto indexFile = env.OpenFile(IndexPath().string(), TDictOpenMode::OpenExisting);
              TDictJournal journal(env, journalPath, (dir.Path() / "store/en/").string());
              journal.Begin(*storeFile, *indexFile, 0, kIndexRecordSize);
              indexFile->Truncate(kIndexRecordSize);
              _exit(0);
              return 0;
            })),
            0);
  ASSERT_EQ(fs::file_size(IndexPath()), static_cast<uintmax_t>(kIndexRecordSize));
  // The next read waits for nobody, finds the change cut off and rolls it back first.
  EXPECT_EQ(db->RecordCount(), 3);
  EXPECT_EQ(db->ReadKey(2), u"cow");
  EXPECT_FALSE(fs::exists(journalPath));
  EXPECT_EQ(ReadFile(IndexPath()), index);
  EXPECT_EQ(ReadFile(StorePath()), store);
  EXPECT_TRUE(Add(*db, u"dog"));
}

TEST_F(SharedPairTest, JournalTemporariesOfProcessesThatAreGoneGoAtTheNextChange) {
  const pid_t gone = Spawn([] { return 0; });
  ASSERT_EQ(Wait(gone), 0);
  const fs::path folder = dir.Path() / "store/en";
  const fs::path dead = folder / ("Common (EN).jnl.~" + std::to_string(gone));
  const fs::path live = folder / ("Common (EN).jnl.~" + std::to_string(getppid()));
  WriteFile(dead, std::string(4096, 'j'));
  WriteFile(live, "another process's journal in the making");
  ASSERT_TRUE(Add(*db, u"ant"));
  EXPECT_FALSE(fs::exists(dead));
  EXPECT_TRUE(fs::exists(live));
  EXPECT_FALSE(fs::exists(folder / ("Common (EN).jnl.~" + std::to_string(getpid()))));
}

TEST_F(SharedPairTest, ChangeAtTheCursorFollowsTheCardReadOrIsRefused) {
  for (const char16_t* key : {u"ant", u"bee", u"cow"}) ASSERT_TRUE(Add(*db, key));
  TDBQuarrin other;
  ASSERT_TRUE(OpenIn(other, dir));
  // Read at 2, then another handle puts a card in front: the update finds "cow" at 3.
  EXPECT_EQ(ReadAt(*db, 2).data, DataFor(u"cow"));
  ASSERT_TRUE(Add(other, u"aaa"));
  TMemoryStream s;
  const std::string data = "new cow";
  s.WriteBuffer(data.data(), static_cast<int64_t>(data.size()));
  EXPECT_TRUE(db->UpdateRecord(u"cow", s, Offsets(), CodePages()));
  EXPECT_EQ(db->RecNo(), 3);
  EXPECT_EQ(ReadAt(*db, 2).data, DataFor(u"bee"));
  EXPECT_EQ(ReadAt(*db, 3).data, "new cow");
  // Only moved to, not read: after another change the cursor may stand on another card.
  db->MoveTo(1);
  ASSERT_TRUE(Add(other, u"aab"));
  const std::string index = ReadFile(IndexPath());
  try {
    db->DeleteRecord();
    FAIL() << "deleted at a cursor from before another change";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.ErrorCode, EAGAIN);
    EXPECT_NE(e.Message().find("Common (EN).dbf"), std::string::npos);
  }
  EXPECT_EQ(ReadFile(IndexPath()), index);
  // A card read and then removed by the other handle is not changed either.
  EXPECT_EQ(ReadAt(*db, 0).data, DataFor(u"aaa"));
  other.MoveTo(0);
  other.DeleteRecord();
  EXPECT_THROW(db->DeleteRecord(), EInOutError);
  EXPECT_EQ(db->RecordCount(), 4);
}

// Process A reads "d" at the cursor; another process then adds a card in front of it or
// removes one; A makes some read, puts the cursor back and changes the card. Whatever the
// read, the change lands on "d" (found again by its key) and the pair is whole.
TEST_F(SharedPairTest, ChangeAfterAnyReadLandsOnTheCardReadAtTheCursor) {
  enum Between { Nothing, Count, Key, Exists, Nearest, Similar };
  enum Change { Delete, SameKeyUpdate, RenamingUpdate };
  const char* betweenNames[] = {"nothing", "RecordCount", "ReadKey", "KeyExists", "FindNearest", "FindSimilar"};
  const char* changeNames[] = {"Delete", "same-key Update", "renaming Update"};
  for (const bool inserted : {true, false}) {
    for (int between = Nothing; between <= Similar; ++between) {
      for (int change = Delete; change <= RenamingUpdate; ++change) {
        const std::string name = std::string(inserted ? "inserted" : "removed") + " before, " +
                                 betweenNames[between] + " between, " + changeNames[change];
        SCOPED_TRACE(name);
        TempDir pair;
        pair.MakeLanguageFolder();
        TDBQuarrin a;
        ASSERT_TRUE(OpenIn(a, pair));
        for (const char16_t* key : {u"b", u"d", u"f"}) ASSERT_TRUE(Add(a, key));
        ASSERT_EQ(ReadAt(a, 1).data, DataFor(u"d"));
        ASSERT_EQ(Wait(Spawn([&] {
                    TDBQuarrin b;
                    if (!OpenIn(b, pair)) return 98;
                    if (inserted) return Add(b, u"a") ? 0 : 97;
                    b.MoveTo(0);
                    b.DeleteRecord();
                    return 0;
                  })),
                  0);
        switch (between) {
          case Count: EXPECT_EQ(a.RecordCount(), inserted ? 4 : 2); break;
          case Key: EXPECT_EQ(a.ReadKey(0), inserted ? u"a" : u"d"); break;
          case Exists: EXPECT_TRUE(a.KeyExists(u"f", a.RecordCount())); break;
          case Nearest: EXPECT_EQ(a.FindNearest(u"a", a.RecordCount()), 0); break;
          case Similar: a.FindSimilar(u"a", a.RecordCount()); break;
          default: break;
        }
        a.MoveTo(1);
        std::vector<std::pair<std::u16string, std::string>> expected;
        if (inserted) expected.push_back({u"a", DataFor(u"a")});
        if (inserted) expected.push_back({u"b", DataFor(u"b")});
        try {
          if (change == Delete) {
            a.DeleteRecord();
          } else {
            const std::u16string key = change == SameKeyUpdate ? u"d" : u"e";
            TMemoryStream s;
            const std::string data = "new " + WideToAnsi(key);
            s.WriteBuffer(data.data(), static_cast<int64_t>(data.size()));
            EXPECT_TRUE(a.UpdateRecord(key, s, Offsets(), CodePages()));
            expected.push_back({key, data});
          }
        } catch (const Exception& e) {
          ADD_FAILURE() << e.Message();
        }
        expected.push_back({u"f", DataFor(u"f")});
        TDBQuarrin check;
        ASSERT_TRUE(OpenIn(check, pair));
        std::vector<std::pair<std::u16string, std::string>> stored;
        for (const StoredCard& card : ReadAll(check)) stored.push_back({FromUtf16Le(card.key), card.data});
        EXPECT_EQ(stored, expected);
        ExpectBlocksBackToBack(pair.Path() / "store/en/Common (EN).nav", pair.Path() / "store/en/Common (EN).dbf");
      }
    }
  }
}

// Where a later read saw another card at the read card's place, the cursor put back there
// could mean either: the change is refused and nothing changes.
TEST_F(SharedPairTest, ChangeAtAPlaceALaterReadSawHoldAnotherCardIsRefused) {
  for (const char16_t* key : {u"b", u"d", u"f"}) ASSERT_TRUE(Add(*db, key));
  ASSERT_EQ(ReadAt(*db, 1).data, DataFor(u"d"));
  TDBQuarrin other;
  ASSERT_TRUE(OpenIn(other, dir));
  ASSERT_TRUE(Add(other, u"a"));
  EXPECT_EQ(db->ReadKey(1), u"b");
  db->MoveTo(1);
  const std::string index = ReadFile(IndexPath()), store = ReadFile(StorePath());
  try {
    db->DeleteRecord();
    FAIL() << "deleted a card the cursor may not mean";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.ErrorCode, EAGAIN);
  }
  EXPECT_EQ(ReadFile(IndexPath()), index);
  EXPECT_EQ(ReadFile(StorePath()), store);
  // Read again, it is changed.
  EXPECT_EQ(ReadAt(*db, 1).data, DataFor(u"b"));
  db->DeleteRecord();
  EXPECT_FALSE(db->KeyExists(u"b", db->RecordCount()));
  EXPECT_TRUE(db->KeyExists(u"d", db->RecordCount()));
}

// The lock file spoilt while a handle has the pair open: removed, replaced, made a folder,
// a FIFO or a link to a file that is not the program's, or cut to 0 bytes. Each case runs
// in a process of its own, so that one that dies shows as a failure of that case. It ends
// in an error naming the lock file with nothing written, or in a whole pair where every
// change waited for the other writer's lock; never a crash or a changed foreign file.
TEST_F(SharedPairTest, SpoiltLockFileEndsInAnErrorOrAWholePairNeverALockFreeWrite) {
  struct LockCase {
    const char* name;
    bool usable;
    void (*spoil)(const fs::path& lock, const fs::path& foreign);
  };
  const LockCase cases[] = {
      {"removed", true, [](const fs::path& lock, const fs::path&) { fs::remove(lock); }},
      {"replaced", true,
       [](const fs::path& lock, const fs::path&) {
         WriteFile(lock.string() + ".new", std::string(8, '\0'));
         fs::rename(lock.string() + ".new", lock);
       }},
      {"cut to 0 bytes", true, [](const fs::path& lock, const fs::path&) { fs::resize_file(lock, 0); }},
      {"a folder", false,
       [](const fs::path& lock, const fs::path&) {
         fs::remove(lock);
         fs::create_directory(lock);
       }},
      {"a FIFO", false,
       [](const fs::path& lock, const fs::path&) {
         fs::remove(lock);
         ASSERT_EQ(mkfifo(lock.c_str(), 0600), 0);
       }},
      {"a link to a foreign file", false,
       [](const fs::path& lock, const fs::path& foreign) {
         fs::remove(lock);
         fs::create_symlink(foreign, lock);
       }},
  };
  for (const LockCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir pair;
    pair.MakeLanguageFolder();
    const fs::path folder = pair.Path() / "store/en";
    const fs::path lock = folder / "Common (EN).lck", foreign = pair.Path() / "foreign.txt";
    const fs::path held = pair.Path() / "held", released = pair.Path() / "released";
    WriteFile(foreign, "abc");
    const pid_t run = Spawn([&]() -> int {
      SetMessageHandler([](TMsgDlgType, const std::string&) {});
      TDBQuarrin before, reader;
      if (!OpenIn(before, pair) || !OpenIn(reader, pair)) return 10;
      for (const char16_t* key : {u"ant", u"bee", u"cow"})
        if (!Add(before, key)) return 11;
      const std::string index = ReadFile(folder / "Common (EN).nav");
      c.spoil(lock, foreign);
      // Reads go on, or raise an error naming the lock file.
      try {
        if (!before.KeyExists(u"bee", before.RecordCount()) || ReadAt(reader, 1).data != DataFor(u"bee")) return 12;
      } catch (const EInOutError& e) {
        if (c.usable || e.Message().find(lock.string()) == std::string::npos) return 13;
      }
      // Another process opens the pair now and holds its lock for a while, then adds a card.
      const pid_t other = Spawn([&]() -> int {
        TDBQuarrin later;
        try {
          if (!OpenIn(later, pair)) return 20;
        } catch (const EInOutError& e) {
          return !c.usable && e.Message().find(lock.string()) != std::string::npos ? 0 : 21;
        }
        if (!c.usable) return 22;
        std::unique_ptr<TDictPairLock> hold = DefaultDictEnv()->OpenPairLock(lock.string());
        if (!hold || !hold->Lock(true, 1000)) return 23;
        WriteFile(held, "");
        usleep(300000);
        WriteFile(released, "");
        hold->Unlock();
        return Add(later, u"dog") ? 0 : 24;
      });
      if (c.usable)
        while (!fs::exists(held)) usleep(1000);
      try {
        const bool added = Add(before, u"eel");
        if (!c.usable) return 30;
        if (!added || !fs::exists(released)) return 31;  // written while the other held the lock
      } catch (const EInOutError& e) {
        if (c.usable) {
          std::fprintf(stderr, "%s\n", e.Message().c_str());
          return 32;
        }
        if (e.Message().find(lock.string()) == std::string::npos) return 33;
        if (ReadFile(folder / "Common (EN).nav") != index) return 34;
      }
      if (Wait(other) != 0) return 40;
      if (ReadFile(foreign) != "abc") return 41;
      if (!c.usable) return 0;
      // The handles opened before see the other's change.
      if (before.RecordCount() != 5) return 42;
      bool seen = false;
      for (int k = 0; k < 1000 && !seen; ++k) seen = reader.KeyExists(u"dog", reader.RecordCount());
      return seen ? 0 : 43;
    });
    EXPECT_EQ(Wait(run), 0);
    EXPECT_EQ(ReadFile(foreign), "abc");
    if (c.usable) {
      TDBQuarrin check;
      ASSERT_TRUE(OpenIn(check, pair));
      std::vector<std::u16string> keys;
      for (int i = 0; i < check.RecordCount(); ++i) keys.push_back(check.ReadKey(i));
      EXPECT_EQ(keys, (std::vector<std::u16string>{u"ant", u"bee", u"cow", u"dog", u"eel"}));
      ExpectBlocksBackToBack(folder / "Common (EN).nav", folder / "Common (EN).dbf");
    }
  }
}

// A pair on a read-only medium, with its lock file or without one, is read as always and
// refuses every change. Needs a mount namespace of its own (a tmpfs made read-only).
TEST_F(SharedPairTest, PairOnAReadOnlyMediumIsReadAndRefusesChanges) {
  for (const bool withLock : {true, false}) {
    SCOPED_TRACE(withLock ? "with its lock file" : "without a lock file");
    const fs::path medium = dir.Path() / (withLock ? "locked" : "lockless");
    fs::create_directories(medium);
    const int result = Wait(Spawn([&]() -> int {
      if ((unshare(CLONE_NEWNS) != 0 && unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) ||
          mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
          mount("tmpfs", medium.c_str(), "tmpfs", 0, "size=1m") != 0)
        return 77;
      fs::create_directories(medium / "store/en");
      TDBQuarrin writer;
      writer.SetInitialDir(AnsiToWide(medium.string() + "/"));
      writer.SetActive(true);
      if (!writer.Open()) return 10;
      for (const char16_t* key : {u"ant", u"bee", u"cow"})
        if (!Add(writer, key)) return 11;
      writer.Close();
      if (!withLock) fs::remove(medium / "store/en/Common (EN).lck");
      if (mount(nullptr, medium.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) return 77;
      TDBQuarrin reader;
      reader.SetInitialDir(AnsiToWide(medium.string() + "/"));
      reader.SetActive(true);
      try {
        if (!reader.Open() || reader.RecordCount() != 3 || !reader.KeyExists(u"bee", 3)) return 12;
        if (ReadAt(reader, 2).data != DataFor(u"cow")) return 13;
      } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", e.Message().c_str());
        return 14;
      }
      try {
        Add(reader, u"dog");
        return 15;
      } catch (const EInOutError& e) {
        if (e.Message().find("read-only") == std::string::npos) return 16;
      }
      return reader.RecordCount() == 3 ? 0 : 17;
    }));
    if (result == 77) GTEST_SKIP() << "no mount namespace for a read-only medium here";
    EXPECT_EQ(result, 0);
  }
}

}  // namespace

// One pair used by several processes at once: writers take turns, every change a process
// reports done is in the pair afterwards, and a reader beside a writer sees every card
// whole, before a change or after it.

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

}  // namespace

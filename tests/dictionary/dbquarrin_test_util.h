#pragma once
// Shared pieces of the dictionary engine's tests: a temporary folder, an open dictionary
// in it, cards, raw file access, and a file environment that fails on demand.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "dictionary/DBQuarrin.h"
#include "dictionary/DictFile.h"
#include "platform/core/Classes.h"
#include "platform/core/SysUtils.h"
#include "platform/core/WideConv.h"

namespace dbtest {

namespace fs = std::filesystem;

class TempDir {
public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "orvana-dict-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    FPath = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    fs::remove_all(FPath, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& Path() const { return FPath; }
  // The folder as InitialDir wants it: ending in "/".
  std::u16string Initial() const { return AnsiToWide(FPath.string() + "/"); }
  // Open creates the store folder but not the language folder of the pair.
  void MakeLanguageFolder(const std::string& name = "en") const { fs::create_directories(FPath / "store" / name); }

private:
  fs::path FPath;
};

inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string StreamText(TStream& s) {
  std::string out(static_cast<size_t>(s.Size()), '\0');
  s.SetPosition(0);
  if (!out.empty()) s.ReadBuffer(out.data(), static_cast<int64_t>(out.size()));
  return out;
}

// Points db at dir with the default names and opens it.
inline bool OpenIn(TDBQuarrin& db, const TempDir& dir) {
  db.SetInitialDir(dir.Initial());
  db.SetActive(true);
  return db.Open();
}

// Arrays of 100 entries with a recognisable pattern.
inline TDataArray Offsets(int seed = 0) {
  TDataArray a(kSegmentCount);
  for (int i = 0; i < kSegmentCount; ++i) a[static_cast<size_t>(i)] = seed * 1000 + i;
  return a;
}
inline TDataArray CodePages(int seed = 0) {
  TDataArray a(kSegmentCount);
  for (int i = 0; i < kSegmentCount; ++i) a[static_cast<size_t>(i)] = 1250 + seed - i;
  return a;
}

// The data stored for a key in most tests: the key's text repeated, so every card differs.
inline std::string DataFor(const std::u16string& key) {
  const std::string k = WideToAnsi(key);
  std::string data = "card of " + k + ":";
  for (int i = 0; i < 5; ++i) data += " " + k;
  return data;
}

inline bool Add(TDBQuarrin& db, const std::u16string& key, const std::string& data) {
  TMemoryStream s;
  if (!data.empty()) s.WriteBuffer(data.data(), static_cast<int64_t>(data.size()));
  return db.AddRecord(key, s, Offsets(), CodePages());
}
inline bool Add(TDBQuarrin& db, const std::u16string& key) { return Add(db, key, DataFor(key)); }

struct Card {
  std::string key;  // the stored key's bytes, UTF-16LE
  std::string data;
};

// The card at index, read with ReadRecord.
inline Card ReadAt(TDBQuarrin& db, int index) {
  db.MoveTo(index);
  TMemoryStream key, data;
  db.ReadRecord(key, data, nullptr, nullptr);
  return {StreamText(key), StreamText(data)};
}

inline std::u16string FromUtf16Le(const std::string& bytes) {
  std::u16string s;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2)
    s += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8));
  return s;
}

// The blocks lie back to back in record order and the last one ends the data file.
inline void ExpectBlocksBackToBack(const fs::path& index, const fs::path& store) {
  const std::string records = ReadFile(index);
  const std::string blocks = ReadFile(store);
  size_t expected = 0;
  for (size_t r = 0; r < records.size(); r += kIndexRecordSize) {
    ASSERT_EQ(DecodeFixed32(records.data() + r + 516), static_cast<int32_t>(expected)) << r / kIndexRecordSize;
    ASSERT_LE(expected + 4, blocks.size());
    expected += 4 + static_cast<size_t>(DecodeFixed32(blocks.data() + expected));
  }
  EXPECT_EQ(expected, blocks.size());
}

// A stored card whole: key bytes, data and both arrays.
struct StoredCard {
  std::string key;
  std::string data;
  TDataArray offsets;
  TDataArray codePages;
  bool operator==(const StoredCard&) const = default;
};

inline std::vector<StoredCard> ReadAll(TDBQuarrin& db) {
  std::vector<StoredCard> cards;
  for (int i = 0; i < db.RecordCount(); ++i) {
    db.MoveTo(i);
    TMemoryStream key, data;
    StoredCard card{{}, {}, TDataArray(kSegmentCount), TDataArray(kSegmentCount)};
    db.ReadRecord(key, data, &card.offsets, &card.codePages);
    card.key = StreamText(key);
    card.data = StreamText(data);
    cards.push_back(std::move(card));
  }
  return cards;
}

// A dictionary opened in a fresh temporary folder with the default names.
class DictionaryTest : public ::testing::Test {
protected:
  void SetUp() override {
    dir.MakeLanguageFolder();
    db = std::make_unique<TDBQuarrin>();
    ASSERT_TRUE(OpenIn(*db, dir));
  }
  fs::path StorePath() const { return dir.Path() / "store/en/Common (EN).dbf"; }
  fs::path IndexPath() const { return dir.Path() / "store/en/Common (EN).nav"; }
  // Reopens after the test changed the files by hand.
  void Reopen() {
    db = std::make_unique<TDBQuarrin>();
    OpenIn(*db, dir);
  }
  std::vector<std::u16string> Keys() {
    std::vector<std::u16string> keys;
    const int n = db->RecordCount();
    for (int i = 0; i < n; ++i) keys.push_back(db->ReadKey(i));
    return keys;
  }

  TempDir dir;
  std::unique_ptr<TDBQuarrin> db;
};

// A file environment over the real one whose files fail on demand: the n-th operation of
// the chosen kind from now (counting from 1) raises EInOutError(EIO). Change counts every
// operation that alters or flushes a file or a name: writes, truncations, reservations,
// flushes of files and folders, renames and deletions. With Sticky, every later one of
// that kind fails too until Heal, as a disk that is gone or full.
class FaultyDictEnv : public TDictEnv {
public:
  enum class Op { Read, Write, Truncate, Sync, Change };

  void FailAt(Op op, int n, bool sticky = false) {
    FOp = op;
    FCountdown = n;
    FSticky = sticky;
    FFailing = false;
  }
  void Heal() {
    FCountdown = 0;
    FFailing = false;
  }
  int Writes() const { return FWrites; }
  // Opens for writing fail with EACCES, as on read-only files or media.
  void SetReadOnly(bool value) { FReadOnly = value; }

  bool FileExists(const std::string& path) override { return DefaultDictEnv()->FileExists(path); }
  bool DirectoryExists(const std::string& path) override { return DefaultDictEnv()->DirectoryExists(path); }
  bool CreateDir(const std::string& path) override { return DefaultDictEnv()->CreateDir(path); }
  std::unique_ptr<TDictFile> OpenFile(const std::string& path, TDictOpenMode mode) override {
    if (FReadOnly && mode != TDictOpenMode::ReadOnly) throw EInOutError(EACCES, path + ": Permission denied");
    return std::make_unique<File>(*this, DefaultDictEnv()->OpenFile(path, mode));
  }
  void RenameFile(const std::string& from, const std::string& to) override {
    Tick(Op::Change);
    DefaultDictEnv()->RenameFile(from, to);
  }
  void DeleteFile(const std::string& path) override {
    Tick(Op::Change);
    DefaultDictEnv()->DeleteFile(path);
  }
  void SyncDirectory(const std::string& path) override {
    Tick(Op::Sync);
    DefaultDictEnv()->SyncDirectory(path);
  }

private:
  class File : public TDictFile {
  public:
    File(FaultyDictEnv& env, std::unique_ptr<TDictFile> base) : FEnv(env), FBase(std::move(base)) {}
    int64_t ReadAt(int64_t offset, void* buffer, int64_t count) override {
      FEnv.Tick(Op::Read);
      return FBase->ReadAt(offset, buffer, count);
    }
    void WriteAt(int64_t offset, const void* buffer, int64_t count) override {
      FEnv.Tick(Op::Write);
      ++FEnv.FWrites;
      FBase->WriteAt(offset, buffer, count);
    }
    int64_t Size() override { return FBase->Size(); }
    void Truncate(int64_t size) override {
      FEnv.Tick(Op::Truncate);
      FBase->Truncate(size);
    }
    void Sync() override {
      FEnv.Tick(Op::Sync);
      FBase->Sync();
    }
    void Reserve(int64_t size) override {
      FEnv.Tick(Op::Truncate);
      FBase->Reserve(size);
    }
    bool TryLock() override { return FBase->TryLock(); }
    bool Linked() override { return FBase->Linked(); }

  private:
    FaultyDictEnv& FEnv;
    std::unique_ptr<TDictFile> FBase;
  };

  void Tick(Op op) {
    const bool matches = op == FOp || (FOp == Op::Change && op != Op::Read);
    if (!matches) return;
    if (FFailing || (FCountdown > 0 && --FCountdown == 0)) {
      FFailing = FSticky;
      throw EInOutError(EIO, "injected I/O failure");
    }
  }

  Op FOp = Op::Read;
  int FCountdown = 0;
  bool FSticky = false;
  bool FFailing = false;
  bool FReadOnly = false;
  int FWrites = 0;
};

}  // namespace dbtest

// Speed of the dictionary engine's searches against SQLite's indexed point query on the
// same cards, and the cost of an insertion against the floor the file format sets: with
// backups, one copy of both files plus one shift of the bytes behind the insertion point;
// without, that shift plus one copy of the bytes it overwrites.
//
// The dictionaries and the SQLite database are built once per run in a temporary folder.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "bench/BenchSize.h"
#include "dictionary/Coding.h"
#include "dictionary/DBQuarrin.h"
#include "dictionary/DictFile.h"
#include "dictionary/DictRecord.h"
#include "dictionary/StringSimilarity.h"
#include "platform/core/Classes.h"
#include "platform/core/WideConv.h"

namespace {

const int kDictionaryCards = BenchSize(100000, 2000);
const int kInsertCards = BenchSize(20000, 500);
const int kRotation = BenchSize(1024, 64);  // keys each search cycles through

// A small deterministic generator (splitmix64), so every run builds the same cards.
class Generator {
public:
  explicit Generator(uint64_t seed) : FState(seed) {}
  uint64_t Next() {
    uint64_t z = (FState += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }

private:
  uint64_t FState;
};

// A lower-case word of 3 to 15 letters: mostly Latin, some with accents, some Cyrillic.
std::u16string RandomKey(Generator& g) {
  static const std::u16string kLatin = u"abcdefghijklmnopqrstuvwxyz";
  static const std::u16string kAccented = u"abcdefghijklmnopqrstuvwxyzàâçéèêëîïôöùûüñß";
  static const std::u16string kCyrillic = u"абвгдеёжзийклмнопрстуфхцчшщъыьэюя";
  const int kind = g.Below(100);
  const std::u16string& letters = kind < 70 ? kLatin : kind < 85 ? kAccented : kCyrillic;
  const int length = 3 + g.Below(13);
  std::u16string key;
  for (int i = 0; i < length; ++i) key += letters[static_cast<size_t>(g.Below(static_cast<int>(letters.size())))];
  return key;
}

// n unique keys in ascending code-unit order.
std::vector<std::u16string> SortedKeys(int n, uint64_t seed) {
  Generator g(seed);
  std::set<std::u16string> keys;
  while (static_cast<int>(keys.size()) < n) keys.insert(RandomKey(g));
  return {keys.begin(), keys.end()};
}

// About 200 bytes of semi-random text: words from a small vocabulary with some noise.
std::string CardText(Generator& g) {
  static const char* const kWords[] = {"the", "word", "means", "a", "kind", "of", "house", "small",
                                       "river", "used", "in", "speech", "also", "old", "form", "see"};
  std::string text;
  while (text.size() < 200) {
    text += kWords[g.Below(16)];
    if (g.Below(4) == 0) text += static_cast<char>('0' + g.Below(10));
    text += ' ';
  }
  return text;
}

// Keys of the same shape that are not in the dictionary.
std::vector<std::u16string> MissingKeys(const std::vector<std::u16string>& present, int n, uint64_t seed) {
  Generator g(seed);
  std::vector<std::u16string> missing;
  while (static_cast<int>(missing.size()) < n) {
    std::u16string key = RandomKey(g);
    if (!std::binary_search(present.begin(), present.end(), key)) missing.push_back(std::move(key));
  }
  return missing;
}

// Every stride-th key, so the rotation touches the whole index.
std::vector<std::u16string> SampleKeys(const std::vector<std::u16string>& keys, int n) {
  std::vector<std::u16string> sample;
  const size_t stride = std::max<size_t>(1, keys.size() / static_cast<size_t>(n));
  for (size_t i = 0; i < keys.size() && static_cast<int>(sample.size()) < n; i += stride) sample.push_back(keys[i]);
  return sample;
}

class TempFolder {
public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orvana-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary folder");
    FPath = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(FPath, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& Path() const { return FPath; }

private:
  std::filesystem::path FPath;
};

TempFolder& Temp() {
  static TempFolder folder;
  return folder;
}

// The cards shared by the engine's dictionary and the SQLite table.
struct CardSet {
  std::vector<std::u16string> keys;
  std::vector<std::string> texts;
  std::vector<std::u16string> hits;
  std::vector<std::u16string> misses;
};

const CardSet& Cards() {
  static const CardSet cards = [] {
    CardSet c;
    c.keys = SortedKeys(kDictionaryCards, 1);
    Generator g(2);
    for (size_t i = 0; i < c.keys.size(); ++i) c.texts.push_back(CardText(g));
    c.hits = SampleKeys(c.keys, kRotation);
    c.misses = MissingKeys(c.keys, kRotation, 3);
    return c;
  }();
  return cards;
}

// ---- SQLite ----

struct SqliteCloser {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StatementFinalizer {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using SqliteDb = std::unique_ptr<sqlite3, SqliteCloser>;
using SqliteStatement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

void Check(sqlite3* db, int rc) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) throw std::runtime_error(sqlite3_errmsg(db));
}

SqliteStatement Prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* s = nullptr;
  Check(db, sqlite3_prepare_v2(db, sql, -1, &s, nullptr));
  return SqliteStatement(s);
}

sqlite3* Sqlite() {
  static const SqliteDb db = [] {
    const CardSet& cards = Cards();
    const std::string path = (Temp().Path() / "cards.sqlite").string();
    sqlite3* raw = nullptr;
    if (sqlite3_open(path.c_str(), &raw) != SQLITE_OK) throw std::runtime_error("cannot open the SQLite file");
    SqliteDb owned(raw);
    Check(raw, sqlite3_exec(raw, "CREATE TABLE cards(key TEXT PRIMARY KEY, data BLOB)", nullptr, nullptr, nullptr));
    Check(raw, sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr));
    SqliteStatement insert = Prepare(raw, "INSERT INTO cards(key, data) VALUES(?, ?)");
    for (size_t i = 0; i < cards.keys.size(); ++i) {
      const std::string key = WideToAnsi(cards.keys[i]);
      sqlite3_bind_text(insert.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
      sqlite3_bind_blob(insert.get(), 2, cards.texts[i].data(), static_cast<int>(cards.texts[i].size()),
                        SQLITE_TRANSIENT);
      Check(raw, sqlite3_step(insert.get()));
      sqlite3_reset(insert.get());
    }
    Check(raw, sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr));
    return owned;
  }();
  return db.get();
}

std::vector<std::string> Utf8(const std::vector<std::u16string>& keys) {
  std::vector<std::string> out;
  for (const auto& k : keys) out.push_back(WideToAnsi(k));
  return out;
}

// The indexed point query; with the blob it fetches what a card look-up needs.
void SqlitePointQuery(benchmark::State& state, bool hits, const char* sql) {
  sqlite3* db = Sqlite();
  const std::vector<std::string> keys = Utf8(hits ? Cards().hits : Cards().misses);
  SqliteStatement query = Prepare(db, sql);
  size_t i = 0;
  int64_t found = 0;
  for (auto _ : state) {
    const std::string& key = keys[i++ % keys.size()];
    sqlite3_bind_text(query.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (sqlite3_step(query.get()) == SQLITE_ROW) {
      ++found;
      benchmark::DoNotOptimize(sqlite3_column_blob(query.get(), 0));
    }
    sqlite3_reset(query.get());
  }
  state.counters["found"] = benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
}

void BM_SqliteKeyQuery_Hit(benchmark::State& s) { SqlitePointQuery(s, true, "SELECT key FROM cards WHERE key = ?"); }
void BM_SqliteKeyQuery_Miss(benchmark::State& s) { SqlitePointQuery(s, false, "SELECT key FROM cards WHERE key = ?"); }
void BM_SqliteCardQuery_Hit(benchmark::State& s) { SqlitePointQuery(s, true, "SELECT data FROM cards WHERE key = ?"); }
void BM_SqliteCardQuery_Miss(benchmark::State& s) {
  SqlitePointQuery(s, false, "SELECT data FROM cards WHERE key = ?");
}

BENCHMARK(BM_SqliteKeyQuery_Hit);
BENCHMARK(BM_SqliteKeyQuery_Miss);
BENCHMARK(BM_SqliteCardQuery_Hit);
BENCHMARK(BM_SqliteCardQuery_Miss);


// ---- The three measures of a similarity probe, on dictionary-sized words ----

template <typename Measure>
void RunMeasure(benchmark::State& state, Measure measure) {
  const auto& keys = Cards().hits;
  const auto& others = Cards().misses;
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(measure(keys[i % keys.size()], others[i % others.size()]));
    ++i;
  }
}

void BM_NGramSimilarity(benchmark::State& s) {
  RunMeasure(s, [](const std::u16string& a, const std::u16string& b) { return NGramSimilarity(3, a, b); });
}
void BM_PhoneticEqual(benchmark::State& s) { RunMeasure(s, PhoneticEqual); }
void BM_LevenshteinDistance(benchmark::State& s) { RunMeasure(s, LevenshteinDistance); }

BENCHMARK(BM_NGramSimilarity);
BENCHMARK(BM_PhoneticEqual);
BENCHMARK(BM_LevenshteinDistance);

// ---- The engine ----

// A component on the pair <folder>/store/en/<name>.dbf/.nav, opened.
std::unique_ptr<TDBQuarrin> OpenDictionary(const std::string& name, bool autoBackUp) {
  std::filesystem::create_directories(Temp().Path() / "store" / "en");
  auto q = std::make_unique<TDBQuarrin>();
  q->SetInitialDir(AnsiToWide(Temp().Path().string() + "/"));
  q->SetRootDirStore(u"store/");
  q->SetDefaultChildFolder(u"en/");
  q->SetDatabaseName(AnsiToWide(name));
  q->SetAutoBackUp(autoBackUp);
  q->SetActive(true);
  q->Open();
  return q;
}

void AddCard(TDBQuarrin& q, const std::u16string& key, const std::string& text) {
  static const TDataArray offsets(100, 7);
  static const TDataArray codePages(100, 1252);
  TMemoryStream data;
  data.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
  if (!q.AddRecord(key, data, offsets, codePages)) throw std::runtime_error("a benchmark card was refused");
}

// Keys in ascending order go to the end of the pair, so building moves nothing. The pair
// is built unflushed, then opened again on the real files as every measure uses them.
void Fill(TDBQuarrin& q, const std::vector<std::u16string>& keys, const std::vector<std::string>& texts) {
  q.SetEnv(UnflushedDictEnv());
  q.Open();
  for (size_t i = 0; i < keys.size(); ++i) AddCard(q, keys[i], texts[i]);
  q.SetEnv(nullptr);
  q.Open();
  if (q.RecordCount() != static_cast<int>(keys.size())) throw std::runtime_error("the dictionary was not built");
}

TDBQuarrin& SearchDictionary() {
  static const std::unique_ptr<TDBQuarrin> q = [] {
    auto d = OpenDictionary("Search", false);
    Fill(*d, Cards().keys, Cards().texts);
    return d;
  }();
  return *q;
}

// Texts that begin some key (the first half of a stored key) and texts that begin none.
std::vector<std::u16string> PrefixHits() {
  std::vector<std::u16string> prefixes;
  for (const auto& key : Cards().hits) prefixes.push_back(key.substr(0, std::max<size_t>(2, key.size() / 2)));
  return prefixes;
}

std::vector<std::u16string> PrefixMisses() {
  const auto& keys = Cards().keys;
  std::vector<std::u16string> misses;
  for (const auto& text : Cards().misses) {
    const auto it = std::lower_bound(keys.begin(), keys.end(), text);
    if (it == keys.end() || it->compare(0, text.size(), text) != 0) misses.push_back(text);
  }
  return misses;
}

template <typename Search>
void RunSearch(benchmark::State& state, const std::vector<std::u16string>& texts, Search search) {
  TDBQuarrin& q = SearchDictionary();
  size_t i = 0;
  int64_t found = 0;
  for (auto _ : state) {
    // The callers pass RecordCount, which asks the file each time.
    if (search(q, texts[i++ % texts.size()], q.RecordCount())) ++found;
  }
  state.counters["found"] = benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
}

bool KeyExists(TDBQuarrin& q, const std::u16string& text, int count) { return q.KeyExists(text, count); }
bool FindSimilar(TDBQuarrin& q, const std::u16string& text, int count) { return q.FindSimilar(text, count) >= 0; }
bool FindNearest(TDBQuarrin& q, const std::u16string& text, int count) {
  const int index = q.FindNearest(text, count);
  return q.ReadKey(index).compare(0, text.size(), text) == 0;  // outside the search, but cheap
}

void BM_KeyExists_Hit(benchmark::State& s) { RunSearch(s, Cards().hits, KeyExists); }
void BM_KeyExists_Miss(benchmark::State& s) { RunSearch(s, Cards().misses, KeyExists); }
void BM_FindNearest_Hit(benchmark::State& s) { RunSearch(s, PrefixHits(), FindNearest); }
void BM_FindNearest_Miss(benchmark::State& s) { RunSearch(s, PrefixMisses(), FindNearest); }
void BM_FindSimilar_Hit(benchmark::State& s) { RunSearch(s, Cards().hits, FindSimilar); }
void BM_FindSimilar_Miss(benchmark::State& s) { RunSearch(s, Cards().misses, FindSimilar); }

BENCHMARK(BM_KeyExists_Hit);
BENCHMARK(BM_KeyExists_Miss);
BENCHMARK(BM_FindNearest_Hit);
BENCHMARK(BM_FindNearest_Miss);
BENCHMARK(BM_FindSimilar_Hit);
BENCHMARK(BM_FindSimilar_Miss);

// ---- Building a dictionary by ascending adds ----

// The search dictionary's cards added in key order to a new pair on the real files (every
// change flushed): one change per card, against the same cards in groups of up to 1,000
// cards or one second, one change per group.
void BuildByAscendingAdds(benchmark::State& state, bool grouped) {
  const CardSet& cards = Cards();
  int built = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string name = grouped ? "BuiltInGroups" : "BuiltOneByOne";
    std::filesystem::remove(Temp().Path() / "store" / "en" / (name + ".dbf"));
    std::filesystem::remove(Temp().Path() / "store" / "en" / (name + ".nav"));
    auto q = OpenDictionary(name, false);
    state.ResumeTiming();
    if (grouped) {
      TCardGroups groups(*q);
      for (size_t i = 0; i < cards.keys.size(); ++i)
        groups.Add({cards.keys[i], cards.texts[i], TDataArray(100, 7), TDataArray(100, 1252)});
      groups.Finish();
    } else {
      for (size_t i = 0; i < cards.keys.size(); ++i) AddCard(*q, cards.keys[i], cards.texts[i]);
    }
    built = q->RecordCount();
  }
  if (built != static_cast<int>(Cards().keys.size())) state.SkipWithError("the dictionary was not built");
  state.counters["cards"] = built;
}

void BM_BuildByAscendingAdds_OneByOne(benchmark::State& state) { BuildByAscendingAdds(state, false); }
void BM_BuildByAscendingAdds_Grouped(benchmark::State& state) { BuildByAscendingAdds(state, true); }

BENCHMARK(BM_BuildByAscendingAdds_OneByOne)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_BuildByAscendingAdds_Grouped)->Unit(benchmark::kSecond)->Iterations(1);

// ---- Insertion into the middle, with backups ----

// The 20,000-card pair, the card inserted into its middle, and where it goes.
struct InsertSetup {
  std::unique_ptr<TDBQuarrin> q;
  std::u16string key;
  std::string text;
  int position = 0;       // the new card's index
  int64_t blockSize = 0;  // the bytes the data file grows by
  std::string storePath, indexPath;
};

InsertSetup& Insert() {
  static InsertSetup setup = [] {
    InsertSetup s;
    const std::vector<std::u16string> keys = SortedKeys(kInsertCards, 4);
    Generator g(5);
    std::vector<std::string> texts;
    for (size_t i = 0; i < keys.size(); ++i) texts.push_back(CardText(g));
    s.q = OpenDictionary("Insert", false);
    Fill(*s.q, keys, texts);
    s.q->SetAutoBackUp(true);
    // A key just after the middle one that no card holds.
    s.key = keys[keys.size() / 2] + u"\u0101";
    if (std::binary_search(keys.begin(), keys.end(), s.key)) throw std::runtime_error("the inserted key exists");
    s.text = CardText(g);
    s.storePath = WideToAnsi(s.q->StorePath());
    s.indexPath = WideToAnsi(s.q->IndexPath());
    const int64_t before = static_cast<int64_t>(std::filesystem::file_size(s.storePath));
    AddCard(*s.q, s.key, s.text);
    s.position = s.q->RecNo();
    s.blockSize = static_cast<int64_t>(std::filesystem::file_size(s.storePath)) - before;
    s.q->DeleteRecord();
    return s;
  }();
  return setup;
}

void AddInTheMiddle(benchmark::State& state, bool autoBackUp) {
  InsertSetup& s = Insert();
  TDBQuarrin& q = *s.q;
  q.SetAutoBackUp(autoBackUp);
  const int count = q.RecordCount();
  for (auto _ : state) {
    AddCard(q, s.key, s.text);
    state.PauseTiming();
    if (q.RecNo() != s.position) state.SkipWithError("the card went elsewhere");
    q.DeleteRecord();
    if (q.RecordCount() != count) state.SkipWithError("the dictionary was not restored");
    state.ResumeTiming();
  }
  state.counters["cards"] = count;
}

void BM_AddRecord_MiddleWithBackUp(benchmark::State& state) { AddInTheMiddle(state, true); }
void BM_AddRecord_MiddleNoBackUp(benchmark::State& state) { AddInTheMiddle(state, false); }

struct Fd {
  int fd;
  explicit Fd(const std::string& path, int flags) : fd(::open(path.c_str(), flags | O_CLOEXEC, 0644)) {
    if (fd < 0) throw std::runtime_error("cannot open " + path);
  }
  ~Fd() { ::close(fd); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
};

void PlainCopy(const std::string& source, const std::string& dest) {
  Fd in(source, O_RDONLY);
  Fd out(dest, O_WRONLY | O_CREAT | O_TRUNC);
  std::vector<char> buffer(1 << 20);
  for (;;) {
    const ssize_t n = ::read(in.fd, buffer.data(), buffer.size());
    if (n < 0) throw std::runtime_error("read failed");
    if (n == 0) return;
    if (::write(out.fd, buffer.data(), static_cast<size_t>(n)) != n) throw std::runtime_error("write failed");
  }
}

// Moves the bytes from `from` to the end of the file up by `by`: one read, one write.
void ShiftTail(int fd, int64_t from, int64_t by, std::vector<char>& buffer) {
  const int64_t size = ::lseek(fd, 0, SEEK_END);
  buffer.resize(static_cast<size_t>(size - from));
  if (::pread(fd, buffer.data(), buffer.size(), from) != static_cast<ssize_t>(buffer.size()) ||
      ::pwrite(fd, buffer.data(), buffer.size(), from + by) != static_cast<ssize_t>(buffer.size())) {
    throw std::runtime_error("shift failed");
  }
}

void Flush(const std::string& path) {
  Fd file(path, O_RDONLY);
  if (::fdatasync(file.fd) != 0) throw std::runtime_error("flush failed");
}

// Appends the bytes from `from` to the end of the file to `dest`: one read, one write.
void CopyTail(int fd, int64_t from, int dest, std::vector<char>& buffer) {
  const int64_t size = ::lseek(fd, 0, SEEK_END);
  buffer.resize(static_cast<size_t>(size - from));
  if (::pread(fd, buffer.data(), buffer.size(), from) != static_cast<ssize_t>(buffer.size()) ||
      ::write(dest, buffer.data(), buffer.size()) != static_cast<ssize_t>(buffer.size())) {
    throw std::runtime_error("copy failed");
  }
}

// The least any insertion into this format costs: with backups on, copy both files once,
// then move the data and index bytes behind the insertion point; with them off, copy the
// bytes the move overwrites aside (what a rollback needs), then move them.
// With flush, every file the floor writes is flushed to the device as a change that must
// survive a power cut needs: the rollback copy (the aside bytes or the backups) before the
// move, the moved files after it.
void AddFloor(benchmark::State& state, bool backUp, bool flush) {
  InsertSetup& s = Insert();
  const std::string store = (Temp().Path() / "floor.dbf").string();
  const std::string index = (Temp().Path() / "floor.nav").string();
  PlainCopy(s.storePath, store);
  PlainCopy(s.indexPath, index);
  // The data position of the first card behind the point.
  int64_t dataPos = 0;
  {
    Fd in(index, O_RDONLY);
    unsigned char field[4];
    if (::pread(in.fd, field, 4, int64_t(s.position) * kIndexRecordSize + TIndexRecord::kDataPosOffset) != 4)
      throw std::runtime_error("cannot read the index");
    dataPos = DecodeFixed32(field);
  }
  const auto storeSize = static_cast<off_t>(std::filesystem::file_size(store));
  const auto indexSize = static_cast<off_t>(std::filesystem::file_size(index));
  std::vector<char> buffer;
  for (auto _ : state) {
    if (backUp) {
      PlainCopy(store, store + ".bak");
      PlainCopy(index, index + ".bak");
      if (flush) {
        Flush(store + ".bak");
        Flush(index + ".bak");
      }
    }
    Fd storeFile(store, O_RDWR);
    Fd indexFile(index, O_RDWR);
    if (!backUp) {
      Fd aside((Temp().Path() / "floor.aside").string(), O_WRONLY | O_CREAT | O_TRUNC);
      CopyTail(storeFile.fd, dataPos, aside.fd, buffer);
      CopyTail(indexFile.fd, int64_t(s.position) * kIndexRecordSize, aside.fd, buffer);
      if (flush && ::fdatasync(aside.fd) != 0) throw std::runtime_error("flush failed");
    }
    ShiftTail(storeFile.fd, dataPos, s.blockSize, buffer);
    ShiftTail(indexFile.fd, int64_t(s.position) * kIndexRecordSize, kIndexRecordSize, buffer);
    if (flush && (::fdatasync(storeFile.fd) != 0 || ::fdatasync(indexFile.fd) != 0))
      throw std::runtime_error("flush failed");
    state.PauseTiming();
    if (::ftruncate(storeFile.fd, storeSize) != 0 || ::ftruncate(indexFile.fd, indexSize) != 0)
      state.SkipWithError("cannot restore the files");
    state.ResumeTiming();
  }
  state.counters["tail_bytes"] =
      static_cast<double>(storeSize - dataPos + indexSize - int64_t(s.position) * kIndexRecordSize);
}

void BM_AddRecord_Floor(benchmark::State& state) { AddFloor(state, true, false); }
void BM_AddRecord_FloorNoBackUp(benchmark::State& state) { AddFloor(state, false, false); }
void BM_AddRecord_FloorFlushed(benchmark::State& state) { AddFloor(state, true, true); }
void BM_AddRecord_FloorNoBackUpFlushed(benchmark::State& state) { AddFloor(state, false, true); }

BENCHMARK(BM_AddRecord_MiddleWithBackUp)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(2.0));
BENCHMARK(BM_AddRecord_Floor)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(2.0));
BENCHMARK(BM_AddRecord_MiddleNoBackUp)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(2.0));
BENCHMARK(BM_AddRecord_FloorNoBackUp)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(2.0));
BENCHMARK(BM_AddRecord_FloorFlushed)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(2.0));
BENCHMARK(BM_AddRecord_FloorNoBackUpFlushed)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(2.0));

}  // namespace

BENCHMARK_MAIN();

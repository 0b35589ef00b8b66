// The two bulk commands against the floor their design imposes, in the same run:
// - extending an empty dictionary from a 10,000-word text (10,000 distinct words), and
// - importing a 10,000-card dictionary (translation and transcription, no sounds) into an
//   empty one,
// each with AutoBackUp on. The floor replays the same insertions on plain files: before
// each one both files are copied to their backups, then the index bytes and the data
// bytes behind the insertion point move up to make room for the new record and block.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/BenchSize.h"
#include "app/core/CardBlob.h"
#include "app/dictimport/DictImport.h"
#include "app/base/AppState.h"
#include "dictionary/Coding.h"
#include "dictionary/DictRecord.h"
#include "platform/core/MessageHook.h"
#include "platform/core/WideConv.h"
#include "platform/richview/RichView.h"
#include "platform/ui/ElFolderDialog.h"
#include "platform/ui/FileDialog.h"
#include "tests/app/fake_services.h"
#include "tests/app/store_fixtures.h"

namespace {

// The full run uses 10,000 words and the small run 200; both the extension and the import check
// that exactly this many records result.
const int kCount = BenchSize(10000, 200);

QTemporaryDir& Temp() {
  static QTemporaryDir dir;
  return dir;
}

// kCount distinct lower-case words in a fixed random order.
const std::vector<std::u16string>& Words() {
  // The same linear congruential seed every run gives the same words: each word is 3 + (seed >>
  // 24) % 8, so 3 to 10 lower-case letters. A repeat is skipped, so the loop may draw more than
  // kCount words.
  static const std::vector<std::u16string> words = [] {
    std::vector<std::u16string> out;
    std::vector<std::u16string> seen;
    uint32_t seed = 12345;
    while (static_cast<int>(out.size()) < kCount) {
      std::u16string w;
      seed = seed * 1664525u + 1013904223u;
      const int length = 3 + static_cast<int>((seed >> 24) % 8);
      for (int i = 0; i < length; ++i) {
        seed = seed * 1664525u + 1013904223u;
        w += static_cast<char16_t>(u'a' + (seed >> 16) % 26);
      }
      // `seen` stays sorted so a binary search finds repeats, while `out` keeps the order the
      // words were drawn in, which is the order they appear in the text.
      const auto at = std::lower_bound(seen.begin(), seen.end(), w);
      if (at != seen.end() && *at == w) continue;
      seen.insert(at, w);
      out.push_back(w);
    }
    return out;
  }();
  return words;
}

// The rank of each word in key order.
std::vector<int> RanksOf(const std::vector<std::u16string>& keys) {
  // Sorts a copy by the dictionary's own key comparison, then gives each key its position in that
  // sorted copy. For keys {b, a, c} that compare as a < b < c, the ranks are {1, 0, 2}.
  std::vector<std::u16string> sorted = keys;
  std::sort(sorted.begin(), sorted.end(),
            [](const std::u16string& a, const std::u16string& b) { return TDBQuarrin::CompareKeys(a, b) < 0; });
  std::vector<int> ranks;
  for (const std::u16string& key : keys)
    ranks.push_back(static_cast<int>(std::lower_bound(sorted.begin(), sorted.end(), key,
                                                      [](const std::u16string& a, const std::u16string& b) {
                                                        return TDBQuarrin::CompareKeys(a, b) < 0;
                                                      }) -
                                     sorted.begin()));
  return ranks;
}

void OpenPair(TDBQuarrin& dictionary, const QString& root, const QString& name, bool backUp) {
  // Backups are set before the pair opens, so the open dictionary already uses that setting.
  dictionary.SetAutoBackUp(backUp);
  OpenStorePair(dictionary, root, QStringLiteral("en"), name);
}

// A fresh empty working dictionary with backups on.
void EmptyWorking(TAppState& state, const QString& root) {
  // Deactivating first closes the files before their folder is removed, so every run starts from
  // an empty dictionary.
  state.Quarrin1.SetActive(false);
  QDir(root).removeRecursively();
  OpenPair(state.Quarrin1, root, QStringLiteral("Common (EN)"), true);
  state.DocDir = root + QStringLiteral("store/en/");
}

// The block sizes of a finished dictionary, in key order.
std::vector<int64_t> BlockSizes(TDBQuarrin& dictionary) {
  // Each index record's 4-byte data position is read at kDataPosOffset. A block's size is the next
  // position minus its own, and the last block runs to the end of the store. For example,
  // positions 0, 40, 100 in a 130-byte store give sizes 40, 60, 30.
  const std::string index = WideToAnsi(dictionary.IndexPath());
  const auto storeSize = static_cast<int64_t>(std::filesystem::file_size(WideToAnsi(dictionary.StorePath())));
  std::vector<int64_t> positions;
  const int fd = ::open(index.c_str(), O_RDONLY | O_CLOEXEC);
  for (int i = 0; i < dictionary.RecordCount(); ++i) {
    unsigned char field[4];
    if (::pread(fd, field, 4, int64_t(i) * kIndexRecordSize + TIndexRecord::kDataPosOffset) != 4)
      throw std::runtime_error("cannot read the index");
    positions.push_back(DecodeFixed32(field));
  }
  ::close(fd);
  std::vector<int64_t> sizes;
  for (size_t i = 0; i < positions.size(); ++i)
    sizes.push_back((i + 1 < positions.size() ? positions[i + 1] : storeSize) - positions[i]);
  return sizes;
}

// --- The floor ---

struct Fd {
  int fd;
  // Opens with mode 0644 for creation and throws on failure; the destructor closes the file, so
  // every path out of the floor releases it.
  Fd(const std::string& path, int flags) : fd(::open(path.c_str(), flags | O_CLOEXEC, 0644)) {
    if (fd < 0) throw std::runtime_error("cannot open " + path);
  }
  ~Fd() { ::close(fd); }
};

// Grows the buffer without shrinking it, so no pass pays for zeroing it again.
void Reserve(std::vector<char>& buffer, size_t bytes) {
  if (buffer.size() < bytes) buffer.resize(bytes);
}

void PlainCopy(const std::string& source, const std::string& dest, std::vector<char>& buffer) {
  Fd in(source, O_RDONLY);
  Fd out(dest, O_WRONLY | O_CREAT | O_TRUNC);
  // The buffer is shared by the copies and the shifts, and Reserve only grows it, so after the
  // first pass no pass allocates it again.
  Reserve(buffer, 1 << 20);
  for (;;) {
    const ssize_t n = ::read(in.fd, buffer.data(), 1 << 20);
    if (n < 0) throw std::runtime_error("read failed");
    if (n == 0) return;
    if (::write(out.fd, buffer.data(), static_cast<size_t>(n)) != n) throw std::runtime_error("write failed");
  }
}

// Makes room of `by` bytes at `at` (moving what lies behind it) and writes them.
void Insert(int fd, int64_t at, int64_t by, std::vector<char>& buffer) {
  // Moves the whole tail in one read and one write, then writes `by` bytes at `at`; only their
  // count matters, not their contents. With size 100, at 40 and by 10, the 60 tail bytes go to
  // 50..109 and 10 bytes fill 40..49. The buffer must hold max(tail, by) bytes.
  const int64_t size = ::lseek(fd, 0, SEEK_END);
  Reserve(buffer, static_cast<size_t>(std::max<int64_t>(size - at, by)));
  const auto tail = static_cast<size_t>(size - at);
  if (tail > 0 && (::pread(fd, buffer.data(), tail, at) != static_cast<ssize_t>(tail) ||
                   ::pwrite(fd, buffer.data(), tail, at + by) != static_cast<ssize_t>(tail)))
    throw std::runtime_error("shift failed");
  if (::pwrite(fd, buffer.data(), static_cast<size_t>(by), at) != by) throw std::runtime_error("write failed");
}

// Sums over the ranks inserted so far.
class TFenwick {
public:
  // The tree is stored from slot 1, so Add shifts i up by one, and Before(i) sums the ranks
  // 0..i-1. After Add(2, 5) and Add(0, 3), Before(2) is 3 and Before(3) is 8.
  explicit TFenwick(int n) : FTree(static_cast<size_t>(n) + 1, 0) {}
  void Add(int i, int64_t v) {
    for (++i; i < static_cast<int>(FTree.size()); i += i & -i) FTree[static_cast<size_t>(i)] += v;
  }
  int64_t Before(int i) const {
    int64_t s = 0;
    for (; i > 0; i -= i & -i) s += FTree[static_cast<size_t>(i)];
    return s;
  }

private:
  std::vector<int64_t> FTree;
};

// The insertions (final ranks in the order made, block sizes by rank) on plain files.
void RunFloor(benchmark::State& state, const std::vector<int>& ranks, const std::vector<int64_t>& sizes) {
  const std::string dir = (Temp().path() + QStringLiteral("/floor/")).toStdString();
  std::filesystem::create_directories(dir);
  const std::string store = dir + "f.dbf", index = dir + "f.nav";
  std::vector<char> buffer;
  int64_t moved = 0;
  for (auto _ : state) {
    // Truncating the files and resetting the counters happen with timing paused, so only the
    // insertions are measured.
    state.PauseTiming();
    { Fd a(store, O_WRONLY | O_CREAT | O_TRUNC), b(index, O_WRONLY | O_CREAT | O_TRUNC); }
    TFenwick count(static_cast<int>(sizes.size())), bytes(static_cast<int>(sizes.size()));
    moved = 0;
    state.ResumeTiming();
    for (const int rank : ranks) {
      // Each insertion first copies both files to their backups, as AutoBackUp does before each
      // change.
      PlainCopy(store, dir + "f.~dbf", buffer);
      PlainCopy(index, dir + "f.~nav", buffer);
      // The records already inserted with a lower rank give the new record's slot in the index and
      // the data offset of its block. Both are read before this rank is added, so the new record
      // does not count itself.
      const int64_t position = count.Before(rank);
      const int64_t dataPos = bytes.Before(rank);
      Fd s(store, O_RDWR), x(index, O_RDWR);
      // Counts the bytes behind the insertion point in both files, which is what the two shifts
      // below move.
      moved += ::lseek(s.fd, 0, SEEK_END) - dataPos + ::lseek(x.fd, 0, SEEK_END) - position * kIndexRecordSize;
      Insert(s.fd, dataPos, sizes[static_cast<size_t>(rank)], buffer);
      Insert(x.fd, position * kIndexRecordSize, kIndexRecordSize, buffer);
      count.Add(rank, 1);
      bytes.Add(rank, sizes[static_cast<size_t>(rank)]);
    }
  }
  state.counters["insertions"] = static_cast<double>(ranks.size());
  state.counters["tail_bytes"] = static_cast<double>(moved);
}

// --- The extension ---

struct TExtension {
  TAppState State;
  TFakeServices Services;
  TRichViewEdit Editor;
  std::unique_ptr<TDictImport> Import;
  QString Root = Temp().path() + QStringLiteral("/extend/");
  std::vector<int64_t> Sizes;

  // Every seventh word, starting with the first because n is tested before it is incremented, gets
  // a capital letter. A full stop and line break follow every twelfth word.
  TExtension() {
    QString text;
    int n = 0;
    for (const std::u16string& w : Words()) {
      // Capitalised now and then: the extension lower-cases every word.
      QString word = QString::fromStdU16String(w);
      if (n % 7 == 0) word[0] = word[0].toUpper();
      text += word + (++n % 12 == 0 ? QStringLiteral(".\n") : QStringLiteral(" "));
    }
    Editor.AddTextNLW(text, 0, 0, 0);
    TDictImportControls controls;
    State.TopEditor = &Editor;
    Import = std::make_unique<TDictImport>(State, Services, controls);
  }
  void Run() {
    EmptyWorking(State, Root);
    Import->tbExtendDBClick();
    // Block sizes are taken from the real result so that the floor inserts blocks of the same
    // sizes.
    if (State.Quarrin1.RecordCount() != kCount) throw std::runtime_error("the extension missed words");
    Sizes = BlockSizes(State.Quarrin1);
  }
};

TExtension& Extension() {
  // One instance serves both benchmarks, so the text and the editor are built only once.
  static TExtension extension;
  return extension;
}

void BM_ExtendFromText(benchmark::State& state) {
  TExtension& e = Extension();
  for (auto _ : state) e.Run();
  state.counters["cards"] = e.State.Quarrin1.RecordCount();
}

void BM_ExtendFromText_Floor(benchmark::State& state) {
  TExtension& e = Extension();
  // If the measured benchmark was filtered out, one untimed extension runs first to get the block
  // sizes. The drawing order of the words serves as the insertion order.
  if (e.Sizes.empty()) e.Run();
  RunFloor(state, RanksOf(Words()), e.Sizes);
}

// --- The import ---

struct TImport {
  TAppState State;
  TFakeServices Services;
  TElFolderDialog Dialog;
  std::unique_ptr<TDictImport> Import;
  QString Root = Temp().path() + QStringLiteral("/import/");
  QString Source = Temp().path() + QStringLiteral("/source/");
  std::vector<int64_t> Sizes;
  std::vector<std::u16string> Keys;

  TImport() {
    TDBQuarrin source;
    // The source dictionary has no backups; its keys are added in std::u16string order, each with
    // a translation and the key in brackets as its transcription.
    OpenPair(source, Source, QStringLiteral("Common (EN)"), false);
    Keys = Words();
    std::sort(Keys.begin(), Keys.end());
    for (const std::u16string& key : Keys)
      AddCardRecord(source, key, BuildCard("translation of " + WideToAnsi(key), 1252, "", u"[" + key + u"]"));
    TDictImportControls controls;
    controls.FolderDialog = &Dialog;
    Import = std::make_unique<TDictImport>(State, Services, controls);
  }
  void Run() {
    EmptyWorking(State, Root);
    // The import's folder dialog is answered with the source's store folder before ConvBtnClick
    // runs.
    TFileDialog::setNextFileName(Source + QStringLiteral("store/en"));
    Import->ConvBtnClick();
    if (State.Quarrin1.RecordCount() != kCount) throw std::runtime_error("the import missed cards");
    Sizes = BlockSizes(State.Quarrin1);
  }
};

TImport& Import() {
  static TImport import;
  return import;
}

void BM_ImportDictionary(benchmark::State& state) {
  TImport& i = Import();
  for (auto _ : state) i.Run();
  state.counters["cards"] = i.State.Quarrin1.RecordCount();
}

void BM_ImportDictionary_Floor(benchmark::State& state) {
  TImport& i = Import();
  if (i.Sizes.empty()) i.Run();
  // The source's key order, ranked by the dictionary's comparison, gives the insertion order the
  // floor replays.
  RunFloor(state, RanksOf(i.Keys), i.Sizes);
}

// Each benchmark runs a single iteration, so a run is one whole command, reported in seconds.
BENCHMARK(BM_ExtendFromText)->Unit(benchmark::kSecond)->Iterations(BenchIterations(1));
BENCHMARK(BM_ExtendFromText_Floor)->Unit(benchmark::kSecond)->Iterations(BenchIterations(1));
BENCHMARK(BM_ImportDictionary)->Unit(benchmark::kSecond)->Iterations(BenchIterations(1));
BENCHMARK(BM_ImportDictionary_Floor)->Unit(benchmark::kSecond)->Iterations(BenchIterations(1));

}  // namespace

int main(int argc, char** argv) {
  // The offscreen platform is used unless the environment already names one.
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  // Pending messages run where the program lets them, as in the program.
  ProcessMessagesHook = [] { QCoreApplication::processEvents(); };
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

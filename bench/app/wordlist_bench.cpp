// Building the indexed word list of a dictionary of 20,000 and of 100,000 cards in 26
// letter groups: both passes over the cards, the tree's rows with their texts and cell
// controls, and pending messages run after each letter group. The longest stretch
// without messages running is reported as "max_gap_ms", the growth of resident memory
// over the build as "rss_growth_MB" and what stays of it once the heap gave back the
// reading's freed memory as "held_MB". Against reading the same cards twice without a tree (the two
// passes' reading alone), as the floor. Linear growth: the 100,000-card build takes
// five times the 20,000-card one.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

#include <malloc.h>
#include <unistd.h>
#include <memory>

#include "bench/BenchSize.h"
#include "app/core/CardBlob.h"
#include "app/base/AppState.h"
#include "app/base/MainServices.h"
#include "app/wordlist/WordList.h"
#include "dictionary/DBQuarrin.h"
#include "platform/ui/ElMenus.h"
#include "platform/ui/ElXTree.h"
#include "tests/app/fake_services.h"
#include "tests/app/store_fixtures.h"
#include "tests/platform/richview_test_util.h"

namespace {

const int kSmall = BenchSize(20000, 260);
const int kLarge = BenchSize(100000, 520);

// The process's resident memory now, in megabytes.
double ResidentMegabytes() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
      resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// A study state over a dictionary of n cards, made once (unflushed, then opened on its
// files as the program opens it): head words in 26 letter groups, each with a translation
// and a transcription.
TAppState& StudyState(int n) {
  static QTemporaryDir folder;
  static std::map<int, std::unique_ptr<TAppState>> states;
  std::unique_ptr<TAppState>& app = states[n];
  if (!app) {
    app = std::make_unique<TAppState>();
    TDBQuarrin& dictionary = app->Quarrin1;
    dictionary.SetAutoBackUp(false);
    dictionary.SetEnv(UnflushedDictEnv());
    OpenStorePair(dictionary, folder.path() + QLatin1Char('/'), QStringLiteral("en"),
                  QStringLiteral("Common %1").arg(n));
    // Added in key order, so that each card goes to the end and the making stays quick.
    std::vector<QString> words;
    for (int i = 0; i < n; ++i)
      words.push_back(QChar('a' + i % 26) + QStringLiteral("word%1").arg(i, 6, 10, QLatin1Char('0')));
    std::sort(words.begin(), words.end());
    for (const QString& word : words) {
      AddCardRecord(dictionary, word.toStdU16String(),
                    BuildCard(("translation of " + word).toStdString(), 1252, "",
                              (QStringLiteral("[") + word + QStringLiteral("]")).toStdU16String()));
    }
    dictionary.SetEnv(nullptr);
    dictionary.Open();
  }
  return *app;
}

void BuildWordList(benchmark::State& state) {
  RichViewTestApp();
  const int cards = static_cast<int>(state.range(0));
  TAppState& app = StudyState(cards);
  double maxGap = 0;
  double growth = 0;
  double held = 0;
  for (auto _ : state) {
    // The list on its page in a sheet as the window lends it, its tree 900 pixels wide.
    QWidget sheet;
    sheet.resize(904, 700);
    TElPopupMenu menu;
    TFakeServices services;
    TWordListControls controls;
    controls.Sheet = &sheet;
    controls.ColumnMenu = &menu;
    TWordList list(app, services, controls);
    sheet.show();
    TElXTree& tree = *list.Tree();
    const double before = ResidentMegabytes();
    // A timer that fires whenever messages run measures the longest wait between them.
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 gap = 0;
    QTimer pulse;
    pulse.setInterval(0);
    QObject::connect(&pulse, &QTimer::timeout, [&] {
      gap = std::max(gap, clock.elapsed() - last);
      last = clock.elapsed();
    });
    pulse.start();
    clock.start();
    list.ElToolButton52Click();
    gap = std::max(gap, clock.elapsed() - last);
    pulse.stop();
    maxGap = std::max(maxGap, static_cast<double>(gap));
    if (tree.ItemCount() != cards + 26)
      state.SkipWithError("wrong row count");
    state.PauseTiming();
    growth = std::max(growth, ResidentMegabytes() - before);
    // What the tree holds once the heap gives back the reading's freed memory.
    malloc_trim(0);
    held = std::max(held, ResidentMegabytes() - before);
    tree.ClearItems();
    state.ResumeTiming();
  }
  state.counters["max_gap_ms"] = maxGap;
  state.counters["rss_growth_MB"] = growth;
  state.counters["held_MB"] = held;
}
BENCHMARK(BuildWordList)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond)->Iterations(BenchIterations(3));

void ReadCardsTwice(benchmark::State& state) {
  const int cards = static_cast<int>(state.range(0));
  TDBQuarrin& dictionary = StudyState(cards).Quarrin1;
  for (auto _ : state) {
    TInfoWords entry;
    for (int pass = 0; pass < 2; ++pass)
      for (int i = 0; i < cards; ++i)
        ReadInfoWords(dictionary, i, entry);
    benchmark::DoNotOptimize(entry);
  }
}
BENCHMARK(ReadCardsTwice)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond)->Iterations(BenchIterations(3));

}  // namespace

BENCHMARK_MAIN();

// Building the indexed word list of a dictionary of 20,000 cards in 26 letter groups:
// both passes over the cards, the tree's rows with their texts and cell controls, and
// pending messages run after each letter group. The longest stretch without messages
// running is reported as "max_gap_ms". Against reading the same cards twice without a
// tree (the two passes' reading alone), as the floor.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <memory>

#include "bench/BenchSize.h"
#include "app/core/CardBlob.h"
#include "app/base/MainServices.h"
#include "app/wordlist/WordList.h"
#include "app/wordlist/WordListHost.h"
#include "dictionary/DBQuarrin.h"
#include "platform/ui/ElMenus.h"
#include "platform/ui/ElXTree.h"
#include "tests/app/fake_services.h"
#include "tests/app/store_fixtures.h"
#include "tests/platform/richview_test_util.h"

namespace {

const int kCards = BenchSize(20000, 520);

class TQuietHost : public TWordListHost {
public:
  void ShowCardPart(TCardPart) override {}
  void StartLevelMeter(TElXTree*, int, int) override {}
  QString SoundFileName() const override { return {}; }
  void SetSoundFileName(const QString&) override {}
  void PlayCard(int) override {}
  bool DecodeSoundFile(const QString&, std::string&) override { return false; }
  bool AddCard(const QString&, const QString&, const QString&, const std::string&) override { return false; }
  bool UpdateCard(const QString&, const QString&, const QString&, const std::string&) override { return false; }
};

// The dictionary of 20,000 cards, made once: head words in 26 letter groups, each with a
// translation and a transcription.
TDBQuarrin& Dictionary() {
  static QTemporaryDir folder;
  static std::unique_ptr<TDBQuarrin> dictionary;
  if (!dictionary) {
    dictionary = std::make_unique<TDBQuarrin>();
    dictionary->SetAutoBackUp(false);
    OpenStorePair(*dictionary, folder.path() + QLatin1Char('/'), QStringLiteral("en"), QStringLiteral("Common (EN)"));
    for (int i = 0; i < kCards; ++i) {
      const QString word = QChar('a' + i % 26) + QStringLiteral("word%1").arg(i, 5, 10, QLatin1Char('0'));
      AddCardRecord(*dictionary, word.toStdU16String(),
                    BuildCard(("translation of " + word).toStdString(), 1252, "",
                              (QStringLiteral("[") + word + QStringLiteral("]")).toStdU16String()));
    }
  }
  return *dictionary;
}

void BuildWordList(benchmark::State& state) {
  RichViewTestApp();
  TDBQuarrin& dictionary = Dictionary();
  double maxGap = 0;
  for (auto _ : state) {
    TElXTree tree;
    tree.resize(900, 600);
    tree.show();
    TElPopupMenu menu;
    TFakeServices services;
    TQuietHost host;
    TWordListControls controls;
    controls.Tree = &tree;
    controls.ColumnMenu = &menu;
    TWordList list(dictionary, services, host, controls);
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
    if (tree.ItemCount() != kCards + 26)
      state.SkipWithError("wrong row count");
    state.PauseTiming();
    tree.ClearItems();
    state.ResumeTiming();
  }
  state.counters["max_gap_ms"] = maxGap;
}
BENCHMARK(BuildWordList)->Unit(benchmark::kMillisecond)->Iterations(BenchIterations(3));

void ReadCardsTwice(benchmark::State& state) {
  TDBQuarrin& dictionary = Dictionary();
  for (auto _ : state) {
    TInfoWords entry;
    for (int pass = 0; pass < 2; ++pass)
      for (int i = 0; i < kCards; ++i)
        ReadInfoWords(dictionary, i, entry);
    benchmark::DoNotOptimize(entry);
  }
}
BENCHMARK(ReadCardsTwice)->Unit(benchmark::kMillisecond)->Iterations(BenchIterations(3));

}  // namespace

BENCHMARK_MAIN();

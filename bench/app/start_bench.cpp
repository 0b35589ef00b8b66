// The start to a usable window: the main window made, shown and its pending messages run,
// the last document (a short text in "store/en") opened with its dictionary "Common (EN)".
// With a 205-card dictionary (the starter's size) as the anchor, and with 100,000 cards of
// the same shape: the opening reads the index, not every card.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>

#include "bench/BenchKeys.h"
#include "bench/BenchSize.h"
#include "bench/app/WindowBenchMain.h"
#include "app/core/CardBlob.h"
#include "app/shell/uorv.h"
#include "dictionary/DictFile.h"
#include "platform/core/Registry.h"
#include "tests/app/store_fixtures.h"

namespace {

const int kAnchorCards = 205;
const int kLargeCards = BenchSize(100000, 2000);

// A program folder holding a dictionary of n cards and a short text beside it.
struct TProgram {
  QTemporaryDir Folder;
  QString ExeDir;

  explicit TProgram(int n) : ExeDir(Folder.path() + QLatin1Char('/')) {
    QDir().mkpath(ExeDir + QStringLiteral("store/en"));
    std::set<std::u16string> keys;
    FillRandomKeys(keys, n);
    // Ascending adds, unflushed: only the making is quick, the files are the same.
    TDBQuarrin dictionary;
    dictionary.SetEnv(UnflushedDictEnv());
    OpenStorePair(dictionary, ExeDir, QStringLiteral("en"), QStringLiteral("Common (EN)"));
    for (const std::u16string& key : keys)
      if (!AddCardRecord(dictionary, key,
                         BuildCard("a translation of the word@another meaning", 1252, "", u"[tr\u0251\u02D0n||skr\u026Ap]")))
        throw std::runtime_error("a card was refused");
    QFile file(ExeDir + QStringLiteral("store/en/story.txt"));
    file.open(QIODevice::WriteOnly);
    for (const QChar ch : QStringLiteral("Every day is a clever book.")) {
      const char bytes[2] = {static_cast<char>(ch.unicode() & 0xFF), static_cast<char>(ch.unicode() >> 8)};
      file.write(bytes, 2);
    }
  }
};

TProgram& Program(int n) {
  static std::map<int, std::unique_ptr<TProgram>> programs;
  auto& program = programs[n];
  if (!program)
    program = std::make_unique<TProgram>(n);
  return *program;
}

void BM_StartToTheWindow(benchmark::State& state) {
  const int cards = static_cast<int>(state.range(0));
  TProgram& program = Program(cards);
  // Once untimed, so that what the first window of a process sets up is not counted.
  static bool warm = false;
  if (!warm) {
    warm = true;
    WriteRegString("LastDoc", "DirPath", (program.ExeDir + QStringLiteral("store/en/story.txt")).toStdString());
    if (auto form = Tfrmorv::Create({program.ExeDir, {}})) {
      form->show();
      QApplication::processEvents();
    }
  }
  for (auto _ : state) {
    WriteRegString("LastDoc", "DirPath", (program.ExeDir + QStringLiteral("store/en/story.txt")).toStdString());
    std::unique_ptr<Tfrmorv> form = Tfrmorv::Create({program.ExeDir, {}});
    if (!form) {
      state.SkipWithError("the window was not made");
      break;
    }
    form->resize(900, 700);
    form->show();
    QApplication::processEvents();
    if (form->Quarrin1.RecordCount() != cards)
      state.SkipWithError("the dictionary was not opened");
    state.PauseTiming();
    form.reset();
    QApplication::processEvents();
    state.ResumeTiming();
  }
  state.counters["cards"] = cards;
}
BENCHMARK(BM_StartToTheWindow)->Arg(kAnchorCards)->Arg(kLargeCards)->Unit(benchmark::kMillisecond)
    ->Iterations(1)->Repetitions(BenchIterations(7))->ReportAggregatesOnly(!BenchSmall());

}  // namespace

int main(int argc, char** argv) {
  QTemporaryDir config;
  setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
  return RunWindowBenchmarks(argc, argv);
}

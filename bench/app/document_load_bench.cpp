// Loading a large UTF-16 text into the editor, as File > Open and the start-up do: the
// time per load and the process's peak memory against the file's size.

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>

#include <QFile>
#include <QTemporaryDir>

#include "bench/BenchSize.h"
#include "platform/richview/RVFileIO.h"
#include "platform/richview/RichView.h"
#include "tests/platform/richview_test_util.h"

namespace {

// Lines of mixed Latin and Cyrillic words, about 70 characters each, to megabytes MB.
QString WriteText(const QString& path, qint64 megabytes) {
  const QString line = QStringLiteral("The quick brown fox jumps over the lazy dog; "
                                      "\u0421\u044a\u0435\u0448\u044c \u0436\u0435 \u0435\u0449\u0451.\r\n");
  QByteArray chunk;
  for (int i = 0; i < 1000; ++i) chunk += RVEncodeUtf16LE(line);
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  while (f.size() < megabytes * 1024 * 1024) f.write(chunk);
  return path;
}

double PeakMegabytes() {
  rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;
}

void BM_LoadUnicodeText(benchmark::State& state) {
  RichViewTestApp();
  QTemporaryDir dir;
  const QString file = WriteText(dir.filePath(QStringLiteral("big.txt")), state.range(0));
  const double before = PeakMegabytes();
  int progressCalls = 0;
  double formatSeconds = 0;
  for (auto _ : state) {
    TRichViewEdit rv;
    rv.OnProgress = [&progressCalls](int) { ++progressCalls; };
    rv.LoadTextW(file, 0, 0, false);
    const auto formatStart = std::chrono::steady_clock::now();
    rv.Format();
    formatSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - formatStart).count();
    benchmark::DoNotOptimize(rv.document()->characterCount());
  }
  state.counters["format_s"] = formatSeconds / double(state.iterations());
  state.counters["file_MB"] = double(state.range(0));
  state.counters["peak_MB"] = PeakMegabytes();
  state.counters["peak_growth_MB"] = PeakMegabytes() - before;
  state.counters["progress_calls"] = double(progressCalls) / double(state.iterations());
}
BENCHMARK(BM_LoadUnicodeText)->Arg(BenchSize(5, 1))->Arg(BenchSize(50, 2))->Unit(benchmark::kMillisecond)->Iterations(BenchIterations(1));

}  // namespace

BENCHMARK_MAIN();

// EncodeStream against the lame command-line tool on the same 60-second 44.1 kHz mono
// signal, at 64 kbit/s CBR with CRC. The tool runs as a child process in the same run;
// both are timed on the wall clock, and the end of the run prints the throughput ratio.

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "bench/BenchSize.h"
#include "app/cardsound/CardSoundEncoding.h"
#include "platform/core/Classes.h"
#include "sound/LameCoder.h"
#include "sound/WavFile.h"

extern char** environ;

namespace {

constexpr uint32_t kRate = 44100;
const int kSeconds = BenchSize(60, 2);
const int kFrames = static_cast<int>(kRate) * kSeconds;

// A speech-like test signal: a few harmonics with a slow vibrato, an envelope of syllables
// and a little noise from a fixed generator, so every run encodes the same samples.
void MakeImage(TMemoryStream& image) {
  const uint32_t dataSize = kFrames * 2;
  const WaveHeader h{{'R', 'I', 'F', 'F'}, dataSize + 36, {'W', 'A', 'V', 'E'}, {'f', 'm', 't', ' '}, 16,
                     {WAVE_FORMAT_PCM, 1, kRate, kRate * 2, 2, 16}, {'d', 'a', 't', 'a'}, dataSize};
  image.WriteBuffer(&h, sizeof(h));
  std::vector<int16_t> samples(kFrames);
  uint32_t noise = 12345;
  double phase = 0;
  for (int i = 0; i < kFrames; ++i) {
    const double t = static_cast<double>(i) / kRate;
    phase += 2 * std::numbers::pi * (140 + 20 * std::sin(2 * std::numbers::pi * 3 * t)) / kRate;
    const double envelope = 0.5 + 0.5 * std::sin(2 * std::numbers::pi * 4 * t);
    double v = 0;
    for (int k = 1; k <= 8; ++k) v += std::sin(k * phase) / k;
    noise = noise * 1664525u + 1013904223u;
    const double n = (static_cast<double>(noise >> 16) / 65536.0 - 0.5) * 0.1;
    samples[i] = static_cast<int16_t>(std::lround(9000 * envelope * v + 3000 * n));
  }
  image.WriteBuffer(samples.data(), dataSize);
}

struct TFixture {
  TMemoryStream Image;
  std::string WavPath;
  std::string Mp3Path;
  TFixture() {
    MakeImage(Image);
    char dir[] = "/tmp/orvana_encode_bench_XXXXXX";
    if (mkdtemp(dir) == nullptr) std::abort();
    WavPath = std::string(dir) + "/signal.wav";
    Mp3Path = std::string(dir) + "/signal.mp3";
    Image.SaveToFile(WavPath);
  }
  ~TFixture() {
    unlink(WavPath.c_str());
    unlink(Mp3Path.c_str());
    rmdir(WavPath.substr(0, WavPath.rfind('/')).c_str());
  }
};

TFixture& Fixture() {
  static TFixture fixture;
  return fixture;
}

void BM_EncodeStream(benchmark::State& state) {
  TFixture& f = Fixture();
  TLameCoder coder;
  PCMWAVEFORMAT format{};
  format.nChannels = 1;
  format.nSamplesPerSec = kRate;
  SetCardSoundEncoding(coder, format);
  for (auto _ : state) {
    TMemoryStream mp3;
    coder.EncodeStream(f.Image, mp3);
    benchmark::DoNotOptimize(mp3.Memory());
  }
  state.counters["x_realtime"] =
      benchmark::Counter(kSeconds, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_LameTool(benchmark::State& state) {
  TFixture& f = Fixture();
  std::vector<std::string> args{"lame", "--quiet", "-b", "64", "-m", "m", "--cbr", "-p", f.WavPath, f.Mp3Path};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto _ : state) {
    pid_t pid = 0;
    if (posix_spawnp(&pid, "lame", nullptr, nullptr, argv.data(), environ) != 0) {
      state.SkipWithError("lame cannot be started");
      break;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("lame failed");
      break;
    }
  }
  state.counters["x_realtime"] =
      benchmark::Counter(kSeconds, benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_EncodeStream)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(BenchMinTime(5));
BENCHMARK(BM_LameTool)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(BenchMinTime(5));

// Keeps the wall time per iteration of each benchmark for the closing line.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (!run.error_occurred) FTimes[run.benchmark_name()] = run.GetAdjustedRealTime();
  }
  void PrintRatio() const {
    const auto ours = FTimes.find("BM_EncodeStream/min_time:5.000/real_time");
    const auto tool = FTimes.find("BM_LameTool/min_time:5.000/real_time");
    if (ours == FTimes.end() || tool == FTimes.end()) return;
    std::printf("EncodeStream throughput / lame throughput: %.3f (target >= 0.95)\n",
                tool->second / ours->second);
  }

private:
  std::map<std::string, double> FTimes;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio();
  benchmark::Shutdown();
  return 0;
}

// DecodeFileToWave (DecodeWmaFileToWave for WMA) against ffmpeg's own decoding of the same
// file in the same run, on the same 60-second 44.1 kHz stereo signal as MP3, Ogg Vorbis and WMA.
// ffmpeg runs as `ffmpeg -benchmark -i X -f null -` (decoding to 16-bit PCM that it drops) and
// reports the time of its decoding alone (rtime: wall clock; utime + stime: processor), without
// its start-up; those figures are its iteration times here. The files are made with ffmpeg at
// the start of the run in a temporary folder. The end of the run prints the throughput ratio of
// each format, by wall clock and by processor time (target: at least 0.9).

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bench/BenchSize.h"
#include "platform/core/Classes.h"
#include "sound/DecodeSampleData.h"

extern char** environ;

namespace {

const int kSeconds = BenchSize(60, 2);

struct TFormat {
  const char* Name;
  std::vector<std::string> Codec;  // ffmpeg's output options
};

const TFormat kFormats[] = {
    {"mp3", {"-c:a", "libmp3lame", "-b:a", "128k"}},
    {"ogg", {"-c:a", "libvorbis", "-q:a", "4"}},
    {"wma", {"-c:a", "wmav2", "-b:a", "128k"}},
};

// Runs a program to its end; returns what it wrote to the descriptor fd (standard output or
// standard error), or nothing when it cannot start or fails.
std::optional<std::string> Run(std::vector<std::string> args, int fd = STDOUT_FILENO) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], fd);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  std::string output;
  if (rc == 0) {
    char buffer[1 << 14];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) output.append(buffer, static_cast<size_t>(n));
  }
  close(pipeFds[0]);
  if (rc != 0) return std::nullopt;
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return output;
}

// A "name=1.234s" figure of ffmpeg's benchmark line, in seconds; negative when missing.
double BenchFigure(const std::string& output, const std::string& name) {
  const size_t at = output.rfind(" " + name + "=");
  if (at == std::string::npos) return -1;
  return std::strtod(output.c_str() + at + name.size() + 2, nullptr);
}

// The signal in each format, made once per run.
class TFiles {
public:
  TFiles() {
    char dir[] = "/tmp/orvana_decode_bench_XXXXXX";
    if (mkdtemp(dir) == nullptr) std::abort();
    FDir = dir;
    const std::string signal = "aevalsrc=0.3*sin(2*PI*(220+40*sin(2*PI*t))*t)|0.3*sin(2*PI*330*t)+0.05*random(0)"
                               ":s=44100:d=" + std::to_string(kSeconds);
    for (const TFormat& format : kFormats) {
      std::vector<std::string> args{"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", signal};
      args.insert(args.end(), format.Codec.begin(), format.Codec.end());
      args.push_back(Path(format.Name));
      if (!Run(args)) std::abort();
    }
  }
  ~TFiles() { std::filesystem::remove_all(FDir); }
  std::string Path(const std::string& format) const { return FDir + "/signal." + format; }

private:
  std::string FDir;
};

TFiles& Files() {
  static TFiles files;
  return files;
}

void BM_DecodeFileToWave(benchmark::State& state, const std::string& format) {
  const std::string path = Files().Path(format);
  int64_t pcmBytes = 0;
  for (auto _ : state) {
    TMemoryStream image;
    if (format == "wma")
      DecodeWmaFileToWave(image, path);  // WMA goes through its own decoder
    else
      DecodeFileToWave(image, path, simOriginal, 0);
    pcmBytes = image.Size() - 44;
    benchmark::DoNotOptimize(image.Memory());
  }
  if (pcmBytes <= 0) state.SkipWithError("nothing decoded");
  state.counters["pcm_bytes"] = static_cast<double>(pcmBytes);
  state.counters["x_realtime"] = benchmark::Counter(kSeconds, benchmark::Counter::kIsIterationInvariantRate);
}

// ffmpeg's own figures for its decoding: rtime is the iteration time; the processor time
// (utime + stime) goes to a counter.
void BM_FfmpegDecode(benchmark::State& state, const std::string& format) {
  const std::string path = Files().Path(format);
  double cpuSeconds = 0;
  for (auto _ : state) {
    const std::optional<std::string> output = Run(
        {"ffmpeg", "-nostdin", "-hide_banner", "-nostats", "-benchmark", "-i", path, "-f", "null", "-"},
        STDERR_FILENO);
    const double rtime = output ? BenchFigure(*output, "rtime") : -1;
    const double utime = output ? BenchFigure(*output, "utime") : -1;
    const double stime = output ? BenchFigure(*output, "stime") : -1;
    if (rtime < 0 || utime < 0 || stime < 0) {
      state.SkipWithError("ffmpeg failed or printed no benchmark line");
      break;
    }
    state.SetIterationTime(rtime);
    cpuSeconds += utime + stime;
  }
  state.counters["cpu_ms"] = benchmark::Counter(cpuSeconds * 1000, benchmark::Counter::kAvgIterations);
  state.counters["x_realtime"] = benchmark::Counter(kSeconds, benchmark::Counter::kIsIterationInvariantRate);
}

// Keeps the wall and processor times per iteration of each run for the closing lines.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
      TTimes& t = FTimes[run.run_name.function_name];
      t.Real = run.GetAdjustedRealTime();
      const auto cpu = run.counters.find("cpu_ms");
      t.Cpu = cpu != run.counters.end() ? cpu->second.value : run.GetAdjustedCPUTime();
    }
  }
  void PrintRatios() const {
    for (const TFormat& format : kFormats) {
      const auto ours = FTimes.find(std::string("DecodeFileToWave/") + format.Name);
      const auto tool = FTimes.find(std::string("ffmpeg/") + format.Name);
      if (ours == FTimes.end() || tool == FTimes.end()) continue;
      std::printf("%s: DecodeFileToWave %.1f ms (processor %.1f ms), ffmpeg's decoding %.1f ms (processor %.1f ms); "
                  "throughput ratio %.2f by wall clock, %.2f by processor time (target >= 0.9)\n",
                  format.Name, ours->second.Real, ours->second.Cpu, tool->second.Real, tool->second.Cpu,
                  tool->second.Real / ours->second.Real, tool->second.Cpu / ours->second.Cpu);
    }
  }

private:
  struct TTimes {
    double Real = 0;
    double Cpu = 0;
  };
  std::map<std::string, TTimes> FTimes;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Files();
  for (const TFormat& format : kFormats) {
    const std::string name = format.Name;
    benchmark::RegisterBenchmark(("DecodeFileToWave/" + name).c_str(), BM_DecodeFileToWave, name)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MinTime(BenchMinTime(3));
    benchmark::RegisterBenchmark(("ffmpeg/" + name).c_str(), BM_FfmpegDecode, name)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->MinTime(BenchMinTime(3));
  }
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}

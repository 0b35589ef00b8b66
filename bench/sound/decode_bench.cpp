// DecodeFileToWave (DecodeWmaFileToWave for WMA) against the ffmpeg command-line tool
// (ffmpeg -i X -f s16le -, run as a child process whose output is read through a pipe) on the
// same 60-second 44.1 kHz stereo signal as MP3, Ogg Vorbis and WMA. The files are made with ffmpeg at the start of the run in
// a temporary folder. Both sides are timed on the wall clock; the end of the run prints the
// throughput ratio of each format (target: at least 0.9).

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Classes.h"
#include "sound/DecodeSampleData.h"

extern char** environ;

namespace {

constexpr int kSeconds = 60;

struct TFormat {
  const char* Name;
  std::vector<std::string> Codec;  // ffmpeg's output options
};

const TFormat kFormats[] = {
    {"mp3", {"-c:a", "libmp3lame", "-b:a", "128k"}},
    {"ogg", {"-c:a", "libvorbis", "-q:a", "4"}},
    {"wma", {"-c:a", "wmav2", "-b:a", "128k"}},
};

// Runs a program to its end; returns the number of bytes it wrote to its standard output
// (read and dropped), or -1 when it cannot start or fails.
int64_t Run(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  int64_t total = 0;
  if (rc == 0) {
    static std::vector<char> buffer(1 << 16);
    for (ssize_t n; (n = read(pipeFds[0], buffer.data(), buffer.size())) > 0;) total += n;
  }
  close(pipeFds[0]);
  if (rc != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? total : -1;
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
      if (Run(args) < 0) std::abort();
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

void BM_FfmpegTool(benchmark::State& state, const std::string& format) {
  const std::string path = Files().Path(format);
  int64_t pcmBytes = 0;
  for (auto _ : state) {
    pcmBytes = Run({"ffmpeg", "-nostdin", "-v", "error", "-i", path, "-f", "s16le", "-"});
    if (pcmBytes < 0) {
      state.SkipWithError("ffmpeg failed");
      break;
    }
  }
  state.counters["pcm_bytes"] = static_cast<double>(pcmBytes);
  state.counters["x_realtime"] = benchmark::Counter(kSeconds, benchmark::Counter::kIsIterationInvariantRate);
}

// Keeps the wall time per iteration of each run for the closing lines.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (!run.error_occurred && run.run_type == Run::RT_Iteration)
        FTimes[run.run_name.function_name] = run.GetAdjustedRealTime();
  }
  void PrintRatios() const {
    for (const TFormat& format : kFormats) {
      const auto ours = FTimes.find(std::string("DecodeFileToWave/") + format.Name);
      const auto tool = FTimes.find(std::string("ffmpeg/") + format.Name);
      if (ours == FTimes.end() || tool == FTimes.end()) continue;
      std::printf("%s: DecodeFileToWave %.1f ms, ffmpeg %.1f ms, throughput ratio %.2f (target >= 0.9)\n",
                  format.Name, ours->second, tool->second, tool->second / ours->second);
    }
  }

private:
  std::map<std::string, double> FTimes;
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
        ->MinTime(3);
    benchmark::RegisterBenchmark(("ffmpeg/" + name).c_str(), BM_FfmpegTool, name)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MinTime(3);
  }
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}

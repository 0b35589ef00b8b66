// Importing a 60-second WAV (44100 Hz, 16-bit) as a card sound, against decoding it and
// encoding it to MP3 with the same settings alone: what the import adds is the channel it
// prepares on the image, the copy that channel plays from and the facts on the panel.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

#include "bench/BenchSize.h"
#include "app/cardsound/CardSound.h"
#include "app/cardsound/CardSoundEncoding.h"
#include "app/base/AppState.h"
#include "platform/ui/ElPageControl.h"
#include "sound/DecodeSampleData.h"
#include "sound/LameCoder.h"
#include "tests/app/fake_services.h"

namespace {

// 60 s (2 s in the small run) of a voice-like tone with some noise, 44100 Hz, 16-bit, in the chosen channels.
std::string MakeWave(int channels) {
  static QTemporaryDir dir;
  const std::string path = (dir.path() + QStringLiteral("/sixty_%1.wav").arg(channels)).toStdString();
  TMemoryStream wave;
  PCMWAVEFORMAT format{WAVE_FORMAT_PCM, static_cast<uint16_t>(channels), 44100,
                       44100u * 2u * static_cast<uint32_t>(channels), static_cast<uint16_t>(2 * channels), 16};
  WriteWaveHeader(wave, format);
  uint32_t seed = 1;
  for (int i = 0; i < 44100 * BenchSize(60, 2); ++i) {
    seed = seed * 1664525u + 1013904223u;
    const double t = i / 44100.0;
    const double v = 6000 * std::sin(2 * M_PI * 180 * t) * (0.6 + 0.4 * std::sin(2 * M_PI * 3 * t)) +
                     2000 * std::sin(2 * M_PI * 1230 * t) + static_cast<int>(seed >> 22) - 512;
    const auto sample = static_cast<int16_t>(v);
    for (int c = 0; c < channels; ++c) wave.WriteBuffer(&sample, 2);
  }
  wave.SetPosition(0);
  WriteWaveHeader(wave, format);
  TFileStream file(path, TFileMode::fmCreate);
  wave.SetPosition(0);
  file.CopyFrom(wave, 0);
  return path;
}

const std::string& Wave(int channels) {
  static const std::string mono = MakeWave(1), stereo = MakeWave(2);
  return channels == 1 ? mono : stereo;
}

void BM_ImportSoundFile(benchmark::State& state) {
  const std::string& path = Wave(static_cast<int>(state.range(0)));
  TAppState appState;
  TFakeServices services;
  TElTabSheet sheet;
  TCardSoundControls controls;
  controls.Sheet = &sheet;
  TCardSound sound(appState, services, controls);
  for (auto _ : state)
    if (!sound.ImportSoundFile(QString::fromStdString(path), true)) state.SkipWithError("the import failed");
  state.counters["mp3_bytes"] = static_cast<double>(appState.Player.CardSound().Size());
}

void BM_DecodeAndEncodeAlone(benchmark::State& state) {
  const std::string& path = Wave(static_cast<int>(state.range(0)));
  TLameCoder coder;
  int64_t bytes = 0;
  for (auto _ : state) {
    TMemoryStream wave, mp3;
    DecodeFileToWave(wave, path, simOriginal, 0);
    wave.SetPosition(0);
    PCMWAVEFORMAT format{};
    ReadWaveFormat(wave, format);
    SetCardSoundEncoding(coder, format);
    wave.SetPosition(0);
    coder.EncodeStream(wave, mp3);
    bytes = mp3.Size();
  }
  state.counters["mp3_bytes"] = static_cast<double>(bytes);
}

BENCHMARK(BM_ImportSoundFile)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(3.0));
BENCHMARK(BM_DecodeAndEncodeAlone)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(3.0));

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  if (qgetenv("SDL_AUDIODRIVER").isEmpty()) qputenv("SDL_AUDIODRIVER", "dummy");
  QApplication app(argc, argv);
  if (!BASS_Init(-1, 44100, 0, nullptr, nullptr)) return 1;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  BASS_Free();
  return 0;
}

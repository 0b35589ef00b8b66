// The grey conversions: the row routines on a large picture (one pass, no allocation once
// the format is right), the pixel routines on tool-bar sized pictures, and the grey copy of
// a whole tool bar as the main window makes it at start.

#include <benchmark/benchmark.h>

#include <functional>

#include "bench/BenchSize.h"
#include "app/graphics/GraphicsConvert.h"
#include "app/graphics/uresource.h"

namespace {

QImage Noise(int size, QImage::Format format) {
  QImage image(size, size, QImage::Format_ARGB32);
  uint32_t seed = 12345;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      seed = seed * 1664525u + 1013904223u;
      image.setPixel(x, y, seed | 0xFF000000u);
    }
  return image.convertToFormat(format);
}

void RunRows(benchmark::State& state, const std::function<void(QImage&)>& routine, QImage::Format format) {
  const QImage source = Noise(int(state.range(0)), format);
  QImage work = source;
  work.detach();
  for (auto _ : state) {
    routine(work);  // already in its format: converts the pixels in place
    benchmark::DoNotOptimize(work.constBits());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * source.sizeInBytes());
  state.counters["pixels/s"] = benchmark::Counter(double(state.iterations()) * state.range(0) * state.range(0),
                                                   benchmark::Counter::kIsRate);
}

void BM_GrayWeighted24(benchmark::State& s) { RunRows(s, GrayWeighted24, QImage::Format_BGR888); }
void BM_GrayAverage24(benchmark::State& s) { RunRows(s, GrayAverage24, QImage::Format_BGR888); }
void BM_GrayFloat32(benchmark::State& s) { RunRows(s, GrayFloat32, QImage::Format_ARGB32); }
void BM_GrayWeighted32(benchmark::State& s) { RunRows(s, GrayWeighted32, QImage::Format_ARGB32); }
void BM_GrayTinted(benchmark::State& s) { RunRows(s, [](QImage& b) { GrayTinted(b, 0); }, QImage::Format_BGR888); }
void BM_WashOut(benchmark::State& s) { RunRows(s, WashOut, QImage::Format_BGR888); }

BENCHMARK(BM_GrayWeighted24)->Arg(BenchSize(1024, 64));
BENCHMARK(BM_GrayAverage24)->Arg(BenchSize(1024, 64));
BENCHMARK(BM_GrayFloat32)->Arg(BenchSize(1024, 64));
BENCHMARK(BM_GrayWeighted32)->Arg(BenchSize(1024, 64));
BENCHMARK(BM_GrayTinted)->Arg(16)->Arg(BenchSize(1024, 64));
BENCHMARK(BM_WashOut)->Arg(16)->Arg(BenchSize(1024, 64));

void BM_MakeGrayImageList(benchmark::State& state) {
  const TImageList source = LoadImageListResource("ImageList1");
  for (auto _ : state) benchmark::DoNotOptimize(MakeGrayImageList(source, 1).Count());
  state.SetItemsProcessed(int64_t(state.iterations()) * source.Count());
}
BENCHMARK(BM_MakeGrayImageList);

void BM_IconResourceToBitmap(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(IconResourceToBitmap("EN").width());
}
BENCHMARK(BM_IconResourceToBitmap);

}  // namespace

BENCHMARK_MAIN();

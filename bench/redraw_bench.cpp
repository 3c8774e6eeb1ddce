// The redraw of the largest document the fields allow, on the offscreen
// platform: the whole drawing step (cascade, rendering, the reduced code in
// the canvas, the preview picture, marks and labels), beside the floor of any
// design that would rasterise the code picture literally at five pixels per
// point: one allocation and fill of a 32-bit image of that size.
//
// Run by hand: build/bench/redraw_bench. It prints median, min and max of
// both, their ratio, and how much the redraws raised the peak memory.
#include <QApplication>
#include <QImage>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/app.h"
#include "platform/canvas.h"
#include "platform/controls.h"
#include "tests/fixtures/worst_case.h"
#include "window/globals_window.h"
#include "window/module_state.h"
#include "window/window1.h"

// Counts what the program allocates, so the rendering's share can be reported.
std::atomic<long long> allocatedBytes{0}, allocations{0};

void* operator new(std::size_t n) {
  allocatedBytes += static_cast<long long>(n);
  ++allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// The library's own nothrow form would otherwise pass to an allocator whose
// blocks the delete above does not own (a sanitizer's, for one).
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  allocatedBytes += static_cast<long long>(n);
  ++allocations;
  return std::malloc(n ? n : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using Clock = std::chrono::steady_clock;

std::vector<double> redrawMs, fillMs;
long peakBeforeKb = 0, peakAfterRedrawsKb = 0;
int floorWidth = 0, floorHeight = 0;

long peakKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

void putWorstCaseIntoTheWindow() {
  const engine::Document d = worstCaseDocument();
  Window1& w = Window1::instance();
  for (int i = 0; i < engine::kEntryCount; ++i) {
    w.find<pf::TextField>(entryFieldName(i + 1)).setText(d.entries[i]);
    w.find<pf::Canvas>(swatchName(i + 1)).graphics().setForeColor(pf::Color{d.colours[i].value()});
  }
  w.find<pf::TextField>("MagText").setText(d.mag);
  w.find<pf::TextField>("HeightText").setText(d.height);
  w.find<pf::TextField>("GuardBarText").setText(d.bwa);
  w.find<pf::TextField>("MarginText").setText(d.margin);
  if (Globals::theExpansion != d.expansion) w.find<pf::CheckBox>("CheckBox1").setValue(d.expansion);
}

double msSince(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

void BM_RedrawWorstCase(benchmark::State& state) {
  Window1& w = Window1::instance();
  for (auto _ : state) {
    const auto t0 = Clock::now();
    w.redraw();
    redrawMs.push_back(msSince(t0));
  }
  benchmark::DoNotOptimize(Globals::theSurfacePic.get());
  peakAfterRedrawsKb = peakKb();
}

// The engine's share of a redraw: the code picture at the image scale as a
// recorded picture, and the render geometry.
void BM_DrawMainWorstCase(benchmark::State& state) {
  long long bytes = 0, count = 0;
  for (auto _ : state) {
    const long long b0 = allocatedBytes, c0 = allocations;
    pf::PicturePtr code = Globals::DrawMain(Globals::theIS);
    bytes += allocatedBytes - b0;
    count += allocations - c0;
    benchmark::DoNotOptimize(code.get());
  }
  state.counters["bytes/call"] = double(bytes) / double(state.iterations());
  state.counters["allocs/call"] = double(count) / double(state.iterations());
}

// What a literal raster of the code picture costs before any scaling.
void BM_LiteralRasterFloor(benchmark::State& state) {
  for (auto _ : state) {
    const auto t0 = Clock::now();
    QImage img(floorWidth, floorHeight, QImage::Format_RGB32);
    img.fill(Qt::white);
    benchmark::DoNotOptimize(img.constBits());
    fillMs.push_back(msSince(t0));
  }
}

BENCHMARK(BM_RedrawWorstCase)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_DrawMainWorstCase)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_LiteralRasterFloor)->Unit(benchmark::kMillisecond)->Iterations(10);

struct Summary {
  double median, min, max;
};

Summary summarise(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  if (v.empty()) return {0, 0, 0};
  const size_t n = v.size();
  const double median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
  return {median, v.front(), v.back()};
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  Window1& w = Window1::instance();
  App::instance().SetInitialState();
  putWorstCaseIntoTheWindow();
  peakBeforeKb = peakKb();

  // The size the code picture would have at the image scale.
  w.redraw();
  floorWidth = static_cast<int>(Globals::theCodeWidth);
  floorHeight = static_cast<int>(Globals::theHeight);

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  const Summary r = summarise(redrawMs), f = summarise(fillMs);
  std::printf("\ncode picture at the image scale: %d x %d px; preview %d x %d px\n", floorWidth,
              floorHeight, Globals::theSurfacePic ? Globals::theSurfacePic->width() : 0,
              Globals::theSurfacePic ? Globals::theSurfacePic->height() : 0);
  std::printf("redraw of the worst case:  median %.3f ms, min %.3f ms, max %.3f ms (%zu runs)\n",
              r.median, r.min, r.max, redrawMs.size());
  std::printf("literal 32-bit fill:       median %.3f ms, min %.3f ms, max %.3f ms (%zu runs)\n",
              f.median, f.min, f.max, fillMs.size());
  std::printf("fill / redraw (medians):   %.1f\n", r.median > 0 ? f.median / r.median : 0.0);
  std::printf("peak memory added by the redraws: %.1f MB (VmHWM %ld -> %ld kB)\n",
              (peakAfterRedrawsKb - peakBeforeKb) / 1024.0, peakBeforeKb, peakAfterRedrawsKb);

  Globals::theSurfacePic.reset();
  return 0;
}

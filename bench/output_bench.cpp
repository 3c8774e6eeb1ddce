// The EPS document of the largest document the fields allow: a preview of
// about 4460 x 283 pixels, so some 3.8 MB of bytes per Save As.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/bars.h"
#include "numtext/numtext.h"
#include "output/eps.h"
#include "output/tiff.h"
#include "tests/fixtures/worst_case.h"

namespace {

struct WorstCase {
  engine::Document doc = worstCaseDocument();
  engine::Units units = engine::startupUnits();
  float theRat = 1.0f;
  int32_t width = 0, height = 0;
  std::vector<uint32_t> pixels;

  WorstCase() {
    // The rendering's geometry at one pixel per point: every one of the eight
    // colours differs from the one before, so seven narrow-bar widths are added.
    const double mag = num::Val(doc.mag) / 100, margin = num::Val(doc.margin);
    const double adjust = num::Val(doc.bwa) * units.PPM;
    const double nominal =
        units.theModule * (engine::BinaryMeasure(doc.entries) * mag + 4 * margin) + adjust;
    const double reached = nominal + 7 * (units.theModule * mag + adjust);
    theRat = static_cast<float>(reached / nominal);
    width = static_cast<int32_t>(reached);
    height = static_cast<int32_t>(num::Val(doc.height) * 2 * units.theModule);
    pixels.assign(static_cast<size_t>(width) * height, 0xFFFFFF);
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; x += 9) pixels[static_cast<size_t>(y) * width + x] = 0xC86400;
  }
};

void BM_PS_Standard_WorstCase(benchmark::State& state) {
  const WorstCase worst;
  const TIFFModule::Preview preview{worst.width, worst.height, worst.pixels};
  const std::string dateLine = output::DateIt();
  size_t bytes = 0;
  for (auto _ : state) {
    const output::EpsOutcome eps = output::PS_Standard(
        worst.doc, preview, TIFFModule::kBigEndian, worst.theRat, worst.units, "1.0.0", dateLine);
    if (!eps) state.SkipWithError(eps.failure.c_str());
    bytes = eps.bytes.size();
    benchmark::DoNotOptimize(eps.bytes.data());
  }
  state.counters["width"] = worst.width;
  state.counters["height"] = worst.height;
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_PS_Standard_WorstCase)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();

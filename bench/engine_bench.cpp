// The code layout of the largest document the fields allow, at the image
// scale: what one redraw's engine share costs in time and in memory.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/layout.h"
#include "tests/fixtures/worst_case.h"

namespace {
std::atomic<size_t> allocatedBytes{0};
std::atomic<size_t> allocationCount{0};
}  // namespace

// Every allocation of the process passes here, so the bytes a call allocates
// are the difference across it. The compiler sees free() meet a pointer from
// operator new and warns, not knowing both ends are replaced together.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t size) {
  allocatedBytes.fetch_add(size, std::memory_order_relaxed);
  allocationCount.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// The library's own nothrow form would otherwise pass to an allocator whose
// blocks the delete above does not own (a sanitizer's, for one).
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  allocatedBytes.fetch_add(size, std::memory_order_relaxed);
  allocationCount.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size ? size : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

static void BM_RenderWorstCase(benchmark::State& state) {
  const engine::Document doc = worstCaseDocument();
  const engine::Units units = engine::startupUnits();
  size_t bytes = 0, count = 0;
  for (auto _ : state) {
    const size_t bytesBefore = allocatedBytes.load(), countBefore = allocationCount.load();
    engine::CodeRender r = engine::renderCode(doc, 5.0, units);
    bytes += allocatedBytes.load() - bytesBefore;
    count += allocationCount.load() - countBefore;
    benchmark::DoNotOptimize(r);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["bytes_per_call"] = static_cast<double>(bytes) / n;
  state.counters["allocs_per_call"] = static_cast<double>(count) / n;
}
BENCHMARK(BM_RenderWorstCase);

BENCHMARK_MAIN();

// Cost per polygon of building and releasing a MeshSurfaceNs of N quads
// that share their coordinates on a grid; it must stay flat as N grows.
#include "halfedge.h"
#include "kelvoquadgrid.h"
#include "kelvotype.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

void BM_BuildAndReleaseQuadGrid(benchmark::State& state) {
    Kelvo::initTypes();
    Kelvo::allowPartnerChains = 1;
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    const std::size_t nx = static_cast<std::size_t>(std::lround(std::sqrt(static_cast<double>(n))));
    const std::size_t ny = n / nx;
    for (auto _ : state) {
        Kelvo::MeshSurfaceNs* grid = KelvoTest::buildQuadGrid(nx, ny);
        grid->ref();
        benchmark::DoNotOptimize(grid);
        grid->unref();
    }
    const double polygons = static_cast<double>(nx * ny);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * nx * ny));
    state.counters["per_polygon"] =
        benchmark::Counter(polygons, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_BuildAndReleaseQuadGrid)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);

} // namespace

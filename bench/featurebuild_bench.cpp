// Building a feature from a polygon stream: the cost must grow linearly with
// the number of polygons.
#include "cityfeaturemoduletypes.h"
#include "gridfeature.h"
#include "halfedge.h"
#include "halvorfeature.h"

#include <benchmark/benchmark.h>

namespace {

void BM_BuildFeature(benchmark::State& state) {
    Kelvo::initCityFeatureModuleTypes();
    Kelvo::allowPartnerChains = 1;
    const KelvoBench::Grid g = KelvoBench::makeGrid(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Kelvo::HalvorFeature feature("grid");
        const bool built = KelvoBench::setGridGeometry(feature, g);
        benchmark::DoNotOptimize(built);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_BuildFeature)->RangeMultiplier(10)->Range(10, 100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

} // namespace

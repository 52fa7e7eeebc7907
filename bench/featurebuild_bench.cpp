// Building a feature from a polygon stream: the cost must grow linearly with
// the number of polygons.
#include "cityfeaturemoduletypes.h"
#include "halfedge.h"
#include "halvorfeature.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// A square grid of about `polygons` unit quads, sharing their corners.
struct Grid {
    std::vector<double> coordinates;
    std::vector<int> pointIds;
    std::vector<int> stream;
    std::vector<int> polygonIds;
};

Grid makeGrid(int polygons) {
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(polygons))));
    Grid g;
    for (int j = 0; j <= side; ++j)
        for (int i = 0; i <= side; ++i) {
            g.coordinates.insert(g.coordinates.end(), {double(i), double(j), 0.0});
            g.pointIds.push_back(1000 + j * (side + 1) + i);
        }
    for (int q = 0; q < polygons; ++q) {
        const int i = q % side, j = q / side;
        const int p = 1000 + j * (side + 1) + i;
        g.stream.insert(g.stream.end(), {-1, p, p + 1, p + side + 2, p + side + 1});
        g.polygonIds.push_back(q);
    }
    return g;
}

void BM_BuildFeature(benchmark::State& state) {
    Kelvo::initCityFeatureModuleTypes();
    Kelvo::allowPartnerChains = 1;
    const Grid g = makeGrid(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Kelvo::HalvorFeature feature("grid");
        const bool built = feature.setGeometry(
            0, g.coordinates.data(), static_cast<int>(g.coordinates.size()), g.pointIds.data(),
            static_cast<int>(g.pointIds.size()), g.stream.data(), static_cast<int>(g.stream.size()),
            g.polygonIds.data(), static_cast<int>(g.polygonIds.size()));
        benchmark::DoNotOptimize(built);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_BuildFeature)->RangeMultiplier(10)->Range(10, 100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

} // namespace

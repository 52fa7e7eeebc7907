// A repair over a synthetic block of N buildings (gable-roofed boxes, some
// roofs lifted by a few millimetres at one corner, some walls missing), with
// every method off, with the planarity pass and the merge on, and with every
// method on (rounds of the sweeps per building reported): the cost per
// building must stay flat in N, and within a small factor of loading the same
// features.
#include "collectsteps.h"
#include "halvorfeature.h"
#include "healresult.h"
#include "libraryinit.h"
#include "repairrecords.h"
#include "sanavobuilding.h"
#include "sanavoclass.h"
#include "quietstreams.h"
#include "settings.h"

#include <benchmark/benchmark.h>

#include <iostream>
#include <memory>
#include <vector>

namespace {

using namespace Kelvo;

struct Geometry {
    std::vector<double> coordinates;
    std::vector<int> pointIds;
    std::vector<int> stream;
    std::vector<int> polygonIds;
};

// Building i of the block: 10 m x 8 m, eaves at 6 m, ridge at 9 m, on a
// grid of 15 m. Every fifth roof has a corner 3 mm too high, every seventh
// building lacks its back wall.
Geometry gableHouse(int i) {
    const double x0 = 15.0 * (i % 40), y0 = 15.0 * (i / 40);
    const double corners[10][3] = {{0, 0, 0}, {10, 0, 0}, {10, 8, 0}, {0, 8, 0}, {0, 0, 6},
                                   {10, 0, 6}, {10, 8, 6}, {0, 8, 6}, {0, 4, 9}, {10, 4, 9}};
    Geometry g;
    for (int p = 0; p < 10; ++p) {
        const double lift = (i % 5 == 1 && p == 6) ? 0.003 : 0.0;
        g.coordinates.insert(g.coordinates.end(), {x0 + corners[p][0], y0 + corners[p][1], corners[p][2] + lift});
        g.pointIds.push_back(101 + p);
    }
    const std::vector<std::vector<int>> polygons = {{101, 104, 103, 102}, {101, 102, 106, 105},
                                                    {102, 103, 107, 110, 106}, {103, 104, 108, 107},
                                                    {104, 101, 105, 109, 108}, {105, 106, 110, 109},
                                                    {107, 108, 109, 110}};
    for (std::size_t k = 0; k < polygons.size(); ++k) {
        if (i % 7 == 3 && k == 3) continue;
        g.stream.push_back(-1);
        g.stream.insert(g.stream.end(), polygons[k].begin(), polygons[k].end());
        g.polygonIds.push_back(501 + static_cast<int>(k));
    }
    return g;
}

std::unique_ptr<HalvorFeature> load(const Geometry& g, int i) {
    auto f = std::make_unique<HalvorFeature>("B" + std::to_string(i));
    f->setGeometry(1, g.coordinates.data(), static_cast<int>(g.coordinates.size()), g.pointIds.data(),
                   static_cast<int>(g.pointIds.size()), g.stream.data(), static_cast<int>(g.stream.size()),
                   g.polygonIds.data(), static_cast<int>(g.polygonIds.size()));
    return f;
}

std::vector<Geometry> block(int n) {
    std::vector<Geometry> g;
    for (int i = 0; i < n; ++i) g.push_back(gableHouse(i));
    return g;
}

void perBuilding(benchmark::State& state) {
    state.counters["per_building"] =
        benchmark::Counter(static_cast<double>(state.range(0)),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetComplexityN(state.range(0));
}

void BM_LoadFeatures(benchmark::State& state) {
    initCppLibrary();
    const int n = static_cast<int>(state.range(0));
    const std::vector<Geometry> geometry = block(n);
    for (auto _ : state) {
        std::vector<std::unique_ptr<HalvorFeature>> features;
        for (int i = 0; i < n; ++i) features.push_back(load(geometry[i], i));
        benchmark::DoNotOptimize(features.data());
    }
    perBuilding(state);
}
BENCHMARK(BM_LoadFeatures)->RangeMultiplier(10)->Range(10, 1000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// Repairs of the block of state.range(0) buildings with the given records;
// reports the sweep rounds per building of the last run.
void repairBlock(benchmark::State& state, KelvoTest::RepairRecords& records) {
    initCppLibrary();
    const int n = static_cast<int>(state.range(0));
    const std::vector<Geometry> geometry = block(n);
    std::vector<std::unique_ptr<HalvorFeature>> features;
    for (int i = 0; i < n; ++i) features.push_back(load(geometry[i], i));
    Silence quiet;
    long sweptRounds = 0;
    for (auto _ : state) {
        KelvoBench::beginStep();
        {
            SanavoClass repair;
            records.attachTo(repair.getSettings());
            for (auto& f : features) repair.addFeature(f.get());
            benchmark::DoNotOptimize(repair.startSanavoMethod());
            sweptRounds = 0;
            for (const SanavoBuilding* b : repair.getBuildings()) sweptRounds += b->sweptRounds;
        }
        KelvoBench::endStep();
    }
    perBuilding(state);
    state.counters["sweep_rounds_per_building"] = static_cast<double>(sweptRounds) / n;
}

void BM_RepairAllMethodsOff(benchmark::State& state) {
    KelvoTest::RepairRecords records;
    repairBlock(state, records);
}
BENCHMARK(BM_RepairAllMethodsOff)->RangeMultiplier(10)->Range(10, 1000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// The planarity pass brings the lifted roofs back into a plane; the merge
// finds nothing to collapse or join in these houses, but walks every face,
// edge and vertex.
void BM_RepairPlanarityAndMerge(benchmark::State& state) {
    KelvoTest::RepairRecords records;
    records.sweep.usePlanarity = true;
    records.sweep.planarityTolerance = 0.0001;
    records.merge.useMerge = true;
    records.merge.minEdgeLength = 0.1;
    records.merge.angleTolerance = 1.0;
    repairBlock(state, records);
}
BENCHMARK(BM_RepairPlanarityAndMerge)->RangeMultiplier(10)->Range(10, 1000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// The repair a host runs on real city models, the union off: planarity,
// merge and both sweep rounds per building, with the bodies each building
// keeps to come back to after a failure.
void BM_RepairCityModelSettings(benchmark::State& state) {
    KelvoTest::RepairRecords records;
    records.useCityModelRepair();
    repairBlock(state, records);
}
BENCHMARK(BM_RepairCityModelSettings)->RangeMultiplier(10)->Range(10, 1000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// Every method on, the sweeps included: the run ends by itself on every
// building (the lifted roofs are swept back, the open houses closed).
void BM_RepairEveryMethodOn(benchmark::State& state) {
    KelvoTest::RepairRecords records;
    records.general.compareFacesAndVertices = true;
    records.boolSettings.useUnion = true;
    records.sweep.usePlanarity = true;
    records.sweep.planarityTolerance = 0.0001;
    records.sweep.useSweepRotate = true;
    records.sweep.useSweepPlane = true;
    records.sweep.maxRotationAngle = 5;
    records.sweep.maxMovementDistance = 0.5;
    records.sweep.maxMinEdgeLength = 0.5;
    records.sweep.closeToZeroDistance = 0.001;
    records.merge.useMerge = true;
    records.merge.minEdgeLength = 0.1;
    records.merge.angleTolerance = 1.0;
    repairBlock(state, records);
}
BENCHMARK(BM_RepairEveryMethodOn)->RangeMultiplier(10)->Range(10, 1000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

} // namespace

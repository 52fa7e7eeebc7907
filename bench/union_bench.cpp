// The union step of a repair over N box buildings in a row (N = 10 to 200):
// touching, each sharing a wall with the next at a staggered height, so the
// run ends with one building; or separate, a metre apart, so no pair unites.
// Only the union is timed; with the box prefilter the separate row costs
// no exact intersection, without it every one of the N^2/2 pairs takes one.
#include "halvorfeature.h"
#include "libraryinit.h"
#include "method_boolean.h"
#include "repairrecords.h"
#include "sanavobuilding.h"
#include "sanavoclass.h"
#include "quietstreams.h"
#include "settings.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Kelvo;

// Box i of the row: 10 m deep, 8 m wide along x, 6, 7.5 or 9 m high.
std::unique_ptr<HalvorFeature> box(int i, bool touching) {
    const double x0 = (touching ? 8.0 : 9.0) * i, x1 = x0 + 8.0;
    const double h = 6.0 + 1.5 * (i % 3);
    const double corners[8][3] = {{x0, 0, 0}, {x1, 0, 0}, {x1, 10, 0}, {x0, 10, 0},
                                  {x0, 0, h}, {x1, 0, h}, {x1, 10, h}, {x0, 10, h}};
    std::vector<double> xyz;
    std::vector<int> pointIds;
    for (int p = 0; p < 8; ++p) {
        xyz.insert(xyz.end(), corners[p], corners[p] + 3);
        pointIds.push_back(101 + p);
    }
    const std::vector<int> stream = {-1, 101, 104, 103, 102, -1, 105, 106, 107, 108, -1, 101, 102, 106, 105,
                                     -1, 103, 104, 108, 107, -1, 101, 105, 108, 104, -1, 102, 103, 107, 106};
    const std::vector<int> polygonIds = {201, 202, 203, 204, 205, 206};
    auto f = std::make_unique<HalvorFeature>("B" + std::to_string(i));
    f->setGeometry(1, xyz.data(), static_cast<int>(xyz.size()), pointIds.data(), static_cast<int>(pointIds.size()),
                   stream.data(), static_cast<int>(stream.size()), polygonIds.data(),
                   static_cast<int>(polygonIds.size()));
    return f;
}

void unionOfRow(benchmark::State& state, bool touching, bool boxPrefilter) {
    initCppLibrary();
    const int n = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<HalvorFeature>> features;
    for (int i = 0; i < n; ++i) features.push_back(box(i, touching));
    KelvoTest::RepairRecords records;
    records.boolSettings.useUnion = true;
    std::size_t left = 0;
    for (auto _ : state) {
        Silence quiet;
        SanavoClass repair;
        records.attachTo(repair.getSettings());
        for (auto& f : features) repair.addFeature(f.get());
        double seconds = 0;
        repair.methods.unite = [&](SanavoClass* r, SanavoSettings* s, IVObjectWriter* w) {
            const auto start = std::chrono::steady_clock::now();
            Method_Boolean method(r, s, w);
            method.boxPrefilter = boxPrefilter;
            method.apply();
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        };
        repair.startSanavoMethod();
        state.SetIterationTime(seconds);
        left = 0;
        for (SanavoBuilding* b : repair.getBuildings()) left += b->isPresent() ? 1 : 0;
    }
    state.counters["buildings_left"] = static_cast<double>(left);
    state.counters["per_building"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
    state.SetComplexityN(n);
}

void BM_UnionTouchingRow(benchmark::State& state) { unionOfRow(state, true, true); }
void BM_UnionSeparateRow(benchmark::State& state) { unionOfRow(state, false, true); }
void BM_UnionSeparateRowWithoutPrefilter(benchmark::State& state) { unionOfRow(state, false, false); }

BENCHMARK(BM_UnionTouchingRow)->Arg(10)->Arg(50)->Arg(100)->Arg(200)->UseManualTime()->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_UnionSeparateRow)->Arg(10)->Arg(50)->Arg(100)->Arg(200)->UseManualTime()->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_UnionSeparateRowWithoutPrefilter)->Arg(10)->Arg(50)->Arg(100)->UseManualTime()->Unit(benchmark::kMillisecond)->Complexity();

} // namespace

// Grid bodies for the whole-body benchmarks: one body of unit quads per
// size, built by hand once outside the timed loops, and the run that gives
// the time per face.
#ifndef KELVO_BENCH_GRIDBODY_H
#define KELVO_BENCH_GRIDBODY_H

#include "bodyfixtures_queries.h"

#include "kelvotype.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace KelvoBench {

// The grid of `faces` unit quads, kept until the process ends.
inline const Kelvo::Body* gridOf(int faces) {
    static std::map<int, std::unique_ptr<KelvoTest::QueryBodyBuilder>> grids;
    auto& slot = grids[faces];
    if (!slot) {
        Kelvo::initTypes();
        slot = std::make_unique<KelvoTest::QueryBodyBuilder>();
        KelvoTest::buildQuadGrid(*slot, faces);
    }
    return slot->body;
}

// Times `run` on the grid of `state.range(0)` faces; "perFace" is the time
// per face.
template <class Run>
void runOverBody(benchmark::State& state, Run run) {
    const int faces = static_cast<int>(state.range(0));
    const Kelvo::Body* body = gridOf(faces);
    for (auto _ : state) benchmark::DoNotOptimize(run(body));
    state.SetComplexityN(faces);
    state.counters["perFace"] =
        benchmark::Counter(static_cast<double>(faces), benchmark::Counter::kIsIterationInvariantRate |
                                                            benchmark::Counter::kInvert);
}

} // namespace KelvoBench

// From 10 to 100,000 faces: the cost per face must stay flat.
#define KELVO_BODY_BENCH(name) \
    BENCHMARK(name)->RangeMultiplier(10)->Range(10, 100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN)

#endif

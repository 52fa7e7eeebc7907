// Building a body from a feature, the first step of every repair and
// healing run: the cost per polygon must stay flat, and at most twice that
// of building the feature's mesh from its polygon stream, which is measured
// here the same way for the comparison. Each build is timed alone; the
// releases are timed in benchmarks of their own.
#include "body.h"
#include "brepobject_create.h"
#include "cityfeaturemoduletypes.h"
#include "collectsteps.h"
#include "gridfeature.h"
#include "halfedge.h"
#include "halvorfeature.h"
#include "trackchanges.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

void start() {
    Kelvo::initCityFeatureModuleTypes();
    Kelvo::allowPartnerChains = 1;
}

// Times the step of each iteration that `timed` runs between the two
// clock readings; "us_per_polygon" is that time per polygon.
template <class Iteration>
void timeStep(benchmark::State& state, Iteration iteration) {
    double seconds = 0;
    for (auto _ : state) {
        const double step = iteration();
        state.SetIterationTime(step);
        seconds += step;
    }
    state.SetComplexityN(state.range(0));
    state.counters["us_per_polygon"] =
        1e6 * seconds / (static_cast<double>(state.iterations()) * static_cast<double>(state.range(0)));
}

Clock::time_point startStep() {
    KelvoBench::beginStep();
    return Clock::now();
}

double since(Clock::time_point begin) {
    const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
    KelvoBench::endStep();
    return seconds;
}

std::unique_ptr<Kelvo::HalvorFeature> gridFeature(benchmark::State& state) {
    auto feature = std::make_unique<Kelvo::HalvorFeature>("grid");
    if (!KelvoBench::setGridGeometry(*feature, KelvoBench::makeGrid(static_cast<int>(state.range(0)))))
        state.SkipWithError("feature not built");
    return feature;
}

// Tracking and body on one feature built beforehand.
void BM_BodyFromFeature(benchmark::State& state) {
    start();
    auto feature = gridFeature(state);
    timeStep(state, [&] {
        const Clock::time_point begin = startStep();
        Kelvo::TrackChanges changes(feature.get());
        Kelvo::Body* body = Kelvo::createBodyFromFeature(feature.get(), &changes);
        const double step = since(begin);
        body->ref();
        body->unref();
        return step;
    });
}

// The feature's mesh from the stream: the yardstick.
void BM_FeatureMesh(benchmark::State& state) {
    start();
    const KelvoBench::Grid g = KelvoBench::makeGrid(static_cast<int>(state.range(0)));
    timeStep(state, [&] {
        Kelvo::HalvorFeature feature("grid");
        const Clock::time_point begin = startStep();
        KelvoBench::setGridGeometry(feature, g);
        return since(begin);
    });
}

void BM_BodyRelease(benchmark::State& state) {
    start();
    auto feature = gridFeature(state);
    timeStep(state, [&] {
        Kelvo::TrackChanges changes(feature.get());
        Kelvo::Body* body = Kelvo::createBodyFromFeature(feature.get(), &changes);
        body->ref();
        const Clock::time_point begin = startStep();
        body->unref();
        return since(begin);
    });
}

void BM_FeatureRelease(benchmark::State& state) {
    start();
    const KelvoBench::Grid g = KelvoBench::makeGrid(static_cast<int>(state.range(0)));
    timeStep(state, [&] {
        auto feature = std::make_unique<Kelvo::HalvorFeature>("grid");
        KelvoBench::setGridGeometry(*feature, g);
        const Clock::time_point begin = startStep();
        feature.reset();
        return since(begin);
    });
}

#define KELVO_GRID_SIZES(b) \
    b->RangeMultiplier(10)->Range(10, 100000)->UseManualTime()->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN)
KELVO_GRID_SIZES(BENCHMARK(BM_BodyFromFeature));
KELVO_GRID_SIZES(BENCHMARK(BM_FeatureMesh));
KELVO_GRID_SIZES(BENCHMARK(BM_BodyRelease));
KELVO_GRID_SIZES(BENCHMARK(BM_FeatureRelease));

} // namespace

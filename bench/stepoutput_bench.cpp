// STEP output of N real buildings (Zürich, Delft, Rotterdam and Den Haag,
// taken in turn and again from the first once all are used), one solid per
// building: the writer alone on the buildings' bodies, and a repair with
// every method off that writes both STEP files, beside the same repair
// without them. The cost per building must stay flat in N.
#include "body.h"
#include "brepobject_create.h"
#include "cityfiles.h"
#include "halvorfeature.h"
#include "libraryinit.h"
#include "lump.h"
#include "quietstreams.h"
#include "repairrecords.h"
#include "sanavoclass.h"
#include "trackchanges.h"
#include "tsmeshsurfacens.h"
#include "writestepocc.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Kelvo;

// The real buildings, read once.
const std::vector<KelvoTest::CityFeature>& cityBuildings() {
    static const std::vector<KelvoTest::CityFeature> all = [] {
        std::vector<KelvoTest::CityFeature> buildings;
        for (const char* file : {"zurich_lod2.features", "delft_lod1_buildings.features", "rotterdam_lod2.features",
                                 "denhaag_lod2.features"})
            for (KelvoTest::CityFeature& f : KelvoTest::readCityFeatures(KelvoTest::cityDataPath(file)))
                buildings.push_back(std::move(f));
        return buildings;
    }();
    return all;
}

// The first n buildings of the turn as features, each loaded as the host
// loads it.
std::vector<std::unique_ptr<HalvorFeature>> features(int n) {
    const std::vector<KelvoTest::CityFeature>& city = cityBuildings();
    std::vector<std::unique_ptr<HalvorFeature>> loaded;
    Silence quiet;
    for (int i = 0; i < n; ++i)
        loaded.push_back(KelvoTest::makeFeature(city[static_cast<std::size_t>(i) % city.size()].geometry,
                                                "B" + std::to_string(i)));
    return loaded;
}

// A directory of its own for the written files, removed at the end.
struct OutputDirectory {
    OutputDirectory() {
        std::string pattern = "/tmp/kelvo_stepbench_XXXXXX";
        if (!mkdtemp(pattern.data())) throw std::runtime_error("no output directory");
        path = pattern + "/";
    }
    ~OutputDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

// The first n buildings of the turn hold buildings of every city in other
// shares: the cost per polygon shows the growth beside the cost per building.
void perBuilding(benchmark::State& state, const std::vector<std::unique_ptr<HalvorFeature>>& loaded) {
    const auto rate = benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert;
    std::size_t polygons = 0;
    for (const auto& f : loaded) polygons += f->getMesh() ? f->getMesh()->getPolygons().size() : 0;
    state.counters["per_building"] = benchmark::Counter(static_cast<double>(state.range(0)), rate);
    state.counters["per_polygon"] = benchmark::Counter(static_cast<double>(polygons), rate);
    state.SetComplexityN(state.range(0));
}

// The writer on the first shells of the buildings' bodies, built beforehand.
void BM_WriteEachAsSolid(benchmark::State& state) {
    initCppLibrary();
    const auto loaded = features(static_cast<int>(state.range(0)));
    std::vector<std::unique_ptr<TrackChanges>> tracking;
    std::vector<Body*> bodies;
    std::vector<Shell*> shells;
    {
        Silence quiet;
        for (const auto& f : loaded) {
            tracking.push_back(std::make_unique<TrackChanges>(f.get()));
            Body* body = createBodyFromFeature(f.get(), tracking.back().get());
            if (!body || !body->getLump() || !body->getLump()->getShell()) continue;
            body->ref();
            bodies.push_back(body);
            shells.push_back(body->getLump()->getShell());
        }
    }
    OutputDirectory dir;
    for (auto _ : state) {
        Silence quiet;
        WriteStepOCC writer;
        writer.fileName = dir.path + "buildings.stp";
        writer.shells = shells;
        if (!writer.applyEachAsSolid()) state.SkipWithError("not written");
    }
    perBuilding(state, loaded);
    for (Body* body : bodies) body->unref();
}
BENCHMARK(BM_WriteEachAsSolid)->Arg(50)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// A repair with every method off, with or without both STEP files.
void repair(benchmark::State& state, bool writeStep) {
    initCppLibrary();
    const auto loaded = features(static_cast<int>(state.range(0)));
    OutputDirectory dir;
    KelvoTest::RepairRecords records;
    records.exportSettings.writeStep = writeStep;
    records.exportSettings.stepSolidPerBuilding = true;
    records.exportSettings.stepDirectory = dir.path;
    for (auto _ : state) {
        Silence quiet;
        SanavoClass run;
        records.attachTo(run.getSettings());
        for (const auto& f : loaded) run.addFeature(f.get());
        benchmark::DoNotOptimize(run.startSanavoMethod());
    }
    perBuilding(state, loaded);
}

void BM_RepairWritingStep(benchmark::State& state) { repair(state, true); }
BENCHMARK(BM_RepairWritingStep)->Arg(50)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_RepairWithoutStep(benchmark::State& state) { repair(state, false); }
BENCHMARK(BM_RepairWithoutStep)->Arg(50)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace

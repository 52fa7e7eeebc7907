// Repairs of the real city models under testdata/cities with the settings a
// new user picks for a district (planarity 0.001; merge 0.01 and 0.1; both
// sweeps 0.5, 0.5, 0.0001 and at most 5 degrees): each file as one district
// with the union off and on, and each of its features alone with the union
// off. Reports the cost per building, the buildings not present at the end
// ("removed": lost, or with the union absorbed too), and after the run the
// slowest features of each file, by name and time.
//
// Every repair runs in a child process of its own under a time limit, so a
// feature that does not end (or crashes) is reported as such and the
// benchmark goes on. Flags, besides Google Benchmark's own:
//   --cities_files=a,b     only these files (names without ".features")
//   --cities_from=K        skip the first K features of each file
//   --cities_limit=N       only N features of each file (the first, or from K)
//   --cities_timeout=S     seconds a repair may take (default 120)
//   --cities_slowest=K     how many of the slowest features to list (10)
// --benchmark_filter picks the benchmarks, named District/<file>/union_off,
// District/<file>/union_on and FeaturesAlone/<file>.
// Example: cities_bench --cities_files=zurich_lod2 --cities_limit=40
#include "cityfiles.h"
#include "halvorfeature.h"
#include "libraryinit.h"
#include "quietstreams.h"
#include "repairrecords.h"
#include "sanavobuilding.h"
#include "sanavoclass.h"

#include <benchmark/benchmark.h>

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Kelvo;

struct Options {
    std::vector<std::string> files = {"denhaag_lod2", "rotterdam_lod2", "zurich_lod2", "delft_lod1_buildings",
                                      "delft_lod1_terrain"};
    long from = 0;
    long limit = -1;
    double timeout = 120;
    std::size_t slowest = 10;
};
Options options;

// The district settings as the host sets them (with the simple plane fit);
// the union as asked.
KelvoTest::RepairRecords districtRecords(bool useUnion) {
    KelvoTest::RepairRecords r;
    r.useCityModelRepair();
    r.sweep.useSimplePlane = true;
    r.boolSettings.useUnion = useUnion;
    return r;
}

// What a repair in a child process sends back.
struct Outcome {
    enum State { Finished, TimedOut, Crashed } state = Crashed;
    double seconds = 0;
    // Buildings not present at the end: lost, or with the union also absorbed.
    int removed = 0;
};

// Repairs the features as one run, timing the run alone.
Outcome repair(const std::vector<const KelvoTest::CityFeature*>& features, bool useUnion) {
    std::vector<std::unique_ptr<HalvorFeature>> loaded;
    for (const KelvoTest::CityFeature* f : features) loaded.push_back(KelvoTest::makeFeature(f->geometry, f->name));
    KelvoTest::RepairRecords records = districtRecords(useUnion);
    SanavoClass run;
    records.attachTo(run.getSettings());
    for (auto& f : loaded) run.addFeature(f.get());
    const auto start = std::chrono::steady_clock::now();
    run.startSanavoMethod();
    Outcome o;
    o.state = Outcome::Finished;
    o.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (const SanavoBuilding* b : run.getBuildings()) o.removed += b->isPresent() ? 0 : 1;
    return o;
}

// Runs `work` in a child process, silenced; gives up on it after the time
// limit. The benchmark's process stays single-threaded, so forking is safe.
Outcome inChild(const std::function<Outcome()>& work) {
    int fds[2];
    if (pipe(fds) != 0) return Outcome();
    std::cout.flush();
    std::cerr.flush();
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        // A repair that does not end must not outlive a benchmark stopped by hand.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(1);
        close(fds[0]);
        Outcome o;
        {
            Silence quiet;
            o = work();
        }
        const ssize_t written = write(fds[1], &o, sizeof o);
        _exit(written == static_cast<ssize_t>(sizeof o) ? 0 : 1);
    }
    close(fds[1]);
    Outcome o;
    pollfd p{fds[0], POLLIN, 0};
    const int ready = pid > 0 ? poll(&p, 1, static_cast<int>(options.timeout * 1000)) : -1;
    if (ready == 0) {
        kill(pid, SIGKILL);
        o.state = Outcome::TimedOut;
        o.seconds = options.timeout;
    } else if (ready > 0 && read(fds[0], &o, sizeof o) != static_cast<ssize_t>(sizeof o)) {
        o = Outcome();
    }
    close(fds[0]);
    if (pid > 0) waitpid(pid, nullptr, 0);
    return o;
}

// The file's features from `from` on, `limit` of them when a limit is set.
const std::vector<KelvoTest::CityFeature>& featuresOf(const std::string& file) {
    static std::vector<std::pair<std::string, std::vector<KelvoTest::CityFeature>>> cache;
    for (auto& entry : cache)
        if (entry.first == file) return entry.second;
    std::vector<KelvoTest::CityFeature> all = KelvoTest::readCityFeatures(KelvoTest::cityDataPath(file + ".features"));
    all.erase(all.begin(), all.begin() + std::min<std::size_t>(all.size(), static_cast<std::size_t>(options.from)));
    if (options.limit >= 0 && static_cast<std::size_t>(options.limit) < all.size()) all.resize(options.limit);
    cache.emplace_back(file, std::move(all));
    return cache.back().second;
}

std::vector<const KelvoTest::CityFeature*> pointers(const std::vector<KelvoTest::CityFeature>& features) {
    std::vector<const KelvoTest::CityFeature*> p;
    for (const auto& f : features) p.push_back(&f);
    return p;
}

void setCounters(benchmark::State& state, std::size_t buildings, double seconds, int removed, int unfinished) {
    state.counters["buildings"] = static_cast<double>(buildings);
    state.counters["per_building_ms"] = buildings ? 1000 * seconds / buildings : 0;
    state.counters["removed"] = removed;
    state.counters["not_finished"] = unfinished;
}

void district(benchmark::State& state, const std::string& file, bool useUnion) {
    initCppLibrary();
    const auto features = pointers(featuresOf(file));
    Outcome o;
    for (auto _ : state) {
        o = inChild([&] { return repair(features, useUnion); });
        state.SetIterationTime(o.seconds);
    }
    setCounters(state, features.size(), o.seconds, o.removed, o.state == Outcome::Finished ? 0 : 1);
    if (o.state != Outcome::Finished)
        state.SetLabel(o.state == Outcome::TimedOut ? "did not finish" : "crashed");
}

const char* note(const Outcome& o) {
    return o.state == Outcome::TimedOut ? ", did not finish"
           : o.state == Outcome::Crashed ? ", crashed"
           : o.removed                   ? ", emptied"
                                         : "";
}

struct FeatureTime {
    std::string name;
    Outcome outcome;
};
std::vector<std::pair<std::string, std::vector<FeatureTime>>> aloneTimes;

void featuresAlone(benchmark::State& state, const std::string& file) {
    initCppLibrary();
    const auto& features = featuresOf(file);
    std::vector<FeatureTime> times;
    for (auto _ : state) {
        times.clear();
        double total = 0;
        for (const auto& f : features) {
            times.push_back({f.name, inChild([&] { return repair({&f}, false); })});
            const Outcome& o = times.back().outcome;
            total += o.seconds;
            // A long run shows as it ends, not only in the list after the benchmark.
            if (o.seconds >= 1 || o.state != Outcome::Finished)
                std::fprintf(stderr, "  %s %s: %.3f s%s\n", file.c_str(), f.name.c_str(), o.seconds, note(o));
        }
        state.SetIterationTime(total);
    }
    double total = 0, slowest = 0;
    int removed = 0, unfinished = 0;
    for (const FeatureTime& t : times) {
        total += t.outcome.seconds;
        slowest = std::max(slowest, t.outcome.seconds);
        removed += t.outcome.removed;
        unfinished += t.outcome.state == Outcome::Finished ? 0 : 1;
    }
    setCounters(state, times.size(), total, removed, unfinished);
    state.counters["slowest_ms"] = 1000 * slowest;
    aloneTimes.emplace_back(file, std::move(times));
}

void printSlowest() {
    for (auto& [file, times] : aloneTimes) {
        std::stable_sort(times.begin(), times.end(), [](const FeatureTime& a, const FeatureTime& b) {
            return a.outcome.seconds > b.outcome.seconds;
        });
        std::printf("\nSlowest features of %s, each repaired alone:\n", file.c_str());
        for (std::size_t i = 0; i < times.size() && i < options.slowest; ++i) {
            const Outcome& o = times[i].outcome;
            std::printf("  %10.3f s  %s%s\n", o.seconds, times[i].name.c_str(), note(o));
        }
    }
}

// Takes this benchmark's own flags out of argv.
void readOptions(int& argc, char** argv) {
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](const char* flag) -> const char* {
            const std::size_t n = std::strlen(flag);
            return arg.compare(0, n, flag) == 0 ? argv[i] + n : nullptr;
        };
        if (const char* v = value("--cities_files=")) {
            options.files.clear();
            std::istringstream in(v);
            for (std::string f; std::getline(in, f, ',');) options.files.push_back(f);
        } else if (const char* v = value("--cities_from=")) {
            options.from = std::atol(v);
        } else if (const char* v = value("--cities_limit=")) {
            options.limit = std::atol(v);
        } else if (const char* v = value("--cities_timeout=")) {
            options.timeout = std::atof(v);
        } else if (const char* v = value("--cities_slowest=")) {
            options.slowest = static_cast<std::size_t>(std::atol(v));
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
}

} // namespace

int main(int argc, char** argv) {
    readOptions(argc, argv);
    for (const std::string& file : options.files) {
        for (bool useUnion : {false, true})
            benchmark::RegisterBenchmark(("District/" + file + (useUnion ? "/union_on" : "/union_off")).c_str(),
                                         [file, useUnion](benchmark::State& s) { district(s, file, useUnion); })
                ->UseManualTime()
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("FeaturesAlone/" + file).c_str(),
                                     [file](benchmark::State& s) { featuresAlone(s, file); })
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printSlowest();
    return 0;
}

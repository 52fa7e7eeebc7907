// Cost per face of Shell::addFace and Shell::removeFace in shells of 1,000
// to 100,000 faces; both must stay flat as the shell grows.
#include "brepfixtures.h"

#include "kelvotype.h"
#include "straight.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <vector>

namespace {

using namespace Kelvo;

// Faces on one-co-edge rings, each held by the caller.
std::vector<Face*> makeFaces(std::size_t n) {
    std::vector<Face*> faces;
    faces.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double z = static_cast<double>(i);
        Edge* edge = KelvoTest::makeStraightEdge(new Vertex(Point3d(0, 0, z)), new Vertex(Point3d(1, 0, z)));
        CoEdge* coEdge = new CoEdge(edge, Sense::FORWARD);
        coEdge->setNext(coEdge);
        Face* face = new Face(KelvoTest::makePlane(Point3d(0, 0, z), Vector3d(0, 0, 1)), new Loop(coEdge),
                              Sense::FORWARD);
        face->ref();
        faces.push_back(face);
    }
    return faces;
}

void release(std::vector<Face*>& faces) {
    for (Face* f : faces) f->unref();
    faces.clear();
    // The allocator's clean-up of the freed parts belongs to the release,
    // not to the next timed run.
    malloc_trim(0);
}

void perFace(benchmark::State& state, std::size_t n) {
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n));
    state.counters["per_face"] = benchmark::Counter(static_cast<double>(n),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}

void BM_ShellAddFace(benchmark::State& state) {
    initTypes();
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<Face*> faces = makeFaces(n);
        state.ResumeTiming();
        Shell* shell = new Shell(faces.front());
        for (std::size_t i = 1; i < n; ++i) shell->addFace(faces[i]);
        state.PauseTiming();
        shell->ref();
        shell->unref();
        release(faces);
        state.ResumeTiming();
    }
    perFace(state, n);
}

// Last face first: the worst order for a walk along the chain.
void BM_ShellRemoveFace(benchmark::State& state) {
    initTypes();
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<Face*> faces = makeFaces(n);
        Shell* shell = new Shell(faces.front());
        shell->ref();
        for (std::size_t i = 1; i < n; ++i) shell->addFace(faces[i]);
        state.ResumeTiming();
        for (std::size_t i = n; i-- > 0;) shell->removeFace(faces[i]);
        state.PauseTiming();
        shell->unref();
        release(faces);
        state.ResumeTiming();
    }
    perFace(state, n);
}

BENCHMARK(BM_ShellAddFace)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShellRemoveFace)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond);

} // namespace

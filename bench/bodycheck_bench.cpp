// The integrity check and the copies of whole bodies: the cost per face
// must stay flat from 10 to 100,000 faces.
#include "bodyintegritycheck.h"
#include "brepobject_deepcopy.h"
#include "brepobject_navigate.h"
#include "copyentity.h"
#include "gridbody.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

namespace {

using namespace Kelvo;

using KelvoBench::gridOf;
using KelvoBench::runOverBody;

// The grid's border edges have one co-edge each.
void BM_CheckBody(benchmark::State& state) {
    BodyIntegrityCheck check;
    check.allowMissingPartner = true;
    if (!check.checkBody(gridOf(static_cast<int>(state.range(0))))) state.SkipWithError("the grid must pass");
    runOverBody(state, [&check](const Body* b) { return check.checkBody(b); });
}

void BM_CountFacesAndVertices(benchmark::State& state) {
    const BodyIntegrityCheck check;
    runOverBody(state, [&check](const Body* b) { return check.countFaces(b) + check.countVertices(b); });
}

// The structural copy the drivers make, and its release.
void BM_CopyEntityBody(benchmark::State& state) {
    runOverBody(state, [](const Body* b) {
        Body* copy = nullptr;
        {
            CopyEntity copier;
            copier.apply(b);
            copy = static_cast<Body*>(copier.takeOutput(0));
        }
        EntityRef release(copy);
        return copy != nullptr;
    });
}

// Every face copied on its own, as the repair's pictures do.
void BM_DeepCopyEveryFace(benchmark::State& state) {
    runOverBody(state, [](const Body* b) {
        std::size_t n = 0;
        walkBodyFaces(b, [&n](const Face* f) {
            EntityRef copy(deepCopy_Face(f));
            n += copy.get() != nullptr;
        });
        return n;
    });
}

// All faces copied through one pair of associations that grows to the whole
// body: its look-ups must not scan.
void BM_DeepCopyAllFacesShared(benchmark::State& state) {
    runOverBody(state, [](const Body* b) {
        CoEdgeAssociation coEdges;
        VertexAssociation vertices;
        std::vector<Face*> copies;
        walkBodyFaces(b, [&](const Face* f) {
            Face* copy = deepCopy_Face(f, coEdges, vertices);
            copy->ref();
            copies.push_back(copy);
        });
        releaseUnusedCoEdgeCopies(coEdges);
        for (Face* copy : copies) copy->unref();
        return copies.size();
    });
}

KELVO_BODY_BENCH(BM_CheckBody);
KELVO_BODY_BENCH(BM_CountFacesAndVertices);
KELVO_BODY_BENCH(BM_CopyEntityBody);
KELVO_BODY_BENCH(BM_DeepCopyEveryFace);
KELVO_BODY_BENCH(BM_DeepCopyAllFacesShared);

} // namespace

// Whole-body walks through the body queries and measures: the cost per face
// must stay flat from 10 to 100,000 faces.
#include "brepobject_navigate.h"
#include "gridbody.h"

#include <benchmark/benchmark.h>

#include <cstddef>

namespace {

using namespace Kelvo;

using KelvoBench::runOverBody;

// The lambda hands the number of faces back to runOverBody, so the outcome of the walk leaves the
// lambda and is not simply dropped.
void BM_AllFacesForBody(benchmark::State& state) {
    runOverBody(state, [](const Body* b) { return getAllFacesForBody(b).size(); });
}

void BM_AllVerticesForBody(benchmark::State& state) {
    runOverBody(state, [](const Body* b) { return getAllVerticesForBody(b).size(); });
}

// Asks for the count directly, where the benchmark above takes the size of the collected vertices.
void BM_CountVerticesOfBody(benchmark::State& state) {
    runOverBody(state, [](const Body* b) { return countVerticesOfBody(b); });
}

// Every per-face query once for each face of the body.
void BM_NeighbourFacesOfEveryFace(benchmark::State& state) {
    runOverBody(state, [](const Body* b) {
        std::size_t n = 0;
        // The face list is fetched once per pass and is part of the measured work. Adding up the
        // sizes makes the result depend on every query.
        for (const Face* f : getAllFacesForBody(b)) n += getNeighbourFaces(f).size();
        return n;
    });
}

// The same loop as for the edge neighbours with just the query exchanged, so the two timings can
// be compared.
void BM_VertexNeighbourFacesOfEveryFace(benchmark::State& state) {
    runOverBody(state, [](const Body* b) {
        std::size_t n = 0;
        for (const Face* f : getAllFacesForBody(b)) n += getVertexNeighbourFaces(f).size();
        return n;
    });
}

// Partner and corresponding co-edge across every inner edge of every face.
void BM_FacePartnerOfEveryEdge(benchmark::State& state) {
    runOverBody(state, [](const Body* b) {
        std::size_t n = 0;
        // An edge is reached from each face whose loops hold it, so an inner edge is asked about
        // once from either side. Edges without exactly two co-edges, such as those on the grid's
        // border, are skipped.
        for (const Face* f : getAllFacesForBody(b))
            for (const Edge* e : getEdgesOfFaceLoops(f))
                if (e->getCoEdges().size() == 2) n += getFacePartner(e, f) != nullptr;
        return n;
    });
}

// Unlike the partner benchmark this one does not filter by the number of co-edges, so border edges
// are queried too; a null answer adds 0 to the count.
void BM_CorrespondingCoEdgeOfEveryEdge(benchmark::State& state) {
    runOverBody(state, [](const Body* b) {
        std::size_t n = 0;
        for (const Face* f : getAllFacesForBody(b))
            for (const Edge* e : getEdgesOfFaceLoops(f)) n += getCorrespondingCoEdge(e, f) != nullptr;
        return n;
    });
}

void BM_AreaOfEveryFace(benchmark::State& state) {
    runOverBody(state, [](const Body* b) {
        // The sum takes in every face's area, so no calculation goes unused.
        double area = 0.0;
        for (const Face* f : getAllFacesForBody(b)) area += calculateAreaOfFace(f);
        return area;
    });
}

// Each benchmark function above has its own registration line here; a new one needs a line as
// well, or it is defined but not run.
KELVO_BODY_BENCH(BM_AllFacesForBody);
KELVO_BODY_BENCH(BM_AllVerticesForBody);
KELVO_BODY_BENCH(BM_CountVerticesOfBody);
KELVO_BODY_BENCH(BM_NeighbourFacesOfEveryFace);
KELVO_BODY_BENCH(BM_VertexNeighbourFacesOfEveryFace);
KELVO_BODY_BENCH(BM_FacePartnerOfEveryEdge);
KELVO_BODY_BENCH(BM_CorrespondingCoEdgeOfEveryEdge);
KELVO_BODY_BENCH(BM_AreaOfEveryFace);

} // namespace

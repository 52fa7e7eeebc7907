/*
 * Builds bodies from host geometry for the tests and takes them apart into their pieces. A
 * FeatureBody turns a geometry into a feature, sets up change tracking on it and creates the body
 * from both. The walks then build on one another: faces come from the body, loops from a face,
 * co-edges from a loop, and edges and vertices are gathered from the co-edges. The integrity
 * helpers run one checker in two ways, as an expectation and as text to compare.
 */
#include "brephandlingfixtures.h"

#include "bodyintegritycheck.h"
#include "brepobject_create.h"
#include "coordinate3d.h"
#include "lump.h"
#include "shell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <unordered_set>

namespace KelvoTest {

using namespace Kelvo;

void startBrepHandlingLibrary() {
    startCityFeatureLibrary();
    trackBrepLiveCounts();
    trackLiveCount<TrackChanges>("TrackChanges");
}

FeatureGeometry quadGridGeometry(int side) {
    FeatureGeometry g;
    for (int j = 0; j <= side; ++j)
        for (int i = 0; i <= side; ++i) {
            g.coordinates.insert(g.coordinates.end(), {double(i), double(j), 0.0});
            g.pointIds.push_back(1000 + j * (side + 1) + i);
        }
    // Here p is the lower left corner of quad q, in row q / side and column q % side. With side 2,
    // quad 3 has p = 1000 + 1 * 3 + 1 = 1004 and the ring 1004, 1005, 1008, 1007,
    // counter-clockwise seen from above.
    for (int q = 0; q < side * side; ++q) {
        const int p = 1000 + (q / side) * (side + 1) + q % side;
        g.stream.insert(g.stream.end(), {-1, p, p + 1, p + side + 2, p + side + 1});
        g.polygonIds.push_back(q);
    }
    return g;
}

FeatureBody::FeatureBody(const FeatureGeometry& geometry, const std::string& name)
    : feature(makeFeature(geometry, name)), changes(std::make_unique<TrackChanges>(feature.get())) {
    body = createBodyFromFeature(feature.get(), changes.get());
    if (body) body->ref();
}

// The tracking was given a plain pointer to the feature, so the feature goes last.
FeatureBody::~FeatureBody() {
    releaseBody();
    changes.reset();
    feature.reset();
}

void FeatureBody::releaseBody() {
    // Setting the pointer to null makes a second call harmless, so the destructor can follow an
    // early release.
    if (body) body->unref();
    body = nullptr;
}

std::vector<Face*> bodyFaces(const Body* body) {
    std::vector<Face*> faces;
    const Lump* lump = body ? body->getLump() : nullptr;
    const Shell* shell = lump ? lump->getShell() : nullptr;
    if (shell) walkLinks(shell->getFace(), [](Face* f) { return f->getNext(); }, [&](Face* f) { faces.push_back(f); });
    return faces;
}

std::vector<Loop*> faceLoops(const Face* face) {
    std::vector<Loop*> loops;
    if (face) walkLinks(face->getLoop(), [](Loop* l) { return l->getNext(); }, [&](Loop* l) { loops.push_back(l); });
    return loops;
}

std::vector<CoEdge*> loopCoEdges(const Loop* loop) {
    std::vector<CoEdge*> coEdges;
    if (loop)
        walkLinks(loop->getStart(), [](CoEdge* c) { return c->getNext(); }, [&](CoEdge* c) { coEdges.push_back(c); });
    return coEdges;
}

std::vector<CoEdge*> bodyCoEdges(const Body* body) {
    std::vector<CoEdge*> coEdges;
    for (const Face* face : bodyFaces(body))
        for (const Loop* loop : faceLoops(face))
            for (CoEdge* c : loopCoEdges(loop)) coEdges.push_back(c);
    return coEdges;
}

namespace {
template <class T>
void appendOnce(std::vector<T*>& list, std::unordered_set<const T*>& seen, T* item) {
    // The set decides whether an item is new and the vector keeps the order of first meeting. An
    // edge used by two co-edges is therefore listed once, and null items are dropped.
    if (item && seen.insert(item).second) list.push_back(item);
}
} // namespace

std::vector<Edge*> bodyEdges(const Body* body) {
    std::vector<Edge*> edges;
    std::unordered_set<const Edge*> seen;
    for (const CoEdge* c : bodyCoEdges(body)) appendOnce(edges, seen, c->getEdge());
    return edges;
}

std::vector<Vertex*> bodyVertices(const Body* body) {
    std::vector<Vertex*> vertices;
    std::unordered_set<const Vertex*> seen;
    for (const Edge* e : bodyEdges(body)) {
        appendOnce(vertices, seen, e->getStart());
        appendOnce(vertices, seen, e->getEnd());
    }
    return vertices;
}

Vertex* vertexAt(const Body* body, double x, double y, double z) {
    for (Vertex* v : bodyVertices(body)) {
        // The comparison is exact, without tolerance, so a test must pass the coordinates just as
        // the geometry had them.
        const Coordinate3d* c = v->getGeometry();
        if (c && c->point.x == x && c->point.y == y && c->point.z == z) return v;
    }
    return nullptr;
}

void expectIntact(const Body* body, bool allowMissingPartner) {
    BodyIntegrityCheck checker;
    checker.allowMissingPartner = allowMissingPartner;
    bool passed = false;
    std::string findings;
    {
        // The findings are copied out while the capture lives; the expectation runs after its
        // block has ended.
        StreamCapture capture;
        passed = checker.checkBody(body);
        findings = capture.out();
    }
    EXPECT_TRUE(passed) << findings;
}

std::string integrityFindings(const Body* body) {
    BodyIntegrityCheck checker;
    StreamCapture capture;
    checker.checkBody(body);
    return maskVolatile(capture.out());
}

} // namespace KelvoTest

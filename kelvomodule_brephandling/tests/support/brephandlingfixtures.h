// Shared fixtures of the suites that work on bodies built from features:
// the library start with the live counts of bodies and change tracking,
// bodies made from the shared feature geometries (cube, two triangles,
// square with a hole), and walks that collect a body's parts.
#ifndef KELVO_BREPHANDLINGFIXTURES_H
#define KELVO_BREPHANDLINGFIXTURES_H

#include "brepfixtures.h"
#include "cityfeaturefixtures.h"

#include "body.h"
#include "coedge.h"
#include "edge.h"
#include "halvorfeature.h"
#include "kelvoface.h"
#include "loop.h"
#include "trackchanges.h"
#include "vertex.h"

#include <memory>
#include <string>
#include <vector>

namespace KelvoTest {

// The city-feature library start, plus the live counts of the B-rep and
// curve classes and of TrackChanges.
void startBrepHandlingLibrary();

// Fixture: the library started, every test a leak test of meshes, bodies,
// attributes and change tracking.
class BrepHandlingTest : public LeakCheckedTest {
protected:
    void SetUp() override {
        startBrepHandlingLibrary();
        LeakCheckedTest::SetUp();
    }
};

// A side x side grid of unit quads in z = 0, row by row, sharing their
// corners; point (i, j) has host identifier 1000 + j * (side + 1) + i,
// quad q has q.
FeatureGeometry quadGridGeometry(int side);

// A feature, its change tracking and the body built from them, as the
// drivers make them. Holds one reference of the body; everything goes when
// it dies (body, then tracking, then feature).
struct FeatureBody {
    explicit FeatureBody(const FeatureGeometry& geometry, const std::string& name = "feature");
    ~FeatureBody();
    FeatureBody(const FeatureBody&) = delete;
    FeatureBody& operator=(const FeatureBody&) = delete;

    // Gives the body's reference back early; the body becomes null.
    void releaseBody();

    std::unique_ptr<Kelvo::HalvorFeature> feature;
    std::unique_ptr<Kelvo::TrackChanges> changes;
    Kelvo::Body* body = nullptr;
};

// Walks of the body's first lump's first shell, in chain and ring order.
std::vector<Kelvo::Face*> bodyFaces(const Kelvo::Body* body);
std::vector<Kelvo::Loop*> faceLoops(const Kelvo::Face* face);
std::vector<Kelvo::CoEdge*> loopCoEdges(const Kelvo::Loop* loop);
std::vector<Kelvo::CoEdge*> bodyCoEdges(const Kelvo::Body* body);
// Each once, in the order the walk first meets them.
std::vector<Kelvo::Edge*> bodyEdges(const Kelvo::Body* body);
std::vector<Kelvo::Vertex*> bodyVertices(const Kelvo::Body* body);

// The vertex of the body whose point is (x, y, z), or null.
Kelvo::Vertex* vertexAt(const Kelvo::Body* body, double x, double y, double z);

// The body passes the integrity check, every co-edge partnered unless
// `allowMissingPartner`; the findings are the failure message.
void expectIntact(const Kelvo::Body* body, bool allowMissingPartner = false);
// What the check writes about a body, masked: equal before and after an
// edit that must change nothing, also for a body that fails.
std::string integrityFindings(const Kelvo::Body* body);

} // namespace KelvoTest

#endif

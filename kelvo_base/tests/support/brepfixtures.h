// B-rep fixtures shared by the test suites: live-count tracking of the B-rep
// and curve classes, and a unit cube assembled by hand.
#ifndef KELVO_BREPFIXTURES_H
#define KELVO_BREPFIXTURES_H

#include "kelvolivecounts.h"

#include "body.h"
#include "coedge.h"
#include "edge.h"
#include "kelvoface.h"
#include "loop.h"
#include "lump.h"
#include "shell.h"
#include "vertex.h"

#include <array>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace KelvoTest {

// Adds every class a body is made of to the live-count snapshots.
void trackBrepLiveCounts();

// Fixture base of the B-rep suites: every test is a leak test of the B-rep
// and curve classes too.
class BrepTest : public LeakCheckedTest {
protected:
    void SetUp() override {
        trackBrepLiveCounts();
        LeakCheckedTest::SetUp();
    }
};

// Masks addresses, line and instance numbers, and the DEF counter after "+"
// in Open Inventor node names (every writer in the process advances it).
std::string maskBrepText(const std::string& text);

// A straight edge between two vertices.
Kelvo::Edge* makeStraightEdge(Kelvo::Vertex* start, Kelvo::Vertex* end);
// A plane surface through the point with the normal.
Kelvo::Plane* makePlane(const Kelvo::Point3d& root, const Kelvo::Vector3d& normal);
// Links the co-edges into a ring in the given order.
void linkRing(const std::vector<Kelvo::CoEdge*>& ring);

// The edges of a body built from corner indices, by corner pair (the
// smaller index first).
using CornerEdges = std::map<std::pair<int, int>, Kelvo::Edge*>;
// Makes the edge of a corner pair at its first use.
using EdgeMaker = std::function<Kelvo::Edge*(Kelvo::Vertex* start, Kelvo::Vertex* end)>;

// A loop on the ring of corner indices into `vertices`, its co-edges linked
// in ring order and appended to `coEdges`. The first use of a corner pair
// makes its edge from the first corner to the second (by `makeEdge`, a
// straight without one); every co-edge runs from its own first corner to
// its second. The pair's second co-edge and its first become partners;
// later ones get no partner.
Kelvo::Loop* makeCornerLoop(const std::vector<int>& ring, const std::vector<Kelvo::Vertex*>& vertices,
                            CornerEdges& edges, std::vector<Kelvo::CoEdge*>& coEdges,
                            const EdgeMaker& makeEdge = {});

// The unit cube [0,1]^3: vertex i at (i & 1, (i >> 1) & 1, (i >> 2) & 1);
// faces bottom, top, front, back, left, right with outward rings; each edge's
// first co-edge is FORWARD, the second REVERSED, and the two are partners.
// The body holds one outside reference; `release` gives it back.
struct UnitCube {
    UnitCube();
    ~UnitCube();
    UnitCube(const UnitCube&) = delete;
    UnitCube& operator=(const UnitCube&) = delete;
    void release();

    Kelvo::Body* body = nullptr;
    Kelvo::Lump* lump = nullptr;
    Kelvo::Shell* shell = nullptr;
    std::array<Kelvo::Face*, 6> faces{};
    std::array<Kelvo::Loop*, 6> loops{};
    // Four per face, in face order and ring order.
    std::array<Kelvo::CoEdge*, 24> coEdges{};
    std::vector<Kelvo::Edge*> edges;
    std::array<Kelvo::Vertex*, 8> vertices{};
    // Corner indices of each face ring.
    static const int faceCorners[6][4];
};

} // namespace KelvoTest

#endif

// Small bodies built by hand for the query and measure suites and the body
// benchmarks: a builder from vertex-index rings, and the fixtures that show
// the cases the queries must get right (a square with a hole, two faces on
// one edge, a face on a NURBS surface).
#ifndef KELVO_BODYFIXTURES_QUERIES_H
#define KELVO_BODYFIXTURES_QUERIES_H

#include "brepfixtures.h"

#include "body.h"
#include "coedge.h"
#include "edge.h"
#include "gmbase.h"
#include "kelvoface.h"
#include "loop.h"
#include "vertex.h"

#include <cstddef>
#include <map>
#include <utility>
#include <vector>

namespace KelvoTest {

// Fixture base of the query suites: the kernel classes registered (type
// tests and parent look-ups need them) and every test a leak test.
class BodyQueryTest : public BrepTest {
protected:
    void SetUp() override;
};

// Builds one body from faces given as rings of vertex indices (outer ring
// first, then the holes). The first use of a corner pair makes a straight
// edge from the first corner to the second with a FORWARD co-edge; the next
// use gets a co-edge on the same edge, sensed to run from its own first
// corner to its second, and the two become partners; later uses get a
// co-edge without partner.
// Owns: until `build`, the vertices and faces it made; afterwards one
// reference of the body, given back when it dies.
class QueryBodyBuilder {
public:
    QueryBodyBuilder() = default;
    ~QueryBodyBuilder();
    QueryBodyBuilder(const QueryBodyBuilder&) = delete;
    QueryBodyBuilder& operator=(const QueryBodyBuilder&) = delete;

    int addVertex(const Kelvo::Point3d& p);
    // A face on the plane through the first corner with the Newell normal of
    // the outer ring.
    Kelvo::Face* addFace(const std::vector<std::vector<int>>& rings);
    // A face on the given surface (adopted).
    Kelvo::Face* addFace(const std::vector<std::vector<int>>& rings, Kelvo::Surface* surface);
    // The faces into one lump: the first `firstShellFaces` (all by default)
    // into its first shell, the rest into a second one. Vertices no edge
    // uses are released (their entries become null). The builder keeps one
    // reference of the body.
    Kelvo::Body* build(std::size_t firstShellFaces = static_cast<std::size_t>(-1));

    Kelvo::Vertex* vertex(int i) const { return vertices[i]; }
    // The edge made for the corner pair (either order), or null.
    Kelvo::Edge* edge(int a, int b) const;
    // The co-edges of face f, loop l, in ring order.
    const std::vector<Kelvo::CoEdge*>& coEdges(int f, int l = 0) const { return rings[f][l]; }

    std::vector<Kelvo::Vertex*> vertices;
    std::vector<Kelvo::Face*> faces;
    Kelvo::Body* body = nullptr;

private:
    std::map<std::pair<int, int>, Kelvo::Edge*> edges;
    std::vector<std::vector<std::vector<Kelvo::CoEdge*>>> rings;
};

// The unit square [0,1]^2 at z = 0 with the hole [0.25,0.75]^2: vertices
// 0..3 outer (counter-clockwise from the origin), 4..7 the hole (clockwise).
struct SquareWithHole {
    SquareWithHole();
    QueryBodyBuilder builder;
    Kelvo::Face* face = nullptr;
};

// Unit squares A = (0,1,2,3) and B = (1,4,5,2) at z = 0 sharing the edge
// 1-2: vertices 0 (0,0), 1 (1,0), 2 (1,1), 3 (0,1), 4 (2,0), 5 (2,1).
struct TwoSquares {
    TwoSquares();
    QueryBodyBuilder builder;
    Kelvo::Face* a = nullptr;
    Kelvo::Face* b = nullptr;
    Kelvo::Edge* shared = nullptr;
};

// The unit square on a bilinear NURBS patch (z = 0).
struct NurbsSquare {
    NurbsSquare();
    QueryBodyBuilder builder;
    Kelvo::Face* face = nullptr;
};

// A grid of `count` unit quads at z = 0, neighbours sharing their edges.
void buildQuadGrid(QueryBodyBuilder& builder, int count);

// Rims a hole closing must refuse, built into the builder's body:
// triangles (0,1,2) and (0,3,4) at z = 0 touching at the origin (vertex
// 0), so one rim passes it twice;
void buildPinchedTriangles(QueryBodyBuilder& builder);
// the unit box without its top (vertex i at (i & 1, i >> 1 & 1, i >> 2 &
// 1)), its wall y = 1 turned round so that its top co-edge runs 7 -> 6
// against the rest of the rim.
void buildBoxWithTurnedWall(QueryBodyBuilder& builder);

} // namespace KelvoTest

#endif

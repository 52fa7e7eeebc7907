/*
 * Turns rings of vertex indices into linked faces, shells and bodies for tests. Vertices come
 * first, because faces refer to them by index; each face then finds or makes its edges in a map
 * shared by the whole builder, which is how neighbours become connected; build comes last and ties
 * the faces into a body. The fixtures and free functions below all follow this order.
 */
#include "bodyfixtures_queries.h"

#include "kelvotype.h"
#include "coordinate3d.h"
#include "lump.h"
#include "nurbssurface.h"
#include "nurbssurfacebuilder.h"
#include "shell.h"

#include <algorithm>
#include <cmath>

namespace KelvoTest {

using namespace Kelvo;

void BodyQueryTest::SetUp() {
    initTypes();
    BrepTest::SetUp();
}

QueryBodyBuilder::~QueryBodyBuilder() {
    if (body) {
        body->unref();
        return;
    }
    // Never built: the faces and the vertices nothing adopted are ours.
    for (Face* f : faces) {
        // A new face has no references, so it is raised to one and dropped again to make the
        // release delete it.
        f->ref();
        f->unref();
    }
    for (Vertex* v : vertices)
        if (v->getRefCount() == 0) {
            v->ref();
            v->unref();
        }
}

int QueryBodyBuilder::addVertex(const Point3d& p) {
    vertices.push_back(new Vertex(p));
    return static_cast<int>(vertices.size()) - 1;
}

// Uses find rather than the index operator, so asking for an unknown pair adds no empty entry.
Edge* QueryBodyBuilder::edge(int a, int b) const {
    auto found = edges.find({std::min(a, b), std::max(a, b)});
    return found == edges.end() ? nullptr : found->second;
}

Face* QueryBodyBuilder::addFace(const std::vector<std::vector<int>>& corners) {
    const std::vector<int>& outer = corners.front();
    Vector3d normal;
    // Sums over every side of the ring, so concave outlines work too. For the unit square 0,1,2,3
    // only the side (1,1) to (0,1) contributes: z = (1 - 0) * (1 + 1) = 2, twice the area and
    // pointing up for a counter-clockwise ring. The result is not normalised here.
    for (std::size_t k = 0; k < outer.size(); ++k) {
        const Point3d& p = vertices[outer[k]]->getGeometry()->point;
        const Point3d& q = vertices[outer[(k + 1) % outer.size()]]->getGeometry()->point;
        normal.x += (p.y - q.y) * (p.z + q.z);
        normal.y += (p.z - q.z) * (p.x + q.x);
        normal.z += (p.x - q.x) * (p.y + q.y);
    }
    return addFace(corners, makePlane(vertices[outer.front()]->getGeometry()->point, normal));
}

Face* QueryBodyBuilder::addFace(const std::vector<std::vector<int>>& corners, Surface* surface) {
    std::vector<std::vector<CoEdge*>> faceRings;
    Loop* first = nullptr;
    Loop* last = nullptr;
    for (const std::vector<int>& ring : corners) {
        std::vector<CoEdge*> coEdges;
        for (std::size_t k = 0; k < ring.size(); ++k) {
            const int a = ring[k];
            const int b = ring[(k + 1) % ring.size()];
            // The key is sorted, so 1-2 and 2-1 reach the same entry. A first use inserts null,
            // and the reference lets the new edge be stored straight into the map.
            Edge*& e = edges[{std::min(a, b), std::max(a, b)}];
            if (!e) e = makeStraightEdge(vertices[a], vertices[b]);
            const Sense sense = e->getStart() == vertices[a] ? Sense::FORWARD : Sense::REVERSED;
            // Read before the new co-edge is made, so that a size of one means exactly one earlier
            // user. A third user finds two and stays without partner.
            const std::vector<CoEdge*> before = e->getCoEdges();
            CoEdge* c = new CoEdge(e, sense);
            if (before.size() == 1 && !before.front()->getPartner()) {
                c->setPartner(before.front());
                before.front()->setPartner(c);
            }
            coEdges.push_back(c);
        }
        linkRing(coEdges);
        Loop* loop = new Loop(coEdges.front());
        // The face receives only the first loop; holes are reached through this chain, so ring
        // order is kept.
        if (last)
            last->setNext(loop);
        else
            first = loop;
        last = loop;
        faceRings.push_back(coEdges);
    }
    Face* face = new Face(surface, first, Sense::FORWARD);
    faces.push_back(face);
    rings.push_back(faceRings);
    return face;
}

Body* QueryBodyBuilder::build(std::size_t firstShellFaces) {
    const std::size_t split = std::min(firstShellFaces, faces.size());
    // Leaving out one link separates the shells: with 6 faces and a split of 4, face 3 is not
    // linked to face 4. By default the split equals the face count and no link is skipped. At
    // least one face must have been added.
    for (std::size_t f = 0; f + 1 < faces.size(); ++f)
        if (f + 1 != split) faces[f]->setNext(faces[f + 1]);
    Shell* shell = new Shell(faces.front());
    if (split < faces.size()) shell->setNext(new Shell(faces[split]));
    body = new Body(new Lump(shell));
    body->ref();
    // Unused entries are set to null instead of erased, so the indices of the remaining vertices
    // stay valid.
    for (Vertex*& v : vertices)
        if (v->getRefCount() == 0) {
            v->ref();
            v->unref();
            v = nullptr;
        }
    return body;
}

SquareWithHole::SquareWithHole() {
    for (const auto& p : {Point3d(0, 0, 0), Point3d(1, 0, 0), Point3d(1, 1, 0), Point3d(0, 1, 0),
                          Point3d(0.25, 0.25, 0), Point3d(0.25, 0.75, 0), Point3d(0.75, 0.75, 0),
                          Point3d(0.75, 0.25, 0)})
        builder.addVertex(p);
    face = builder.addFace({{0, 1, 2, 3}, {4, 5, 6, 7}});
    builder.build();
}

TwoSquares::TwoSquares() {
    for (const auto& p : {Point3d(0, 0, 0), Point3d(1, 0, 0), Point3d(1, 1, 0), Point3d(0, 1, 0),
                          Point3d(2, 0, 0), Point3d(2, 1, 0)})
        builder.addVertex(p);
    a = builder.addFace({{0, 1, 2, 3}});
    // This ring closes from 2 to 1, while the first square made the edge from 1 to 2, so its
    // co-edge is REVERSED and becomes the partner of the first.
    b = builder.addFace({{1, 4, 5, 2}});
    shared = builder.edge(1, 2);
    builder.build();
}

NurbsSquare::NurbsSquare() {
    for (const auto& p : {Point3d(0, 0, 0), Point3d(1, 0, 0), Point3d(1, 1, 0), Point3d(0, 1, 0)})
        builder.addVertex(p);
    face = builder.addFace({{0, 1, 2, 3}}, new NurbsSurface(buildNurbsSurface(bilinearPatch(0.0))));
    builder.build();
}

void buildQuadGrid(QueryBodyBuilder& builder, int count) {
    // The smallest square grid that holds the count, which must be at least 1. For 5 quads the
    // side is 3, giving 16 vertices; the ones no quad touches are released by build.
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    for (int j = 0; j <= side; ++j)
        for (int i = 0; i <= side; ++i) builder.addVertex(Point3d(i, j, 0));
    for (int q = 0; q < count; ++q) {
        // Rows hold side + 1 vertices. With side 3, quad 4 is in row 1, column 1, so p = 5 and the
        // ring is 5, 6, 10, 9.
        const int p = (q / side) * (side + 1) + q % side;
        builder.addFace({{p, p + 1, p + side + 2, p + side + 1}});
    }
    builder.build();
}

void buildPinchedTriangles(QueryBodyBuilder& builder) {
    for (const Point3d& p : {Point3d(0, 0, 0), Point3d(1, 0, 0), Point3d(0, 1, 0), Point3d(-1, 0, 0), Point3d(0, -1, 0)})
        builder.addVertex(p);
    builder.addFace({{0, 1, 2}});
    // Only vertex 0 is common to both triangles, so no edge is shared and no co-edge has a
    // partner.
    builder.addFace({{0, 3, 4}});
    builder.build();
}

void buildBoxWithTurnedWall(QueryBodyBuilder& builder) {
    for (int i = 0; i < 8; ++i) builder.addVertex(Point3d(i & 1, (i >> 1) & 1, (i >> 2) & 1));
    builder.addFace({{0, 2, 3, 1}});
    builder.addFace({{0, 1, 5, 4}});
    // The bottom face already runs 2 to 3, and so does this ring, so both co-edges on that edge
    // are FORWARD yet still partners. Its computed normal points along -y, into the box.
    builder.addFace({{2, 3, 7, 6}}); // turned round
    builder.addFace({{0, 4, 6, 2}});
    builder.addFace({{1, 3, 7, 5}});
    builder.build();
}

} // namespace KelvoTest

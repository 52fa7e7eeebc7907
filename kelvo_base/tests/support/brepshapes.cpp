/*
 * Provides small B-rep shapes with awkward topology, and a walk over the entities below a root.
 * FaceBody does the assembly for the one-face shapes: it turns corner points and index rings into
 * edges, co-edges and loops, then wraps the face in a body on which it holds a reference. The
 * functions that return a FaceBody just supply the points, rings and normal. The pillow is built
 * by hand because it needs two separate edges between the same vertices, which the lookup by
 * corner pair would merge.
 */
#include "brepshapes.h"

#include <map>
#include <utility>

namespace KelvoTest {

using namespace Kelvo;

// The root is part of the result. An entity is put in the set before it is queued, so shared
// children and cycles are visited once.
std::unordered_set<const BaseEntity*> reachableEntities(const BaseEntity* root) {
    std::unordered_set<const BaseEntity*> seen{root};
    std::vector<const BaseEntity*> open{root};
    while (!open.empty()) {
        const BaseEntity* e = open.back();
        open.pop_back();
        for (const BaseEntity* child : e->getChildList())
            if (seen.insert(child).second) open.push_back(child);
    }
    return seen;
}

// Degree 1 with two control points needs 2 + 1 + 1 = 4 knots. The doubled end knots make the curve
// start at a and end at b.
GmNurbsCurve3d lineNurbsCurve(const Point3d& a, const Point3d& b) {
    return GmNurbsCurve3d(1, {ControlPoint3d(a.x, a.y, a.z, 1), ControlPoint3d(b.x, b.y, b.z, 1)},
                          KnotVector(std::vector<double>{0, 0, 1, 1}), CurveForm::OPEN);
}

FaceBody::FaceBody(const std::vector<Point3d>& corners, const std::vector<std::vector<int>>& rings,
                   const Vector3d& normal, const CurveMaker& curve) {
    for (const Point3d& p : corners) vertices.push_back(new Vertex(p));
    std::map<std::pair<int, int>, Edge*> byCorners;
    for (const std::vector<int>& ring : rings) {
        std::vector<CoEdge*> links;
        for (std::size_t k = 0; k < ring.size(); ++k) {
            const int a = ring[k];
            const int b = ring[(k + 1) % ring.size()];
            // The map spans the rings of the body, so a pair is found again whether it recurs in
            // the same ring or in another.
            auto found = byCorners.find({std::min(a, b), std::max(a, b)});
            CoEdge* c = nullptr;
            if (found == byCorners.end()) {
                // The curve maker gets the edge's index in `edges`, counted before the edge is
                // appended: 0 for the first.
                Edge* e = curve ? new Edge(curve(vertices[a], vertices[b], edges.size()), Sense::FORWARD,
                                           vertices[a], vertices[b])
                                : makeStraightEdge(vertices[a], vertices[b]);
                edges.push_back(e);
                byCorners[{std::min(a, b), std::max(a, b)}] = e;
                c = new CoEdge(e, Sense::FORWARD);
            } else {
                Edge* e = found->second;
                c = new CoEdge(e, e->getStart() == vertices[a] ? Sense::FORWARD : Sense::REVERSED);
                // The new co-edge is already on the edge here, so this relies on the earlier one
                // being at the front. A corner pair may occur at most twice, since a third use
                // would take over the first co-edge's partner link.
                CoEdge* first = e->getCoEdges().front();
                c->setPartner(first);
                first->setPartner(c);
            }
            links.push_back(c);
            coEdges.push_back(c);
        }
        linkRing(links);
        loops.push_back(new Loop(links.front()));
    }
    // Adding to i instead of subtracting from the size avoids unsigned wrap-around when there are
    // no loops.
    for (std::size_t i = 0; i + 1 < loops.size(); ++i) loops[i]->setNext(loops[i + 1]);
    // The plane passes through the first corner of the first ring, so at least one non-empty ring
    // is required.
    face = new Face(makePlane(corners[rings.front().front()], normal), loops.front(), Sense::FORWARD);
    body = new Body(new Lump(new Shell(face)));
    body->ref();
}

FaceBody::~FaceBody() { release(); }

void FaceBody::release() {
    if (body) body->unref();
    body = nullptr;
}

// The ring goes from corner 1 to the centre and back. That edge is used twice in one loop, and its
// two co-edges are partners, giving five edges for six co-edges.
std::unique_ptr<FaceBody> makeSpikedSquare() {
    return std::make_unique<FaceBody>(
        std::vector<Point3d>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5, 0.5, 0}},
        std::vector<std::vector<int>>{{0, 1, 4, 1, 2, 3}}, Vector3d(0, 0, 1));
}

// Seen from +z, the outer ring runs counterclockwise and the hole clockwise. The rings share no
// corners, so no co-edge has a partner.
std::unique_ptr<FaceBody> makeSquareWithHole(const FaceBody::CurveMaker& curve) {
    return std::make_unique<FaceBody>(
        std::vector<Point3d>{{0, 0, 0}, {3, 0, 0}, {3, 3, 0}, {0, 3, 0}, {1, 1, 0}, {1, 2, 0}, {2, 2, 0}, {2, 1, 0}},
        std::vector<std::vector<int>>{{0, 1, 2, 3}, {4, 5, 6, 7}}, Vector3d(0, 0, 1), curve);
}

std::unique_ptr<FaceBody> makeTriangle(const FaceBody::CurveMaker& curve) {
    return std::make_unique<FaceBody>(std::vector<Point3d>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
                                      std::vector<std::vector<int>>{{0, 1, 2}}, Vector3d(0, 0, 1), curve);
}

// Two triangles lie back to back on the same three vertices. They share the edges bc and ca, but
// each has its own edge from a to b, so the body stays open along that side. No reference is taken
// on the returned body.
Body* makeSliverPillow() {
    Vertex* a = new Vertex(Point3d(0, 0, 0));
    Vertex* b = new Vertex(Point3d(1, 0, 0));
    Vertex* c = new Vertex(Point3d(0, 1, 0));
    Edge* ab1 = makeStraightEdge(a, b);
    Edge* ab2 = makeStraightEdge(a, b);
    Edge* bc = makeStraightEdge(b, c);
    Edge* ca = makeStraightEdge(c, a);
    std::vector<CoEdge*> up{new CoEdge(ab1, Sense::FORWARD), new CoEdge(bc, Sense::FORWARD),
                            new CoEdge(ca, Sense::FORWARD)};
    // Runs a, c, b and back to a, against the direction of the upper ring.
    std::vector<CoEdge*> down{new CoEdge(ca, Sense::REVERSED), new CoEdge(bc, Sense::REVERSED),
                              new CoEdge(ab2, Sense::REVERSED)};
    // Pairs bc with bc (1 and 1) and ca with ca (2 and 0). Index 0 is left out because up[0] and
    // down[2] lie on different edges.
    for (int i : {1, 2}) {
        up[i]->setPartner(down[2 - i]);
        down[2 - i]->setPartner(up[i]);
    }
    linkRing(up);
    linkRing(down);
    Face* top = new Face(makePlane(Point3d(0, 0, 0), Vector3d(0, 0, 1)), new Loop(up[0]), Sense::FORWARD);
    Face* bottom = new Face(makePlane(Point3d(0, 0, 0), Vector3d(0, 0, -1)), new Loop(down[0]), Sense::FORWARD);
    top->setNext(bottom);
    return new Body(new Lump(new Shell(top)));
}

} // namespace KelvoTest

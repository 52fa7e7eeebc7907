// Hand-built planar faces for the B-rep operation suites: rings of straight
// edges with FORWARD co-edges and no partners, and a body around them.
#ifndef KELVO_RINGFACES_H
#define KELVO_RINGFACES_H

#include "brepfixtures.h"

#include "coordinate3d.h"
#include "straight.h"

#include <vector>

namespace KelvoTest {

struct RingFace {
    Kelvo::Face* face = nullptr;
    std::vector<Kelvo::Loop*> loops;
    // Per ring, in ring order; co-edge i runs from vertex i to vertex i + 1.
    std::vector<std::vector<Kelvo::Vertex*>> vertices;
    std::vector<std::vector<Kelvo::CoEdge*>> coEdges;
};

// One loop per ring (the first is the outer one); the plane passes through
// the first point with the given normal, unless another surface is given.
// Nothing holds the face yet.
inline RingFace makeRingFace(const std::vector<std::vector<Kelvo::Point3d>>& rings,
                             const Kelvo::Vector3d& normal = Kelvo::Vector3d(0, 0, 1),
                             Kelvo::Surface* surface = nullptr) {
    using namespace Kelvo;
    RingFace r;
    Loop* previous = nullptr;
    for (const std::vector<Point3d>& ring : rings) {
        std::vector<Vertex*> vs;
        for (const Point3d& p : ring) vs.push_back(new Vertex(p));
        std::vector<CoEdge*> cs;
        for (std::size_t i = 0; i < vs.size(); ++i)
            cs.push_back(new CoEdge(makeStraightEdge(vs[i], vs[(i + 1) % vs.size()]), Sense::FORWARD));
        linkRing(cs);
        Loop* loop = new Loop(cs.front());
        if (previous) previous->setNext(loop);
        previous = loop;
        r.loops.push_back(loop);
        r.vertices.push_back(vs);
        r.coEdges.push_back(cs);
    }
    if (!surface) surface = makePlane(rings.front().front(), normal);
    r.face = new Face(surface, r.loops.front(), Sense::FORWARD);
    return r;
}

// One lump and one shell over the faces in order; nothing holds the body.
inline Kelvo::Body* makeBody(const std::vector<Kelvo::Face*>& faces) {
    using namespace Kelvo;
    for (std::size_t i = 0; i + 1 < faces.size(); ++i) faces[i]->setNext(faces[i + 1]);
    return new Body(new Lump(new Shell(faces.front())));
}

inline std::vector<Kelvo::Point3d> square(double x0, double y0, double side, double z = 0) {
    return {{x0, y0, z}, {x0 + side, y0, z}, {x0 + side, y0 + side, z}, {x0, y0 + side, z}};
}

} // namespace KelvoTest

#endif

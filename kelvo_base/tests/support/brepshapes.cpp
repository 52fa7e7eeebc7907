#include "brepshapes.h"

namespace KelvoTest {

using namespace Kelvo;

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

GmNurbsCurve3d lineNurbsCurve(const Point3d& a, const Point3d& b) {
    return GmNurbsCurve3d(1, {ControlPoint3d(a.x, a.y, a.z, 1), ControlPoint3d(b.x, b.y, b.z, 1)},
                          KnotVector(std::vector<double>{0, 0, 1, 1}), CurveForm::OPEN);
}

FaceBody::FaceBody(const std::vector<Point3d>& corners, const std::vector<std::vector<int>>& rings,
                   const Vector3d& normal, const CurveMaker& curve) {
    for (const Point3d& p : corners) vertices.push_back(new Vertex(p));
    const EdgeMaker listed = [this, &curve](Vertex* start, Vertex* end) {
        edges.push_back(curve ? new Edge(curve(start, end, edges.size()), Sense::FORWARD, start, end)
                              : makeStraightEdge(start, end));
        return edges.back();
    };
    CornerEdges byCorners;
    for (const std::vector<int>& ring : rings) loops.push_back(makeCornerLoop(ring, vertices, byCorners, coEdges, listed));
    for (std::size_t i = 0; i + 1 < loops.size(); ++i) loops[i]->setNext(loops[i + 1]);
    face = new Face(makePlane(corners[rings.front().front()], normal), loops.front(), Sense::FORWARD);
    body = new Body(new Lump(new Shell(face)));
    body->ref();
}

FaceBody::~FaceBody() { release(); }

void FaceBody::release() {
    if (body) body->unref();
    body = nullptr;
}

std::unique_ptr<FaceBody> makeSpikedSquare() {
    return std::make_unique<FaceBody>(
        std::vector<Point3d>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5, 0.5, 0}},
        std::vector<std::vector<int>>{{0, 1, 4, 1, 2, 3}}, Vector3d(0, 0, 1));
}

std::unique_ptr<FaceBody> makeSquareWithHole(const FaceBody::CurveMaker& curve) {
    return std::make_unique<FaceBody>(
        std::vector<Point3d>{{0, 0, 0}, {3, 0, 0}, {3, 3, 0}, {0, 3, 0}, {1, 1, 0}, {1, 2, 0}, {2, 2, 0}, {2, 1, 0}},
        std::vector<std::vector<int>>{{0, 1, 2, 3}, {4, 5, 6, 7}}, Vector3d(0, 0, 1), curve);
}

std::unique_ptr<FaceBody> makeTriangle(const FaceBody::CurveMaker& curve) {
    return std::make_unique<FaceBody>(std::vector<Point3d>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
                                      std::vector<std::vector<int>>{{0, 1, 2}}, Vector3d(0, 0, 1), curve);
}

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
    std::vector<CoEdge*> down{new CoEdge(ca, Sense::REVERSED), new CoEdge(bc, Sense::REVERSED),
                              new CoEdge(ab2, Sense::REVERSED)};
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

// Implements a polygon whose sides are its half-edge children, and the projection of such a
// polygon into a plane. The order of the children gives the side order, while the next links
// between half-edges form the ring; connect sets those links and walkRing follows them, bounded by
// the number of sides. Neighbour queries reach other polygons through half-edge partners or shared
// coordinates. isPointInside derives a plane from the corners, projects point and polygon into it,
// and leaves the test to Polygon2d.
#define KELVO_SOURCE "polygon"

#include "polygon.h"

#include "halfedgering.h"
#include "kelvokerneltypes.h"
#include "kelvolog.h"
#include "polygon2d.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <unordered_set>

namespace Kelvo {

KELVO_KERNEL_CLASS_DEF(Polygon)

namespace {

// The ring from `first` along the next links: at most `count` sides, ending
// where the ring closes. A null link, or a ring that does not close within
// `count` steps, is reported.
HalfEdgeList walkRing(HalfEdge* first, std::size_t count, const char* op) {
    // A broken ring does not stop the caller: whatever walk collected is still returned, so the
    // list can be shorter than count.
    bool broken = false;
    HalfEdgeList ring = HalfEdgeRing::walk(first, count, broken);
    if (broken) KLOG_ERROR(op, "ring of half-edges is broken");
    return ring;
}

} // namespace

// With connectRing false the half-edges become children but keep their links. The shallow copy
// relies on this, because its sides are still those of the source's ring.
Polygon::Polygon(const HalfEdgeList& halfEdges, bool connectRing) {
    for (HalfEdge* h : halfEdges) addChild(h);
    if (connectRing && !halfEdges.empty()) connect(halfEdges);
}

Polygon::Polygon() = default;

Polygon::~Polygon() = default;

// Children can be of other types, so the type test is what makes the static_cast valid. The list
// is built anew on each call, so a loop that fetches sides by index repeats that work every time.
HalfEdgeList Polygon::getHalfEdgeChildren() const {
    HalfEdgeList list;
    list.reserve(getChildList().size());
    for (BaseEntity* e : getChildList())
        if (e->isOfType(HalfEdge::classType)) list.push_back(static_cast<HalfEdge*>(e));
    return list;
}

bool Polygon::connect(const HalfEdgeList& halfEdges) {
    if (halfEdges.empty()) {
        logShort(Severity::Error, "ERROR : Polygon::connect( const HalfEdgeList &) : no halfEdges given");
        return false;
    }
    HalfEdgeRing::link(halfEdges);
    return true;
}

Coordinate3dList Polygon::getCoordinates(const Polygon* polygon) {
    Coordinate3dList corners;
    if (!polygon) {
        KLOG_ERROR("Kelvo::Polygon::getCoordinates", "No Polygon given");
        return corners;
    }
    // The clamp keeps a negative count from becoming a huge size_t. Corners come in ring order,
    // with a null entry where a half-edge has no start.
    const std::size_t count = static_cast<std::size_t>(std::max(0, polygon->getNumberOfHalfEdges()));
    for (HalfEdge* h : walkRing(polygon->getFirstHalfEdge(), count, "Kelvo::Polygon::getCoordinates"))
        corners.push_back(h->getStart());
    return corners;
}

void Polygon::print(std::ostream& os) const {
    printEntityHeader(os, "Polygon", ident.value(), this, getRefCount());
    {
        IndentGuard guard;
        os << indentation() << "- halfEdges = ";
        printHalfEdgeList(os, getHalfEdges());
        endLine(os);
    }
    printClose(os);
}

// A shallow copy shares the half-edges. A deep copy makes new corners and sides: sides AB, BC, CA
// have the ends B, C, A, so the new sides run BC, CA, AB. Corners shared with neighbouring
// polygons are copied for this polygon alone.
BaseEntity* Polygon::copy(bool deep) const {
    const HalfEdgeList halfEdges = getHalfEdges();
    if (!deep) return new Polygon(halfEdges, false);
    // Corner i is the copy of the end of side i, so the copy's side 0 runs
    // from the copy of the source's second corner.
    Coordinate3dList corners;
    corners.reserve(halfEdges.size());
    for (const HalfEdge* h : halfEdges)
        corners.push_back(h->getEnd() ? static_cast<Coordinate3d*>(h->getEnd()->copy(false)) : nullptr);
    HalfEdgeList sides;
    sides.reserve(corners.size());
    const std::size_t n = corners.size();
    // The modulo leads the last side back to corner 0, and each corner object serves two sides, so
    // the ring closes on shared coordinates.
    for (std::size_t i = 0; i < n; ++i) sides.push_back(new HalfEdge(corners[i], corners[(i + 1) % n]));
    return new Polygon(sides, true);
}

bool Polygon::writeToInventor(std::ostream& os) const {
    const HalfEdgeList halfEdges = getHalfEdges();
    writeDefName(os, "Polygon", ident.value());
    HalfEdge* first = halfEdges.empty() ? nullptr : halfEdges.front();
    // Passed as a function, so the walk and its error report happen when writeFaceSet calls it. It
    // captures locals by reference and must not outlive this method.
    const auto ring = [&] { return walkRing(first, halfEdges.size(), "Kelvo::Polygon::writeToInventor"); };
    HalfEdgeRing::writeFaceSet(os, ring, halfEdges.size(), [&os](const Coordinate3d& c) {
        os << c.point.x << " " << c.point.y << " " << c.point.z << ",";
    });
    return true;
}

Point3d Polygon::getLabelPoint() const { return Point3d(-1.0, -1.0, -1.0); }

Box3d Polygon::getBoundingBox() const {
    const double inf = std::numeric_limits<double>::infinity();
    // Inverted infinities let the first point set both limits. Without any point they would stay
    // inverted, hence the default box below.
    Point3d lo(inf, inf, inf), hi(-inf, -inf, -inf);
    bool any = false;
    for (const HalfEdge* h : getHalfEdges()) {
        if (!h || !h->getStart()) continue;
        const Point3d& p = h->getStart()->point;
        lo = Point3d(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi = Point3d(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
        any = true;
    }
    if (!any) return Box3d();
    return Box3d(lo, hi);
}

// Reads no coordinates; -1 cannot be mistaken for a real area.
double Polygon::getArea() const { return -1.0; }

double Polygon::getPerimeter() const {
    double sum = 0.0;
    for (const HalfEdge* h : getHalfEdges()) {
        if (!h->getStart() || !h->getEnd()) {
            sum += -1.0;
            continue;
        }
        const Point3d& s = h->getStart()->point;
        const Point3d& e = h->getEnd()->point;
        const double dx = e.x - s.x, dy = e.y - s.y, dz = e.z - s.z;
        const double d = dy * dy + dx * dx + dz * dz;
        // d is the squared length, so the cut-off length is the square root of kernelEpsilon. A
        // side from (0,0,0) to (3,4,0) has d = 25 and adds 5.
        sum += d < kernelEpsilon ? 0.0 : std::sqrt(d);
    }
    return sum;
}

Polygon* Polygon::getSideNeighbour(const Coordinate3d* c1, const Coordinate3d* c2) const {
    return HalfEdgeRing::sideNeighbour(getHalfEdges(), c1, c2);
}

Polygon* Polygon::getSideNeighbour(const HalfEdge* h) const {
    if (!h) {
        logShort(Severity::Error, "ERROR : Polygon::getSideNeighbour( const HalfEdge *) : no halfEdge given");
        return nullptr;
    }
    // h serves only as a pair of coordinates, so it need not be a side of this polygon.
    return getSideNeighbour(h->getStart(), h->getEnd());
}

// Collects the polygons of the half-edges that start at this polygon's corners. A polygon can be
// met at several corners, so seen keeps it from being listed twice. The filter does more than
// narrow the result: with one, this polygon is listed too if it belongs to that surface; without
// one, it is left out.
PolygonList Polygon::getVertexNeighbours(const MeshSurface* filter) const {
    PolygonList set;
    std::unordered_set<const Polygon*> seen;
    for (const HalfEdge* h : getHalfEdges()) {
        if (!h->getStart()) continue;
        for (BaseEntity* e : h->getStart()->getParents(HalfEdge::classType)) {
            Polygon* p = static_cast<HalfEdge*>(e)->getPolygon();
            if (p && seen.insert(p).second) set.push_back(p);
        }
    }
    // Ordered by creation rather than by address, so that runs repeat.
    std::sort(set.begin(), set.end(), [](const Polygon* a, const Polygon* b) {
        return a->getCreationNumber() < b->getCreationNumber();
    });
    PolygonList result;
    for (Polygon* p : set) {
        if (filter ? p->getMeshSurface() == filter : p != this) result.push_back(p);
    }
    return result;
}

// Gives one entry per side with a neighbour, in side order. A polygon sharing two sides appears
// twice, and open sides leave no gap, so positions do not match side numbers.
PolygonList Polygon::getSideNeighbours(const MeshSurface* filter) const {
    PolygonList result;
    for (const HalfEdge* h : getHalfEdges()) {
        if (!h->getPartner()) continue;
        Polygon* p = h->getPartner()->getPolygon();
        if (p && (!filter || p->getMeshSurface() == filter)) result.push_back(p);
    }
    return result;
}

int Polygon::getSideNumber(const HalfEdge* h) const {
    if (!h) {
        logShort(Severity::Error, "ERROR : Polygon::getSideNumber() : no halfEdge given");
        return -1;
    }
    return getSideNumber(h->getStart(), h->getEnd());
}

int Polygon::getSideNumber(const Coordinate3d* c1, const Coordinate3d* c2) const {
    if (!c1) {
        logShort(Severity::Error, "ERROR : Polygon::getSideNumber() : no vertex1 given");
        return -1;
    }
    if (!c2) {
        logShort(Severity::Error, "ERROR : Polygon::getSideNumber() : no vertex2 given");
        return -1;
    }
    return HalfEdgeRing::sideNumber(getHalfEdges(), c1, c2);
}

bool Polygon::reverse() {
    logShort(Severity::Error, "ERROR : Polygon::reverse() : not implemented for base class");
    return false;
}

// Compares addresses, not positions, and gives the first match in child order. A null c matches a
// half-edge that has no start.
HalfEdge* Polygon::getHalfEdgeStartingAt(const Coordinate3d* c) const {
    for (HalfEdge* h : getHalfEdgeChildren())
        if (h->getStart() == c) return h;
    return nullptr;
}

HalfEdge* Polygon::getHalfEdgeEndingAt(const Coordinate3d* c) const {
    for (HalfEdge* h : getHalfEdgeChildren())
        if (h->getEnd() == c) return h;
    return nullptr;
}

HalfEdge* Polygon::setFirstHalfEdge(HalfEdge* h) {
    if (!h) {
        logShort(Severity::Error, "ERROR : Polygon::setFirstHalfEdge() : no halfEdge given");
        return nullptr;
    }
    const HalfEdgeList old = getHalfEdges();
    const auto at = std::find(old.begin(), old.end(), h);
    if (at == old.end()) {
        logShort(Severity::Error,
                 "ERROR : Polygon::setFirstHalfEdge() : given halfEdge is not part of the halfEdge chain");
        return nullptr;
    }
    // at points into old, so old must stay alive and unchanged during the call. For sides a, b, c
    // and h = b it stands at index 1, and b is to become the first child.
    if (at != old.begin()) HalfEdgeRing::rotateChildren(*this, old, at);
    return h;
}

bool Polygon::setHalfEdges(const HalfEdgeList& halfEdges) {
    if (halfEdges.empty()) {
        logShort(Severity::Error, "ERROR : PolygonBase::setHalfEdges() : no halfEdges given");
        return false;
    }
    HalfEdgeRing::replaceChildren(*this, getHalfEdgeChildren(), halfEdges);
    return true;
}

HalfEdge* Polygon::getFirstHalfEdge() const {
    const HalfEdgeList halfEdges = getHalfEdges();
    return halfEdges.empty() ? nullptr : halfEdges.front();
}

namespace {
// Callers take the centroid and the plane by value: a half-edge without
// coordinates is reported and a defined value returned instead.
bool allCoordinatesPresent(const HalfEdgeList& halfEdges, bool withEnds, const char* op) {
    // An empty list passes. The plane reads both ends of each side and so asks for withEnds; the
    // centroid reads starts alone.
    for (const HalfEdge* h : halfEdges)
        if (!h->getStart() || (withEnds && !h->getEnd())) {
            KLOG_ERROR(op, "halfEdge without coordinate");
            return false;
        }
    return true;
}

// Mean of the start coordinates; every start is present.
Point3d centroidOf(const HalfEdgeList& halfEdges) {
    // Weights every corner alike, whatever the side lengths: (0,0,0), (2,0,0), (2,2,0) and (0,2,0)
    // give (1,1,0). The list must not be empty, as its size is the divisor.
    double x = 0.0, y = 0.0, z = 0.0;
    for (const HalfEdge* h : halfEdges) {
        const Point3d& p = h->getStart()->point;
        x += p.x;
        y += p.y;
        z += p.z;
    }
    const double n = static_cast<double>(halfEdges.size());
    return Point3d(x / n, y / n, z / n);
}
} // namespace

Point3d Polygon::getCentroid() const {
    const HalfEdgeList halfEdges = getHalfEdgeChildren();
    if (!allCoordinatesPresent(halfEdges, false, "Kelvo::Polygon::getCentroid")) return Point3d(0.0, 0.0, 0.0);
    return centroidOf(halfEdges);
}

GmPlane Polygon::getPlane() const {
    // One list for the plane and its centroid.
    const HalfEdgeList halfEdges = getHalfEdgeChildren();
    if (!allCoordinatesPresent(halfEdges, true, "Kelvo::Polygon::getPlane")) return GmPlane();
    const Point3d c = centroidOf(halfEdges);
    // Sums, over the sides, the cross product of the vectors from the centroid to start and end.
    // Each has twice the area of that triangle as its length. For a 2 by 2 square in the xy plane,
    // counterclockwise, each side adds 2 to z and n is (0,0,8). Using all sides means three
    // corners in line do not spoil the direction, and reversing the corner order flips it.
    Vector3d n(0.0, 0.0, 0.0);
    for (const HalfEdge* h : halfEdges) {
        const Point3d& s = h->getStart()->point;
        const Point3d& e = h->getEnd()->point;
        n.x += (s.y - c.y) * (e.z - c.z) - (s.z - c.z) * (e.y - c.y);
        n.y += (s.z - c.z) * (e.x - c.x) - (s.x - c.x) * (e.z - c.z);
        n.z += (s.x - c.x) * (e.y - c.y) - (s.y - c.y) * (e.x - c.x);
    }
    return GmPlane(c, UnitVector3d(n));
}

MeshSurface* Polygon::getMeshSurface() const { return meshSurface; }

int Polygon::getNumberOfHalfEdges() const { return static_cast<int>(getHalfEdges().size()); }

HalfEdgeList Polygon::getHalfEdges() const { return getHalfEdgeChildren(); }

HalfEdge* Polygon::getHalfEdge(int i) const {
    const HalfEdgeList halfEdges = getHalfEdgeChildren();
    // The sign is tested before the cast, which would turn -1 into a huge index.
    if (i < 0 || static_cast<std::size_t>(i) >= halfEdges.size()) return nullptr;
    return halfEdges[static_cast<std::size_t>(i)];
}

// Tests only the point's plane coordinates; its distance from the plane plays no part in the
// answer.
bool Polygon::isPointInside(const Point3d& p, double eps) const {
    const GmPlane plane = getPlane();
    const Point2d uv = plane.getPlaneCoordinates(p);
    Polygon2d* projection = plane.projectPolygon(this);
    // The projection is this call's own: held for the test, freed after.
    EntityRef hold(projection);
    return projection && projection->isPointInside(uv, eps);
}

// Nothing holds the new polygon yet, so the caller has to take it over. A null polygon gives one
// without sides, and a corner without a coordinate is dropped, which joins its neighbours
// directly.
Polygon2d* GmPlane::projectPolygon(const Polygon* polygon) const {
    HalfEdgeList ring;
    if (polygon) {
        const std::size_t count = static_cast<std::size_t>(std::max(0, polygon->getNumberOfHalfEdges()));
        ring = walkRing(polygon->getFirstHalfEdge(), count, "Kelvo::GmPlane::projectPolygon");
    }
    Coordinate2dList corners;
    corners.reserve(ring.size());
    for (const HalfEdge* h : ring)
        if (h->getStart()) corners.push_back(new Coordinate2d(getPlaneCoordinates(h->getStart()->point)));
    HalfEdge2dList sides;
    sides.reserve(corners.size());
    const std::size_t n = corners.size();
    for (std::size_t i = 0; i < n; ++i) sides.push_back(new HalfEdge2d(corners[i], corners[(i + 1) % n], false));
    return new Polygon2d(sides);
}

} // namespace Kelvo

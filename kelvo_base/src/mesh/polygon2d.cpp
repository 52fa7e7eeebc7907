// Holds a polygon in two dimensions, with half-edge children as its sides, and tests whether a
// point lies in it. The constructor adds the sides and links them in the same order, so the child
// list and the ring start out in agreement. Corner listing and Inventor output follow the links
// through walkRing, while the other queries read the children. The inside test counts how many
// sides a ray towards growing x crosses, using the coordinates alone. A separate function
// registers a group of intersection and surface types.
#define KELVO_SOURCE "polygon2d"

#include "polygon2d.h"

#include "halfedgering.h"
#include "kelvokerneltypes.h"
#include "kelvolog.h"

#include <algorithm>
#include <limits>
#include <ostream>
#include <unordered_set>

namespace Kelvo {

KELVO_KERNEL_CLASS_DEF(Geometry2d)
KELVO_KERNEL_CLASS_DEF(Polygon2d)

Geometry2d::~Geometry2d() = default;

// These types are registered by this explicit call, so it has to run before code compares against
// them.
void initIntersectionTypes() {
    registerKernelClass(KernelType::Intersection);
    registerKernelClass(KernelType::IntersContainer);
    registerKernelClass(KernelType::SSIntersContainer);
    registerKernelClass(KernelType::SurfSurfInt);
    registerKernelClass(KernelType::MeshSurface3s);
}

namespace {

// The ring from `first` along the next links: at most `count` sides, ending
// where the ring closes. A null link or a ring that does not close within
// `count` steps is reported.
HalfEdge2dList walkRing(HalfEdge2d* first, std::size_t count, const char* op) {
    bool broken = false;
    HalfEdge2dList ring = HalfEdgeRing::walk(first, count, broken);
    if (broken) KLOG_ERROR(op, "ring of half-edges is broken");
    return ring;
}

} // namespace

// Links the half-edges in every case, whereas Polygon can leave the links alone. An empty list
// still makes a polygon, one without sides, and connect logs an error.
Polygon2d::Polygon2d(const HalfEdge2dList& halfEdges) {
    for (HalfEdge2d* h : halfEdges) addChild(h);
    connect(halfEdges);
}

Polygon2d::~Polygon2d() = default;

HalfEdge2dList Polygon2d::getHalfEdgeChildren() const {
    HalfEdge2dList list;
    for (BaseEntity* e : getChildren(HalfEdge2d::classType)) list.push_back(static_cast<HalfEdge2d*>(e));
    return list;
}

bool Polygon2d::connect(const HalfEdge2dList& halfEdges) {
    if (halfEdges.empty()) {
        logShort(Severity::Error, "ERROR : Polygon2d::connect( const HalfEdge2dList &) : no halfEdges given");
        return false;
    }
    HalfEdgeRing::link(halfEdges);
    return true;
}

Coordinate2dList Polygon2d::getCoordinates(const Polygon2d* polygon) {
    Coordinate2dList corners;
    if (!polygon) {
        KLOG_ERROR("Kelvo::Polygon2d::getCoordinates", "No Polygon given");
        return corners;
    }
    // Corners follow the links, not the child list, and a half-edge without a start gives a null
    // entry.
    for (HalfEdge2d* h : walkRing(polygon->getFirstHalfEdge(), polygon->getNumberOfHalfEdges(),
                                  "Kelvo::Polygon2d::getCoordinates"))
        corners.push_back(h->getStart());
    return corners;
}

void Polygon2d::print(std::ostream& os) const {
    IndentGuard guard;
    os << indentation();
    printEntityHeader(os, "Polygon2d", ident.value(), this, getRefCount());
    const HalfEdge2dList halfEdges = getHalfEdges();
    os << indentation() << "-- nr of halfEdges = " << halfEdges.size();
    endLine(os);
    for (const HalfEdge2d* h : halfEdges) {
        IndentGuard inner;
        if (h)
            h->print(os);
        else
            os << "HalfEdge2d( NULL)";
        endLine(os);
    }
}

// A shallow request gives null, which callers must check for. In a deep copy each half-edge is
// copied by itself with copy(false), and the constructor then links the copies to one another
// instead of to the source's sides.
BaseEntity* Polygon2d::copy(bool deep) const {
    if (!deep) return nullptr;
    HalfEdge2dList copies;
    for (const HalfEdge2d* h : getHalfEdges()) copies.push_back(static_cast<HalfEdge2d*>(h->copy(false)));
    return new Polygon2d(copies);
}

bool Polygon2d::writeToInventor(std::ostream& os) const {
    const HalfEdge2dList halfEdges = getHalfEdges();
    writeDefName(os, "Polygon2d", ident.value());
    HalfEdge2d* first = halfEdges.empty() ? nullptr : halfEdges.front();
    const auto ring = [&] { return walkRing(first, halfEdges.size(), "Kelvo::Polygon2d::writeToInventor"); };
    HalfEdgeRing::writeFaceSet(os, ring, halfEdges.size(), [&os](const Coordinate2d& c) {
        // Points in the output have three numbers, so the polygon is placed at z = 0.
        os << c.getPoint().x << " " << c.getPoint().y << " " << "0.0,";
    });
    return true;
}

Point3d Polygon2d::getLabelPoint() const { return Point3d(-1.0, -1.0, -1.0); }

Box3d Polygon2d::getBoundingBox() const {
    // The limits start inverted so that the first corner sets all four; any tells whether there
    // was one. The resulting box is flat, with z = 0 at both corners.
    double minX = std::numeric_limits<double>::infinity(), minY = minX;
    double maxX = -minX, maxY = -minX;
    bool any = false;
    for (const HalfEdge2d* h : getHalfEdges()) {
        if (!h || !h->getStart()) continue;
        const Point2d& p = h->getStart()->getPoint();
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
        any = true;
    }
    if (!any) return Box3d();
    return Box3d(Point3d(minX, minY, 0.0), Point3d(maxX, maxY, 0.0));
}

Point2d Polygon2d::getLabelPoint2d() const { return Point2d(0.0, 0.0); }

Polygon2d* Polygon2d::getSideNeighbour(const Coordinate2d* c1, const Coordinate2d* c2) const {
    return HalfEdgeRing::sideNeighbour(getHalfEdges(), c1, c2);
}

Polygon2d* Polygon2d::getSideNeighbour(const HalfEdge2d* h) const {
    if (!h) {
        logShort(Severity::Error,
                 "ERROR : Polygon2d::getSideNeighbour( const HalfEdge2d *) : no halfEdge given");
        return nullptr;
    }
    return getSideNeighbour(h->getStart(), h->getEnd());
}

// Reaches neighbours through the half-edges that start at each corner, so polygons touching in a
// single point count as well. This polygon is always left out, and seen prevents repeats.
Polygon2dList Polygon2d::getVertexNeighbours() const {
    Polygon2dList result;
    std::unordered_set<const Polygon2d*> seen;
    for (const HalfEdge2d* h : getHalfEdges()) {
        if (!h->getStart()) continue;
        for (BaseEntity* e : h->getStart()->getParents(HalfEdge2d::classType)) {
            Polygon2d* p = static_cast<HalfEdge2d*>(e)->getPolygon();
            if (p && p != this && seen.insert(p).second) result.push_back(p);
        }
    }
    // Creation order, so that runs repeat.
    std::sort(result.begin(), result.end(), [](const Polygon2d* a, const Polygon2d* b) {
        return a->getCreationNumber() < b->getCreationNumber();
    });
    return result;
}

Polygon2dList Polygon2d::getSideNeighbours() const {
    Polygon2dList result;
    for (const HalfEdge2d* h : getHalfEdges()) {
        if (!h->getPartner()) continue;
        // Repeats are kept: a polygon sharing two sides is listed twice. Sides without a partner
        // leave no entry.
        if (Polygon2d* p = h->getPartner()->getPolygon()) result.push_back(p);
    }
    return result;
}

int Polygon2d::getSideNumber(const HalfEdge2d* h) const {
    if (!h) {
        logShort(Severity::Error, "ERROR : Polygon2d::getSideNumber() : no halfEdge given");
        return -1;
    }
    return getSideNumber(h->getStart(), h->getEnd());
}

int Polygon2d::getSideNumber(const Coordinate2d* c1, const Coordinate2d* c2) const {
    if (!c1) {
        logShort(Severity::Error, "ERROR : Polygon2d::getSideNumber() : no vertex1 given");
        return -1;
    }
    if (!c2) {
        logShort(Severity::Error, "ERROR : Polygon2d::getSideNumber() : no vertex2 given");
        return -1;
    }
    return HalfEdgeRing::sideNumber(getHalfEdges(), c1, c2);
}

bool Polygon2d::reverse() {
    logShort(Severity::Error, "ERROR : Polygon2d::reverse() : not implemented for base class");
    return false;
}

// The address decides, so an equal point in another coordinate object is not found.
HalfEdge2d* Polygon2d::getHalfEdgeStartingAt(const Coordinate2d* c) const {
    for (HalfEdge2d* h : getHalfEdgeChildren())
        if (h->getStart() == c) return h;
    return nullptr;
}

HalfEdge2d* Polygon2d::getHalfEdgeEndingAt(const Coordinate2d* c) const {
    for (HalfEdge2d* h : getHalfEdgeChildren())
        if (h->getEnd() == c) return h;
    return nullptr;
}

// Null is returned for a null argument and for a half-edge that is not a child; neither case
// changes the order.
HalfEdge2d* Polygon2d::setFirstHalfEdge(HalfEdge2d* he) {
    if (!he) {
        logShort(Severity::Error, "ERROR : Polygon2d::setFirstHalfEdge() : no halfEdge given");
        return nullptr;
    }
    const HalfEdge2dList old = getHalfEdges();
    const auto at = std::find(old.begin(), old.end(), he);
    if (at == old.end()) {
        logShort(Severity::Error,
                 "ERROR : Polygon2d::setFirstHalfEdge() : given halfEdge is not part of the halfEdge chain");
        return nullptr;
    }
    if (at != old.begin()) HalfEdgeRing::rotateChildren(*this, old, at);
    return he;
}

// Refuses an empty list before anything is touched, so a failed call leaves the sides as they
// were.
bool Polygon2d::setHalfEdges(const HalfEdge2dList& halfEdges) {
    if (halfEdges.empty()) {
        logShort(Severity::Error, "ERROR : PolygonBase::setHalfEdges() : no halfEdges given");
        return false;
    }
    HalfEdgeRing::replaceChildren(*this, getHalfEdgeChildren(), halfEdges);
    return true;
}

HalfEdge2d* Polygon2d::getFirstHalfEdge() const {
    const HalfEdge2dList halfEdges = getHalfEdges();
    return halfEdges.empty() ? nullptr : halfEdges.front();
}

// Averages the corners, not the area. It needs at least one side, since the count is the divisor,
// and a start on every half-edge.
Point2d Polygon2d::getCentroid() const {
    const HalfEdge2dList halfEdges = getHalfEdgeChildren();
    double x = 0.0, y = 0.0;
    for (const HalfEdge2d* h : halfEdges) {
        x += h->getStart()->getPoint().x;
        y += h->getStart()->getPoint().y;
    }
    const double n = static_cast<double>(halfEdges.size());
    return Point2d(x / n, y / n);
}

unsigned int Polygon2d::getNumberOfHalfEdges() const {
    return static_cast<unsigned int>(getHalfEdges().size());
}

HalfEdge2dList Polygon2d::getHalfEdges() const { return getHalfEdgeChildren(); }

HalfEdge2d* Polygon2d::getHalfEdge(int i) const {
    const HalfEdge2dList halfEdges = getHalfEdgeChildren();
    if (i < 0 || static_cast<std::size_t>(i) >= halfEdges.size()) return nullptr;
    return halfEdges[static_cast<std::size_t>(i)];
}

// Sides lacking an end are left out first. For the square (0,0), (4,0), (4,4), (0,4) and the point
// (1,2), the right side is met at x = 4 and flips inside to true; the left side is met at x = 0,
// behind the point, and changes nothing, so the answer is true.
bool Polygon2d::isPointInside(const Point2d& p, double tolerance) const {
    HalfEdge2dList sides;
    for (HalfEdge2d* h : getHalfEdges())
        if (h && h->getStart() && h->getEnd()) sides.push_back(h);
    if (sides.empty()) return false;

    double minX = std::numeric_limits<double>::infinity(), minY = minX;
    double maxX = -minX, maxY = -minX;
    for (const HalfEdge2d* h : sides) {
        const Point2d& c = h->getStart()->getPoint();
        minX = std::min(minX, c.x);
        minY = std::min(minY, c.y);
        maxX = std::max(maxX, c.x);
        maxY = std::max(maxY, c.y);
    }
    // Written so that a coordinate that is not a number fails.
    if (!(p.x >= minX && p.x <= maxX && p.y >= minY && p.y <= maxY)) return false;

    bool inside = false;
    for (const HalfEdge2d* h : sides) {
        const Point2d& s = h->getStart()->getPoint();
        const Point2d& e = h->getEnd()->getPoint();
        // An exact hit on a corner is settled here, whatever the tolerance.
        if (p.x == s.x && p.y == s.y) return true;
        // Upper end on the line counts, lower end does not; horizontal
        // sides never cross.
        if ((s.y >= p.y) == (e.y >= p.y)) continue;
        // The divisor cannot be 0, because the test above lets through only sides whose ends
        // differ in y.
        const double x = ((e.x - s.x) * p.y - e.x * s.y + e.y * s.x) / (e.y - s.y);
        // Measures along x, not at right angles to the side. The comparison is strict, so a
        // tolerance of 0 never applies.
        if (tolerance > std::abs(x - p.x)) return true;
        // Crossings to the right of p are counted by flipping; an odd number leaves inside true.
        if (x > p.x) inside = !inside;
    }
    return inside;
}

} // namespace Kelvo

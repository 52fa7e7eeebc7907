// Keeps a polyline as a chain of linked segments that are also the polyline's children, so the
// child references keep them alive while firstSegment and lastSegment mark the ends. A chain is
// built from coordinates or adopted from an existing segment. Point lists, counts and edits work
// from getSegments, which flattens the links into a vector. An edit must keep links, end pointers
// and children in agreement. Vertices are compared by object address, not by position.
#define KELVO_SOURCE "polylinebase"

#include "polylinebase.h"

#include "kelvokerneltypes.h"
#include "kelvolog.h"
#include "walklinks.h"

#include <ostream>

namespace Kelvo {

KELVO_KERNEL_CLASS_DEF(PolyLineBase)

PolyLineBase::PolyLineBase(const Coordinate3dList& coordinates, bool closed) {
    if (coordinates.size() < 2) {
        KLOG_ERROR("Kelvo::PolyLineBase::PolyLineBase",
                   "PolyLineBase::PolyLine( const rCoordinateList & ) : list is empty");
        return;
    }
    buildChain(coordinates);
    // Closing takes both the flag and a list that repeats its first object at the end: A, B, C, A
    // gives AB, BC, CA and links CA to AB. With A, B, C the chain stays open even when closed is
    // true.
    if (closed && coordinates.front() == coordinates.back()) lastSegment->setNext(firstSegment);
}

PolyLineBase::PolyLineBase(PolyLineSegment* first) {
    if (!first) {
        KLOG_ERROR("Kelvo::PolyLineBase::PolyLineBase", "PolyLineBase::PolyLineBase() : no segment given");
        return;
    }
    adoptChain(first);
}

PolyLineBase::~PolyLineBase() = default;

// Consecutive segments share the coordinate object between them, so n coordinates give n - 1
// segments; A, B, C gives AB and BC. The loop tests i + 1 because size() - 1 would wrap round on
// an empty list.
void PolyLineBase::buildChain(const Coordinate3dList& coordinates) {
    PolyLineSegment* previous = nullptr;
    for (std::size_t i = 0; i + 1 < coordinates.size(); ++i) {
        PolyLineSegment* segment = new PolyLineSegment(coordinates[i], coordinates[i + 1]);
        addChild(segment);
        if (previous)
            previous->setNext(segment);
        else
            firstSegment = segment;
        previous = segment;
    }
    lastSegment = previous;
}

void PolyLineBase::adoptChain(PolyLineSegment* first) {
    firstSegment = first;
    // A chain linked back onto itself before reaching `first` again would
    // never end: each segment is adopted once.
    walkLinks(first, [](PolyLineSegment* s) { return s->getNext(); }, [this](PolyLineSegment* s) {
        addChild(s);
        lastSegment = s;
    });
}

std::vector<PolyLineSegment*> PolyLineBase::getSegments() const {
    std::vector<PolyLineSegment*> segments;
    // Bounded by the number of children: every segment of the chain is one.
    const std::size_t bound = getChildList().size();
    // The walk ends at lastSegment, at a link back to the first segment, at a null link or at the
    // bound, so a closed chain lists each segment once.
    for (PolyLineSegment* s = firstSegment; s && segments.size() < bound; s = s->getNext()) {
        segments.push_back(s);
        if (s == lastSegment || s->getNext() == firstSegment) break;
    }
    return segments;
}

Coordinate3dList PolyLineBase::getPointCoordinates() const {
    Coordinate3dList points;
    const std::vector<PolyLineSegment*> segments = getSegments();
    if (segments.empty()) return points;
    // The points are the first start and then each end, one more than the segments. A closed chain
    // repeats its first coordinate at the end, so a triangle gives four entries.
    points.reserve(segments.size() + 1);
    points.push_back(segments.front()->getStart());
    for (const PolyLineSegment* s : segments) points.push_back(s->getEnd());
    return points;
}

unsigned int PolyLineBase::getNumberOfSegments() const {
    return static_cast<unsigned int>(getSegments().size());
}

unsigned int PolyLineBase::getNumberOfPoints() const {
    const unsigned int n = getNumberOfSegments();
    return n == 0 ? 0 : n + 1;
}

Point3d PolyLineBase::evaluatePosition(double) const { return Point3d(0.0, 0.0, 0.0); }

Point3d PolyLineBase::getLabelPoint() const { return Point3d(0.0, 0.0, 0.0); }

// The copy is shallow: it adopts the same segment objects, so relinking or reversing them through
// one polyline shows in the other. A deep request returns null, which callers must expect.
BaseEntity* PolyLineBase::copy(bool deep) const {
    if (deep) return nullptr;
    if (!firstSegment) return new PolyLineBase();
    return new PolyLineBase(firstSegment);
}

void PolyLineBase::printBlock(std::ostream& os) const {
    os << getLabel() << " : " << static_cast<const void*>(this) << " : " << getRefCount() << " {";
    endLine(os);
    {
        IndentGuard guard;
        os << indentation() << "nrPoints = " << getNumberOfPoints();
        endLine(os);
        // Closed is judged by the two ends sharing one coordinate object; the next link is not
        // consulted.
        const bool closed = firstSegment && lastSegment && firstSegment->getStart() &&
                            firstSegment->getStart() == lastSegment->getEnd();
        os << indentation() << "is closed = " << (closed ? "true" : "false");
        endLine(os);
        const Coordinate3dList points = getPointCoordinates();
        for (std::size_t i = 0; i < points.size(); ++i) {
            os << indentation() << i << ". = ";
            if (points[i]) printPoint3d(os, &points[i]->point);
            endLine(os);
        }
    }
    os << "}";
}

void PolyLineBase::print(std::ostream& os) const { printBlock(os); }

// The caller must have opened the enclosing node, because the last brace written here closes it.
void PolyLineBase::writeBody(std::ostream& os, const char* setNode, const char* countName) const {
    const Coordinate3dList points = getPointCoordinates();
    os << "Coordinate3 {";
    endLine(os);
    os << "point [";
    endLine(os);
    // A null coordinate still gets a line, so the number of points written matches the count given
    // below.
    for (const Coordinate3d* c : points) writeInventorPointLine(os, c ? c->point : Point3d());
    os << "]";
    endLine(os);
    os << "}";
    endLine(os);
    os << setNode << " {";
    endLine(os);
    os << "startIndex 0";
    endLine(os);
    os << countName << " " << points.size();
    endLine(os);
    os << "}";
    endLine(os);
    os << "}";
    endLine(os);
}

bool PolyLineBase::writeToInventor(std::ostream& os) const {
    if (!firstSegment) {
        KLOG_ERROR("Kelvo::PolyLineBase::writeToInventor",
                   "PolyLineBase::writeToInventor() : " << "polyline has no first segment");
        return false;
    }
    writeDefName(os, "PolyLineBase", PolyLineBase::ident.value());
    writeBody(os, "LineSet", "numVertices");
    return true;
}

bool PolyLineBase::writePointsToInventor(std::ostream& os) const {
    if (!firstSegment) return false;
    os << "DEF PolyLinesPoints_" << PolyLineBase::ident.value() << "+" << takeInventorDefNumber() << " Separator {";
    endLine(os);
    writeBody(os, "PointSet", "numPoints");
    return true;
}

bool PolyLineBase::reverseChain() {
    // The snapshot and the closed flag are taken before any link or end pointer changes. For s0,
    // s1, s2 the new order is s2, s1, s0; s0 gets null as its next, or s2 when the chain is
    // closed.
    const std::vector<PolyLineSegment*> segments = getSegments();
    if (segments.empty()) return false;
    const bool closed = isClosedChain();
    for (std::size_t i = 0; i < segments.size(); ++i) {
        segments[i]->setNext(i > 0 ? segments[i - 1] : (closed ? segments.back() : nullptr));
        segments[i]->reverse();
    }
    firstSegment = segments.back();
    lastSegment = segments.front();
    return true;
}

bool PolyLineBase::reverse() {
    if (!firstSegment) {
        logShort(Severity::Error, "ERROR : PolyLineBase::reverse( void) : polyline is empty");
        return false;
    }
    return reverseChain();
}

// The segment only supplies two end coordinates; the side to divide is searched for by them in
// this chain.
bool PolyLineBase::insertBetween(Coordinate3d* vertexNew, PolyLineSegment* segment) {
    if (!vertexNew) {
        logShort(Severity::Error,
                 "ERROR : PolyLineBase::insertBetween( Coordinate3d *, PolyLineSegment *) : no pVertex given");
        return false;
    }
    if (!segment) {
        logShort(Severity::Error,
                 "ERROR : PolyLine::insertBetween(Coordinate3d *,  PolyLineSegment *) : no pSegment given");
        return false;
    }
    return insertBetween(segment->getStart(), segment->getEnd(), vertexNew);
}

bool PolyLineBase::insertBetween(Coordinate3d* vertex1, Coordinate3d* vertex2, Coordinate3d* vertexNew) {
    return insertBetweenImpl(vertex1, vertex2, vertexNew, "ERROR : PolyLineBase::insertBetween( ...) : ");
}

bool PolyLineBase::insertBetweenImpl(Coordinate3d* vertex1, Coordinate3d* vertex2, Coordinate3d* vertexNew,
                                     const char* nullPrefix) {
    const char* missing = !vertex1 ? "no pVertex1 given"
                          : !vertex2 ? "no pVertex2 given"
                          : !vertexNew ? "no pVertexNew given"
                                       : nullptr;
    if (missing) {
        logShort(Severity::Error, std::string(nullPrefix) + missing);
        return false;
    }
    const std::vector<PolyLineSegment*> segments = getSegments();
    PolyLineSegment* side = nullptr;
    for (PolyLineSegment* s : segments) {
        if ((s->getStart() == vertex1 && s->getEnd() == vertex2) ||
            (s->getStart() == vertex2 && s->getEnd() == vertex1)) {
            side = s;
            break;
        }
    }
    if (!side) return false;
    // Both halves keep the direction of the side they replace.
    PolyLineSegment* a = new PolyLineSegment(side->getStart(), vertexNew);
    PolyLineSegment* b = new PolyLineSegment(vertexNew, side->getEnd());
    a->setNext(b);
    addChild(a);
    addChild(b);
    // The successor is read while the side is still linked. Dividing AB with X in the chain AB, BC
    // gives AX, XB, BC.
    PolyLineSegment* after = side->getNext();
    if (after == side) after = a; // a closed chain of one segment
    b->setNext(after);
    // Whatever led to the side must now lead to its first half; in a closed chain this covers the
    // last segment when the first one is divided.
    for (PolyLineSegment* s : segments) {
        if (s != side && s->getNext() == side) s->setNext(a);
    }
    if (side == firstSegment) firstSegment = a;
    if (side == lastSegment) lastSegment = b;
    // The new halves hold the side's coordinates already, so releasing the
    // side frees nothing else.
    removeChild(side);
    return true;
}

// The link is cut and lastSegment moved before releasing, so the chain no longer leads to a
// segment that removeChild may destroy. The caller must make sure another owner holds the segments
// still needed.
void PolyLineBase::releaseTail(PolyLineSegment* cut, const std::vector<PolyLineSegment*>& moved) {
    cut->setNext(nullptr);
    lastSegment = cut;
    for (PolyLineSegment* s : moved) removeChild(s);
}

PolyLineBase* PolyLineBase::split(Coordinate3d* vertex) {
    if (!firstSegment) {
        KLOG_ERROR("Kelvo::PolyLineBase::split", "object is not valid");
        return nullptr;
    }
    // Cutting at an end would leave one part empty, so it is refused without a log entry. In a
    // closed chain this covers the coordinate where the chain starts.
    if (vertex == firstSegment->getStart() || vertex == lastSegment->getEnd()) return nullptr;
    const std::vector<PolyLineSegment*> segments = getSegments();
    std::size_t at = 0;
    while (at < segments.size() && segments[at]->getEnd() != vertex) ++at;
    if (at == segments.size() || at + 1 == segments.size()) {
        KLOG_ERROR("Kelvo::PolyLineBase::split", "vertex is not part of polyline");
        return nullptr;
    }
    // A closed chain is opened first; otherwise the tail's walk would continue past the last
    // segment and adopt those that stay here.
    if (isClosedChain()) lastSegment->setNext(nullptr);
    const std::vector<PolyLineSegment*> moved(segments.begin() + at + 1, segments.end());
    // The tail adopts its segments before this polyline lets go of them, so their reference counts
    // do not reach zero in between. Splitting AB, BC, CD at C gives at = 1: AB and BC stay, CD
    // moves.
    PolyLineBase* tail = new PolyLineBase(segments[at]->getNext());
    releaseTail(segments[at], moved);
    return tail;
}

} // namespace Kelvo

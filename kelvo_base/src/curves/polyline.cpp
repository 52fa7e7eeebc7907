// Represents a spatial polyline as a linked chain of segments between coordinate objects.
// PolyLineBase holds the chain and does the building, inserting and reversing, while the code here
// checks arguments, measures along the line, splits it and writes it. Measuring and splitting work
// on the list from getSegments rather than on the links. Vertices are matched by object, not by
// position.
#define KELVO_SOURCE "polyline"

#include "polyline.h"

#include "gmstraight.h"
#include "kelvokerneltypes.h"
#include "kelvolog.h"

#include <algorithm>
#include <ostream>

namespace Kelvo {

KELVO_KERNEL_CLASS_DEF(PolyLine)

PolyLine::PolyLine(const std::vector<Point3d>& points) {
    // A single point cannot form a segment. The object is still created, but empty, and the
    // writers and reverse then return false.
    if (points.size() < 2) {
        KLOG_ERROR("Kelvo::PolyLine::PolyLine", "list is empty");
        return;
    }
    Coordinate3dList coordinates;
    coordinates.reserve(points.size());
    // Equal points still become separate coordinate objects.
    for (const Point3d& p : points) coordinates.push_back(new Coordinate3d(p));
    buildChain(coordinates);
}

PolyLine::PolyLine(Coordinate3d* vertex1, Coordinate3d* vertex2) {
    if (!vertex1) {
        KLOG_ERROR("Kelvo::PolyLine::PolyLine", "PolyLine::PolyLine() : no vertex 1 given");
        return;
    }
    if (!vertex2) {
        KLOG_ERROR("Kelvo::PolyLine::PolyLine", "PolyLine::PolyLine() : no vertex 2 given");
        return;
    }
    // Compares the objects only; two different vertices at the same position are accepted.
    if (vertex1 == vertex2) {
        KLOG_ERROR("Kelvo::PolyLine::PolyLine", "PolyLine::PolyLine() : " << "vertex 1 and vertex 2 are identical");
        return;
    }
    buildChain({vertex1, vertex2});
}

PolyLine::PolyLine(PolyLineSegment* first) : PolyLineBase(first) {}

PolyLine::PolyLine(const Coordinate3dList& coordinates, bool closed) : PolyLineBase(coordinates, closed) {}

PolyLine::~PolyLine() = default;

// A deep copy is not offered and gives null. The shallow one starts from this line's own first
// segment, so both lines refer to the same segments and a change to one of those shows in both.
BaseEntity* PolyLine::copy(bool deep) const {
    if (deep) return nullptr;
    if (!firstSegment) return new PolyLine();
    return new PolyLine(firstSegment);
}

bool PolyLine::writeToInventor(std::ostream& os) const {
    if (!firstSegment) return false;
    writeDefName(os, "PolyLine", PolyLine::ident.value());
    writeBody(os, "LineSet", "numVertices");
    return true;
}

bool PolyLine::writePointsToInventor(std::ostream& os) const {
    if (!firstSegment) return false;
    os << "DEF PolyLinesPoints_" << PolyLine::ident.value() << "+" << takeInventorDefNumber() << " Separator {";
    endLine(os);
    writeBody(os, "LineSet", "numVertices");
    return true;
}

// Takes the point halfway along the length, not the middle vertex. An empty line gives the origin.
Point3d PolyLine::getLabelPoint() const {
    Point3d p(0.0, 0.0, 0.0);
    if (!getLengthParam(getLength() / 2.0, p)) return Point3d(0.0, 0.0, 0.0);
    return p;
}

Box3d PolyLine::getBoundingBox() const {
    Box3d box;
    for (const Coordinate3d* c : getPointCoordinates()) {
        if (c) box.extend(c->point);
    }
    return box;
}

bool PolyLine::reverse() {
    if (!firstSegment) {
        logShort(Severity::Error, "ERROR : PolyLine::reverse() : polyline is empty");
        return false;
    }
    return reverseChain();
}

bool PolyLine::insertBetween(Coordinate3d* vertexNew, PolyLineSegment* segment) {
    if (!vertexNew) {
        logShort(Severity::Error,
                 "ERROR : PolyLine::insertBetween(Coordinate3d *, PolyLineSegment *) : no pVertex given");
        return false;
    }
    if (!segment) {
        logShort(Severity::Error,
                 "ERROR : PolyLine::insertBetween(Coordinate3d *,  PolyLineSegment *) : no pSegment given");
        return false;
    }
    // Only the segment's end vertices are passed on, so the side is looked up again by its
    // vertices.
    return insertBetween(segment->getStart(), segment->getEnd(), vertexNew);
}

bool PolyLine::insertBetween(Coordinate3d* vertex1, Coordinate3d* vertex2, Coordinate3d* vertexNew) {
    return insertBetweenImpl(vertex1, vertex2, vertexNew, "ERROR : PolyLine::insertBetween( ... ) : ");
}

// Cuts behind vertex and returns the rest as a new line: A-B-C-D split at C leaves A-B-C and
// returns C-D. The vertex must be the end of a segment, so the start of an open line is reported
// as not found. Splitting at the last vertex returns null, as nothing would follow.
PolyLineBase* PolyLine::split(Coordinate3d* vertex) {
    const std::vector<PolyLineSegment*> segments = getSegments();
    std::size_t at = 0;
    while (at < segments.size() && segments[at]->getEnd() != vertex) ++at;
    if (at == segments.size()) {
        logShort(Severity::Error, "ERROR : ERROR in PolyLine::split : vertex is not part of polyline");
        return nullptr;
    }
    if (segments[at] == lastSegment) return nullptr;
    // Opens a closed chain first; otherwise the links handed to the new line would lead round into
    // the part that stays here.
    if (isClosedChain()) lastSegment->setNext(nullptr);
    const std::vector<PolyLineSegment*> moved(segments.begin() + at + 1, segments.end());
    // The new line is built before releaseTail, so it can take up the moved segments before this
    // line gives them away.
    PolyLine* tail = new PolyLine(segments[at]->getNext());
    releaseTail(segments[at], moved);
    return tail;
}

double PolyLine::getLength() const {
    double length = 0.0;
    for (const PolyLineSegment* s : getSegments()) length += s->getLength();
    return length;
}

// Finds the point at distance s from the start. With sides of length 3 and 4, s = 5 lands in the
// second side, where before is 3 and after is 7, and the result lies 2 beyond its start. A
// negative s or one beyond the total length is refused, and out stays unchanged.
bool PolyLine::getLengthParam(double s, Point3d& out) const {
    const std::vector<PolyLineSegment*> segments = getSegments();
    if (segments.empty()) return false;
    double before = 0.0;
    double after = segments[0]->getLength();
    std::size_t i = 0;
    // Stops at the last segment even when s is larger, leaving the range check below to reject it.
    // An s exactly on a joint stays in the earlier segment.
    while (i + 1 < segments.size() && s > after) {
        ++i;
        before = after;
        after += segments[i]->getLength();
    }
    const PolyLineSegment* found = segments[i];
    // Also refuses a NaN s, and a found segment that has no coordinates.
    if (!(s >= before && s <= after) || !found->getStart() || !found->getEnd()) {
        logShort(Severity::Error, "ERROR : PolyLine::getLengthParam() : segment not found");
        return false;
    }
    const Point3d& start = found->getStart()->point;
    const Point3d& end = found->getEnd()->point;
    // The ends return the stored points exactly. A side of zero length also ends here, so no
    // direction is needed for it.
    if (s == before) {
        out = start;
    } else if (s == after) {
        out = end;
    } else {
        const GmBoundedStraight side(start, end);
        // Correct only while side.direction has unit length, because s - before is a distance.
        out = start + (s - before) * side.direction;
    }
    return true;
}

Coordinate3dList PolyLine::getCoordinates() const {
    return getPointCoordinates();
}

std::ostream& printPolyLine(std::ostream& os, const PolyLine* polyLine) {
    IndentGuard guard;
    if (!polyLine) {
        os << indentation() << "PolyLine( " << static_cast<const void*>(nullptr) << " )";
        endLine(os);
        return os;
    }
    os << indentation() << "PolyLine_" << polyLine->getIdent() << " : " << static_cast<const void*>(polyLine)
       << " : " << polyLine->getRefCount();
    endLine(os);
    os << indentation() << "nrPoints = " << polyLine->getNumberOfPoints();
    endLine(os);
    const Coordinate3dList points = polyLine->getCoordinates();
    for (std::size_t i = 0; i < points.size(); ++i) {
        os << indentation() << i << ". = ";
        // A missing coordinate keeps its numbered line, so the numbers still match the positions
        // in the chain.
        if (points[i]) printPoint3d(os, &points[i]->point);
        endLine(os);
    }
    return os;
}

} // namespace Kelvo

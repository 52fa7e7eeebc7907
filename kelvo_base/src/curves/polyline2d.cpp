// Represents a plane polyline as a singly linked chain of segments, with firstSegment and
// lastSegment marking its ends and each segment also registered as a child. Editing methods must
// keep these three in step, because getSegments follows the links but stops at lastSegment or at
// the number of children. Most methods take that list as a snapshot and can then relink the
// segments freely. Coordinates are shared between neighbouring segments and compared as objects.
#define KELVO_SOURCE "polyline2d"

#include "polyline2d.h"

#include "kelvokerneltypes.h"
#include "kelvolog.h"
#include "walklinks.h"

#include <ostream>
#include <string>

namespace Kelvo {

KELVO_KERNEL_CLASS_DEF(PolyLine2d)

PolyLine2d::PolyLine2d(const Coordinate2dList& coordinates) {
    if (coordinates.size() < 2) {
        logShort(Severity::Error, "ERROR : PolyLine2d::PolyLine( const rCoordinateList &) : list is empty");
        return;
    }
    // Neighbouring segments share the coordinate between them, so four coordinates give three
    // segments. Each is registered before being linked, since getSegments limits its walk by the
    // child count.
    PolyLineSegment2d* previous = nullptr;
    for (std::size_t i = 0; i + 1 < coordinates.size(); ++i) {
        PolyLineSegment2d* segment = new PolyLineSegment2d(coordinates[i], coordinates[i + 1]);
        addChild(segment);
        if (previous)
            previous->setNext(segment);
        else
            firstSegment = segment;
        previous = segment;
    }
    lastSegment = previous;
}

PolyLine2d::PolyLine2d(PolyLineSegment2d* first) {
    // A null start gives an empty line, without a log entry.
    if (!first) return;
    firstSegment = first;
    // Each segment is adopted once, even on a chain that loops.
    walkLinks(first, [](PolyLineSegment2d* s) { return s->getNext(); }, [this](PolyLineSegment2d* s) {
        addChild(s);
        lastSegment = s;
    });
}

PolyLine2d::PolyLine2d(Coordinate2d* start, Coordinate2d* end) {
    firstSegment = new PolyLineSegment2d(start, end);
    lastSegment = firstSegment;
    addChild(firstSegment);
}

PolyLine2d::~PolyLine2d() = default;

std::vector<PolyLineSegment2d*> PolyLine2d::getSegments() const {
    std::vector<PolyLineSegment2d*> segments;
    // Bounded by the number of children: every segment of the chain is one.
    const std::size_t bound = getChildList().size();
    for (PolyLineSegment2d* s = firstSegment; s && segments.size() < bound; s = s->getNext()) {
        segments.push_back(s);
        // Needed for segments shared with a shallow copy: appending to the copy links new segments
        // behind the shared last one, and this test keeps them out of the present line.
        if (s == lastSegment) break;
    }
    return segments;
}

// Lists the first start and then the end of each segment, one more point than there are segments.
// On a closed line the first vertex therefore appears again at the end.
Coordinate2dList PolyLine2d::getCoordinates() const {
    Coordinate2dList points;
    const std::vector<PolyLineSegment2d*> segments = getSegments();
    if (segments.empty()) return points;
    points.push_back(segments.front()->getStart());
    for (const PolyLineSegment2d* s : segments) points.push_back(s->getEnd());
    return points;
}

unsigned int PolyLine2d::getNumberOfPoints() const {
    const std::size_t n = getSegments().size();
    return n == 0 ? 0 : static_cast<unsigned int>(n + 1);
}

void PolyLine2d::append(Coordinate2d* vertex) {
    if (!vertex) {
        logShort(Severity::Error, "ERROR : PolyLine2d::append( Coordinate2d *) : no pVertex given");
        return;
    }
    // A new segment needs an end to continue from, so an empty line cannot be started this way;
    // its first segment has to come from a constructor.
    if (!lastSegment || !lastSegment->getEnd()) {
        logShort(Severity::Error, "ERROR : PolyLine2d::append( Coordinate2d *) : line is empty");
        return;
    }
    PolyLineSegment2d* segment = new PolyLineSegment2d(lastSegment->getEnd(), vertex);
    addChild(segment);
    // The old last segment must be linked before lastSegment moves on, or the new one could not be
    // reached.
    lastSegment->setNext(segment);
    lastSegment = segment;
}

void PolyLine2d::append(const PolyLine2d* other) {
    if (!other) {
        logShort(Severity::Error, "ERROR : PolyLine2d::append( PolyLine2d *) : no second line given");
        return;
    }
    // Taken first, so appending a polyline to itself ends.
    const std::vector<PolyLineSegment2d*> segments = other->getSegments();
    // Only end vertices are taken over. A-B-C with C-D-E appended becomes A-B-C-D-E, and a line
    // X-D-E gives the same result: its start X is dropped and C is joined to D. New segments are
    // made, so the other line keeps its own.
    for (const PolyLineSegment2d* s : segments) append(s->getEnd());
}

// Deep copies are not offered and give null. A shallow copy registers the very same segments as
// its children, so reversing one line also turns the segments of the other.
BaseEntity* PolyLine2d::copy(bool deep) const {
    if (deep) return nullptr;
    if (!firstSegment) return new PolyLine2d();
    return new PolyLine2d(firstSegment);
}

void PolyLine2d::print(std::ostream& os) const {
    os << indentation() << "PolyLine2d_" << PolyLine2d::ident.value() << " : " << static_cast<const void*>(this)
       << " : " << getRefCount();
    endLine(os);
    os << indentation() << "nrPoints = " << getNumberOfPoints();
    endLine(os);
    const Coordinate2dList points = getCoordinates();
    for (std::size_t i = 0; i < points.size(); ++i) {
        os << indentation() << i << ". = ";
        if (points[i]) printPoint2d(os, &points[i]->getPoint());
        endLine(os);
    }
}

void PolyLine2d::writeBody(std::ostream& os, const char* setNode, const char* countName) const {
    const Coordinate2dList points = getCoordinates();
    os << "Coordinate3 {";
    endLine(os);
    os << "point [";
    endLine(os);
    // A missing coordinate is written as a default point, because the count below includes it and
    // has to match the number of points written.
    for (const Coordinate2d* c : points) writeInventorPointLine2d(os, c ? c->getPoint() : Point2d());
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
    // Closes the block the caller opened, not one opened here. Each caller must therefore write
    // its opening line first and add no brace of its own.
    os << "}";
    endLine(os);
}

bool PolyLine2d::writeToInventor(std::ostream& os) const {
    if (!firstSegment) return false;
    writeDefName(os, "PolyLine2d", PolyLine2d::ident.value());
    writeBody(os, "LineSet", "numVertices");
    return true;
}

bool PolyLine2d::writePointsToInventor(std::ostream& os) const {
    if (!firstSegment) return false;
    // Written ahead of the separator, so the point size is set outside the named node.
    for (const char* line : {"DrawStyle {", "pointSize 4", "}"}) {
        os << line;
        endLine(os);
    }
    os << "DEF PolyLinesPoints_" << PolyLine2d::ident.value() << "+" << takeInventorDefNumber() << " Separator {";
    endLine(os);
    writeBody(os, "PointSet", "numPoints");
    return true;
}

// Turns both the links and the segments: A-B, B-C becomes C-B, B-A. Doing only one of the two
// would leave neighbours that no longer meet at a shared vertex.
bool PolyLine2d::reverse() {
    const std::vector<PolyLineSegment2d*> segments = getSegments();
    if (segments.empty()) {
        logShort(Severity::Error, "ERROR : PolyLine2d::reverse( void) : polyline is empty");
        return false;
    }
    for (std::size_t i = 0; i < segments.size(); ++i) {
        // Overwriting the links during the loop is possible because the order is kept in the
        // snapshot.
        segments[i]->setNext(i > 0 ? segments[i - 1] : nullptr);
        segments[i]->reverse();
    }
    firstSegment = segments.back();
    lastSegment = segments.front();
    return true;
}

bool PolyLine2d::insertBetween(Coordinate2d* vertexNew, PolyLineSegment2d* segment) {
    if (!vertexNew) {
        logShort(Severity::Error,
                 "ERROR : PolyLine2d::insertBetween( Coordinate2d *, PolyLineSegment2d *) : no pVertex given");
        return false;
    }
    if (!segment) {
        logShort(Severity::Error,
                 "ERROR : PolyLine::insertBetween(Coordinate2d *, PolyLineSegment2d *) : no pSegment given");
        return false;
    }
    // Passes on the segment's vertices, so the first side joining them is split, in whichever
    // direction it runs.
    return insertBetween(segment->getStart(), segment->getEnd(), vertexNew);
}

// Replaces the side between the two vertices by two segments meeting at vertexNew. Inserting X
// into side B-C of A-B-C gives A-B-X-C, also when the vertices are passed as C and B. If no side
// joins them the result is false without a log entry, and the line is unchanged.
bool PolyLine2d::insertBetween(Coordinate2d* vertex1, Coordinate2d* vertex2, Coordinate2d* vertexNew) {
    // Only the first missing argument, in parameter order, is reported.
    const char* missing = !vertex1 ? "no pVertex1 given"
                          : !vertex2 ? "no pVertex2 given"
                          : !vertexNew ? "no pVertexNew given"
                                       : nullptr;
    if (missing) {
        logShort(Severity::Error, std::string("ERROR : PolyLine2d::insertBetween( ...) : ") + missing);
        return false;
    }
    const std::vector<PolyLineSegment2d*> segments = getSegments();
    PolyLineSegment2d* side = nullptr;
    std::size_t at = 0;
    for (; at < segments.size(); ++at) {
        PolyLineSegment2d* s = segments[at];
        if ((s->getStart() == vertex1 && s->getEnd() == vertex2) ||
            (s->getStart() == vertex2 && s->getEnd() == vertex1)) {
            side = s;
            break;
        }
    }
    if (!side) return false;
    // Both halves keep the direction of the side they replace.
    PolyLineSegment2d* a = new PolyLineSegment2d(side->getStart(), vertexNew);
    PolyLineSegment2d* b = new PolyLineSegment2d(vertexNew, side->getEnd());
    a->setNext(b);
    addChild(a);
    addChild(b);
    // The second half takes over the successor, so the rest of the chain stays attached.
    b->setNext(side->getNext());
    // Any side other than the first has a predecessor in the snapshot, so at - 1 is valid in the
    // second branch.
    if (side == firstSegment)
        firstSegment = a;
    else
        segments[at - 1]->setNext(a);
    if (side == lastSegment) lastSegment = b;
    // Comes last because the vertices and the successor are still read from side above, and
    // removal may end its life.
    removeChild(side);
    return true;
}

// Leaves the part up to vertex here and returns the rest: A-B-C-D split at B keeps A-B and returns
// B-C-D, with B shared by both. An unknown vertex is logged and gives null; the last vertex gives
// null silently, since there is nothing to separate.
PolyLine2d* PolyLine2d::split(Coordinate2d* vertex) {
    const std::vector<PolyLineSegment2d*> segments = getSegments();
    std::size_t at = 0;
    while (at < segments.size() && segments[at]->getEnd() != vertex) ++at;
    if (at == segments.size()) {
        logShort(Severity::Error, "ERROR : ERROR in PolyLine2d::split : vertex is not part of polyline");
        return nullptr;
    }
    if (segments[at] == lastSegment) return nullptr;
    // The new polyline adopts the tail before this one lets go of it.
    PolyLine2d* tail = new PolyLine2d(segments[at]->getNext());
    // The successor has been read for the new line by now, so the link can be cut and this line
    // ended here.
    segments[at]->setNext(nullptr);
    lastSegment = segments[at];
    // The segments come from the snapshot, as the links no longer lead to them from this line.
    for (std::size_t i = at + 1; i < segments.size(); ++i) removeChild(segments[i]);
    return tail;
}

} // namespace Kelvo

// Holds a directed edge between two planar coordinates that it keeps as children, and writes it as
// a red Inventor line. The constructor sets both ends or neither, while the setters may replace or
// clear one end later. A change of end must go with a matching addChild and removeChild, and
// reversing or drawing fails when an end is absent.
#define KELVO_SOURCE "polylinesegment2d"

#include "polylinesegment2d.h"

#include "kelvokerneltypes.h"
#include "kelvolog.h"

#include <ostream>

namespace Kelvo {

KELVO_KERNEL_CLASS_DEF(PolyLineSegment2d)

void writeInventorPointLine2d(std::ostream& os, const Point2d& p) {
    // The plane is placed at z = 0: the point (3, 4) is written as 3 4 0 and a comma.
    os << p.x << " " << p.y << " 0 ,";
    endLine(os);
}

PolyLineSegment2d::PolyLineSegment2d(Coordinate2d* start_, Coordinate2d* end_) {
    if (!start_) {
        logShort(Severity::Error, "ERROR : PolyLineSegment2d::PolyLineSegment2d( ...)no pStart given");
        return;
    }
    if (!end_) {
        logShort(Severity::Error, "ERROR : PolyLineSegment2d::PolyLineSegment2d( ...)no pEnd given");
        return;
    }
    start = start_;
    end = end_;
    addChild(start);
    addChild(end);
}

PolyLineSegment2d::~PolyLineSegment2d() = default;

void PolyLineSegment2d::setStart(Coordinate2d* coordinate) {
    if (coordinate == start) return;
    // Adopt first: the new coordinate may be held only through the old one's
    // owner chain.
    if (coordinate) addChild(coordinate);
    // Removing the old coordinate gives back one reference, which may destroy it; null as the new
    // value simply clears the start.
    if (start) removeChild(start);
    start = coordinate;
}

void PolyLineSegment2d::setEnd(Coordinate2d* coordinate) {
    if (coordinate == end) return;
    // The order matters as in setStart: releasing the old end first could destroy the new one.
    if (coordinate) addChild(coordinate);
    if (end) removeChild(end);
    end = coordinate;
}

bool PolyLineSegment2d::reverse() {
    if (!start || !end) {
        logShort(Severity::Error, "ERROR : PolyLineSegment2d::reverse() : segment is empty");
        return false;
    }
    std::swap(start, end);
    return true;
}

bool PolyLineSegment2d::writeToInventor(std::ostream& os) const {
    // A segment whose construction failed has nothing to draw.
    if (!start || !end) return false;
    writeDefName(os, "PolyLineSegment2d", PolyLineSegment2d::ident.value());
    for (const char* line : {"Material {\ndiffuseColor 1 0 0\n}", "DrawStyle {\nlineWidth 2\n}", "Coordinate3 {",
                             "point ["}) {
        os << line;
        endLine(os);
    }
    writeInventorPointLine2d(os, start->getPoint());
    writeInventorPointLine2d(os, end->getPoint());
    for (const char* line : {"]", "}", "LineSet {", "startIndex 0", "numVertices 2"}) {
        os << line;
        endLine(os);
    }
    os << "}}";
    return true;
}

} // namespace Kelvo

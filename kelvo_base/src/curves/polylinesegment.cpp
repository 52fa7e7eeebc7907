// Models a directed edge between two coordinate objects, held as children so that they stay alive
// with it, and a next link that strings edges into a chain. Construction sets both ends or
// neither, and the methods that need them test for this first. Reversing swaps the ends but leaves
// the link alone, so whoever reverses a whole chain must relink it.
#define KELVO_SOURCE "polylinesegment"

#include "polylinesegment.h"

#include "kelvokerneltypes.h"
#include "kelvolog.h"

#include <ostream>

namespace Kelvo {

KELVO_KERNEL_CLASS_DEF(PolyLineSegment)

void writeInventorPointLine(std::ostream& os, const Point3d& p) {
    os << p.x << " " << p.y << " " << p.z << ",";
    endLine(os);
}

PolyLineSegment::PolyLineSegment(Coordinate3d* start_, Coordinate3d* end_) {
    // Both checks come before any assignment, so a failed construction leaves neither end set.
    if (!start_) {
        KLOG_ERROR("Kelvo::PolyLineSegment::PolyLineSegment", "no pStart given");
        return;
    }
    if (!end_) {
        KLOG_ERROR("Kelvo::PolyLineSegment::PolyLineSegment",
                   "PolyLineSegment::PolyLineSegment( Coordinate3d *, ...) : no pEnd given");
        return;
    }
    // This is only warned about: the coordinate is then added as a child twice and holds two
    // references from this segment.
    if (start_ == end_) {
        KLOG_WARNING("Kelvo::PolyLineSegment::PolyLineSegment",
                     "PolyLineSegment::PolyLineSegment() : " << "start and end coordinate are the same object");
    }
    start = start_;
    end = end_;
    addChild(start);
    addChild(end);
}

PolyLineSegment::~PolyLineSegment() = default;

double PolyLineSegment::getLength() const {
    if (!start || !end) return 0.0;
    return distance(start->point, end->point);
}

bool PolyLineSegment::reverse() {
    if (!start || !end) {
        logShort(Severity::Error, "PolyLineSegment::reverse() : segment is empty");
        return false;
    }
    // The child list needs no change, since the same two coordinates stay held.
    std::swap(start, end);
    return true;
}

void PolyLineSegment::print(std::ostream& os) const {
    os << "PolyLineSegment_" << PolyLineSegment::ident.value() << " : " << static_cast<const void*>(this)
       << " : " << getRefCount() << " {";
    endLine(os);
    {
        IndentGuard guard;
        auto coordinateLine = [&](const char* label, const Coordinate3d* c) {
            os << indentation() << label;
            if (c)
                c->print(os);
            else
                printNull(os, "Coordinate3d");
            endLine(os);
        };
        coordinateLine("- start = ", start);
        coordinateLine("- end = ", end);
        // Only the identity of the next segment is written; printing each successor in full would
        // never end on a closed chain.
        if (next)
            os << indentation() << "- next = PolyLineSegment_" << next->PolyLineSegment::ident.value();
        else
            os << indentation() << "- next = NULL";
        endLine(os);
    }
    printClose(os);
}

bool PolyLineSegment::writeToInventor(std::ostream& os) const {
    // A segment whose construction failed has nothing to draw.
    if (!start || !end) return false;
    writeDefName(os, "PolyLineSegment", PolyLineSegment::ident.value());
    os << "Coordinate3 {";
    endLine(os);
    os << "point [";
    endLine(os);
    writeInventorPointLine(os, start->point);
    writeInventorPointLine(os, end->point);
    // The last two braces close the LineSet and the node begun by writeDefName.
    for (const char* line : {"]", "}", "LineSet {", "startIndex 0", "numVertices 2", "}", "}"}) {
        os << line;
        endLine(os);
    }
    return true;
}

Box3d PolyLineSegment::getBoundingBox() const {
    if (!start || !end) return Box3d();
    return Box3d(start->point, end->point);
}

} // namespace Kelvo

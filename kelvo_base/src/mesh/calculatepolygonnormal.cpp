// Computes the normal of a polygon from the cross products at its corners. A triangle is settled
// by one corner; a larger polygon is walked along its next links and the corners are summed. The
// result is written to normal only on success, so a failed apply leaves the earlier value in
// place.
#define KELVO_SOURCE "calculatepolygonnormal"

#include "calculatepolygonnormal.h"

#include "kelvokerneltypes.h"
#include "kelvolog.h"
#include "polygon.h"

#include <limits>

namespace Kelvo {

KELVO_KERNEL_CLASS_DEF(CalculatePolygonNormal)

namespace {
const double notANumber = std::numeric_limits<double>::quiet_NaN();

void noNormal() {
    logShort(Severity::Error, "ERROR : CalculatePolygonNormal::apply() : no normal vector calculated");
}

// Incoming side x outgoing side at the corner B of A -> B -> C.
Vector3d cornerCross(const Point3d& a, const Point3d& b, const Point3d& c) { return (c - b).cross(a - b); }
} // namespace

CalculatePolygonNormal::~CalculatePolygonNormal() { normal.x = normal.y = normal.z = notANumber; }

void CalculatePolygonNormal::reset() { normal.x = normal.y = normal.z = notANumber; }

bool CalculatePolygonNormal::apply(const Entity* e) {
    if (!e) {
        logShort(Severity::Error, "ERROR : CalculatePolygonNormal::apply( const Entity * ) : no entity given");
        return false;
    }
    if (!e->isOfType(KernelType::Polygon)) {
        logShort(Severity::Error,
                 "ERROR : CalculatePolygonNormal::apply( const Entity * ) : entity is not of type (\"Polygon\")");
        return false;
    }
    const HalfEdgeList h = static_cast<const Polygon*>(e)->getHalfEdges();
    const std::size_t m = h.size();
    if (m < 3) {
        noNormal();
        return false;
    }
    Vector3d raw;
    // The end of the second side is the third corner, so h[2] is not needed. For A (0,0,0), B
    // (1,0,0), C (1,1,0) the product is (0,1,0) x (-1,0,0) = (0,0,1): counterclockwise corners
    // seen from above point up.
    if (m == 3) {
        if (!h[0] || !h[1] || !h[0]->getStart() || !h[0]->getEnd() || !h[1]->getEnd()) {
            noNormal();
            return false;
        }
        raw = cornerCross(h[0]->getStart()->point, h[0]->getEnd()->point, h[1]->getEnd()->point);
    } else {
        // A ring that breaks off or does not close within the polygon's
        // size gives no normal.
        const HalfEdge* first = h[0];
        const HalfEdge* current = first;
        bool closed = false;
        // The bound stops a walk caught in a loop that misses the first side. A sound ring of four
        // closes in the fourth round, at step 3.
        for (std::size_t step = 0; current && step < m; ++step) {
            const HalfEdge* next = current->getNext();
            if (!next || !current->getStart() || !current->getEnd() || !next->getEnd()) break;
            // Each product grows with the two sides at its corner, so long sides weigh more. A
            // unit square sums to (0, 0, 4) and ends as (0, 0, 1).
            raw = raw + cornerCross(current->getStart()->point, current->getEnd()->point, next->getEnd()->point);
            current = next;
            if (current == first) {
                closed = true;
                break;
            }
        }
        if (!closed) {
            noNormal();
            return false;
        }
    }
    normal = UnitVector3d(raw);
    return true;
}

} // namespace Kelvo

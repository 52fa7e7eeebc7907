// Wraps a straight line as a curve and draws it in Inventor as segments whose ends come from the
// edges that use it.
#define KELVO_SOURCE "straight"

#include "straight.h"

#include "coordinate3d.h"
#include "edge.h"
#include "kelvokerneltypes.h"
#include "kelvolog.h"
#include "vertex.h"

#include <ostream>

namespace Kelvo {

KELVO_KERNEL_CLASS_DEF(Straight)

Straight::Straight(const GmStraight& straight) : curve(straight) {}

Straight::~Straight() = default;

CurveForm Straight::getForm() const { return curve.form; }

Interval Straight::getParameterInterval() const { return curve.getParameterInterval(); }

// The parameter counts multiples of the direction vector, so it is a length only for a unit
// direction. Origin (1,0,0), direction (0,2,0) and u = 3 give (1,6,0).
Point3d Straight::evaluatePosition(double u) const { return curve.origin + u * curve.direction; }

namespace {
void writeLinePoint(std::ostream& os, const Point3d& p) {
    os << "      " << p.x << " " << p.y << " " << p.z << ",";
    endLine(os);
}
} // namespace

bool Straight::writeToInventor(std::ostream& os) const {
    writeDefName(os, getType().getName(), ident);
    if (curve.valid) {
        // The line itself has no ends, so one segment is written for each parent edge. With no
        // parent edge, or an invalid line, the group stays empty.
        for (BaseEntity* parent : getParents(Edge::classType)) {
            const Edge* edge = static_cast<const Edge*>(parent);
            // A set parameter wins; otherwise the vertex's foot on the line.
            auto endPoint = [this](const Parameter& parameter, const Vertex* vertex) {
                // This is the same formula as evaluatePosition. Without a set parameter, a vertex
                // at (2,1,0) on a line along the x axis yields (2,0,0). If the vertex or its
                // geometry is missing, the default point is projected instead.
                if (parameter.isSet) return curve.origin + parameter.value * curve.direction;
                Point3d p;
                if (vertex && vertex->getGeometry()) p = vertex->getGeometry()->point;
                return curve.getClosestPoint(p);
            };
            const Point3d from = endPoint(edge->getStartParameter(), edge->getStart());
            const Point3d to = endPoint(edge->getEndParameter(), edge->getEnd());
            os << "DEF GmStraight_" << static_cast<const void*>(this) << " Separator {";
            endLine(os);
            os << "  Coordinate3 {";
            endLine(os);
            os << "    point [";
            endLine(os);
            writeLinePoint(os, from);
            writeLinePoint(os, to);
            os << "    " << "]";
            endLine(os);
            os << "  " << "}";
            endLine(os);
            os << "  LineSet {";
            endLine(os);
            os << "    startIndex 0";
            endLine(os);
            os << "    numVertices " << 2;
            endLine(os);
            os << "  " << "}";
            endLine(os);
            os << "}";
            endLine(os);
        }
    }
    os << "}";
    endLine(os);
    return true;
}

} // namespace Kelvo

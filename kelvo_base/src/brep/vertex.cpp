// Represents a corner point that keeps its position in a child coordinate, and prints it or draws
// it as a yellow Inventor point.
#define KELVO_SOURCE "vertex"

#include "vertex.h"

#include "coordinate3d.h"
#include "kelvokerneltypes.h"
#include "kelvolog.h"

#include <ostream>

namespace Kelvo {

KELVO_KERNEL_CLASS_DEF(Vertex)

Vertex::Vertex(Coordinate3d* coordinate) : geometry(coordinate) {
    // A null coordinate is accepted without a log entry. Such a vertex prints a null geometry and
    // writes a group without a point.
    if (geometry) addChild(geometry);
}

// The coordinate is created here and made a child at once, in the same way as one passed in by a
// caller.
Vertex::Vertex(const Point3d& point) : geometry(new Coordinate3d(point)) { addChild(geometry); }

Vertex::~Vertex() { geometry = nullptr; }

void Vertex::print(std::ostream& os) const {
    printEntityHeader(os, "Vertex", ident, this, getRefCount());
    {
        IndentGuard guard;
        os << indentation() << "- geometry = ";
        if (geometry)
            geometry->print(os);
        else
            printNull(os, "Coordinate3d");
        endLine(os);
    }
    printClose(os);
}

bool Vertex::writeToInventor(std::ostream& os) const {
    writeDefName(os, getType().getName(), ident);
    // Colour and point size precede the PointSet, because Inventor properties affect the nodes
    // after them.
    os << "Material {\ndiffuseColor 1 1 0\n}";
    endLine(os);
    os << "DrawStyle {\npointSize 6\n}";
    endLine(os);
    if (geometry) {
        os << "Coordinate3 {";
        endLine(os);
        os << "point [";
        endLine(os);
        os << geometry->point.toString() << ",";
        endLine(os);
        os << "]";
        endLine(os);
        os << "}";
        endLine(os);
        os << "PointSet {\n startIndex 0\n numPoints 1\n }";
        endLine(os);
    }
    os << "}";
    endLine(os);
    return true;
}

Point3d Vertex::getLabelPoint() const { return geometry ? geometry->getLabelPoint() : Point3d(); }

} // namespace Kelvo

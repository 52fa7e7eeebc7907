// Gives a 2d coordinate its text dump and its Inventor output. Both read the same point: print
// nests it one level below the entity header, while writeToInventor lifts it into 3d.
#define KELVO_SOURCE "coordinate2d"

#include "coordinate2d.h"

#include "kelvokerneltypes.h"
#include "kelvolog.h"

#include <ostream>

namespace Kelvo {

KELVO_KERNEL_CLASS_DEF(Coordinate2d)

Coordinate2d::~Coordinate2d() = default;

void Coordinate2d::print(std::ostream& os) const {
    printEntityHeader(os, "Coordinate2d", ident.value(), this, getRefCount());
    {
        IndentGuard guard;
        os << indentation() << "- point = ";
        printPoint2d(os, &point);
        endLine(os);
    }
    printClose(os);
}

bool Coordinate2d::writeToInventor(std::ostream& os) const {
    writeDefName(os, "Coordinate2d", ident.value());
    os << "Coordinate3 {";
    endLine(os);
    os << "point [";
    endLine(os);
    // The point goes out twice, at z 0.0 and z 1.e-6: (2, 3) gives "2 3 0.0" and "2 3 1.e-6".
    // numPoints below has to match.
    os << point.x << " " << point.y << " 0.0, ";
    endLine(os);
    os << point.x << " " << point.y << " 1.e-6";
    endLine(os);
    os << "]";
    endLine(os);
    os << "}";
    endLine(os);
    os << "PointSet {\n startIndex 0\n numPoints 2\n }";
    endLine(os);
    os << "}";
    endLine(os);
    return true;
}

} // namespace Kelvo

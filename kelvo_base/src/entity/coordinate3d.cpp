// Prints and copies a mesh corner, writes it as Inventor output and finds the polygons around it.
// The polygon search climbs two parent levels, first to the half-edges and then to their polygons.
#define KELVO_SOURCE "coordinate3d"

#include "coordinate3d.h"

#include "kelvolog.h"

#include <algorithm>
#include <ostream>

namespace Kelvo {

KELVO_KERNEL_CLASS_DEF(Coordinate3d)

Coordinate3d::~Coordinate3d() = default;

void Coordinate3d::print(std::ostream& os) const {
    printEntityHeader(os, "Coordinate3d", ident.value(), this, getRefCount());
    {
        IndentGuard guard;
        os << indentation() << "- point = ";
        printPoint3d(os, &point);
        endLine(os);
    }
    printClose(os);
}

// The flag has no effect: the copy is built from the point alone.
BaseEntity* Coordinate3d::copy(bool) const { return new Coordinate3d(point); }

bool Coordinate3d::writeToInventor(std::ostream& os) const {
    writeDefName(os, "Coordinate3d", ident.value());
    writeInventorSinglePoint(os, point);
    return true;
}

BaseEntityList Coordinate3d::getPolygonEntities() const {
    BaseEntityList result;
    for (BaseEntity* halfEdge : getParents(KernelType::HalfEdge))
        for (BaseEntity* polygon : halfEdge->getParents(KernelType::Polygon))
            result.push_back(polygon);
    // Creation order, so that runs repeat.
    std::sort(result.begin(), result.end(), ByCreation());
    // Needs the sort above, as unique only drops equal neighbours. A polygon with two sides
    // meeting here arrives twice, once through each half-edge.
    result.erase(std::unique(result.begin(), result.end()), result.end());
    return result;
}

} // namespace Kelvo

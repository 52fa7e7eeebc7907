// Registers the geometry class and prints an entity header without fields, writing the current
// indentation in front of it.
#define KELVO_SOURCE "geometry"

#include "geometry.h"

#include "kelvokerneltypes.h"
#include "kelvolog.h"

namespace Kelvo {

KELVO_KERNEL_CLASS_DEF(Geometry)

Geometry::~Geometry() = default;

void Geometry::print(std::ostream& os) const {
    os << indentation();
    printEntityHeader(os, "Geometry", ident.value(), this, getRefCount());
    printClose(os);
}

} // namespace Kelvo

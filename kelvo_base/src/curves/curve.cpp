// Provides the common curve base with a dump of identity, address and reference count, without any
// geometry.
#define KELVO_SOURCE "curve"

#include "curve.h"

#include "kelvokerneltypes.h"
#include "kelvolog.h"

#include <ostream>

namespace Kelvo {

KELVO_KERNEL_CLASS_DEF(Curve)
KELVO_KERNEL_CLASS_DEF(Curve2d)

Curve::~Curve() = default;
Curve2d::~Curve2d() = default;

void Curve::print(std::ostream& os) const {
    // Indents its own header, so it should start on a fresh line.
    os << indentation() << "Curve_" << Curve::ident.value() << " : " << static_cast<const void*>(this)
       << " : " << getRefCount() << " {";
    endLine(os);
    printClose(os);
}

} // namespace Kelvo

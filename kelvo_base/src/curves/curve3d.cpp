// Supplies the fallback behaviour of space curves: a dump without geometry and a reverse that
// refuses.
#define KELVO_SOURCE "curve3d"

#include "curve3d.h"

#include "kelvokerneltypes.h"
#include "kelvolog.h"

#include <ostream>

namespace Kelvo {

KELVO_KERNEL_CLASS_DEF(Curve3d)

Curve3d::~Curve3d() = default;

// Writes no leading indentation, so the text can follow a field name on the same line.
void Curve3d::print(std::ostream& os) const {
    os << "Curve3d_" << Curve3d::ident.value() << " : " << static_cast<const void*>(this) << " : "
       << getRefCount() << " {";
    endLine(os);
    printClose(os);
}

// Leaves the curve as it was; the false result tells the caller so.
bool Curve3d::reverse() {
    KLOG_WARNING("Kelvo::Curve3d::reverse", "Curve3d::reverse( void) : not_implemented");
    return false;
}

} // namespace Kelvo

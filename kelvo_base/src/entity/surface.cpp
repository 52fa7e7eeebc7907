// Prints a surface as a header without fields and answers offset and evaluation requests with
// fixed values, null and the point (-1, -1, -1). Each of the two logs a notice on its first call.
#define KELVO_SOURCE "surface"

#include "surface.h"

#include "kelvokerneltypes.h"
#include "kelvolog.h"

#include <ostream>

namespace Kelvo {

KELVO_KERNEL_CLASS_DEF(Surface)

namespace {
// Shared by all surfaces, so the notice comes once per run and not once per object.
bool offsetNoticeWritten = false;
bool evaluateNoticeWritten = false;
} // namespace

Surface::~Surface() = default;

void Surface::print(std::ostream& os) const {
    printEntityHeader(os, "Surface", ident.value(), this, getRefCount());
    printClose(os);
}

Surface* Surface::createOffset(double) const {
    if (!offsetNoticeWritten) {
        offsetNoticeWritten = true;
        KLOG_TODO("Kelvo::Surface::createOffset", "Surface::createOffset() : not implemented");
    }
    return nullptr;
}

Point3d Surface::evaluatePosition(const Point2d&) const {
    if (!evaluateNoticeWritten) {
        evaluateNoticeWritten = true;
        KLOG_TODO("Kelvo::Surface::evaluatePosition", "Surface::evaluatePosition() : not implemented");
    }
    return Point3d(-1.0, -1.0, -1.0);
}

} // namespace Kelvo

// Presents a plane NURBS geometry as a kernel entity. Printing and Inventor output add the
// entity's name and identifier around what the held curve writes, and the queries are forwarded to
// that curve unchanged.
#define KELVO_SOURCE "nurbscurve2d"

#include "nurbscurve2d.h"

#include "kelvokerneltypes.h"
#include "kelvolog.h"

#include <ostream>
#include <utility>

namespace Kelvo {

KELVO_KERNEL_CLASS_DEF(NurbsCurve2d)

NurbsCurve2d::NurbsCurve2d(const GmNurbsCurve2d& nurbs) { curve = nurbs; }

NurbsCurve2d::NurbsCurve2d(GmNurbsCurve2d&& nurbs) { curve = std::move(nurbs); }

NurbsCurve2d::~NurbsCurve2d() = default;

bool NurbsCurve2d::isValid() const { return curve.isValid(); }

void NurbsCurve2d::print(std::ostream& os) const {
    printEntityHeader(os, "NurbsCurve2d", ident, this, getRefCount());
    {
        IndentGuard guard;
        os << indentation() << "- curve = ";
        curve.print(os);
        endLine(os);
    }
    printClose(os);
}

// The final brace closes the block begun by writeDefName, so the two calls have to stay paired.
bool NurbsCurve2d::writeToInventor(std::ostream& os) const {
    writeDefName(os, getType().getName(), ident);
    curve.writeToInventor(os);
    os << "}";
    endLine(os);
    return true;
}

CurveForm NurbsCurve2d::getForm() const { return curve.getForm(); }

Interval NurbsCurve2d::getParameterInterval() const { return curve.getParameterInterval(); }

// Reverses the held curve in place; an invalid curve is logged and left untouched.
bool NurbsCurve2d::reverse() {
    if (!isValid()) {
        KLOG_ERROR("Kelvo::NurbsCurve2d::reverse", "NurbsCurve2d::reverse() : nurbs curve is not valid");
        return false;
    }
    curve.reverse();
    return true;
}

} // namespace Kelvo

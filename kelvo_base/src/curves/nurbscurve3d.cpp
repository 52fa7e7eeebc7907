// Presents a spatial NURBS geometry as a kernel entity. The held curve answers the queries and
// does the evaluation, while this class adds the identifying header to the output and guards
// reversal with a validity check.
#define KELVO_SOURCE "nurbscurve3d"

#include "nurbscurve3d.h"

#include "kelvokerneltypes.h"
#include "kelvolog.h"

#include <ostream>

namespace Kelvo {

KELVO_KERNEL_CLASS_DEF(NurbsCurve3d)

NurbsCurve3d::NurbsCurve3d(const GmNurbsCurve3d& nurbs) : curve(nurbs) {}

NurbsCurve3d::~NurbsCurve3d() = default;

bool NurbsCurve3d::isValid() const { return curve.isValid(); }

void NurbsCurve3d::print(std::ostream& os) const {
    printEntityHeader(os, "NurbsCurve3d", ident, this, getRefCount());
    {
        IndentGuard guard;
        os << indentation() << "- curve = ";
        curve.print(os);
        endLine(os);
    }
    printClose(os);
}

// The curve writes only its own content; the brace after it ends the block that writeDefName
// started.
bool NurbsCurve3d::writeToInventor(std::ostream& os) const {
    writeDefName(os, getType().getName(), ident);
    curve.writeToInventor(os);
    os << "}";
    endLine(os);
    return true;
}

CurveForm NurbsCurve3d::getForm() const { return curve.getForm(); }

Interval NurbsCurve3d::getParameterInterval() const { return curve.getParameterInterval(); }

// Passes u straight on; validity is not tested here, as it is in reverse.
Point3d NurbsCurve3d::evaluatePosition(double u) const { return curve.evaluate(u); }

bool NurbsCurve3d::reverse() {
    if (!isValid()) {
        KLOG_ERROR("Kelvo::NurbsCurve3d::reverse", "nurbs curve is not valid");
        return false;
    }
    curve.reverse();
    return true;
}

} // namespace Kelvo

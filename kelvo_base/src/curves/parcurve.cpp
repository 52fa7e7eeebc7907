// Describes a curve in a surface's parameter plane that is either held directly or borrowed from
// an intersection curve. The constructors set up one of the two sources, and index then decides
// which one getParCurve and print use: 0 stands for the curve held here, other values for the
// referenced IntCurve.
#define KELVO_SOURCE "parcurve"

#include "parcurve.h"

#include "intcurve.h"
#include "kelvokerneltypes.h"
#include "kelvolog.h"
#include "nurbscurve2d.h"

#include <ostream>

namespace Kelvo {

KELVO_KERNEL_CLASS_DEF(ParCurve)

ParCurve::ParCurve(IntCurve* referenced, int curveIndex, bool isReversed)
    : referencedCurve(referenced), index(curveIndex), reversed(isReversed) {
    // A null reference is accepted and simply not registered as a child; getParCurve reports it
    // later.
    if (referencedCurve) addChild(referencedCurve);
}

ParCurve::ParCurve(NurbsCurve2d* own, bool isReversed) : curve2d(own), reversed(isReversed) {
    if (curve2d) addChild(curve2d);
}

// Only forgets the pointers; nothing is deleted here.
ParCurve::~ParCurve() {
    referencedCurve = nullptr;
    curve2d = nullptr;
}

CurveForm ParCurve::getForm() const { return CurveForm::UNKNOWN; }

Interval ParCurve::getParameterInterval() const {
    return referencedCurve ? referencedCurve->getParameterInterval() : Interval::empty();
}

// The sign of index plays no part in the choice: 1 and -1 give the first 2D curve, 2 and -2 the
// second. Other non-zero values give null without a log entry, so callers must check the result.
NurbsCurve2d* ParCurve::getParCurve() const {
    if (index == 0) return curve2d;
    if (!referencedCurve) {
        KLOG_ERROR("Kelvo::ParCurve::getParCurve", "no reference to IntCurve present");
        return nullptr;
    }
    if (index == 1 || index == -1) return referencedCurve->getCurve2d1();
    if (index == 2 || index == -2) return referencedCurve->getCurve2d2();
    return nullptr;
}

void ParCurve::print(std::ostream& os) const {
    printEntityHeader(os, "ParCurve", ident, this, getRefCount());
    {
        IndentGuard guard;
        os << indentation() << "- index = " << index;
        endLine(os);
        os << indentation() << "- reversed = " << (reversed ? "TRUE" : "FALSE");
        endLine(os);
        if (index != 0) {
            // A referenced curve is named by its label only, while the curve held here is printed
            // in full.
            if (referencedCurve)
                os << indentation() << "- referenced curve = " << referencedCurve->getLabel();
            else
                os << indentation() << "- referenced curve = ( NULL)";
        } else {
            os << indentation() << "- curve2d = ";
            if (curve2d)
                curve2d->print(os);
            else
                os << "NurbsCurve2d( NULL)";
        }
        endLine(os);
    }
    printClose(os);
}

} // namespace Kelvo

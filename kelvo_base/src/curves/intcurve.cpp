// Ties a 3D NURBS curve to up to two surfaces and to the 2D curves that are its images on them.
// Form, interval, position and Inventor output are forwarded to the 3D curve, with a fallback
// answer when there is none. The constructor registers the objects it is given as children, and
// reversal treats the 3D curve and its images as one unit.
#define KELVO_SOURCE "intcurve"

#include "intcurve.h"

#include "kelvokerneltypes.h"
#include "kelvolog.h"
#include "nurbscurve2d.h"
#include "nurbscurve3d.h"
#include "surface.h"

#include <ostream>

namespace Kelvo {

KELVO_KERNEL_CLASS_DEF(IntCurve)

IntCurve::IntCurve(NurbsCurve3d* c3d, double v, Surface* s1, Surface* s2, NurbsCurve2d* c2d1,
                   NurbsCurve2d* c2d2) {
    const char* op = "Kelvo::IntCurve::IntCurve";
    // The checks come before the first assignment, so a refused call registers no children and
    // leaves no half-filled entity. A surface needs its 2D curve, but a 2D curve without a surface
    // is accepted.
    if (!c3d) {
        KLOG_ERROR(op, "no NurbsCurve3d given");
        return;
    }
    if (s1 && !c2d1) {
        KLOG_ERROR(op, "no NurbsCurve2d 1 present");
        return;
    }
    if (s2 && !c2d2) {
        KLOG_ERROR(op, "no NurbsCurve2d 2 present");
        return;
    }
    curve3d = c3d;
    value = v;
    surface1 = s1;
    surface2 = s2;
    curve2d1 = c2d1;
    curve2d2 = c2d2;
    addChild(curve3d);
    if (surface1) addChild(surface1);
    if (surface2) addChild(surface2);
    if (curve2d1) addChild(curve2d1);
    if (curve2d2) addChild(curve2d2);
}

// The pointers are only cleared, not deleted; the objects were registered through addChild(), and
// nothing is released in this body.
IntCurve::~IntCurve() {
    curve3d = nullptr;
    surface1 = nullptr;
    surface2 = nullptr;
    curve2d1 = nullptr;
    curve2d2 = nullptr;
}

CurveForm IntCurve::getForm() const { return curve3d ? curve3d->getForm() : CurveForm::UNKNOWN; }

Interval IntCurve::getParameterInterval() const {
    return curve3d ? curve3d->getParameterInterval() : Interval::empty();
}

Point3d IntCurve::evaluatePosition(double u) const {
    if (!curve3d) {
        KLOG_ERROR("Kelvo::IntCurve::evaluatePosition", "NurbsCurve3d::evaluatePosition(): failed");
        return Point3d(0.0, 0.0, 0.0);
    }
    return curve3d->evaluatePosition(u);
}

bool IntCurve::reverse() {
    // All or none: a half-reversed curve would no longer match its images.
    if ((curve3d && !curve3d->isValid()) || (curve2d1 && !curve2d1->isValid()) ||
        (curve2d2 && !curve2d2->isValid()))
        return false;
    // Validity was settled above, so the results are not looked at. Missing curves are skipped,
    // and an entity without any curve still returns true.
    if (curve3d) curve3d->reverse();
    if (curve2d1) curve2d1->reverse();
    if (curve2d2) curve2d2->reverse();
    return true;
}

void IntCurve::print(std::ostream& os) const {
    printEntityHeader(os, "IntCurve", ident, this, getRefCount());
    {
        IndentGuard guard;
        os << indentation() << "- curve3d = ";
        if (curve3d)
            curve3d->print(os);
        else
            os << "NurbsCurve3d( NULL)";
        endLine(os);
        os << indentation() << "- 1st curve2d = ";
        if (curve2d1)
            curve2d1->print(os);
        else
            os << "NurbsCurve2d( NULL)";
        endLine(os);
        os << indentation() << "- 2nd curve2d = ";
        if (curve2d2)
            curve2d2->print(os);
        else
            os << "NurbsCurve2d( NULL)";
        endLine(os);
        // Surfaces appear by label only, while the curves above print their full contents.
        if (surface1)
            os << indentation() << "- 1st surface = " << surface1->getLabel();
        else
            os << indentation() << "- 1st surface = ( NULL)";
        endLine(os);
        if (surface2)
            os << indentation() << "- 2nd surface = " << surface2->getLabel();
        else
            os << indentation() << "- 2nd surface = ( NULL)";
        endLine(os);
    }
    printClose(os);
}

bool IntCurve::writeToInventor(std::ostream& os) const {
    return curve3d ? curve3d->writeToInventor(os) : false;
}

} // namespace Kelvo

// Turns a curve form into its constant name string; a value outside the listed enumerators falls
// through the switch to "PROGRAMMING ERROR".
#define KELVO_SOURCE "gmcurve"

#include "gmcurve.h"

namespace Kelvo {

const char* getCurveFormName(CurveForm form) {
    switch (form) {
    case CurveForm::UNKNOWN: return "UNKNOWN";
    case CurveForm::OPEN: return "OPEN";
    case CurveForm::CLOSED: return "CLOSED";
    case CurveForm::PERIODIC: return "PERIODIC";
    case CurveForm::DEGENERATED: return "DEGENERATED";
    }
    return "PROGRAMMING ERROR";
}

GmCurve::~GmCurve() = default;

} // namespace Kelvo

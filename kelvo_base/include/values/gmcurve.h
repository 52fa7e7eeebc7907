// Abstract root of the curve values and the curve form.
#ifndef KELVO_GMCURVE_H
#define KELVO_GMCURVE_H

#include "gmbase.h"

#include <cstdint>

namespace Kelvo {

// Form of a curve, and of each parameter direction of a NURBS surface.
enum class CurveForm : std::int32_t {
    UNKNOWN = -1,
    OPEN = 0,
    CLOSED = 1,
    PERIODIC = 2,
    DEGENERATED = 3,
};

// "UNKNOWN", "OPEN", ...; "PROGRAMMING ERROR" for any other value.
const char* getCurveFormName(CurveForm form);

class GmCurve : public GmBase {
public:
    GmCurve() = default;
    explicit GmCurve(CurveForm f) : form(f) {}
    ~GmCurve() override;

    virtual Interval getParameterInterval() const = 0;

    CurveForm form = CurveForm::UNKNOWN;
};

} // namespace Kelvo

#endif

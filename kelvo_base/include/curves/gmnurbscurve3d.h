// A rational B-spline curve in space: the geometry of NURBS edges and of the
// iso-parameter curves of NURBS surfaces.
//
// Owns: its control points (homogeneous (w*x, w*y, w*z, w)) and its knots.
#ifndef KELVO_GMNURBSCURVE3D_H
#define KELVO_GMNURBSCURVE3D_H

#include "controlpoint.h"
#include "gmbase.h"
#include "gmcurve.h"
#include "knotvector.h"

#include <cstdint>
#include <iosfwd>
#include <vector>

namespace Kelvo {

class GmNurbsCurve3d : public GmCurve {
public:
    // The empty curve: form UNKNOWN, degree 0, nothing else, not valid.
    GmNurbsCurve3d() = default;
    // Valid when `check` passes; otherwise an error line with the print.
    GmNurbsCurve3d(std::uint64_t degree, const std::vector<ControlPoint3d>& controlPoints,
                   const KnotVector& knots, CurveForm form);
    // Carries every field, the flag included; reports an invalid source.
    GmNurbsCurve3d(const GmNurbsCurve3d& other);
    GmNurbsCurve3d& operator=(const GmNurbsCurve3d& other);
    ~GmNurbsCurve3d() override;

    void print(std::ostream& os) const override;
    Interval getParameterInterval() const override;
    // The curve sampled every 0.01 in parameter, as a polyline. False
    // without knots.
    virtual bool writeToInventor(std::ostream& os) const;
    virtual CurveForm getForm() const { return form; }

    // Degree, pole count and knot vector fit together.
    bool check() const;
    Point3d evaluate(double u) const;
    bool checkParameter(double& u) const;
    bool reverse();

    std::uint64_t getDegree() const { return degree; }
    const std::vector<ControlPoint3d>& getControlPoints() const { return controlPoints; }
    const KnotVector& getKnotVector() const { return knots; }
    const std::vector<double>& getKnots() const { return knots.getKnots(); }
    bool isValid() const { return valid; }

private:
    std::uint64_t degree = 0;
    std::vector<ControlPoint3d> controlPoints;
    KnotVector knots;
    bool valid = false;
};

} // namespace Kelvo

#endif

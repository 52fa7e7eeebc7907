// The NURBS surface value: degrees, pole net, knot vectors, forms and pole
// kinds of both parameter directions, with evaluation, derivatives, point
// projection, iso-parameter curves and text output.
//
// Owns: its net and both knot vectors (by value).
// Only a valid surface is evaluated; nothing in the kernel sets the flag,
// surfaces arrive by default construction and copying (a builder of a
// derived class may fill the protected fields).
#ifndef KELVO_GMNURBSSURFACE_H
#define KELVO_GMNURBSSURFACE_H

#include "controlpoint.h"
#include "gmbase.h"
#include "gmcurve.h"
#include "gmnurbscurve3d.h"
#include "gmsurface.h"
#include "knotvector.h"
#include "net.h"
#include "result.h"

#include <cstdint>
#include <iosfwd>
#include <vector>

namespace Kelvo {

// At which end of a parameter range the surface has a pole.
enum class SurfacePole : std::int32_t { NO = 0, MIN = 1, MAX = 2, BOTH = 3 };

// "NO", "MIN", "MAX", "BOTH"; "PROGRAMMING ERROR" for any other value.
const char* getSurfacePoleName(SurfacePole pole);

class GmNurbsSurface : public GmSurface {
public:
    GmNurbsSurface() = default;
    GmNurbsSurface(const GmNurbsSurface& other);
    GmNurbsSurface& operator=(const GmNurbsSurface& other);
    ~GmNurbsSurface() override;

    void print(std::ostream& os) const override;

    // Iso-parameter curves; the empty curve on failure.
    virtual GmNurbsCurve3d getCurveConstU(double u) const;
    virtual GmNurbsCurve3d getCurveConstV(double v) const;
    // Direction 'u' or 'v'.
    virtual GmNurbsCurve3d getIsoCurve(char direction, double value) const;

    // The point at (u, v) (a Point2d carries (u, v) in x and y). ERROR when
    // the surface is not valid or a parameter is out of range; the point is
    // then unchanged.
    virtual Result evaluate(const Point2d& uv, Point3d& point) const;
    virtual Result evaluate(double u, double v, Point3d& point) const;
    // The same; (0, 0, 0) on failure.
    virtual Point3d evaluate(const Point2d& uv) const;
    virtual Point3d evaluate(double u, double v) const;

    // Foot of p on the surface: Newton inversion from the nearest points of
    // a coarse grid, tried in ascending distance.
    virtual bool project(const Point3d& p, Point2d& uv, Point3d& foot) const;
    // Newton inversion from `start`, at most 10 steps.
    virtual bool project(const Point3d& p, const Point2d& start, Point2d& uv, Point3d& foot) const;

    virtual bool writeToInventor(std::ostream& os) const;
    virtual bool isRational() const;

    // S, Su, Sv, Suu, Suv, Svv at (u, v). Value 5 when the surface is not
    // valid, PARAMETER_IS_BAD out of range.
    Result evaluate(double u, double v, std::vector<Vector3d>& derivatives) const;

    // Parameters within 1e-6 outside the knot range are moved onto its end;
    // larger excursions fail with an error line.
    bool checkParameter(double& u, double& v) const;
    bool checkParameterU(double& u) const;
    bool checkParameterV(double& v) const;

    std::uint64_t getDegreeU() const { return degreeU; }
    std::uint64_t getDegreeV() const { return degreeV; }
    const Net<ControlPoint3d>& getNet() const { return net; }
    const KnotVector& getKnotVectorU() const { return knotsU; }
    const KnotVector& getKnotVectorV() const { return knotsV; }
    const std::vector<double>& getKnotsU() const { return knotsU.getKnots(); }
    const std::vector<double>& getKnotsV() const { return knotsV.getKnots(); }
    CurveForm getFormU() const { return formU; }
    CurveForm getFormV() const { return formV; }
    SurfacePole getPoleU() const { return poleU; }
    SurfacePole getPoleV() const { return poleV; }
    bool isValid() const { return valid; }

protected:
    // Invariant of a valid surface: knotsU holds nrU + p + 1 and knotsV
    // nrV + q + 1 non-decreasing values, the net has a distribution type, at
    // least p + 1 by q + 1 poles and no zero weight.
    std::uint64_t degreeU = 0;
    std::uint64_t degreeV = 0;
    SurfacePole poleU = SurfacePole::NO;
    SurfacePole poleV = SurfacePole::NO;
    Net<ControlPoint3d> net;
    KnotVector knotsU;
    KnotVector knotsV;
    CurveForm formU = CurveForm::UNKNOWN;
    CurveForm formV = CurveForm::UNKNOWN;
    bool valid = false;

private:
    bool checkOne(double& value, const KnotVector& knots, const char* operation,
                  const char* rangeText) const;
    GmNurbsCurve3d isoCurve(char direction, double value, const char* operation) const;
};

// One step of the Newton projection kept inside the parameter ranges: a
// coordinate that leaves its range [first, last] is wrapped by the range's
// length unless its form is OPEN, where it stops on the range end. When a
// coordinate was limited, the step is shortened so that it keeps its
// direction (both coordinates scaled by the smaller of the two ratios
// limited / Newton); a ratio of 0 (a Newton step within 1e-6 of 0) takes
// both limited steps as they are.
Vector2d limitNewtonStep(const Point2d& uv, const Vector2d& delta, double uFirst, double uLast,
                         CurveForm uForm, double vFirst, double vLast, CurveForm vForm);

} // namespace Kelvo

#endif

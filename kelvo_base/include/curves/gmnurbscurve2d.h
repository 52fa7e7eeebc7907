// A rational B-spline curve in the parameter plane of a face: the geometry
// of the parameter curve of every co-edge.
//
// Owns: its control points (homogeneous (w*x, w*y, w)) and its knots.
#ifndef KELVO_GMNURBSCURVE2D_H
#define KELVO_GMNURBSCURVE2D_H

#include "controlpoint.h"
#include "gmbase.h"
#include "gmcurve.h"
#include "knotvector.h"

#include <cstdint>
#include <iosfwd>
#include <vector>

namespace Kelvo {

class GmNurbsCurve2d : public GmCurve {
public:
    // Not valid: degree 0, no poles, no knots, form OPEN.
    GmNurbsCurve2d() : GmCurve(CurveForm::OPEN) {}
    // The straight image of an edge: degree 1, poles (start, 1) and
    // (end, 1), knots 0, 0, 1, 1, form OPEN, valid.
    GmNurbsCurve2d(const Point2d& start, const Point2d& end);
    // Copy and assignment carry a valid source whole; an invalid source
    // gives degree 0, form UNKNOWN, no poles, no knots, not valid.
    GmNurbsCurve2d(const GmNurbsCurve2d& other);
    GmNurbsCurve2d& operator=(const GmNurbsCurve2d& other);
    // As the copy, taking the source's poles and knots (the source is left
    // with none).
    GmNurbsCurve2d& operator=(GmNurbsCurve2d&& other);
    ~GmNurbsCurve2d() override;

    void print(std::ostream& os) const override;
    // [first knot, last knot] (ordered).
    Interval getParameterInterval() const override;
    // The curve sampled every 0.01 in parameter, as a 2-D polyline.
    // False without knots.
    virtual bool writeToInventor(std::ostream& os) const;
    // Not implemented: reports and returns an empty list.
    virtual std::vector<Point2d> getEquallySpacedPoints() const;

    // Point at u; a u within 1e-6 outside the knot range is clamped. An
    // invalid curve or a u further out gives (0, 0) and a message.
    Point2d evaluate(double u) const;
    // Clamps u onto the knot range when it lies within 1e-6 outside it.
    bool checkParameter(double& u) const;
    // Reverses the poles and mirrors the knots: the range becomes
    // [0, last - first].
    bool reverse();

    std::uint64_t getDegree() const { return degree; }
    const std::vector<ControlPoint2d>& getControlPoints() const { return controlPoints; }
    const KnotVector& getKnotVector() const { return knots; }
    const std::vector<double>& getKnots() const { return knots.getKnots(); }
    bool isValid() const { return valid; }
    CurveForm getForm() const { return form; }

protected:
    // Test builders derive to set the fields directly.
    std::uint64_t degree = 0;
    std::vector<ControlPoint2d> controlPoints;
    KnotVector knots;
    bool valid = false;

private:
    void assignFrom(const GmNurbsCurve2d& other);
};

} // namespace Kelvo

#endif

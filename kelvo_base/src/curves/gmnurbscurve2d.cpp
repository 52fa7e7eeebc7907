// Implements a planar NURBS curve made of a degree, weighted control points and a knot vector,
// guarded by a validity flag. Evaluation first checks the parameter against the knots, then passes
// the data to the shared NURBS routines. Scene output samples the curve through evaluate and
// writes the points as a polyline. Copying carries validity along, so a copy of an invalid curve
// is an emptied, invalid one.
#define KELVO_SOURCE "gmnurbscurve2d"

#include "gmnurbscurve2d.h"

#include "coordinate2d.h"
#include "kelvolog.h"
#include "nurbsfuncs.h"
#include "polyline2d.h"

#include <ostream>
#include <utility>

namespace Kelvo {

// Every co-edge of a body gets one: built in place, one allocation per
// member.
GmNurbsCurve2d::GmNurbsCurve2d(const Point2d& start, const Point2d& end)
    : GmCurve(CurveForm::OPEN), degree(1),
      controlPoints{ControlPoint2d(start.x, start.y, 1.0), ControlPoint2d(end.x, end.y, 1.0)},
      knots(std::vector<double>{0.0, 0.0, 1.0, 1.0}), valid(true) {}

// The base part is copied first, but assignFrom then settles the form as well, to UNKNOWN if the
// source is invalid.
GmNurbsCurve2d::GmNurbsCurve2d(const GmNurbsCurve2d& other) : GmCurve(other) { assignFrom(other); }

GmNurbsCurve2d& GmNurbsCurve2d::operator=(const GmNurbsCurve2d& other) {
    if (this != &other) assignFrom(other);
    return *this;
}

GmNurbsCurve2d& GmNurbsCurve2d::operator=(GmNurbsCurve2d&& other) {
    if (this == &other) return *this;
    // An invalid source has no data worth taking over, so this curve is reset just as in a copy.
    if (!other.valid) {
        assignFrom(other);
        return *this;
    }
    degree = other.degree;
    controlPoints = std::move(other.controlPoints);
    knots = std::move(other.knots);
    form = other.form;
    valid = true;
    other.controlPoints.clear();
    other.knots = KnotVector();
    return *this;
}

GmNurbsCurve2d::~GmNurbsCurve2d() = default;

// Degree, points and knots are replaced together, since they must fit one another: the two-point
// line has degree 1 and needs 2 + 1 + 1 = 4 knots.
void GmNurbsCurve2d::assignFrom(const GmNurbsCurve2d& other) {
    if (other.valid) {
        degree = other.degree;
        controlPoints = other.controlPoints;
        knots = other.knots;
        form = other.form;
        valid = true;
    } else {
        degree = 0;
        controlPoints.clear();
        knots = KnotVector();
        form = CurveForm::UNKNOWN;
        valid = false;
    }
}

Interval GmNurbsCurve2d::getParameterInterval() const { return knots.getInterval(); }

// The parameter goes by reference because snapping may adjust it; the caller should go on with the
// value left in u.
bool GmNurbsCurve2d::checkParameter(double& u) const {
    if (!valid) {
        KLOG_ERROR("Kelvo::GmNurbsCurve2d::checkParameter", "curve is not valid");
        return false;
    }
    return knots.snapParameter(u);
}

// Takes u by value, so the caller's parameter is untouched by the snapping. Failure shows only in
// the log: the returned (0, 0) can also be a genuine point of a curve.
Point2d GmNurbsCurve2d::evaluate(double u) const {
    if (!valid) {
        KLOG_ERROR("Kelvo::GmNurbsCurve2d::evaluate", "GmNurbsCurve2d::evaluate() : " << "curve is not valid");
        return Point2d(0.0, 0.0);
    }
    if (!checkParameter(u)) {
        KLOG_WARNING("Kelvo::GmNurbsCurve2d::evaluate",
                     "GmNurbsCurve2d::evaluate() : " << "parameter u is out of range");
        return Point2d(0.0, 0.0);
    }
    // For the line from (0, 0) to (4, 0) with knots 0, 0, 1, 1, u = 0.25 gives (1, 0).
    return NurbsFuncs::curvePoint2d(degree, knots.getKnots(), controlPoints, u);
}

bool GmNurbsCurve2d::reverse() {
    if (!valid) {
        KLOG_ERROR("Kelvo::GmNurbsCurve2d::reverse", "GmNurbsCurve2d::reverse() : " << "curve is not valid");
        return false;
    }
    const std::size_t n = controlPoints.size();
    // With five points this swaps 0 with 4 and 1 with 3; the middle one stays in place.
    for (std::size_t i = 0; i < n / 2; ++i) std::swap(controlPoints[i], controlPoints[n - 1 - i]);
    // Knot spacing belongs to the points, so it has to turn round too: spans of 0.2 and 0.8 must
    // become 0.8 and 0.2, or the shape would change.
    knots.reverse();
    return true;
}

bool GmNurbsCurve2d::writeToInventor(std::ostream& os) const {
    const std::vector<double> parameters = getSampleParameters(knots.getKnots());
    // Tested before any output, so a false result leaves the stream untouched.
    if (parameters.empty()) return false;
    // Each sampled coordinate is held while the polyline is built and
    // written, so a coordinate that no segment adopts is released as well.
    struct Holds {
        Coordinate2dList list;
        ~Holds() {
            for (Coordinate2d* c : list) c->unref();
        }
    } coordinates;
    // With the room reserved, push_back does not reallocate, so it cannot fail between taking a
    // reference and recording it.
    coordinates.list.reserve(parameters.size());
    for (double u : parameters) {
        Coordinate2d* c = new Coordinate2d(evaluate(u));
        c->ref();
        coordinates.list.push_back(c);
    }
    PolyLine2d* line = new PolyLine2d(coordinates.list);
    // Our own reference keeps the polyline alive during the output. It is given up before the
    // coordinates are, since their holder is destroyed on leaving the function.
    line->ref();
    line->writeToInventor(os);
    line->unref();
    return true;
}

// Both branches end in an empty list. The static flag is shared by all curves, so the to-do note
// appears once per run, while the error is logged on each call.
std::vector<Point2d> GmNurbsCurve2d::getEquallySpacedPoints() const {
    static bool todoWritten = false;
    if (!todoWritten) {
        todoWritten = true;
        KLOG_TODO("Kelvo::GmNurbsCurve2d::getEquallySpacedPoints",
                  "GmNurbsCurve2d::getEquallySpacedPoints() : not implemented");
    }
    if (valid) {
        KLOG_ERROR("Kelvo::GmNurbsCurve2d::getEquallySpacedPoints",
                   "GmNurbsCurve2d::getEquallySpacedPoints() : not implemented");
    } else {
        KLOG_ERROR("Kelvo::GmNurbsCurve2d::getEquallySpacedPoints",
                   "GmNurbsCurve2d::getEquallySpacePoints() : " << "curve is not valid");
    }
    return {};
}

void GmNurbsCurve2d::print(std::ostream& os) const {
    os << "GmNurbsCurve2d( " << static_cast<const void*>(this) << ") {";
    endLine(os);
    {
        IndentGuard guard;
        // An invalid curve is reported as such instead of listing its emptied members.
        if (valid) {
            os << indentation() << "- degree = " << degree;
            endLine(os);
            os << indentation() << "- nr control points = " << controlPoints.size();
            endLine(os);
            for (std::size_t i = 0; i < controlPoints.size(); ++i) {
                os << indentation() << "- [" << i << "] = ";
                printControlPoint2d(os, &controlPoints[i]);
                endLine(os);
            }
            os << indentation() << "- knots = ";
            knots.print(os);
            endLine(os);
            os << indentation() << "- form = " << static_cast<int>(form) << " : " << getCurveFormName(form);
            endLine(os);
        } else {
            os << indentation() << "curve is not valid";
            endLine(os);
        }
    }
    printClose(os);
}

} // namespace Kelvo

// Holds a 3D NURBS curve as degree, control points and knots, and evaluates, reverses, samples and
// prints it. The constructor runs check() once and stores the answer in valid; evaluation,
// parameter checks and reversal test that flag instead of checking again, so code that changes the
// data must keep the three parts consistent. Before NurbsFuncs computes a point, the parameter
// passes through checkParameter(), which may move it onto an end of the knot range.
#define KELVO_SOURCE "gmnurbscurve3d"

#include "gmnurbscurve3d.h"

#include "kelvolog.h"
#include "nurbsfuncs.h"
#include "polyline.h"

#include <algorithm>
#include <ostream>
#include <sstream>

namespace Kelvo {

// Inconsistent data does not stop construction: the object exists with valid false and its
// contents go to the log. check() reads the members, so it has to run after the initialiser list
// has filled them.
GmNurbsCurve3d::GmNurbsCurve3d(std::uint64_t degree_, const std::vector<ControlPoint3d>& controlPoints_,
                               const KnotVector& knots_, CurveForm form_)
    : GmCurve(form_), degree(degree_), controlPoints(controlPoints_), knots(knots_) {
    valid = check();
    if (!valid) {
        std::ostringstream text;
        print(text);
        KLOG_ERROR("Kelvo::GmNurbsCurve3d::GmNurbsCurve3d", "this = " << text.str());
    }
}

GmNurbsCurve3d::GmNurbsCurve3d(const GmNurbsCurve3d& other)
    : GmCurve(other), degree(other.degree), controlPoints(other.controlPoints), knots(other.knots),
      valid(other.valid) {
    if (!other.valid) KLOG_ERROR("Kelvo::GmNurbsCurve3d::GmNurbsCurve3d", "curve is not valid");
}

GmNurbsCurve3d& GmNurbsCurve3d::operator=(const GmNurbsCurve3d& other) {
    if (this == &other) return *this;
    form = other.form;
    degree = other.degree;
    controlPoints = other.controlPoints;
    knots = other.knots;
    valid = other.valid;
    return *this;
}

GmNurbsCurve3d::~GmNurbsCurve3d() = default;

// Degree d needs at least d + 1 control points, and KnotVector::check() then wants exactly d + n +
// 1 knots for n points: 8 knots for degree 3 and 4 points.
bool GmNurbsCurve3d::check() const {
    if (degree == 0) return false;
    if (controlPoints.size() < degree + 1) {
        KLOG_ERROR("Kelvo::GmNurbsCurve3d::check", "number of control points doesn't match to degree");
        return false;
    }
    if (!knots.check(degree, controlPoints.size())) {
        KLOG_ERROR("Kelvo::GmNurbsCurve3d::check", "KnotVector::check() : failed");
        return false;
    }
    return true;
}

Interval GmNurbsCurve3d::getParameterInterval() const { return knots.getInterval(); }

bool GmNurbsCurve3d::checkParameter(double& u) const {
    if (!valid) {
        KLOG_ERROR("Kelvo::GmNurbsCurve3d::checkParameter", "curve is not valid");
        return false;
    }
    return knots.snapParameter(u);
}

// u is a copy, so a snap by checkParameter() stays hidden from the caller. Failures return the
// origin, which cannot be told from a real curve point there.
Point3d GmNurbsCurve3d::evaluate(double u) const {
    if (!valid) {
        KLOG_ERROR("Kelvo::GmNurbsCurve3d::evaluate", "curve is not valid");
        return Point3d(0.0, 0.0, 0.0);
    }
    if (!checkParameter(u)) {
        const double first = knots.getKnots().front();
        const double last = knots.getKnots().back();
        const Point2d range(std::min(first, last), std::max(first, last));
        std::ostringstream text;
        printPoint2d(text, &range);
        KLOG_WARNING("Kelvo::GmNurbsCurve3d::evaluate", "u ( " << u << ") is out of range " << text.str());
        return Point3d(0.0, 0.0, 0.0);
    }
    return NurbsFuncs::curvePoint(degree, knots.getKnots(), controlPoints, u);
}

bool GmNurbsCurve3d::reverse() {
    if (!valid) {
        KLOG_ERROR("Kelvo::GmNurbsCurve3d::reverse", "curve is not valid");
        return false;
    }
    // Swapping pairs from both ends leaves the middle point of an odd count in place. The knots
    // must be mirrored as well; the point formerly at u is then found at last - u, where last is
    // the old final knot.
    const std::size_t n = controlPoints.size();
    for (std::size_t i = 0; i < n / 2; ++i) std::swap(controlPoints[i], controlPoints[n - 1 - i]);
    knots.reverse();
    return true;
}

bool GmNurbsCurve3d::writeToInventor(std::ostream& os) const {
    const std::vector<double> parameters = getSampleParameters(knots.getKnots());
    if (parameters.empty()) return false;
    std::vector<Point3d> points;
    points.reserve(parameters.size());
    for (double u : parameters) points.push_back(evaluate(u));
    // The polyline lives on the heap and is reference counted: ref() holds it during the write and
    // unref() gives up that hold, so there is no delete.
    PolyLine* line = new PolyLine(points);
    line->ref();
    line->writeToInventor(os);
    line->unref();
    return true;
}

void GmNurbsCurve3d::print(std::ostream& os) const {
    os << "GmNurbsCurve3d( " << static_cast<const void*>(this) << ") {";
    endLine(os);
    {
        IndentGuard guard;
        if (!valid) KLOG_WARNING("Kelvo::GmNurbsCurve3d::print", "GmNurbsCurve3d::print() : curve is not valid");
        os << indentation() << "- degree = " << degree;
        endLine(os);
        os << indentation() << "- nr control points = " << controlPoints.size();
        endLine(os);
        for (std::size_t i = 0; i < controlPoints.size(); ++i) {
            os << indentation() << "- [" << i << "] = ";
            printControlPoint3d(os, &controlPoints[i]);
            endLine(os);
        }
        os << indentation() << "- knots = ";
        knots.print(os);
        endLine(os);
        os << indentation() << "- form = " << getCurveFormName(form);
        endLine(os);
    }
    printClose(os);
}

} // namespace Kelvo

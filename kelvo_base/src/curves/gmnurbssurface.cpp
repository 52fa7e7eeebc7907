// Evaluates a NURBS surface, cuts iso-curves from it, projects points onto it and writes it as
// text or Inventor nodes. Parameters go through checkOne(), which moves near misses onto the knot
// range, before NurbsFuncs does the arithmetic on the control net. Projection builds on
// evaluation: one overload samples a grid for start values and hands them, nearest first, to the
// other, which runs Newton steps adjusted by limitNewtonStep(). Iso-curves come back as
// GmNurbsCurve3d objects that use the degree, knots and form of the direction that still varies.
#define KELVO_SOURCE "gmnurbssurface"

#include "gmnurbssurface.h"

#include "kelvolog.h"
#include "matrix3d.h"
#include "nurbsfuncs_surface.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <ostream>

// The projection's zero-cosine test relies on NaN comparing false.
#ifdef __FAST_MATH__
#error "gmnurbssurface needs IEEE comparisons; build without -ffast-math"
#endif

namespace Kelvo {

namespace {

// Newton projection: distance and zero-cosine tolerances and step limit.
constexpr double projectEpsilon = 1e-6;
constexpr int projectMaxSteps = 10;
// Parameters this close outside the knot range count as its end.
constexpr double parameterTolerance = 1e-6;

constexpr ResultValue surfaceNotValidValue = static_cast<ResultValue>(5);

} // namespace

// The switch has no default, so a value outside the four enumerators, as a cast can produce, ends
// at the error text after it.
const char* getSurfacePoleName(SurfacePole pole) {
    switch (pole) {
    case SurfacePole::NO: return "NO";
    case SurfacePole::MIN: return "MIN";
    case SurfacePole::MAX: return "MAX";
    case SurfacePole::BOTH: return "BOTH";
    }
    return "PROGRAMMING ERROR";
}

// The initialiser copies the base part and the assignment copies the rest, so a member added to
// the class has to be added to operator= to be copied here too.
GmNurbsSurface::GmNurbsSurface(const GmNurbsSurface& other) : GmSurface(other) {
    *this = other;
}

GmNurbsSurface& GmNurbsSurface::operator=(const GmNurbsSurface& other) {
    if (this == &other) return *this;
    degreeU = other.degreeU;
    degreeV = other.degreeV;
    net = other.net;
    knotsU = other.knotsU;
    knotsV = other.knotsV;
    formU = other.formU;
    formV = other.formV;
    poleU = other.poleU;
    poleV = other.poleV;
    valid = other.valid;
    return *this;
}

GmNurbsSurface::~GmNurbsSurface() = default;

// ---------------------------------------------------------------------------
// Parameter checks

bool GmNurbsSurface::checkOne(double& value, const KnotVector& knots, const char* operation,
                              const char* rangeText) const {
    // Both ends are read without a test for an empty vector, so callers check valid first. An
    // overshoot below 1e-6 is written back as the end value: for a range of 0 to 1, -0.0000004
    // becomes 0, while -0.00001 is logged and refused.
    const double first = knots[0];
    const double last = knots[knots.size() - 1];
    if (value < first) {
        if (first - value < parameterTolerance) {
            value = first;
            return true;
        }
        KLOG_ERROR(operation, value << rangeText << first << ", " << last << ")");
        return false;
    }
    if (value > last) {
        if (value - last < parameterTolerance) {
            value = last;
            return true;
        }
        KLOG_ERROR(operation, value << rangeText << first << ", " << last << ")");
        return false;
    }
    return true;
}

bool GmNurbsSurface::checkParameterU(double& u) const {
    if (!valid) {
        KLOG_ERROR("Kelvo::GmNurbsSurface::checkParameterU", "surface is not valid");
        return false;
    }
    return checkOne(u, knotsU, "Kelvo::GmNurbsSurface::checkParameterU", " is out of range ( ");
}

bool GmNurbsSurface::checkParameterV(double& v) const {
    if (!valid) {
        KLOG_ERROR("Kelvo::GmNurbsSurface::checkParameterV", "surface is not valid");
        return false;
    }
    return checkOne(v, knotsV, "Kelvo::GmNurbsSurface::checkParameterV", " is out of range ( ");
}

// u is handled first and may already be snapped when v fails, so a false result can leave the pair
// partly changed.
bool GmNurbsSurface::checkParameter(double& u, double& v) const {
    if (!valid) {
        KLOG_ERROR("Kelvo::GmNurbsSurface::checkParameter", "surface is not valid");
        return false;
    }
    if (!checkOne(u, knotsU, "Kelvo::GmNurbsSurface::checkParameter", " is out of u range ( "))
        return false;
    return checkOne(v, knotsV, "Kelvo::GmNurbsSurface::checkParameter", " is out of v range ( ");
}

// ---------------------------------------------------------------------------
// Evaluation

Result GmNurbsSurface::evaluate(double u, double v, Point3d& point) const {
    if (!valid) {
        KLOG_ERROR("Kelvo::GmNurbsSurface::evaluate", "surface is not valid");
        return Result(ERROR);
    }
    if (!checkParameter(u, v)) {
        KLOG_ERROR("Kelvo::GmNurbsSurface::evaluate", "given u or v is out of range");
        return Result(ERROR);
    }
    // point is written on success only. After an error it keeps what the caller put in, which is
    // why the overloads returning a point start from the origin.
    point = NurbsFuncs::surfacePoint(degreeU, getKnotsU(), degreeV, getKnotsV(), net, u, v);
    return Result(SUCCESSFUL);
}

Result GmNurbsSurface::evaluate(const Point2d& uv, Point3d& point) const {
    return evaluate(uv.x, uv.y, point);
}

Point3d GmNurbsSurface::evaluate(const Point2d& uv) const {
    Point3d point(0, 0, 0);
    evaluate(uv.x, uv.y, point);
    return point;
}

Point3d GmNurbsSurface::evaluate(double u, double v) const {
    Point3d point(0, 0, 0);
    evaluate(u, v, point);
    return point;
}

Result GmNurbsSurface::evaluate(double u, double v, std::vector<Vector3d>& derivatives) const {
    // Clearing comes before the checks so that an early return cannot leave the derivatives of a
    // previous call in the vector, which project() reuses from step to step.
    derivatives.clear();
    if (!valid) {
        KLOG_ERROR("Kelvo::GmNurbsSurface::evaluate", "surface is not valid");
        return Result(surfaceNotValidValue);
    }
    // The result codes keep the causes apart: an invalid surface, a bad parameter and a failed
    // computation each return a different value.
    if (!checkParameter(u, v)) {
        KLOG_ERROR("Kelvo::GmNurbsSurface::evaluate", "given u or v is out of range");
        return Result(PARAMETER_IS_BAD);
    }
    if (!NurbsFuncs::ratSurfaceDerivs(degreeU, degreeV, getKnotsU(), getKnotsV(), net, u, v,
                                      derivatives)) {
        KLOG_ERROR("Kelvo::GmNurbsSurface::evaluate", "NurbsFuncs::ratSurfaceDerivs() : failed");
        return Result(ERROR);
    }
    return Result(SUCCESSFUL);
}

bool GmNurbsSurface::isRational() const {
    if (!valid) {
        KLOG_ERROR("Kelvo::GmNurbsSurface::isRational", "surface is not valid");
        return false;
    }
    static bool noticeWritten = false;
    if (!noticeWritten) {
        noticeWritten = true;
        KLOG_TODO("Kelvo::GmNurbsSurface::isRational", "not implemented");
    }
    return true;
}

// ---------------------------------------------------------------------------
// Iso-parameter curves

GmNurbsCurve3d GmNurbsSurface::isoCurve(char direction, double value, const char* operation) const {
    // The check may move value onto the end of the range, and the extraction below then works with
    // the moved value.
    if (direction == 'u') {
        if (!checkParameterU(value)) {
            KLOG_ERROR(operation, "given u is out of range");
            return GmNurbsCurve3d();
        }
    } else if (direction == 'v') {
        if (!checkParameterV(value)) {
            KLOG_ERROR(operation, "given v is out of range");
            return GmNurbsCurve3d();
        }
    }
    std::vector<ControlPoint3d> poles;
    if (!NurbsFuncs::surfaceExtractIsoCurve(degreeU, degreeV, getKnotsU(), getKnotsV(), net,
                                            direction, value, poles))
        return GmNurbsCurve3d();
    // Fixing u leaves a curve that runs in v, so it takes the v degree, knots and form, and the
    // other way round. In a net of 4 by 3 poles a fixed u gives 3 poles, the number knotsV was
    // made for.
    if (direction == 'u') return GmNurbsCurve3d(degreeV, poles, knotsV, formV);
    return GmNurbsCurve3d(degreeU, poles, knotsU, formU);
}

GmNurbsCurve3d GmNurbsSurface::getCurveConstU(double u) const {
    if (!valid) {
        KLOG_ERROR("Kelvo::GmNurbsSurface::getCurveConstU", "surface is not valid");
        return GmNurbsCurve3d();
    }
    return isoCurve('u', u, "Kelvo::GmNurbsSurface::getCurveConstU");
}

GmNurbsCurve3d GmNurbsSurface::getCurveConstV(double v) const {
    if (!valid) {
        KLOG_ERROR("Kelvo::GmNurbsSurface::getCurveConstV", "surface is not valid");
        return GmNurbsCurve3d();
    }
    return isoCurve('v', v, "Kelvo::GmNurbsSurface::getCurveConstV");
}

GmNurbsCurve3d GmNurbsSurface::getIsoCurve(char direction, double value) const {
    if (!valid) {
        KLOG_ERROR("Kelvo::GmNurbsSurface::getIsoCurve", "surface is not valid");
        return GmNurbsCurve3d();
    }
    return isoCurve(direction, value, "Kelvo::GmNurbsSurface::getIsoCurve");
}

// ---------------------------------------------------------------------------
// Projection

Vector2d limitNewtonStep(const Point2d& uv, const Vector2d& delta, double uFirst, double uLast,
                         CurveForm uForm, double vFirst, double vLast, CurveForm vForm) {
    // Every form but OPEN wraps, UNKNOWN included.
    auto limit = [](double value, double first, double last, CurveForm form, bool& limited) {
        // In a closed range of 0 to 1, -0.1 becomes 1 - 0 - 0.1 = 0.9 and 1.2 becomes 0 - 1 + 1.2
        // = 0.2. An open range cuts them to 0 and 1.
        if (value < first) {
            value = form != CurveForm::OPEN ? last - first + value : first;
            limited = true;
        }
        if (value > last) {
            value = form != CurveForm::OPEN ? first - last + value : last;
            limited = true;
        }
        return value;
    };
    bool uLimited = false;
    bool vLimited = false;
    const double uNew = limit(uv.x + delta.x, uFirst, uLast, uForm, uLimited);
    const double vNew = limit(uv.y + delta.y, vFirst, vLast, vForm, vLimited);
    if (!uLimited && !vLimited) return delta;

    // This is the move from uv to the limited target. In an open 0 to 1 square, from (0.9, 0.5)
    // with delta (0.2, 0.1), it is (0.1, 0.1). The ratios are then 0.5 and 1, so u decides and the
    // result is (0.1, 0.05), still along delta.
    const Vector2d limitedStep(uNew - uv.x, vNew - uv.y);
    const double ru = std::fabs(delta.x) > projectEpsilon ? limitedStep.x / delta.x : 0.0;
    const double rv = std::fabs(delta.y) > projectEpsilon ? limitedStep.y / delta.y : 0.0;
    // A zero ratio means that delta is negligible in that direction, or that uv already sits on an
    // open border and is pushed outwards. Scaling by it would cancel the other component too; the
    // plain limited step lets the point slide along the border. From (1, 0.5) with delta (0.2,
    // 0.1) the step is (0, 0.1).
    if (ru == 0.0 || rv == 0.0 || ru == rv) return limitedStep;
    // Scale by the smaller ratio so that the step keeps its direction.
    if (ru < rv) return Vector2d(limitedStep.x, delta.y * ru);
    return Vector2d(delta.x * rv, limitedStep.y);
}

// Newton iteration for a point where r = S(u, v) - p is perpendicular to both surface tangents.
// Such a point makes the distance stationary, not necessarily smallest, so the result depends on
// start. When this returns true, foot is the surface point at uv. When the step limit is reached,
// uv is already one step ahead of foot.
bool GmNurbsSurface::project(const Point3d& p, const Point2d& start, Point2d& uv,
                             Point3d& foot) const {
    uv = Point2d(0, 0);
    foot = Point3d(0, 0, 0);
    if (!valid) {
        KLOG_ERROR("Kelvo::GmNurbsSurface::project", "surface is not valid");
        return false;
    }
    uv = start;
    if (!checkParameter(uv.x, uv.y)) {
        KLOG_ERROR("Kelvo::GmNurbsSurface::project", "given u or v is out of range");
        return false;
    }
    const std::vector<double>& U = getKnotsU();
    const std::vector<double>& V = getKnotsV();

    std::vector<Vector3d> d;
    for (int step = 0; step < projectMaxSteps; ++step) {
        foot = evaluate(uv);
        const Vector3d r = foot - p;
        // This test has to come before the cosines, because they divide by the length of r, which
        // is zero when p lies on the surface.
        if (r.length() < projectEpsilon) return true;

        const Result result = evaluate(uv.x, uv.y, d);
        if (result.value != SUCCESSFUL) {
            KLOG_ERROR("Kelvo::GmNurbsSurface::project",
                       "GmNurbsSurface::evaluate() : " << resultValueName(result.value));
            return false;
        }
        // These indices fix the order in which the derivatives must arrive: u, v, uu, uv, vv from
        // index 1 on. The references point into d, so they must not be used after the next
        // evaluation clears it.
        const Vector3d& Su = d[1];
        const Vector3d& Sv = d[2];
        const Vector3d& Suu = d[3];
        const Vector3d& Suv = d[4];
        const Vector3d& Svv = d[5];

        // A zero derivative makes a cosine NaN, which fails the test.
        const double rLength = r.length();
        const double cosU = std::fabs(Su.dot(r)) / (Su.length() * rLength);
        const double cosV = std::fabs(Sv.dot(r)) / (Sv.length() * rLength);
        if (cosU < projectEpsilon && cosV < projectEpsilon) return true;

        // J is the derivative of (r.Su, r.Sv), hence symmetric, and delta solves J * delta =
        // -(r.Su, r.Sv). For the plane S = (u, v, 0), p = (0.3, 0.4, 2) and uv = (0, 0), J is the
        // identity and delta is (0.3, 0.4), which reaches the foot point in one step.
        const double offDiagonal = Su.dot(Sv) + r.dot(Suv);
        Matrix2d J(Su.squaredLength() + r.dot(Suu), offDiagonal, offDiagonal,
                   Sv.squaredLength() + r.dot(Svv));
        Vector2d kappa(-r.dot(Su), -r.dot(Sv));
        Vector2d delta;
        if (!J.gauss(kappa, delta)) {
            KLOG_ERROR("Kelvo::GmNurbsSurface::project", "Matrix2d::gauss() : failed");
            return false;
        }

        const Vector2d s = limitNewtonStep(uv, delta, U.front(), U.back(), formU, V.front(),
                                           V.back(), formV);
        // The step is measured in space, not in parameters, so the tolerance does not depend on
        // how the surface is parametrised. The return comes before uv moves because foot was
        // computed for the present uv.
        if ((s.x * Su + s.y * Sv).length() < projectEpsilon) return true;
        uv = uv + s;
    }
    return false;
}

// Finds its own start values. The answer comes from the nearest sample whose iteration converges,
// so a failure from one start just leads to the next.
bool GmNurbsSurface::project(const Point3d& p, Point2d& uv, Point3d& foot) const {
    uv = Point2d(0, 0);
    foot = Point3d(0, 0, 0);
    if (!valid) {
        KLOG_ERROR("Kelvo::GmNurbsSurface::project", "surface is not valid");
        return false;
    }
    const std::vector<double>& U = getKnotsU();
    const std::vector<double>& V = getKnotsV();
    // Sample counts grow with degree and knot count: degree 3 with 8 knots gives 24 samples, 1/23
    // of the range apart. The same in both directions means 576 evaluations before the first
    // Newton step.
    const std::size_t nu = degreeU * U.size();
    const std::size_t nv = degreeV * V.size();
    // A single sample in a direction needs no spacing; no sample (degree 0)
    // leaves the grid empty.
    const double du = nu > 1 ? (U.back() - U.front()) / static_cast<double>(nu - 1) : 0.0;
    const double dv = nv > 1 ? (V.back() - V.front()) / static_cast<double>(nv - 1) : 0.0;

    std::map<double, Point2d> starts;
    double u = U.front();
    // Adding du repeatedly can end a rounding error beyond the last knot; the tolerance in
    // checkOne() then still accepts the sample as the end.
    for (std::size_t i = 0; i < nu; ++i, u += du) {
        double v = V.front();
        for (std::size_t j = 0; j < nv; ++j, v += dv) {
            const double distance = (p - evaluate(u, v)).length();
            // NaN cannot be ordered in the map (and is no start anyway).
            if (std::isnan(distance)) continue;
            // The map keeps the starts sorted by distance. Samples with exactly equal distances
            // share one entry, where the later one replaces the earlier.
            starts[distance] = Point2d(u, v);
        }
    }
    // Each attempt overwrites uv and foot, so after a complete failure they hold what the last
    // attempt left, not zeros.
    for (const auto& entry : starts)
        if (project(p, entry.second, uv, foot)) return true;
    return false;
}

// ---------------------------------------------------------------------------
// Output

void GmNurbsSurface::print(std::ostream& os) const {
    os << "GmNurbsSurface( " << static_cast<const void*>(this) << ") {";
    endLine(os);
    {
        IndentGuard guard;
        if (valid) {
            os << indentation() << "- degree in u = " << degreeU;
            endLine(os);
            os << indentation() << "- degree in v = " << degreeV;
            endLine(os);
            os << indentation();
            net.print(os);
            endLine(os);
            os << indentation() << "knots u = ";
            knotsU.print(os);
            endLine(os);
            os << indentation() << "knots v = ";
            knotsV.print(os);
            endLine(os);
            os << indentation() << "- form u = " << getCurveFormName(formU);
            endLine(os);
            os << indentation() << "- form v = " << getCurveFormName(formV);
            endLine(os);
            os << indentation() << "- pole in u = " << getSurfacePoleName(poleU);
            endLine(os);
            os << indentation() << "- pole in v = " << getSurfacePoleName(poleV);
            endLine(os);
        } else {
            os << indentation() << "surface is not valid";
            endLine(os);
        }
    }
    printClose(os);
}

namespace {

// The title must bring the opening bracket, since only the closing one is written here. A comma
// follows every knot, the last included.
void writeKnotLine(std::ostream& os, const char* title, const std::vector<double>& knots) {
    os << title;
    endLine(os);
    for (double knot : knots) os << knot << ", ";
    os << "]";
    endLine(os);
}

} // namespace

bool GmNurbsSurface::writeToInventor(std::ostream& os) const {
    if (!valid) KLOG_ERROR("Kelvo::GmNurbsSurface::writeToInventor", "surface is not valid");
    os << "Separator {";
    endLine(os);
    const bool rational = isRational();
    // The flag picks the node name here and, in the loop, whether the weight follows x, y and z.
    // Both uses must agree, or a reader would split the numbers into the wrong points.
    os << (rational ? "Coordinate4 {" : "Coordinate3 {");
    endLine(os);
    os << "point [";
    endLine(os);
    // u runs fastest: with nrU = 4, pole (1, 2) is written at position 2 * 4 + 1 = 9, counted from
    // 0. The two counts written further down let a reader rebuild the grid.
    for (std::size_t b = 0; b < net.nrV; ++b) {
        for (std::size_t a = 0; a < net.nrU; ++a) {
            const ControlPoint3d& pole = net.getConst(a, b);
            os << pole.x << " " << pole.y << " " << pole.z;
            if (rational) os << " " << pole.w;
            os << ",";
            endLine(os);
        }
    }
    os << "]";
    endLine(os);
    os << "}";
    endLine(os);
    os << "NurbsSurface {";
    endLine(os);
    os << "numUControlPoints " << net.nrU;
    endLine(os);
    os << "numVControlPoints " << net.nrV;
    endLine(os);
    writeKnotLine(os, "uKnotVector [", getKnotsU());
    writeKnotLine(os, "vKnotVector [", getKnotsV());
    os << "}";
    endLine(os);
    os << "}";
    endLine(os);
    return true;
}

} // namespace Kelvo

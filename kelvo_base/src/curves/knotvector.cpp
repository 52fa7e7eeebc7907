// Stores the knots of a NURBS curve or of one surface direction, checks them against degree and
// control point count, and moves parameters onto their range. check() accepts clamped vectors
// only, meaning that the first and last values each occur degree + 1 times. The class does not run
// it by itself, so the owner has to call it before relying on the knots. A free function derives
// the parameters for drawing a curve from the same knots.
#define KELVO_SOURCE "knotvector"

#include "knotvector.h"

#include "kelvolog.h"
#include "mathutils.h"
#include "matrix.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>

namespace Kelvo {

namespace {
// Knots closer than this count as one value in the multiplicities.
constexpr double kKnotTolerance = 1e-9;
// Parameters this close outside the knot range are moved onto it.
constexpr double kParameterTolerance = 1e-6;
} // namespace

// A null pointer leaves the vector empty, whatever n says; check() refuses an empty vector later.
KnotVector::KnotVector(std::size_t n, const double* values) {
    if (!values) {
        KLOG_ERROR("Kelvo::KnotVector::KnotVector", "no knots given");
        return;
    }
    knots.assign(values, values + n);
}

bool KnotVector::check(std::size_t degree, std::size_t numberControlPoints) const {
    const char* op = "Kelvo::KnotVector::check";
    if (degree == 0) {
        KLOG_ERROR(op, "value for parameter degree ( " << degree << ") is not allowed");
        return false;
    }
    if (numberControlPoints <= degree) {
        KLOG_ERROR(op, "value for parameter numberControlPoints ( " << numberControlPoints
                                                                      << ") is not allowed");
        return false;
    }
    if (knots.empty()) {
        KLOG_ERROR(op, "no knots present");
        return false;
    }
    const std::size_t m = knots.size();
    if (m != degree + numberControlPoints + 1) {
        KLOG_ERROR(op, "number of knots is incorrect");
        return false;
    }
    if (!isIncreasing(knots)) {
        KLOG_ERROR(op, "values are not in increasing order");
        return false;
    }
    const std::size_t s = countValuesWithinTolerance(knots[0], knots, kKnotTolerance, 0);
    if (s != degree + 1) {
        KLOG_ERROR(op, "start multiplicity is incorrect");
        return false;
    }
    // g walks over the inner knots, one group of equal values at a time, and stops where the last
    // degree + 1 knots begin. For degree 2 and knots 0 0 0 0.5 1 1 1 it starts at 3, finds one 0.5
    // and stops at 4; the end count from there is 3, as required.
    std::size_t g = s;
    while (g + degree + 1 < m) {
        const std::size_t l = countValuesWithinTolerance(knots[g], knots, kKnotTolerance, g);
        // An inner knot may occur up to degree times. At that limit the curve is still connected
        // but may have a corner; one more could break it apart.
        if (l > degree) {
            KLOG_ERROR(op, "internal multiplicity is too high : " << l << " x value " << knots[g]);
            return false;
        }
        g += l;
    }
    if (countValuesWithinTolerance(knots[m - 1], knots, kKnotTolerance, g) != degree + 1) {
        KLOG_ERROR(op, "end multiplicity is incorrect");
        return false;
    }
    return true;
}

// Nothing is logged here; reporting is left to the caller. A refused u keeps its value, and a
// distance of exactly the tolerance is already refused.
bool KnotVector::snapParameter(double& u) const {
    if (knots.empty()) return false;
    const double first = knots.front();
    const double last = knots.back();
    if (u < first) {
        if (first - u < kParameterTolerance) {
            u = first;
            return true;
        }
        return false;
    }
    if (u > last) {
        if (u - last < kParameterTolerance) {
            u = last;
            return true;
        }
        return false;
    }
    return true;
}

Interval KnotVector::getInterval() const {
    if (knots.empty()) {
        // The bounds are inverted on purpose, so that no number lies between them.
        const double inf = std::numeric_limits<double>::infinity();
        return Interval(inf, -inf);
    }
    const double first = knots.front();
    const double last = knots.back();
    return Interval(std::min(first, last), std::max(first, last));
}

bool KnotVector::reverse() {
    if (knots.empty()) return true;
    const std::size_t m = knots.size();
    const double last = knots[m - 1];
    // A second vector is needed because writing in place would overwrite knots still to be read.
    // With last = 4, the knots 1 1 2 4 4 become 0 0 2 3 3: spacing is mirrored, and the range now
    // starts at 0.
    std::vector<double> reversed(m);
    for (std::size_t j = 0; j < m; ++j) reversed[j] = last - knots[m - 1 - j];
    knots.swap(reversed);
    return true;
}

void KnotVector::print(std::ostream& os) const {
    os << "KnotVector( " << static_cast<const void*>(this) << ") {";
    endLine(os);
    {
        IndentGuard guard;
        os << indentation() << "- nr of knots = " << knots.size();
        endLine(os);
        if (!knots.empty()) {
            os << indentation() << "  [";
            for (std::size_t i = 0; i < knots.size(); ++i) {
                if (i) os << ", ";
                os << knots[i];
            }
            os << "]";
            endLine(os);
        }
    }
    printClose(os);
}

std::vector<double> getSampleParameters(const std::vector<double>& knots) {
    std::vector<double> parameters;
    if (knots.empty()) return parameters;
    const double step = 0.01;
    const double first = knots.front();
    const double last = knots.back();
    const double steps = std::ceil(std::fabs(last - first) / step);
    // A NaN or infinite range has no steps to take.
    const std::size_t n = std::isfinite(steps) ? static_cast<std::size_t>(steps) : 0;
    parameters.reserve(n + 1);
    // Each value is computed from first, so rounding errors do not add up. The end is appended
    // separately because the range is rarely a multiple of the step: 0 to 0.025 gives 0, 0.01,
    // 0.02 and then 0.025.
    for (std::size_t i = 0; i < n; ++i) parameters.push_back(first + static_cast<double>(i) * step);
    parameters.push_back(last);
    return parameters;
}

} // namespace Kelvo

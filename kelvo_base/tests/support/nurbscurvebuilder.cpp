/*
 * Builds a 2-D NURBS curve by filling the inherited members in a derived class, then returns just
 * the base part as a value.
 */
#include "nurbscurvebuilder.h"

#include <algorithm>

namespace KelvoTest {

namespace {

class Builder : public Kelvo::GmNurbsCurve2d {
public:
    Builder(std::size_t d, const std::vector<WeightedPoint2d>& poles, const std::vector<double>& knotValues) {
        degree = d;
        form = Kelvo::CurveForm::OPEN;
        knots = Kelvo::KnotVector(knotValues);
        // Degree 2 with 3 poles needs 3 + 2 + 1 = 6 knots; repeated knots pass the sort check.
        bool ok = poles.size() >= d + 1 && knotValues.size() == poles.size() + d + 1 &&
                  std::is_sorted(knotValues.begin(), knotValues.end());
        for (const WeightedPoint2d& p : poles) {
            ok = ok && p.w != 0.0;
            // Homogeneous form: position (2, 4) with weight 0.5 is stored as (1, 2, 0.5).
            controlPoints.emplace_back(p.x * p.w, p.y * p.w, p.w);
        }
        valid = ok;
    }
};

} // namespace

Kelvo::GmNurbsCurve2d buildNurbsCurve2d(std::size_t degree, const std::vector<WeightedPoint2d>& poles,
                                        const std::vector<double>& knots) {
    return Kelvo::GmNurbsCurve2d(Builder(degree, poles, knots));
}

} // namespace KelvoTest

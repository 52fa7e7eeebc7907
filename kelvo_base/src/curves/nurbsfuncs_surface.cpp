// Surface half of the NURBS evaluators; its lines carry the evaluators'
// common source name.
#define KELVO_SOURCE "nurbsfuncs"

#include "nurbsfuncs_surface.h"

#include "kelvolog.h"
#include "nurbsbase.h"

#include <algorithm>

namespace Kelvo {
namespace NurbsFuncs {

namespace {

// All four homogeneous components: acc += f * point.
inline void addScaled(ControlPoint3d& acc, double f, const ControlPoint3d& point) {
    acc.x += f * point.x;
    acc.y += f * point.y;
    acc.z += f * point.z;
    acc.w += f * point.w;
}

} // namespace

// Fills SKLw[k][l] with the homogeneous derivative taken k times in u and l times in v, for k + l
// up to 2. The remaining entries keep the default ControlPoint3d. The weight is still mixed into
// the results, and ratSurfaceDerivs removes it.
bool surfaceDerivsAlg1(std::size_t p, const std::vector<double>& U, std::size_t q,
                       const std::vector<double>& V, const Net<ControlPoint3d>& net, double u,
                       double v, Matrix<ControlPoint3d>& SKLw) {
    SKLw = Matrix<ControlPoint3d>(3, 3);
    // A polynomial of degree p has no non-zero derivative above order p. With p = 1, du is 1 and
    // row 2 of SKLw is left at its default.
    const std::size_t du = std::min<std::size_t>(2, p);
    const std::size_t dv = std::min<std::size_t>(2, q);

    // findSpan wants the last pole index, hence nrU - 1. With at least p + 1 poles it returns no
    // less than p, so uspan - p below cannot wrap.
    const std::size_t uspan = NurbsBase::findSpan(net.nrU - 1, p, u, U);
    const std::size_t vspan = NurbsBase::findSpan(net.nrV - 1, q, v, V);

    DoubleMatrix Nu(du + 1, p + 1);
    if (!NurbsBase::dersBasisFuns(uspan, u, p, du, U, Nu)) {
        KLOG_ERROR("Kelvo::NurbsFuncs::surfaceDerivsAlg1", "NurbsBase::dersBasisFuns() : failed");
        return false;
    }
    DoubleMatrix Nv(dv + 1, q + 1);
    if (!NurbsBase::dersBasisFuns(vspan, v, q, dv, V, Nv)) {
        KLOG_ERROR("Kelvo::NurbsFuncs::surfaceDerivsAlg1", "NurbsBase::dersBasisFuns() : failed");
        return false;
    }

    // The sum is split by direction: for each u order k, temp[s] first gathers the poles across u,
    // and the v functions then combine the q + 1 entries. The same temp thus serves each v order.
    std::vector<ControlPoint3d> temp(q + 1);
    for (std::size_t k = 0; k <= du; ++k) {
        for (std::size_t s = 0; s <= q; ++s) {
            temp[s] = ControlPoint3d();
            for (std::size_t r = 0; r <= p; ++r)
                addScaled(temp[s], Nu[k][r], net.get(uspan - p + r, vspan - q + s));
        }
        // Limits the total order to 2. For cubic degrees, k = 0 takes l = 0 to 2, k = 1 takes 0
        // and 1, and k = 2 takes only 0.
        const std::size_t dd = std::min<std::size_t>(2 - k, dv);
        for (std::size_t l = 0; l <= dd; ++l) {
            ControlPoint3d sum;
            for (std::size_t s = 0; s <= q; ++s) addScaled(sum, Nv[l][s], temp[s]);
            SKLw[k][l] = sum;
        }
    }
    return true;
}

// Applies the quotient rule to S = A / w: from each derivative of A it subtracts the products of
// weight derivatives with lower derivatives of S, then divides by w. With A = 6, w = 2, Au = 5 and
// wu = 1, S is 3 and Su is (5 - 1 * 3) / 2 = 1. wders[0][0] must not be zero.
bool ratSurfaceDerivsFromHomogeneous(const Matrix<ControlPoint3d>& SKLw, const DoubleMatrix& wders,
                                     Matrix<Vector3d>& SKL) {
    SKL = Matrix<Vector3d>(3, 3);
    const Matrix<std::uint64_t> bin = binomialMatrix();
    // The order of the loops matters, since each entry reads SKL entries of smaller k or l that
    // must already be finished.
    for (std::size_t k = 0; k <= 2; ++k) {
        for (std::size_t l = 0; l + k <= 2; ++l) {
            const ControlPoint3d& a = SKLw[k][l];
            Vector3d v(a.x, a.y, a.z);
            for (std::size_t j = 1; j <= l; ++j)
                v = v - static_cast<double>(bin[l][j]) * wders[0][j] * SKL[k][l - j];
            // Row k - i is complete by now. The mixed weight derivatives are collected in v2
            // first, so the binomial of the u direction multiplies their whole sum.
            for (std::size_t i = 1; i <= k; ++i) {
                v = v - static_cast<double>(bin[k][i]) * wders[i][0] * SKL[k - i][l];
                Vector3d v2;
                for (std::size_t j = 1; j <= l; ++j)
                    v2 = v2 + static_cast<double>(bin[l][j]) * wders[i][j] * SKL[k - i][l - j];
                v = v - static_cast<double>(bin[k][i]) * v2;
            }
            SKL[k][l] = v / wders[0][0];
        }
    }
    return true;
}

bool ratSurfaceDerivs(std::size_t p, std::size_t q, const std::vector<double>& U,
                      const std::vector<double>& V, const Net<ControlPoint3d>& net, double u,
                      double v, Matrix<Vector3d>& SKL) {
    // Cleared before any work, so a failure in the homogeneous step cannot leave results of an
    // earlier call.
    SKL = Matrix<Vector3d>();
    Matrix<ControlPoint3d> SKLw;
    if (!surfaceDerivsAlg1(p, U, q, V, net, u, v, SKLw)) {
        KLOG_ERROR("Kelvo::NurbsFuncs::ratSurfaceDerivs", "NurbsFuncs::surfaceDerivsAlg1() : failed");
        return false;
    }
    // The fourth component of each homogeneous derivative is the matching derivative of the weight
    // function.
    DoubleMatrix wders(3, 3);
    for (std::size_t k = 0; k < 3; ++k)
        for (std::size_t l = 0; l < 3; ++l) wders[k][l] = SKLw[k][l].w;
    if (!ratSurfaceDerivsFromHomogeneous(SKLw, wders, SKL)) {
        KLOG_ERROR("Kelvo::NurbsFuncs::ratSurfaceDerivs", "NurbsFuncs::ratSurfaceDerivs() : failed");
        return false;
    }
    return true;
}

bool ratSurfaceDerivs(std::size_t p, std::size_t q, const std::vector<double>& U,
                      const std::vector<double>& V, const Net<ControlPoint3d>& net, double u,
                      double v, std::vector<Vector3d>& derivatives) {
    derivatives.clear();
    Matrix<Vector3d> SKL;
    if (!ratSurfaceDerivs(p, q, U, V, net, u, v, SKL)) {
        KLOG_ERROR("Kelvo::NurbsFuncs::ratSurfaceDerivs", "NurbsFuncs::ratSurfaceDerivs() : failed");
        return false;
    }
    // The order is the point, then Su, Sv, Suu, Suv and Svv. Callers index this list, so it must
    // not be rearranged.
    derivatives = {SKL[0][0], SKL[1][0], SKL[0][1], SKL[2][0], SKL[1][1], SKL[0][2]};
    return true;
}

Point3d surfacePoint(std::size_t p, const std::vector<double>& U, std::size_t q,
                     const std::vector<double>& V, const Net<ControlPoint3d>& net, double u,
                     double v) {
    // Kept between calls so that no evaluation allocates for degrees below 20.
    static std::vector<double> Nu(20);
    static std::vector<double> Nv(20);

    // Outside the knot range the span is clamped but u and v are not, so the end patch is
    // extrapolated.
    const std::size_t uspan = NurbsBase::findSpan(net.nrU - 1, p, u, U);
    const std::size_t vspan = NurbsBase::findSpan(net.nrV - 1, q, v, V);
    NurbsBase::basisFuns(uspan, u, p, U, Nu);
    NurbsBase::basisFuns(vspan, v, q, V, Nv);

    // The sums stay homogeneous until the single division at the end; dividing the partial sums
    // would lose the weighting between them.
    ControlPoint3d Sw;
    for (std::size_t l = 0; l <= q; ++l) {
        ControlPoint3d temp;
        for (std::size_t k = 0; k <= p; ++k)
            addScaled(temp, Nu[k], net.get(uspan - p + k, vspan - q + l));
        addScaled(Sw, Nv[l], temp);
    }
    return Point3d(Sw.x / Sw.w, Sw.y / Sw.w, Sw.z / Sw.w);
}

// direction names the parameter held fixed at value, so the curve runs along the other one: a net
// of 4 by 6 poles cut in 'u' yields 6 poles. They are homogeneous and belong with the other
// direction's knots and degree. A wrong direction leaves poles empty.
bool surfaceExtractIsoCurve(std::size_t p, std::size_t q, const std::vector<double>& U,
                            const std::vector<double>& V, const Net<ControlPoint3d>& net,
                            char direction, double value, std::vector<ControlPoint3d>& poles) {
    poles.clear();
    if (direction != 'u' && direction != 'v') {
        KLOG_ERROR("Kelvo::NurbsFuncs::surfaceExtractIsoCurve", "wrong value for direction given");
        return false;
    }
    const bool inU = direction == 'u';
    const std::vector<double>& knots = inU ? U : V;
    const std::size_t degree = inU ? p : q;
    const std::size_t across = inU ? net.nrU : net.nrV; // poles across the cut
    const std::size_t along = inU ? net.nrV : net.nrU;  // poles of the curve
    // Translates (across, along) into the net's (u, v) order, so the code below serves both
    // directions.
    auto pole = [&](std::size_t a, std::size_t j) -> const ControlPoint3d& {
        return inU ? net.get(a, j) : net.get(j, a);
    };

    poles.resize(along);
    if (value > knots.back()) {
        for (std::size_t j = 0; j < along; ++j) poles[j] = pole(across - 1, j);
    } else if (value < knots.front()) {
        // Never passed by the surface (it clamps first); the boundary row is
        // the closest curve of the surface.
        for (std::size_t j = 0; j < along; ++j) poles[j] = pole(0, j);
    } else {
        // The basis depends on value alone, so one set of functions is computed and applied to
        // each pole of the curve. A value equal to the last knot also arrives here and gets the
        // last span.
        const std::size_t span = NurbsBase::findSpan(across - 1, degree, value, knots);
        std::vector<double> N;
        NurbsBase::basisFuns(span, value, degree, knots, N);
        for (std::size_t j = 0; j < along; ++j) {
            ControlPoint3d sum;
            for (std::size_t r = 0; r <= degree; ++r) addScaled(sum, N[r], pole(span - degree + r, j));
            poles[j] = sum;
        }
    }
    return true;
}

} // namespace NurbsFuncs
} // namespace Kelvo

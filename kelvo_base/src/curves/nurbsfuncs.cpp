#define KELVO_SOURCE "nurbsfuncs"

#include "nurbsfuncs.h"

#include "kelvolog.h"
#include "nurbsbase.h"

namespace Kelvo {
namespace NurbsFuncs {

namespace {
// Corner-cutting scratch kept between calls, sized for degree 19 and grown
// only when a higher degree arrives.
std::vector<ControlPoint3d>& cornerScratch3d() {
    static std::vector<ControlPoint3d> points(20);
    return points;
}
std::vector<ControlPoint2d>& cornerScratch2d() {
    static std::vector<ControlPoint2d> points(20);
    return points;
}

Point3d cartesian(const ControlPoint3d& p) { return Point3d(p.x / p.w, p.y / p.w, p.z / p.w); }
Point2d cartesian(const ControlPoint2d& p) { return Point2d(p.x / p.w, p.y / p.w); }

void blend(ControlPoint3d& a, const ControlPoint3d& b, double alpha) {
    a.x = alpha * b.x + (1.0 - alpha) * a.x;
    a.y = alpha * b.y + (1.0 - alpha) * a.y;
    a.z = alpha * b.z + (1.0 - alpha) * a.z;
    a.w = alpha * b.w + (1.0 - alpha) * a.w;
}
void blend(ControlPoint2d& a, const ControlPoint2d& b, double alpha) {
    a.x = alpha * b.x + (1.0 - alpha) * a.x;
    a.y = alpha * b.y + (1.0 - alpha) * a.y;
    a.w = alpha * b.w + (1.0 - alpha) * a.w;
}

template <class Pole>
auto cornerCut(std::size_t p, const std::vector<double>& U, const std::vector<Pole>& poles, double u,
               std::vector<Pole>& Rw) -> decltype(cartesian(poles[0])) {
    const std::size_t n = poles.size() - 1;
    if (Rw.size() < p + 1) Rw.assign(p + 1, Pole());
    std::size_t k = 0;
    std::size_t s = 0;
    NurbsBase::findSpanMult(n, p, u, U, k, s);
    if (u <= U[0]) return cartesian(poles[0]);
    // The end of the valid range is U[n + 1], not the last knot.
    if (u >= U[n + 1]) return cartesian(poles[n]);
    // A knot repeated more than p times at u: no insertion is needed, and
    // p - s must not wrap; r = 0 yields the right-hand limit.
    const std::size_t r = s > p ? 0 : p - s;
    for (std::size_t i = 0; i <= r; ++i) Rw[i] = poles[k - p + i];
    for (std::size_t j = 1; j <= r; ++j) {
        for (std::size_t i = 0; i <= r - j; ++i) {
            const double low = U[k - p + j + i];
            const double alpha = (u - low) / (U[i + k + 1] - low);
            blend(Rw[i], Rw[i + 1], alpha);
        }
    }
    return cartesian(Rw[0]);
}
} // namespace

Point3d curvePoint(std::size_t p, const std::vector<double>& U,
                   const std::vector<ControlPoint3d>& poles, double u) {
    return cornerCut(p, U, poles, u, cornerScratch3d());
}

Point2d curvePoint2d(std::size_t p, const std::vector<double>& U,
                     const std::vector<ControlPoint2d>& poles, double u) {
    return cornerCut(p, U, poles, u, cornerScratch2d());
}

} // namespace NurbsFuncs
} // namespace Kelvo

// Locates the knot span of a parameter and computes the B-spline basis functions, and their
// derivatives, that are non-zero there. Evaluation takes two steps: findSpan yields the span
// index, then basisFuns or dersBasisFuns takes it as i and reads the knots on both sides of it.
// The p + 1 results belong to poles i - p to i. basisFuns works in static vectors shared by its
// calls, while dersBasisFuns allocates its own tables. evalNrOfAppear stands apart and condenses a
// knot vector into values with counts.
#define KELVO_SOURCE "nurbsbase"

#include "nurbsbase.h"

#include "kelvolog.h"

#include <cmath>

namespace Kelvo {
namespace NurbsBase {

namespace {
// Knots closer than this to u count towards its multiplicity.
constexpr double kMultiplicityTolerance = 1e-9;

// Scratch of basisFuns, kept between calls: sized for degree 19, grown only
// when a higher degree arrives.
std::vector<double>& leftScratch() {
    static std::vector<double> left(20);
    return left;
}
std::vector<double>& rightScratch() {
    static std::vector<double> right(20);
    return right;
}
} // namespace

// n is the index of the last pole. Values at or outside the ends are clamped to span p or n, so
// the bisection starts with u strictly inside. With p = 2, n = 3 and U = {0,0,0,1,2,2,2}, u = 1
// gives 3 and so does u = 2.
std::size_t findSpan(std::size_t n, std::size_t p, double u, const std::vector<double>& U) {
    if (u <= U[p]) return p;
    if (u >= U[n + 1]) return n;
    std::size_t low = p;
    std::size_t high = n + 1;
    std::size_t mid = (low + high) / 2;
    // The test is half open: a u on an inner knot belongs to the span starting there, and the
    // empty span between repeated knots can never match.
    while (u < U[mid] || u >= U[mid + 1]) {
        if (u < U[mid])
            high = mid;
        else
            low = mid;
        mid = (low + high) / 2;
    }
    return mid;
}

bool findSpanMult(std::size_t n, std::size_t p, double u, const std::vector<double>& U,
                  std::size_t& k, std::size_t& s) {
    k = findSpan(n, p, u, U);
    s = 0;
    // Only knots 1 to k are compared. On {0,0,0,1,1,1} with p = 2, u = 0 gives k = 2 and s = 2.
    for (std::size_t i = 1; i <= k; ++i) {
        if (std::fabs(u - U[i]) < kMultiplicityTolerance) ++s;
    }
    return true;
}

// i must come from findSpan. Each pass j raises the values in N from degree j - 1 to j in place,
// with saved carrying the part that belongs to the next function. For U = {0,0,0,1,1,1}, i = 2, u
// = 0.5, N goes from {1} to {0.5, 0.5} to {0.25, 0.5, 0.25}.
bool basisFuns(std::size_t i, double u, std::size_t p, const std::vector<double>& U,
               std::vector<double>& N) {
    std::vector<double>& left = leftScratch();
    std::vector<double>& right = rightScratch();
    if (p + 1 > left.size()) {
        left.assign(p + 1, 0.0);
        right.assign(p + 1, 0.0);
    }
    N.assign(p + 1, 0.0);
    N[0] = 1.0;
    for (std::size_t j = 1; j <= p; ++j) {
        left[j] = u - U[i + 1 - j];
        right[j] = U[i + j] - u;
        double saved = 0.0;
        for (std::size_t r = 0; r < j; ++r) {
            // The divisor is U[i + r + 1] - U[i + 1 - j + r], an interval containing span i, so it
            // is non-zero as long as that span has length.
            const double temp = N[r] / (right[r + 1] + left[j - r]);
            N[r] = saved + right[r + 1] * temp;
            saved = left[j - r] * temp;
        }
        N[j] = saved;
    }
    return true;
}

// Here n is the highest derivative order, not a pole index. ders[k][j] receives the k-th
// derivative of function j; orders above p come out as zero.
bool dersBasisFuns(std::size_t i, double u, std::size_t p, std::size_t n,
                   const std::vector<double>& U, DoubleMatrix& ders) {
    const long pp = static_cast<long>(p);
    const long nn = static_cast<long>(n);
    std::vector<std::vector<double>> ndu(p + 1, std::vector<double>(p + 1, 0.0));
    std::vector<double> left(p + 1, 0.0);
    std::vector<double> right(p + 1, 0.0);
    ndu[0][0] = 1.0;
    for (long j = 1; j <= pp; ++j) {
        left[j] = u - U[i + 1 - j];
        right[j] = U[i + j] - u;
        double saved = 0.0;
        for (long r = 0; r < j; ++r) {
            // The lower triangle of ndu keeps knot differences, the rest keeps function values
            // with one degree per column. The derivative loops need both.
            ndu[j][r] = right[r + 1] + left[j - r];
            const double temp = ndu[r][j - 1] / ndu[j][r];
            ndu[r][j] = saved + right[r + 1] * temp;
            saved = left[j - r] * temp;
        }
        ndu[j][j] = saved;
    }
    if (ders.getM() < n + 1 || ders.getN() < p + 1) ders = DoubleMatrix(n + 1, p + 1);
    for (long j = 0; j <= pp; ++j) ders[0][j] = ndu[j][p];

    std::vector<std::vector<double>> a(2, std::vector<double>(p + 1, 0.0));
    // The two rows of a hold the coefficients of orders k - 1 and k and swap roles after each
    // order.
    for (long r = 0; r <= pp; ++r) {
        int s1 = 0;
        int s2 = 1;
        a[0][0] = 1.0;
        for (long k = 1; k <= nn; ++k) {
            double d = 0.0;
            const long rk = r - k;
            const long pk = pp - k;
            if (r >= k) {
                a[s2][0] = a[s1][0] / ndu[pk + 1][rk];
                d = a[s2][0] * ndu[rk][pk];
            }
            // These limits keep rk + j within 0 to pk, the functions that exist at degree p - k.
            // For p = 2, k = 2, r = 0 they are 2 and 1, so the loop is skipped.
            const long j1 = rk >= -1 ? 1 : -rk;
            const long j2 = (r - 1 <= pk) ? k - 1 : pp - r;
            for (long j = j1; j <= j2; ++j) {
                a[s2][j] = (a[s1][j] - a[s1][j - 1]) / ndu[pk + 1][rk + j];
                d += a[s2][j] * ndu[rk + j][pk];
            }
            if (r <= pk) {
                a[s2][k] = -a[s1][k - 1] / ndu[pk + 1][r];
                d += a[s2][k] * ndu[r][pk];
            }
            ders[k][r] = d;
            std::swap(s1, s2);
        }
    }
    // The factor is p! / (p - k)!; for p = 3 the rows are scaled by 3, 6 and 6.
    long factor = pp;
    for (long k = 1; k <= nn; ++k) {
        for (long j = 0; j <= pp; ++j) ders[k][j] *= static_cast<double>(factor);
        factor *= (pp - k);
    }
    return true;
}

// Only neighbouring knots are grouped, so the input should be sorted: {0,0,0,1,2,2} gives values
// {0,1,2} and counts {3,1,2}. On failure both outputs keep their content.
bool evalNrOfAppear(const std::vector<double>& knots, double tolerance, std::vector<double>& values,
                    std::vector<std::uint64_t>& multiplicities) {
    if (knots.empty()) {
        KLOG_ERROR("Kelvo::NurbsBase::evalNrOfAppear", "given array is empty");
        return false;
    }
    std::vector<double> groupValues;
    std::vector<std::uint64_t> groupCounts;
    // Each knot either joins the current group (compared with the group's
    // first value) or opens a new one that already counts it, so the walk
    // advances on every knot, a NaN knot included.
    for (std::size_t i = 0; i < knots.size(); ++i) {
        if (!groupValues.empty() && std::fabs(groupValues.back() - knots[i]) <= tolerance) {
            ++groupCounts.back();
        } else {
            groupValues.push_back(knots[i]);
            groupCounts.push_back(1);
        }
    }
    values = std::move(groupValues);
    multiplicities = std::move(groupCounts);
    return true;
}

} // namespace NurbsBase
} // namespace Kelvo

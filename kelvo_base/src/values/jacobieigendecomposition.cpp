// Finds eigenvalues and eigenvectors of a symmetric matrix by Jacobi rotations, each of which
// zeroes one off-diagonal entry. Both entry points load d with the diagonal and v with the
// identity, then hand over to rotateToDiagonal. On success d holds the eigenvalues, unsorted, and
// column i of v the eigenvector for d[i]. The rotations use only the entries of a above the
// diagonal and overwrite them; symmetry is assumed, not checked.
#define KELVO_SOURCE "jacobieigendecomposition"

#include "jacobieigendecomposition.h"

#include "kelvolog.h"

#include <cmath>

namespace Kelvo {

namespace {
constexpr double epsilon = kernelEpsilon;
constexpr std::uint64_t maxSweeps = 10000000;

// With tau = s / (1 + c) this equals g = c * g0 - s * k0 and k = s * g0 + c * k0, written as small
// corrections to the old values to limit rounding. The copies are needed because k depends on the
// old g.
inline void rotate(double& g, double& k, double s, double tau) {
    const double g0 = g;
    const double k0 = k;
    g = g0 - s * (k0 + g0 * tau);
    k = k0 + s * (g0 - k0 * tau);
}

// The rotations themselves, on any storage indexed [i][j] / [i]: the general
// and the 3 x 3 form run this same code, so their results agree bit for bit.
template <class Square, class Values>
Result rotateToDiagonal(Square& a, Values& d, Square& v, std::size_t n, std::uint64_t& rotations) {
    rotations = 0;
    for (std::uint64_t sweep = 0;;) {
        double sum = 0.0;
        for (std::size_t i = 0; i + 1 < n; ++i)
            for (std::size_t j = i + 1; j < n; ++j) sum += std::fabs(a[i][j]);
        if (sum < epsilon) return Result(SUCCESSFUL);

        bool rotated = false;
        for (std::size_t p = 0; p + 1 < n; ++p) {
            for (std::size_t q = p + 1; q < n; ++q) {
                const double apq = a[p][q];
                if (std::fabs(apq) < epsilon) continue;
                // t is the tangent of the rotation angle, the smaller root of t * t + 2 * theta *
                // t - 1 = 0, so the angle stays within 45 degrees. For diagonal 2, 2 and apq = 1,
                // theta is 0, t is 1 and h is 1, which gives the eigenvalues 1 and 3.
                const double theta = (d[q] - d[p]) * 0.5 / apq;
                double t = 1.0 / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
                if (theta < 0.0) t = -t;
                const double c = 1.0 / std::sqrt(t * t + 1.0);
                const double s = t * c;
                const double tau = s / (1.0 + c);
                const double h = t * apq;
                d[p] -= h;
                d[q] += h;
                a[p][q] = 0.0;
                // The three ranges of r keep the row index below the column index, so the entries
                // below the diagonal are not touched. With n = 3, p = 0 and q = 1, only r = 2
                // remains, which rotates a[0][2] with a[1][2].
                for (std::size_t r = 0; r < p; ++r) rotate(a[r][p], a[r][q], s, tau);
                for (std::size_t r = p + 1; r < q; ++r) rotate(a[p][r], a[r][q], s, tau);
                for (std::size_t r = q + 1; r < n; ++r) rotate(a[p][r], a[q][r], s, tau);
                for (std::size_t r = 0; r < n; ++r) rotate(v[r][p], v[r][q], s, tau);
                ++rotations;
                rotated = true;
            }
        }
        // Every remaining entry is below the threshold: further sweeps would
        // change nothing.
        if (!rotated) return Result(SUCCESSFUL);

        // Counts only sweeps that rotated something. At the limit a, d and v keep their partly
        // rotated values, so the caller has to look at the result before using them.
        if (++sweep == maxSweeps) {
            KLOG_WARNING("Kelvo::jacobiEigenDecomposition", "Maximum number of iterations reached");
            return Result(UNSUCCESSFUL, "Maximum number of iterations reached");
        }
    }
}

} // namespace

// A matrix that is empty or not square is refused before a, d, v or rotations is changed.
// Otherwise d and v are resized and overwritten, so their earlier contents do not matter.
Result jacobiEigenDecomposition(DoubleMatrix& a, std::vector<double>& d, DoubleMatrix& v,
                                std::uint64_t& rotations) {
    IndentGuard guard;
    const std::size_t n = a.getM();
    if (n == 0) {
        KLOG_ERROR("Kelvo::jacobiEigenDecomposition", "Given matrix has no rows");
        return Result(PARAMETER_IS_BAD, "Given matrix has no rows");
    }
    // Every row, not only the first: a short row would be read past its end.
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i].size() != n) {
            KLOG_ERROR("Kelvo::jacobiEigenDecomposition", "Given matrix is not a square matrix");
            return Result(PARAMETER_IS_BAD, "Given matrix is not a square matrix");
        }
    }

    d.assign(n, 0.0);
    for (std::size_t i = 0; i < n; ++i) d[i] = a[i][i];
    v = DoubleMatrix(n);
    for (std::size_t i = 0; i < n; ++i) v[i][i] = 1.0;
    return rotateToDiagonal(a, d, v, n, rotations);
}

// The array types fix the size, so no check is needed. Each entry of d and v is written first, so
// the caller may pass them uninitialised.
Result jacobiEigenDecomposition3(double (&a)[3][3], double (&d)[3], double (&v)[3][3],
                                 std::uint64_t& rotations) {
    IndentGuard guard;
    for (std::size_t i = 0; i < 3; ++i) {
        d[i] = a[i][i];
        for (std::size_t j = 0; j < 3; ++j) v[i][j] = i == j ? 1.0 : 0.0;
    }
    return rotateToDiagonal(a, d, v, 3, rotations);
}

} // namespace Kelvo

// Inverts matrices of doubles in place and solves linear systems, with some counting helpers
// beside them. inverse picks a closed formula for 2 x 2 and 3 x 3; other sizes go through
// inverseX, which solves one system per column with gaussElimination. A failed inversion returns
// false and leaves the matrix as it was. The solver works on copies, so it can be called
// repeatedly on the same matrix.
#define KELVO_SOURCE "matrix"

#include "matrix.h"

#include <cmath>
#include <iostream>
#include <utility>

namespace Kelvo {

DoubleMatrix::~DoubleMatrix() = default;

void DoubleMatrix::print(std::ostream& os) const { printBlock(os, "DoubleMatrix( ", "  "); }

// The paths differ in what they call singular: the closed formulas refuse only a determinant they
// cannot divide by, while inverseX refuses a pivot below 1e-10. A 3 x 3 matrix with 1e-20 on its
// diagonal is inverted, a 4 x 4 one is not.
bool DoubleMatrix::inverse() {
    const std::size_t m = getM();
    const std::size_t n = getN();
    if (m == 2 && n == 2) return inverse2();
    if (m == 3 && n == 3) return inverse3();
    return inverseX();
}

namespace {
// A determinant that cannot be divided by, or whose reciprocal overflows.
bool usableDeterminant(double det) {
    // The last test catches tiny values: 1e-310 is not zero, but its reciprocal exceeds the range
    // of a double.
    return det != 0.0 && std::isfinite(det) && std::isfinite(1.0 / det);
}

bool isSquare(const DoubleMatrix& a, std::size_t size) {
    if (a.getM() != size) return false;
    for (const std::vector<double>& row : a.rows)
        if (row.size() != size) return false;
    return true;
}
} // namespace

bool DoubleMatrix::inverse2() {
    if (!isSquare(*this, 2)) return false;
    std::vector<std::vector<double>>& a = rows;
    const double det = a[0][0] * a[1][1] - a[0][1] * a[1][0];
    if (!usableDeterminant(det)) return false;
    const double d = 1.0 / det;
    // The diagonal entries swap places, so the first must be saved before it is overwritten. For
    // the diagonal 2, 4 the determinant is 8 and the result is 0.5, 0.25.
    const double a00 = a[0][0];
    a[0][0] = a[1][1] * d;
    a[1][1] = a00 * d;
    a[0][1] = -(d * a[0][1]);
    a[1][0] = -(d * a[1][0]);
    return true;
}

// Expands along the first row. There is no size check here; inverse3 makes it before calling.
double DoubleMatrix::det3() const {
    const std::vector<std::vector<double>>& a = rows;
    return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
           a[0][1] * (a[1][0] * a[2][2] - a[2][0] * a[1][2]) +
           a[0][2] * (a[1][0] * a[2][1] - a[2][0] * a[1][1]);
}

bool DoubleMatrix::inverse3() {
    if (!isSquare(*this, 3)) return false;
    const double det = det3();
    if (!usableDeterminant(det)) return false;
    const double d = 1.0 / det;
    // Each entry of the result needs several old entries, so the formulas read from a copy while
    // rows is overwritten. They are the transposed cofactors divided by the determinant: r[0][1]
    // uses the cofactor of a[1][0].
    const std::vector<std::vector<double>> a = rows;
    std::vector<std::vector<double>>& r = rows;
    r[0][0] = (a[1][1] * a[2][2] - a[1][2] * a[2][1]) * d;
    r[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) * d;
    r[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) * d;
    r[1][0] = (a[1][2] * a[2][0] - a[1][0] * a[2][2]) * d;
    r[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) * d;
    r[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) * d;
    r[2][0] = (a[1][0] * a[2][1] - a[1][1] * a[2][0]) * d;
    r[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) * d;
    r[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) * d;
    return true;
}

// Column i of the inverse solves A * x = e_i, where e_i has a 1 in row i; unit is turned from one
// such vector into the next by moving the 1. The rows are replaced only after the last column has
// succeeded.
bool DoubleMatrix::inverseX() {
    const std::size_t n = getM();
    DoubleMatrix result(n, n);
    DoubleMatrix unit(n, 1);
    DoubleMatrix column;
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0) unit[i - 1][0] = 0.0;
        unit[i][0] = 1.0;
        if (!gaussElimination(unit, column, 1e-10)) {
            logShort(Severity::Error,
                     std::string("ERROR : DoubleMatrix::inverseX() : ") + "DoubleMatrix::gaussElimination()");
            return false;
        }
        for (std::size_t k = 0; k < n; ++k) result[k][i] = column[k][0];
    }
    rows = std::move(result.rows);
    return true;
}

// Solves by elimination with full pivoting and leaves this matrix unchanged. rhs is read after
// solution has been reset, so the two must be different objects. On a pivot failure solution holds
// the reset n x 1 matrix, not a partial answer.
bool DoubleMatrix::gaussElimination(const DoubleMatrix& rhs, DoubleMatrix& solution,
                                    double eps) const {
    const std::size_t n = getM();
    if (!isSquare(*this, getN())) {
        logShort(Severity::Error,
                 std::string("ERROR : DoubleMatrix::gaussElimination() : ") + "matrix is not quadratic");
        return false;
    }
    // A right-hand side that is not n x 1 would be read out of bounds.
    bool rhsFits = rhs.getM() == n;
    for (const std::vector<double>& r : rhs.rows) rhsFits = rhsFits && r.size() == 1;
    if (!rhsFits) {
        logShort(Severity::Error, std::string("ERROR : DoubleMatrix::gaussElimination() : ") +
                                      "right hand side does not fit the matrix");
        return false;
    }

    solution = DoubleMatrix(n, 1);
    DoubleMatrix lA(*this);
    std::vector<double> lb(n);
    for (std::size_t i = 0; i < n; ++i) lb[i] = rhs[i][0];
    // Pivoting swaps these indices instead of moving data: lA[row[i]][col[j]] is entry (i, j) of
    // the reordered matrix. Swapping columns reorders the unknowns, so the results are stored
    // under col[k].
    std::vector<std::size_t> row(n), col(n);
    for (std::size_t i = 0; i < n; ++i) row[i] = col[i] = i;

    for (std::size_t k = 0; k < n; ++k) {
        // First maximum in scan order wins: only a strictly larger one replaces it.
        double max = 0.0;
        std::size_t pi = k, pj = k;
        for (std::size_t i = k; i < n; ++i) {
            for (std::size_t j = k; j < n; ++j) {
                const double a = std::fabs(lA[row[i]][col[j]]);
                if (a > max) {
                    max = a;
                    pi = i;
                    pj = j;
                }
            }
        }
        // eps is an absolute bound, so the outcome depends on the scale of the matrix. The test
        // also stops a zero pivot from reaching the division below.
        if (max < eps) {
            std::cerr << "ERROR : DoubleMatrix::gaussElimination : OOO max ( " << max
                      << ") below eps ( " << eps << ")";
            endLine(std::cerr);
            std::cerr << "lA = ";
            lA.print(std::cerr);
            endLine(std::cerr);
            return false;
        }
        std::swap(row[k], row[pi]);
        std::swap(col[k], col[pj]);
        for (std::size_t i = k + 1; i < n; ++i) {
            const double f = lA[row[i]][col[k]] / lA[row[k]][col[k]];
            // The entries below the pivot in its own column are not set to zero, because later
            // steps read only columns after k.
            for (std::size_t j = k + 1; j < n; ++j) lA[row[i]][col[j]] -= f * lA[row[k]][col[j]];
            lb[row[i]] -= f * lb[row[k]];
        }
    }

    // The decrement inside the condition visits n - 1 down to 0 and ends without the unsigned
    // index wrapping inside the body.
    for (std::size_t k = n; k-- > 0;) {
        double sum = 0.0;
        for (std::size_t j = k + 1; j < n; ++j) sum += lA[row[k]][col[j]] * solution[col[j]][0];
        solution[col[k]][0] = (lb[row[k]] - sum) / lA[row[k]][col[k]];
    }
    return true;
}

// 0 and 1 both give 1. The result fits 64 bits up to n = 20; from 21 on it wraps.
std::uint64_t factorial(unsigned int n) {
    std::uint64_t f = 1;
    for (unsigned int i = 2; i <= n; ++i) f *= i;
    return f;
}

std::uint64_t binomial(unsigned int n, unsigned int k) {
    if (k == n) return 1;
    if (k > n) return 0;
    if (n <= 13) return factorial(n) / (factorial(n - k) * factorial(k));
    if (k == 0) return 1;
    // s is the larger of k and n - k, which keeps the loop short. For C(14, 3), s is 11 and r is
    // 3, and c runs through 12, 78 and 364. The multiplication must come before the division for
    // the quotient to be exact.
    const unsigned int s = (k > n / 2) ? k : n - k;
    const unsigned int r = n - s;
    // (s+1)...(s+i) / i! is C(s+i, i), an integer at every step, so the
    // running quotient is exact and overflows far later than the product.
    std::uint64_t c = 1;
    for (unsigned int i = 1; i <= r; ++i) c = c * (s + i) / i;
    return c;
}

// Entry (i, j) is C(i, j), with zeros where j exceeds i: the rows are 1 0 0, 1 1 0 and 1 2 1.
Matrix<std::uint64_t> binomialMatrix() {
    Matrix<std::uint64_t> b(3, 3, 0);
    for (unsigned int i = 0; i < 3; ++i)
        for (unsigned int j = 0; j < 3; ++j) b[i][j] = binomial(i, j);
    return b;
}

// The comparison is strict, so a tolerance of 0 counts nothing, not even equal values. A start at
// or past the end gives 0.
std::size_t countValuesWithinTolerance(double value, const std::vector<double>& values,
                                       double tolerance, std::size_t start) {
    std::size_t count = 0;
    for (std::size_t i = start; i < values.size(); ++i)
        if (std::fabs(value - values[i]) < tolerance) ++count;
    return count;
}

} // namespace Kelvo

// Solves 3 x 3 and 2 x 2 linear systems by elimination with full pivoting, reordering through
// index arrays instead of moving entries. Both gauss methods work directly in m and rhs, so a
// matrix serves for one solve and has to be filled again for the next. The solution is assigned
// only on success, from a local vector. The print methods list the entries with 16 digits.
#define KELVO_SOURCE "matrix3d"

#include "matrix3d.h"

#include "kelvolog.h"

#include <cmath>
#include <ostream>
#include <utility>

namespace Kelvo {

namespace {
// The first pivots must be clearly non-zero; the last one only usable, so
// that well-posed but badly scaled systems still solve.
bool lastPivotFails(double pivot) {
    // The finiteness test is needed for NaN, which compares false with the threshold and would
    // otherwise pass as a usable pivot.
    return !std::isfinite(pivot) || std::fabs(pivot) < kernelEpsilon;
}
} // namespace

Matrix3d::Matrix3d(const Vector3d& row0, const Vector3d& row1, const Vector3d& row2) {
    const Vector3d* r[3] = {&row0, &row1, &row2};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m[i][j] = (*r[i])[j];
}

Matrix3d::~Matrix3d() = default;

void Matrix3d::print(std::ostream& os) const {
    os << "Matrix3d( " << static_cast<const void*>(this) << ") {";
    endLine(os);
    {
        IndentGuard guard;
        // The precision stays on the stream after the call and affects what the caller prints
        // next.
        os.precision(16);
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                os << indentation() << "[" << i << "][" << j << "] = " << m[i][j];
                endLine(os);
            }
        }
    }
    printClose(os);
}

// Two elimination steps leave a single entry, which is tested on its own with the looser bound.
// For the diagonal 2, 4, 1 and rhs (2, 8, 3), the first pivot is the 4, so row and col both become
// {1, 0, 2}; storing through col[k] still gives x = (1, 2, 3). On failure m and rhs may already be
// changed.
bool Matrix3d::gauss(Vector3d& rhs, Vector3d& solution) {
    const double eps = 1e-6;
    int row[3] = {0, 1, 2};
    int col[3] = {0, 1, 2};
    for (int k = 0; k < 2; ++k) {
        double max = 0.0;
        int pi = k, pj = k;
        for (int i = k; i < 3; ++i) {
            for (int j = k; j < 3; ++j) {
                const double a = std::fabs(m[row[i]][col[j]]);
                if (a > max) {
                    max = a;
                    pi = i;
                    pj = j;
                }
            }
        }
        if (max < eps) {
            KLOG_ERROR("Kelvo::Matrix3d::gauss", "gauss: max (" << max << ") below eps (" << eps << ")");
            return false;
        }
        std::swap(row[k], row[pi]);
        std::swap(col[k], col[pj]);
        for (int i = k + 1; i < 3; ++i) {
            const double f = m[row[i]][col[k]] / m[row[k]][col[k]];
            for (int j = k + 1; j < 3; ++j) m[row[i]][col[j]] -= f * m[row[k]][col[j]];
            rhs[row[i]] -= f * rhs[row[k]];
        }
    }
    const double last = m[row[2]][col[2]];
    if (lastPivotFails(last)) {
        KLOG_ERROR("Kelvo::Matrix3d::gauss",
                   "gauss: max (" << std::fabs(last) << ") below eps (" << kernelEpsilon << ")");
        return false;
    }
    Vector3d x;
    // Runs from the last unknown to the first, because each row needs the unknowns that come after
    // it in pivot order.
    for (int k = 2; k >= 0; --k) {
        double sum = 0.0;
        for (int j = k + 1; j < 3; ++j) sum += m[row[k]][col[j]] * x[col[j]];
        x[col[k]] = (rhs[row[k]] - sum) / m[row[k]][col[k]];
    }
    solution = x;
    return true;
}

Matrix2d::Matrix2d(double m00, double m01, double m10, double m11) {
    m[0][0] = m00;
    m[0][1] = m01;
    m[1][0] = m10;
    m[1][1] = m11;
}

Matrix2d::~Matrix2d() = default;

void Matrix2d::print(std::ostream& os) const {
    os << "Matrix2d( " << static_cast<const void*>(this) << ") {";
    endLine(os);
    {
        IndentGuard guard;
        os.precision(16);
        for (int i = 0; i < 2; ++i) {
            for (int j = 0; j < 2; ++j)
                os << indentation() << "[" << i << "][" << j << "] = " << m[i][j] << "\t";
            endLine(os);
        }
    }
    printClose(os);
}

// One pivot step and then direct back substitution. A matrix whose entries are all below 0.01 in
// size counts as unsolvable, whatever its shape. Unlike the 3 x 3 form, failure is reported only
// by the return value, without a log entry.
bool Matrix2d::gauss(Vector2d& rhs, Vector2d& solution) {
    int row[2] = {0, 1};
    int col[2] = {0, 1};
    double max = 0.0;
    int pi = 0, pj = 0;
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) {
            const double a = std::fabs(m[row[i]][col[j]]);
            if (a > max) {
                max = a;
                pi = i;
                pj = j;
            }
        }
    }
    if (max < 0.01) return false;
    std::swap(row[0], row[pi]);
    std::swap(col[0], col[pj]);
    const double f = m[row[1]][col[0]] / m[row[0]][col[0]];
    m[row[1]][col[1]] -= f * m[row[0]][col[1]];
    rhs[row[1]] -= f * rhs[row[0]];
    if (lastPivotFails(m[row[1]][col[1]])) return false;
    Vector2d x;
    x[col[1]] = rhs[row[1]] / m[row[1]][col[1]];
    x[col[0]] = (rhs[row[0]] - m[row[0]][col[1]] * x[col[1]]) / m[row[0]][col[0]];
    solution = x;
    return true;
}

} // namespace Kelvo

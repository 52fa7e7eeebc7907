// Fixed-size 3 x 3 and 2 x 2 matrices with their small solvers.
#ifndef KELVO_MATRIX3D_H
#define KELVO_MATRIX3D_H

#include "gmbase.h"

namespace Kelvo {

class Matrix3d : public GmBase {
public:
    Matrix3d() = default;
    Matrix3d(const Vector3d& row0, const Vector3d& row1, const Vector3d& row2);
    ~Matrix3d() override;

    // Leaves the stream's precision at 16.
    void print(std::ostream& os) const override;

    // Complete pivoting. Fails when a first or second pivot is below 1e-6
    // or the last one below the kernel epsilon or not finite. The matrix and
    // rhs are overwritten by the elimination.
    bool gauss(Vector3d& rhs, Vector3d& solution);

    double m[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
};

class Matrix2d : public GmBase {
public:
    Matrix2d() = default;
    Matrix2d(double m00, double m01, double m10, double m11);
    ~Matrix2d() override;

    // Leaves the stream's precision at 16.
    void print(std::ostream& os) const override;

    // As Matrix3d::gauss with the first pivot threshold 0.01; no message.
    bool gauss(Vector2d& rhs, Vector2d& solution);

    double m[2][2] = {{0, 0}, {0, 0}};
};

} // namespace Kelvo

#endif

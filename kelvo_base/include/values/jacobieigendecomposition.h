// Eigen decomposition of symmetric matrices by cyclic Jacobi rotations.
#ifndef KELVO_JACOBIEIGENDECOMPOSITION_H
#define KELVO_JACOBIEIGENDECOMPOSITION_H

#include "matrix.h"
#include "result.h"

#include <cstdint>
#include <vector>

namespace Kelvo {

// Eigenvalues (in no particular order) and eigenvectors (column k belongs
// to eigenvalue k) of a square matrix taken as symmetric. Only the strict
// upper triangle is read and rotated to zero; the diagonal stays as given.
// SUCCESSFUL, UNSUCCESSFUL (no convergence) or PARAMETER_IS_BAD (not a
// square matrix, or no rows; the outputs are then untouched).
Result jacobiEigenDecomposition(DoubleMatrix& matrix, std::vector<double>& eigenvalues,
                                DoubleMatrix& eigenvectors, std::uint64_t& rotations);

// The same for a 3 x 3 matrix in fixed storage, without allocating: the same
// rotations in the same order, so the outputs equal the general form's bit
// for bit (the plane fit runs it for every face).
Result jacobiEigenDecomposition3(double (&matrix)[3][3], double (&eigenvalues)[3], double (&eigenvectors)[3][3],
                                 std::uint64_t& rotations);

} // namespace Kelvo

#endif

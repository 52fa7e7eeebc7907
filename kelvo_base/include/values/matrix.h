// Dense matrices of any element type, the double matrix with its inverse and
// Gaussian elimination, binomial coefficients and a tolerance count.
#ifndef KELVO_MATRIX_H
#define KELVO_MATRIX_H

#include "gmbase.h"
#include "kelvolog.h"

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <vector>

namespace Kelvo {

// Element output of the matrix print. Element types of other headers add
// an overload in namespace Kelvo (found when the print is instantiated) or
// an operator<<.
template <class T>
void printMatrixElement(std::ostream& os, const T& value) {
    os << value;
}
inline void printMatrixElement(std::ostream& os, const Vector3d& value) {
    printVector3dSnapped(os, value);
}

// m rows of n values; n is the length of the first row.
template <class T>
class Matrix : public GmBase {
public:
    Matrix() = default;
    Matrix(std::size_t m, std::size_t n, const T& value = T())
        : rows(m, std::vector<T>(n, value)) {}
    ~Matrix() override = default;

    void print(std::ostream& os) const override { printBlock(os, "Matrix( ", ""); }

    std::size_t getM() const { return rows.size(); }
    std::size_t getN() const { return rows.empty() ? 0 : rows[0].size(); }
    std::vector<T>& operator[](std::size_t i) { return rows[i]; }
    const std::vector<T>& operator[](std::size_t i) const { return rows[i]; }
    T& operator()(std::size_t i, std::size_t j) { return rows[i][j]; }
    const T& operator()(std::size_t i, std::size_t j) const { return rows[i][j]; }

    std::vector<std::vector<T>> rows;

protected:
    void printBlock(std::ostream& os, const char* header, const char* elementPrefix) const {
        os << header << static_cast<const void*>(this) << ") {";
        endLine(os);
        {
            IndentGuard guard;
            os << indentation() << "- m = " << getM();
            endLine(os);
            os << indentation() << "- n = " << getN();
            endLine(os);
            for (std::size_t i = 0; i < rows.size(); ++i) {
                for (std::size_t j = 0; j < rows[i].size(); ++j) {
                    os << indentation() << elementPrefix << "[" << i << "][" << j << "] = ";
                    printMatrixElement(os, rows[i][j]);
                    endLine(os);
                }
                endLine(os);
            }
        }
        printClose(os);
    }
};

class DoubleMatrix : public Matrix<double> {
public:
    DoubleMatrix() = default;
    // m rows of n zeros.
    DoubleMatrix(std::size_t m, std::size_t n) : Matrix<double>(m, n, 0.0) {}
    // n x n zeros.
    explicit DoubleMatrix(std::size_t n) : Matrix<double>(n, n, 0.0) {}
    ~DoubleMatrix() override;

    void print(std::ostream& os) const override;
    // Replaces the matrix by its inverse: closed forms for 2 x 2 and 3 x 3,
    // elimination column by column otherwise. False leaves it unchanged.
    virtual bool inverse();

    // Closed forms; a zero or non-finite determinant gives false.
    bool inverse2();
    bool inverse3();
    bool inverseX();
    double det3() const;

    // Solves this * x = rhs (n x 1) by complete pivoting; fails when the
    // largest remaining pivot is below eps. This matrix stays unchanged.
    bool gaussElimination(const DoubleMatrix& rhs, DoubleMatrix& solution, double eps) const;
};

// n!, 1 for n < 2.
std::uint64_t factorial(unsigned int n);
// C(n, k); 0 when k > n.
std::uint64_t binomial(unsigned int n, unsigned int k);
// Rows (1, 0, 0), (1, 1, 0), (1, 2, 1).
Matrix<std::uint64_t> binomialMatrix();

// Entries from `start` on within `tolerance` (strictly) of value.
std::size_t countValuesWithinTolerance(double value, const std::vector<double>& values,
                                       double tolerance, std::size_t start);

} // namespace Kelvo

#endif

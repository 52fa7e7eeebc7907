// Knot-span search, B-spline basis functions and knot multiplicities.
//
// Free functions over plain knot sequences U[0] .. U[last]; nothing here
// checks its inputs (the curve and surface values do, before they call).
#ifndef KELVO_NURBSBASE_H
#define KELVO_NURBSBASE_H

#include "matrix.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Kelvo {
namespace NurbsBase {

// Span index k of u for n + 1 poles of degree p: p for u <= U[p], n for
// u >= U[n + 1], else U[k] <= u < U[k + 1].
std::size_t findSpan(std::size_t n, std::size_t p, double u, const std::vector<double>& U);

// k as findSpan; s the number of indices 1 .. k with |u - U[i]| < 1e-9
// (U[0] is never counted). Always true.
bool findSpanMult(std::size_t n, std::size_t p, double u, const std::vector<double>& U,
                  std::size_t& k, std::size_t& s);

// The p + 1 non-zero basis functions at u in span i; N is replaced.
bool basisFuns(std::size_t i, double u, std::size_t p, const std::vector<double>& U,
               std::vector<double>& N);

// Rows 0 .. n (n <= p) of the derivatives of the p + 1 non-zero basis
// functions; ders needs n + 1 rows of p + 1 entries (it is enlarged if smaller).
bool dersBasisFuns(std::size_t i, double u, std::size_t p, std::size_t n,
                   const std::vector<double>& U, DoubleMatrix& ders);

// Groups the knots into distinct values (within tolerance of each group's
// first value) and their multiplicities. Empty knots: error and false.
bool evalNrOfAppear(const std::vector<double>& knots, double tolerance, std::vector<double>& values,
                    std::vector<std::uint64_t>& multiplicities);

} // namespace NurbsBase
} // namespace Kelvo

#endif

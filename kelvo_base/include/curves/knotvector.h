// The knot values of one NURBS direction.
//
// A value object owned by its curve or surface. The evaluators read the
// values as a plain sequence (`getKnots`).
#ifndef KELVO_KNOTVECTOR_H
#define KELVO_KNOTVECTOR_H

#include "gmbase.h"

#include <cstddef>
#include <iosfwd>
#include <vector>

namespace Kelvo {

class KnotVector {
public:
    KnotVector() = default;
    // The n values in order; a null pointer leaves the vector empty (error).
    KnotVector(std::size_t n, const double* values);
    explicit KnotVector(std::vector<double> values) : knots(std::move(values)) {}
    KnotVector(const KnotVector&) = default;
    KnotVector& operator=(const KnotVector&) = default;
    KnotVector(KnotVector&&) = default;
    KnotVector& operator=(KnotVector&&) = default;

    // Validity for a curve direction of `degree` with `numberControlPoints`
    // poles; reports the first failing rule and returns false.
    bool check(std::size_t degree, std::size_t numberControlPoints) const;
    // [min(first, last), max(first, last)]; empty [+inf, -inf] without knots.
    Interval getInterval() const;
    // knot[j] = last - knot[m-1-j]: the range becomes [0, last - first].
    bool reverse();
    // A curve parameter against [first knot, last knot]: true inside; a u
    // less than 1e-6 outside is moved onto the nearer end (true); further
    // out, or without knots, false.
    bool snapParameter(double& u) const;

    virtual void print(std::ostream& os) const;

    const std::vector<double>& getKnots() const { return knots; }
    std::size_t size() const { return knots.size(); }
    bool empty() const { return knots.empty(); }
    double operator[](std::size_t i) const { return knots[i]; }

private:
    std::vector<double> knots;
};

// Parameters at which a curve on these knots is sampled for drawing:
// first + i * 0.01 for i < ceil(|last - first| / 0.01), then last. Empty
// without knots.
std::vector<double> getSampleParameters(const std::vector<double>& knots);

} // namespace Kelvo

#endif

// Fits a plane to a point set by least squares of the perpendicular distances. The points are
// reduced to their centroid and covariance matrix, whose eigenvector with the smallest eigenvalue
// is the direction of least spread and so the normal. The plane passes through the centroid.
#define KELVO_SOURCE "fittoplane"

#include "fittoplane.h"

#include "jacobieigendecomposition.h"
#include "kelvolog.h"

#include <cmath>
#include <sstream>

namespace Kelvo {

void pointCovariance(const std::vector<Point3d>& points, Point3d& centroid, double (&covariance)[3][3]) {
    // There must be at least one point, because the sums are divided by this count;
    // fitToPlaneOrthogonal makes sure of three.
    const double count = static_cast<double>(points.size());
    // A local centroid: through the reference every sum would be reloaded.
    Point3d c;
    for (const Point3d& p : points) {
        c.x += p.x;
        c.y += p.y;
        c.z += p.z;
    }
    c.x /= count;
    c.y /= count;
    c.z /= count;

    double xx = 0, yy = 0, zz = 0, xy = 0, xz = 0, yz = 0;
    for (const Point3d& p : points) {
        const double dx = p.x - c.x, dy = p.y - c.y, dz = p.z - c.z;
        xx += dx * dx;
        yy += dy * dy;
        zz += dz * dz;
        xy += dx * dy;
        xz += dx * dz;
        yz += dy * dz;
    }
    // Dividing by n scales the eigenvalues but leaves the eigenvectors, and thus the normal,
    // unchanged.
    covariance[0][0] = xx / count;
    covariance[1][1] = yy / count;
    covariance[2][2] = zz / count;
    covariance[0][1] = covariance[1][0] = xy / count;
    covariance[0][2] = covariance[2][0] = xz / count;
    covariance[1][2] = covariance[2][1] = yz / count;
    centroid = c;
}

Result fitToPlaneOrthogonal(const std::vector<Point3d>& points, GmPlane& plane) {
    IndentGuard guard;
    const std::size_t n = points.size();
    if (n < 3) {
        std::ostringstream text;
        text << "Not enough points. Need at least 3, got " << n;
        KLOG_ERROR("Kelvo::fitToPlaneOrthogonal", text.str());
        return Result(PARAMETER_IS_BAD, text.str());
    }
    // With too few points the caller's plane is left alone; from here on a failure leaves a
    // default plane.
    plane = GmPlane();

    Point3d c;
    double covariance[3][3];
    pointCovariance(points, c, covariance);

    double eigenvalues[3];
    double eigenvectors[3][3];
    std::uint64_t rotations = 0;
    const Result decomposition = jacobiEigenDecomposition3(covariance, eigenvalues, eigenvectors, rotations);
    if (decomposition.value != SUCCESSFUL) {
        KLOG_ERROR("Kelvo::fitToPlaneOrthogonal", "Jacobian eigen decomposition unsuccessful");
        return Result(decomposition.value, decomposition.message);
    }

    // Ties keep the lower index.
    std::size_t k = 0;
    // The second test compares with the winner of the first. The square (0,0,0), (2,0,0), (2,2,0),
    // (0,2,0) has variances 1, 1 and 0, so the normal lies along z.
    if (eigenvalues[1] < eigenvalues[k]) k = 1;
    if (eigenvalues[2] < eigenvalues[k]) k = 2;

    auto snap = [](double value) { return std::fabs(value) < kernelEpsilon ? 0.0 : value; };
    // Eigenvectors are stored as columns, so k is the second index. Components below kernelEpsilon
    // become exactly 0, which clears rounding noise from axis-parallel normals.
    const Vector3d normal(snap(eigenvectors[0][k]), snap(eigenvectors[1][k]), snap(eigenvectors[2][k]));
    plane = GmPlane(c, normal);
    return Result(SUCCESSFUL);
}

} // namespace Kelvo

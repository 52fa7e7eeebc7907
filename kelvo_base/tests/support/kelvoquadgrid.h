// A MeshSurfaceNs of nx * ny unit quads on a grid, neighbours sharing their
// corner coordinates: the load of the mesh speed test and benchmark.
#ifndef KELVO_QUADGRID_H
#define KELVO_QUADGRID_H

#include "meshsurfacens.h"
#include "polygonns.h"

#include <cstddef>
#include <vector>

namespace KelvoTest {

// Counter-clockwise quads seen from +z; the surface has reference count 0.
inline Kelvo::MeshSurfaceNs* buildQuadGrid(std::size_t nx, std::size_t ny) {
    std::vector<Kelvo::Coordinate3d*> points;
    points.reserve((nx + 1) * (ny + 1));
    for (std::size_t j = 0; j <= ny; ++j)
        for (std::size_t i = 0; i <= nx; ++i)
            points.push_back(new Kelvo::Coordinate3d(static_cast<double>(i), static_cast<double>(j), 0.0));
    auto at = [&](std::size_t i, std::size_t j) { return points[j * (nx + 1) + i]; };
    Kelvo::PolygonList quads;
    quads.reserve(nx * ny);
    for (std::size_t j = 0; j < ny; ++j)
        for (std::size_t i = 0; i < nx; ++i)
            quads.push_back(new Kelvo::PolygonNs({at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)}));
    return new Kelvo::MeshSurfaceNs(quads);
}

} // namespace KelvoTest

#endif

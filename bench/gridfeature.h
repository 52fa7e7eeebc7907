// A square grid of unit quads sharing their corners, as a host's feature
// arrays: the input of the feature and body benchmarks.
#ifndef KELVO_BENCH_GRIDFEATURE_H
#define KELVO_BENCH_GRIDFEATURE_H

#include "halvorfeature.h"

#include <cmath>
#include <vector>

namespace KelvoBench {

struct Grid {
    std::vector<double> coordinates;
    std::vector<int> pointIds;
    std::vector<int> stream;
    std::vector<int> polygonIds;
};

// About `polygons` unit quads, row by row.
inline Grid makeGrid(int polygons) {
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(polygons))));
    Grid g;
    for (int j = 0; j <= side; ++j)
        for (int i = 0; i <= side; ++i) {
            g.coordinates.insert(g.coordinates.end(), {double(i), double(j), 0.0});
            g.pointIds.push_back(1000 + j * (side + 1) + i);
        }
    for (int q = 0; q < polygons; ++q) {
        const int i = q % side, j = q / side;
        const int p = 1000 + j * (side + 1) + i;
        g.stream.insert(g.stream.end(), {-1, p, p + 1, p + side + 2, p + side + 1});
        g.polygonIds.push_back(q);
    }
    return g;
}

// The host's geometry call with the grid.
inline bool setGridGeometry(Kelvo::HalvorFeature& feature, const Grid& g) {
    return feature.setGeometry(0, g.coordinates.data(), static_cast<int>(g.coordinates.size()), g.pointIds.data(),
                               static_cast<int>(g.pointIds.size()), g.stream.data(),
                               static_cast<int>(g.stream.size()), g.polygonIds.data(),
                               static_cast<int>(g.polygonIds.size()));
}

} // namespace KelvoBench

#endif

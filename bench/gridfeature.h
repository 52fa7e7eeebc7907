// A square grid of unit quads sharing their corners, as a host's feature
// arrays: the input of the feature and body benchmarks.
#ifndef KELVO_BENCH_GRIDFEATURE_H
#define KELVO_BENCH_GRIDFEATURE_H

#include "cityfeaturefixtures.h"
#include "halvorfeature.h"

#include <cmath>

namespace KelvoBench {

using Grid = KelvoTest::FeatureGeometry;

// About `polygons` unit quads, row by row.
inline Grid makeGrid(int polygons) {
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(polygons))));
    return KelvoTest::quadGridGeometry(side, polygons);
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

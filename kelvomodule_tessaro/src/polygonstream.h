// The one integer format in which polygons travel between the host and the
// library: -1 starts a polygon, -2 starts an inner ring of it, every other
// entry is a host point identifier (the next corner of the current ring).
// Rings close by themselves; a deleted polygon is an empty stream.
#ifndef KELVO_POLYGONSTREAM_H
#define KELVO_POLYGONSTREAM_H

#include <vector>

namespace Kelvo {

using PolygonStream = std::vector<int>;

constexpr int polygonStreamStart = -1;
constexpr int polygonStreamHole = -2;

} // namespace Kelvo

#endif

// Constrained Delaunay triangulation of a planar polygon with holes, given in
// 2-D plane coordinates. Used by the triangulated Inventor output of feature
// polygons and of B-rep faces.
#ifndef KELVO_POLYGONTRIANGULATION_H
#define KELVO_POLYGONTRIANGULATION_H

#include <array>
#include <vector>

namespace Kelvo {

// One corner in plane coordinates with the caller's number for it; triangles
// refer to corners by that number.
struct TriangulationPoint {
    double u;
    double v;
    int index;
};

using TriangulationRing = std::vector<TriangulationPoint>;
using TriangleIndices = std::array<int, 3>;

// Triangulates the region inside the first ring (the boundary) and outside
// every later ring (the holes), by nesting parity of the ring constraints; no
// points are added. Rings of fewer than three points take no part. Points
// that coincide are merged and the triangles name the first of them.
// Triangles are counter-clockwise in (u, v).
// On failure (non-finite coordinates, crossing rings, any error of the
// triangulator) writes an ERROR line, leaves `triangles` empty and returns
// false; it never throws.
bool triangulatePolygonRings(const std::vector<TriangulationRing>& rings,
                             std::vector<TriangleIndices>& triangles);

} // namespace Kelvo

#endif

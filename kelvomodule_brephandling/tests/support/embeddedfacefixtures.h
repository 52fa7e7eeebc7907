// Bodies with a face folded flat onto a neighbouring face and facing the
// other way (an embedded face), as a plane-shift sweep leaves them: host
// geometry written as point lists and index rings.
#ifndef KELVO_EMBEDDEDFACEFIXTURES_H
#define KELVO_EMBEDDEDFACEFIXTURES_H

#include "cityfeaturefixtures.h"

#include "gmbase.h"

#include <vector>

namespace KelvoTest {

// Polygons as rings of indices into `points` (the outer ring first);
// point i gets host identifier 1 + i, polygon k identifier 100 + k.
FeatureGeometry ringGeometry(const std::vector<Kelvo::Point3d>& points,
                             const std::vector<std::vector<std::vector<int>>>& polygons);

// Points and index rings before they become a geometry, so fixtures can be
// put side by side in one feature.
struct RingModel {
    std::vector<Kelvo::Point3d> points;
    std::vector<std::vector<std::vector<int>>> polygons;

    FeatureGeometry geometry() const { return ringGeometry(points, polygons); }
};

// A box [0,4]x[0,4]x[0,1] whose top F (z = 1, facing up) carries a
// triangular tower up to z = 2. The tower's bottom G = (a, p, o) faces down
// and lies in F, touching F's boundary only at F's corner a = (0,0,1);
// o lies at `oAngle` degrees from F's edge a-(4,0,1), p at (1,2).
// The faces, in order: F, G (when `embeddedRightAfterTop`), the box's
// bottom, front, right, back and left, G (otherwise), the three tower walls
// and the tower's top.
struct CornerTower {
    // Turns G about the x axis through a (z = 1 + y tan(tilt)): G's normal
    // lies 180 - tilt degrees from F's.
    double tiltDegrees = 0.0;
    double oAngle = 26.56505117707799;  // o = (2,1)
    // A hole through the tower (and through G), with its inner walls.
    bool hole = false;
    bool embeddedRightAfterTop = false;
    // G's ring starts at its corner with this index (0 = a, 1 = p, 2 = o).
    int embeddedStart = 0;
    double xOffset = 0.0;

    // Appends the box and its tower to the model.
    void addTo(RingModel& model) const;
    FeatureGeometry geometry() const;
};

// An L-shaped block (a back part y in [0,1] up to z = 2, a lower arm in
// front up to z = 1) with a triangular prism standing out of the back
// part's front over the arm. The arm's top F (z = 1, facing up) and the
// prism's bottom G = (u, v, w) (facing down) fold flat onto each other at
// their common edge u-v: u = (1,1,1), v = (3,1,1), w = (2,2,1).
// Faces, in order: bottom, back, left, right, front, F, the two pieces of
// the back part's front beside the prism, the top, the two prism walls, G.
struct FoldedPrism {
    // G's ring starts at this corner (0 = v, so it starts on the common
    // edge; 1 = u; 2 = w).
    int embeddedStart = 0;

    FeatureGeometry geometry() const;
};

// An open sheet of three faces in z = 0: the square F = (0,0)-(4,4) facing
// up, and facing down inside it the triangle G = (a, p, o) touching F at
// its corner a = (0,0) and the sliver T = (b, a, o) on F's edge a-b
// (b = (4,0)), the neighbour G and F have in common. With `quadSliver` T
// has a fourth corner halfway along o-b. Faces in the order F, G, T.
FeatureGeometry sliverNeighbourGeometry(bool quadSliver);

} // namespace KelvoTest

#endif

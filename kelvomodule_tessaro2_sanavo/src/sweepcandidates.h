// The candidates of the two sweeps and the order in which both rank them:
// up to three ascending, stable sort passes, each only when its switch is
// set. The pass run last gives the primary key, the earlier passes break
// its ties (the later of them first), and candidates equal in every active
// key keep their creation order.
#ifndef KELVO_SWEEPCANDIDATES_H
#define KELVO_SWEEPCANDIDATES_H

#include "gmplane.h"

#include <memory>
#include <vector>

namespace Kelvo {

class Edge;
class Face;
class SanavoSettings_AdvancedSweep;
class Vertex;

// One proposal of the plane-shift sweep: shift `face`'s plane along its
// normal onto `otherVertex`, the far end of `edge` from `faceVertex`.
// Owns: nothing (a plain record, copied by value).
// Refers to: `face`, `edge`, `faceVertex`, `otherVertex` in the working
// body (no references; a round makes and drops its proposals before the
// body changes).
struct SweepPlaneDistanceStruct {
    // The shift; may be shortened before the sweep.
    double dist = 0.0;
    // The longest way a face vertex travels along one of its other edges
    // to reach `targetPlane`; the largest double for an edge parallel to it.
    double maxEdgeLength = 0.0;
    // The shortest other edge of the face in this proposal's direction.
    double minEdgeLength = 0.0;
    Face* face = nullptr;
    Edge* edge = nullptr;
    Vertex* faceVertex = nullptr;
    Vertex* otherVertex = nullptr;
    GmPlane targetPlane;
    // Along the face normal (true) or against it.
    bool pulled = false;
};

// One candidate of the rotating sweep: turn `face` into the plane of its
// neighbour `rotateToFace`.
// Owns: nothing (a plain record). Refers to: both faces (no references).
struct SweepRotateDistanceStruct {
    Face* face = nullptr;
    Face* rotateToFace = nullptr;
    // A copy of `rotateToFace`'s plane.
    GmPlane targetPlane;
    // Degrees between the two planes' normals.
    double angle = 0.0;
    // The longest way a vertex of `face` slides to reach `targetPlane`.
    double dist = 0.0;
};

// A round's candidates in creation order; the list owns them.
using SweepPlaneDistanceList = std::vector<std::unique_ptr<SweepPlaneDistanceStruct>>;
using SweepRotateDistanceList = std::vector<std::unique_ptr<SweepRotateDistanceStruct>>;

// By `dist` (sortPlaneByDistance), then `minEdgeLength`
// (sortPlaneByMinEdgeLength), then the area of `face` (sortPlaneByFaceArea).
void sortSweepPlaneStructs(SweepPlaneDistanceList& candidates, const SanavoSettings_AdvancedSweep& settings);
// By `dist` (sortRotateByMovementDistance), then `angle`
// (sortRotateByAngle), then the area of `face` (sortRotateByFaceArea).
void sortSweepRotateStructs(SweepRotateDistanceList& candidates, const SanavoSettings_AdvancedSweep& settings);

} // namespace Kelvo

#endif

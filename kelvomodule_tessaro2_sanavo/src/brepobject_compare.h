// How a repair run changed its buildings: measures of a body (corner
// angles, edge lengths, volume), the smallest distance between buildings,
// and the report that compares the bodies before and after the repair.
//
// Every function leaves bodies and buildings as they are. Walks see the
// faces of a body's first lump's first shell, and of each face its outer
// loop only.
#ifndef KELVO_BREPOBJECT_COMPARE_H
#define KELVO_BREPOBJECT_COMPARE_H

#include <cstdint>
#include <vector>

namespace Kelvo {

class Body;
class Edge;
class SanavoBuilding;
class SanavoSettings_General;
class Vertex;

// The report on standard output: per building its original bodies and its
// working body, then the totals of the original, invalid and optimised
// buildings. Writes "randomBuilding_comparison__.iv" for each valid
// building: its working body with the small angles and short edges marked.
void compareBodies(std::vector<SanavoBuilding*> buildings, SanavoSettings_General* settings);

// The smallest corner angle in degrees (a corner: a co-edge and its next);
// the largest double for a body without corners.
double getSmallestAngle(const Body* body);
// Corners whose angle is below the threshold (degrees), each printed; the
// edges of both co-edges of each are appended to `edges`.
std::uint64_t countSmallAngles(const Body* body, double threshold, std::vector<Edge*>& edges);
// The shortest edge over all visited co-edges; the largest double without
// edges.
double getShortestEdge(const Body* body);
// Visited co-edges whose edge is shorter than the threshold (an edge of two
// faces counts twice); each appends its edge's start and end vertex.
std::uint64_t countShortEdges(const Body* body, double threshold, std::vector<Vertex*>& vertices);
// A third of the sum of plane distance x face area; the enclosed volume of
// a closed body whose planes face outwards.
double getVolume(const Body* body);

// The smallest distance within the settings' limits, or the largest double;
// true when one was found.
bool getMinDistanceBetweenBuildingsPointPoint(const Body* a, const Body* b, double& distance,
                                              const SanavoSettings_General& settings);
// From a's vertices to their feet on b's planar faces, where the foot lies
// in the face's outer loop.
bool getMinDistanceBetweenBuildingsPointFace(const Body* a, const Body* b, double& distance,
                                             const SanavoSettings_General& settings);
// Over every ordered pair of the buildings' original bodies (each body
// once, removed buildings included).
bool getMinDistanceBetweenOriginalBuildings(const std::vector<SanavoBuilding*>& buildings, double& distance,
                                            const SanavoSettings_General& settings);
// Over every ordered pair of working bodies of buildings not removed.
bool getMinDistanceBetweenBuildings(const std::vector<SanavoBuilding*>& buildings, double& distance,
                                    const SanavoSettings_General& settings);

} // namespace Kelvo

#endif

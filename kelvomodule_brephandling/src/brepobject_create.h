// Building a B-rep body from a feature's mesh, and the parameter curve of a
// co-edge.
#ifndef KELVO_BREPOBJECT_CREATE_H
#define KELVO_BREPOBJECT_CREATE_H

#include <vector>

namespace Kelvo {

class Body;
class CoEdge;
class Coordinate3d;
class HalvorFeature;
class Point3d;
class TSMeshSurfaceNs;
class TrackChanges;
class Vertex;

// One body (one lump, one shell) of the feature's mesh: a face per polygon
// in mesh order with a new plane, a loop per ring (outer first), a co-edge
// per half-edge, an edge with a new straight per pair of partner half-edges
// (FORWARD co-edge first, REVERSED second, partners of each other) and a
// vertex per corner, which adopts the mesh's own coordinate. Vertices get
// "PointID" through `changes`, faces "PolygonID" from the feature that
// `changes` tracks, and "SurfaceType" (the polygon's own attribute object,
// or a new one of value 0 for a polygon without attributes).
// The caller owns the body (reference count 0, no parents). No body, with
// an ERROR line, for a missing feature, tracking or mesh or an unusable
// polygon; with a WARNING for a mesh without polygons.
Body* createBodyFromFeature(HalvorFeature* feature, TrackChanges* changes);

// The same body without "PointID" and "PolygonID".
Body* createBodyFromMesh(TSMeshSurfaceNs* mesh);

// Gives the co-edge a new parameter curve: the 2-D line from the x and y of
// its start vertex to those of its end vertex, in model space. A co-edge
// without edge, sense or either vertex keeps its curve (WARNING).
void setGeometryForCoEdge(CoEdge* coEdge);

// Gives the co-edge a new parameter curve: the 2-D line from the x and y
// of `from` to those of `to`.
void setParCurveLine(CoEdge* coEdge, const Point3d& from, const Point3d& to);

// First vertex of the list whose geometry is that very coordinate object.
Vertex* findVertexForCoordinate(const std::vector<Vertex*>& vertices, const Coordinate3d* coordinate);

} // namespace Kelvo

#endif

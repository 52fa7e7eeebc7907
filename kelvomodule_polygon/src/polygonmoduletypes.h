// Class registration of the polygon-intersection module.
#ifndef KELVO_POLYGONMODULETYPES_H
#define KELVO_POLYGONMODULETYPES_H

#include "kelvotype.h"

namespace Kelvo {

namespace PolygonModuleType {
extern Type CalculateArea, CheckMeshSurface2Manifold, ConnectSurfacePolygons,
    ExtractHalfEdgesWithPartner, FindFreeHalfEdgesAction, FindSharedPolygons, FindSharpHalfEdges,
    FindTinyHalfEdgesAction, FitPolygon3sToCylinderAction, IntersectPlanarPolygons,
    IntersectPolygon2d, IntersectPolygonAndStraight2d, MeshBenchmark, MsMsIntersContainer,
    Polygon2dPolygon2dInt, PolygonAction, PolygonPolygonInt, SplitPolygonByCoordinates,
    SplitPolygonByPolyLine, TriangulateMesh;
} // namespace PolygonModuleType

// Runs the kernel registration, then enters the module's 20 names once.
void initPolygonModuleTypes();

} // namespace Kelvo

#endif

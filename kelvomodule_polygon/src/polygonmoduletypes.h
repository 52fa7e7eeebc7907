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

// Defines the registry and numbering members of a module class whose slot
// is in PolygonModuleType. Registering one class registers the whole module,
// so the registry order does not depend on which class comes first.
#define KELVO_POLYGON_CLASS_DEF(Name)                                                  \
    ::Kelvo::Type& Name::classType = ::Kelvo::PolygonModuleType::Name;                 \
    int Name::identCounter = 0;                                                        \
    int Name::liveCount = 0;                                                           \
    void Name::initClass() { ::Kelvo::initPolygonModuleTypes(); }

#endif

/*
 * Enters the module's classes in the kernel's type registry. Each class has a Type slot here, a
 * table pairs the slot with the class name and its parent's name, and initPolygonModuleTypes walks
 * that table after the kernel's own registration. Whichever class asks first brings in all of
 * them, and a flag turns later calls into no-ops.
 */
#include "polygonmoduletypes.h"

namespace Kelvo {

namespace PolygonModuleType {
// The classType member of a module class is a reference bound to its slot here, so registration
// has to work on these very objects and not on copies.
Type CalculateArea, CheckMeshSurface2Manifold, ConnectSurfacePolygons, ExtractHalfEdgesWithPartner,
    FindFreeHalfEdgesAction, FindSharedPolygons, FindSharpHalfEdges, FindTinyHalfEdgesAction,
    FitPolygon3sToCylinderAction, IntersectPlanarPolygons, IntersectPolygon2d,
    IntersectPolygonAndStraight2d, MeshBenchmark, MsMsIntersContainer, Polygon2dPolygon2dInt,
    PolygonAction, PolygonPolygonInt, SplitPolygonByCoordinates, SplitPolygonByPolyLine,
    TriangulateMesh;
} // namespace PolygonModuleType

namespace {
bool polygonModuleInitialized = false;

// Parents are given by name, so a row can build on an earlier one: SplitPolygonByCoordinates names
// PolygonAction, two rows above it. The slot is a pointer so that the const table still leads to a
// writable variable.
struct ModuleClass {
    const char* name;
    const char* parent;
    Type* slot;
};

// Registration order; every parent is registered before its children.
const ModuleClass kPolygonModuleClasses[] = {
    {"CalculateArea", "Action", &PolygonModuleType::CalculateArea},
    {"CheckMeshSurface2Manifold", "Action", &PolygonModuleType::CheckMeshSurface2Manifold},
    {"ConnectSurfacePolygons", "Action", &PolygonModuleType::ConnectSurfacePolygons},
    {"ExtractHalfEdgesWithPartner", "Action", &PolygonModuleType::ExtractHalfEdgesWithPartner},
    {"FindFreeHalfEdgesAction", "Action", &PolygonModuleType::FindFreeHalfEdgesAction},
    {"FindSharedPolygons", "Action", &PolygonModuleType::FindSharedPolygons},
    {"FindSharpHalfEdges", "Action", &PolygonModuleType::FindSharpHalfEdges},
    {"FindTinyHalfEdgesAction", "Action", &PolygonModuleType::FindTinyHalfEdgesAction},
    {"FitPolygon3sToCylinderAction", "Action", &PolygonModuleType::FitPolygon3sToCylinderAction},
    {"IntersectPlanarPolygons", "Action", &PolygonModuleType::IntersectPlanarPolygons},
    {"IntersectPolygon2d", "Action", &PolygonModuleType::IntersectPolygon2d},
    {"IntersectPolygonAndStraight2d", "Action", &PolygonModuleType::IntersectPolygonAndStraight2d},
    {"MeshBenchmark", "Action", &PolygonModuleType::MeshBenchmark},
    {"MsMsIntersContainer", "SSIntersContainer", &PolygonModuleType::MsMsIntersContainer},
    {"Polygon2dPolygon2dInt", "Intersection", &PolygonModuleType::Polygon2dPolygon2dInt},
    {"PolygonAction", "Action", &PolygonModuleType::PolygonAction},
    {"PolygonPolygonInt", "Intersection", &PolygonModuleType::PolygonPolygonInt},
    {"SplitPolygonByCoordinates", "PolygonAction", &PolygonModuleType::SplitPolygonByCoordinates},
    {"SplitPolygonByPolyLine", "PolygonAction", &PolygonModuleType::SplitPolygonByPolyLine},
    {"TriangulateMesh", "Action", &PolygonModuleType::TriangulateMesh},
};
} // namespace

void initPolygonModuleTypes() {
    if (polygonModuleInitialized) return;
    initTypes();
    // Parents are kernel classes or entries above, so they are registered by now.
    for (const ModuleClass& c : kPolygonModuleClasses) registerClass(*c.slot, c.name, c.parent, nullptr);
    // Set last, so that the flag is true only once every row has been entered.
    polygonModuleInitialized = true;
}

} // namespace Kelvo

// The polygon module's registry rows as they must come out: name, parent
// and the slot that keeps the identifier, in registration order.
#ifndef KELVO_POLYGONMODULEROWS_H
#define KELVO_POLYGONMODULEROWS_H

#include "kelvotype.h"
#include "polygonmoduletypes.h"

#include <string>

namespace KelvoTest {

// One expected registry row. The slot points at the module's own identifier variable, so a test
// can register a row through it or read the identifier after registration.
struct PolygonModuleRow {
    const char* name;
    const char* parent;
    Kelvo::Type* slot;
};

// Returning a reference to the array keeps its length in the type, so callers can use a
// range-based for. The array is static, so rows keep their addresses and can be told apart by
// comparing pointers. A row's position matters too: row i is expected at the i-th place after the
// kernel's entries. A new row needs both sizes here raised, and the counts of 20 in the tests.
inline const PolygonModuleRow (&polygonModuleRows())[20] {
    using namespace Kelvo::PolygonModuleType;
    static const PolygonModuleRow rows[20] = {
        {"CalculateArea", "Action", &CalculateArea},
        {"CheckMeshSurface2Manifold", "Action", &CheckMeshSurface2Manifold},
        {"ConnectSurfacePolygons", "Action", &ConnectSurfacePolygons},
        {"ExtractHalfEdgesWithPartner", "Action", &ExtractHalfEdgesWithPartner},
        {"FindFreeHalfEdgesAction", "Action", &FindFreeHalfEdgesAction},
        {"FindSharedPolygons", "Action", &FindSharedPolygons},
        {"FindSharpHalfEdges", "Action", &FindSharpHalfEdges},
        {"FindTinyHalfEdgesAction", "Action", &FindTinyHalfEdgesAction},
        {"FitPolygon3sToCylinderAction", "Action", &FitPolygon3sToCylinderAction},
        {"IntersectPlanarPolygons", "Action", &IntersectPlanarPolygons},
        {"IntersectPolygon2d", "Action", &IntersectPolygon2d},
        {"IntersectPolygonAndStraight2d", "Action", &IntersectPolygonAndStraight2d},
        {"MeshBenchmark", "Action", &MeshBenchmark},
        {"MsMsIntersContainer", "SSIntersContainer", &MsMsIntersContainer},
        {"Polygon2dPolygon2dInt", "Intersection", &Polygon2dPolygon2dInt},
        {"PolygonAction", "Action", &PolygonAction},
        {"PolygonPolygonInt", "Intersection", &PolygonPolygonInt},
        {"SplitPolygonByCoordinates", "PolygonAction", &SplitPolygonByCoordinates},
        {"SplitPolygonByPolyLine", "PolygonAction", &SplitPolygonByPolyLine},
        {"TriangulateMesh", "Action", &TriangulateMesh},
    };
    return rows;
}

// The entry's name, or "<null>".
inline std::string typeNameAt(int index) {
    // A std::string must not be built from a null pointer, hence the substitute text. The index is
    // not checked and must lie within the table.
    const char* name = Kelvo::typeTable[index].name;
    return name ? name : "<null>";
}

// How often a name is entered in the table.
inline int entriesNamed(const std::string& name) {
    // Counting over the used entries reveals a second registration of a name, which looking up a
    // single identifier would not show.
    int n = 0;
    for (int i = 0; i < Kelvo::typeTableUsed; ++i)
        if (typeNameAt(i) == name) ++n;
    return n;
}

} // namespace KelvoTest

#endif

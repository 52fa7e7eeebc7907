// Implements the building mesh: adopting polygons and points, deep copying, Inventor output and
// listing the corners in use. The constructor with points delegates to the one with polygons, so
// polygons become children first. Copying and output are left to the base class, which is handed
// this class's factories, name and instance number. The corner list is gathered from the polygons'
// rings at each call, independently of the stored points.
#define KELVO_SOURCE "tsmeshsurfacens"

#include "tsmeshsurfacens.h"

#include "cityfeaturemoduletypes.h"
#include "coordinate3d.h"
#include "halfedge.h"
#include "kelvolog.h"
#include "tspolygonns.h"

#include <algorithm>
#include <ostream>
#include <unordered_set>

namespace Kelvo {

Type& TSMeshSurfaceNs::classType = CityFeatureType::TSMeshSurfaceNs;
int TSMeshSurfaceNs::identCounter = 0;
int TSMeshSurfaceNs::liveCount = 0;
void TSMeshSurfaceNs::initClass() {
    registerClass(classType, "TSMeshSurfaceNs", "MeshSurfaceNs", &MeshSurfaceNs::initClass);
}

// Null entries are skipped without a message, so a list of nothing but nulls gives an empty mesh
// and no warning.
TSMeshSurfaceNs::TSMeshSurfaceNs(const PolygonList& list) : MeshSurfaceNs() {
    if (list.empty()) {
        KLOG_WARNING("Kelvo::TSMeshSurfaceNs::TSMeshSurfaceNs", "No polygons given");
        return;
    }
    for (Polygon* p : list)
        if (p) adoptPolygon(p);
}

TSMeshSurfaceNs::TSMeshSurfaceNs(const PolygonList& list, const Coordinate3dList& featurePoints)
    : TSMeshSurfaceNs(list) {
    points.reserve(featurePoints.size());
    for (Coordinate3d* c : featurePoints)
        if (c) {
            // Being a child is what keeps the point alive; the points list adds only the order and
            // holds no reference of its own.
            addChild(c);
            points.push_back(c);
        }
}

TSMeshSurfaceNs::~TSMeshSurfaceNs() = default;

void TSMeshSurfaceNs::print(std::ostream& os) const { printAs(os, "TSMeshSurfaceNs", ident.value()); }

namespace {
// Shared by all meshes, so the notice appears once per process and not once per mesh.
bool shallowCopyNoticeWritten = false;
PolygonNs* makeTSPolygonNs(const Coordinate3dList& corners) { return new TSPolygonNs(corners); }
// Uses the constructor without points, so a mesh made here has an empty getPoints() and callers
// must turn to getCoordinates().
MeshSurfaceNs* makeTSMeshSurfaceNs(const PolygonList& polygons) { return new TSMeshSurfaceNs(polygons); }
} // namespace

TSMeshSurfaceNs* TSMeshSurfaceNs::copy(bool deep) const {
    if (!deep) {
        if (!shallowCopyNoticeWritten) {
            shallowCopyNoticeWritten = true;
            KLOG_TODO("Kelvo::TSMeshSurfaceNs::copy", "RK: Non deep-copy of a MeshSurfaceNs is not implemented. "
                                                          << "See MeshSurface3s::copy(bool) for the reason");
        }
        return nullptr;
    }
    // The copies are built from the outer rings' corners: no inner rings.
    // The polygon type is read at each call: a copy made before the classes
    // were registered must not freeze type 0.
    const DeepCopyRecipe recipe = {KELVO_SOURCE, "Kelvo::TSMeshSurfaceNs::copy", TSPolygonNs::classType,
                                   &makeTSPolygonNs, &makeTSMeshSurfaceNs};
    // The cast relies on copyDeep returning the mesh that makeTSMeshSurfaceNs made.
    return static_cast<TSMeshSurfaceNs*>(copyDeep(recipe));
}

bool TSMeshSurfaceNs::writeToInventor(std::ostream& os) const {
    return writeSmoothShaded(os, classType.getName(), ident.value());
}

bool TSMeshSurfaceNs::writePolygonsToInventor(std::ostream& os) const {
    return writePolygonsSeparately(os, classType.getName(), ident.value());
}

Coordinate3dList TSMeshSurfaceNs::getCoordinates() const {
    Coordinate3dList result;
    std::unordered_set<const Coordinate3d*> seen;
    for (const Polygon* p : polygons) {
        // Only a TSPolygonNs can give all its loops; another polygon type contributes the single
        // ring from getHalfEdges().
        const TSPolygonNs* polygon = dynamic_cast<const TSPolygonNs*>(p);
        const std::vector<HalfEdgeList> loops = polygon ? polygon->getLoops() : std::vector<HalfEdgeList>{p->getHalfEdges()};
        for (const HalfEdgeList& loop : loops)
            for (const HalfEdge* h : loop)
                if (Coordinate3d* c = h ? h->getStart() : nullptr; c && seen.insert(c).second) result.push_back(c);
    }
    // The walk yields corners in the order they are first met. If polygons use points created 3rd,
    // 1st, 4th and then 1st, 2nd, 3rd, the list is 3, 1, 4, 2 before sorting and 1, 2, 3, 4 after.
    std::sort(result.begin(), result.end(), ByCreation());
    return result;
}

} // namespace Kelvo

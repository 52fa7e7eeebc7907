// Computes the normal at a mesh coordinate from the polygons around it. apply climbs from the
// coordinate to its half-edges and on to their polygons, runs CalculatePolygonNormal on each and
// normalises the sum. A meshSurface set beforehand limits the sum to the polygons of that surface.
#define KELVO_SOURCE "calculatecoordinatenormal"

#include "calculatecoordinatenormal.h"

#include "calculatepolygonnormal.h"
#include "coordinate3d.h"
#include "halfedge.h"
#include "kelvokerneltypes.h"
#include "kelvolog.h"
#include "polygon.h"

#include <limits>
#include <set>

namespace Kelvo {

KELVO_KERNEL_CLASS_DEF(CalculateCoordinateNormal)

namespace {
const double notANumber = std::numeric_limits<double>::quiet_NaN();
const char* const applyOp = "Kelvo::CalculateCoordinateNormal::apply";
} // namespace

CalculateCoordinateNormal::~CalculateCoordinateNormal() {
    normal.x = normal.y = normal.z = notANumber;
    meshSurface = nullptr;
}

void CalculateCoordinateNormal::reset() {
    // NaN stands for "no result yet". The surface filter goes too, so it has to be set again
    // before the next apply.
    normal.x = normal.y = normal.z = notANumber;
    meshSurface = nullptr;
}

bool CalculateCoordinateNormal::apply(const Entity* e) {
    if (!e) {
        KLOG_ERROR(applyOp, "no entity given");
        return false;
    }
    KLOG_TRACE(applyOp, e->getType().getName());
    KLOG_TRACE(applyOp, KernelType::Entity.getName());
    if (!e->isOfType(KernelType::Coordinate3dOnBRep))
        KLOG_TRACE(applyOp, "entity is not of type (\"Coordinate3dOnBRep\")");
    if (!e->isOfType(KernelType::Coordinate3d)) {
        KLOG_ERROR(applyOp, "entity is not of type (\"Coordinate3d\")");
        return false;
    }
    const BaseEntityList halfEdges = e->getParents(KernelType::HalfEdge);
    if (halfEdges.empty()) {
        logShort(Severity::Error,
                 "ERROR : CalculateCoordinateNormal::apply( const Entity *) : no halfedges for coordinate got");
        return false;
    }
    // Two sides of one polygon usually meet at the coordinate, and the set keeps its normal from
    // counting twice. ByCreation makes the order of the sum repeatable.
    std::set<const Polygon*, ByCreation> polygons;
    for (const BaseEntity* h : halfEdges)
        if (const Polygon* p = static_cast<const HalfEdge*>(h)->getPolygon()) polygons.insert(p);
    if (polygons.empty()) {
        logShort(Severity::Error,
                 "ERROR : CalculateCoordinateNormal::apply( const Entity *) : no polygons for coordinate got");
        return false;
    }
    Vector3d sum;
    for (const Polygon* p : polygons) {
        if (meshSurface && p->getMeshSurface() != meshSurface) continue;
        CalculatePolygonNormal polygonNormal;
        // Unit normals are added, so a polygon's area carries no weight: (1, 0, 0) and (0, 1, 0)
        // sum to (1, 1, 0), about (0.71, 0.71, 0) once normalised.
        if (polygonNormal.apply(p)) sum = sum + polygonNormal.normal;
    }
    normal = UnitVector3d(sum);
    return true;
}

} // namespace Kelvo

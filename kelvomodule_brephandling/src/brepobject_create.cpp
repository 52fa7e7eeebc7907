#define KELVO_SOURCE "brepobject_create"

#include "brepobject_create.h"

#include "attribute.h"
#include "body.h"
#include "coedge.h"
#include "coordinate3d.h"
#include "edge.h"
#include "gmnurbscurve2d.h"
#include "gmstraight.h"
#include "halfedge.h"
#include "halvorfeature.h"
#include "kelvoface.h"
#include "kelvolog.h"
#include "loop.h"
#include "lump.h"
#include "nurbscurve2d.h"
#include "parcurve.h"
#include "pointertable.h"
#include "shell.h"
#include "straight.h"
#include "trackchanges.h"
#include "tsmeshsurfacens.h"
#include "tspolygonns.h"
#include "vertex.h"

#include <cstddef>
#include <new>
#include <vector>

namespace Kelvo {

namespace {

// Appends the entity and takes one reference for the list.
template <class T>
void holdIn(std::vector<T*>& list, T* entity) {
    entity->ref();
    try {
        list.push_back(entity);
    } catch (...) {
        entity->unref();
        throw;
    }
}

// Gives back the references of the list, newest first.
template <class T>
void releaseAll(std::vector<T*>& list) {
    while (!list.empty()) {
        T* entity = list.back();
        list.pop_back();
        entity->unref();
    }
}

// One build of a body from a mesh. Until the body owns them, the build
// holds one reference of every vertex and face it made and of every part
// of the face being built, so that a build that stops half-way leaves
// nothing behind; the body's own reference counts are those of the parts
// alone.
// Owns: those references (given back when it dies).
// Refers to: the mesh, the change tracking and its feature (not owned).
class BodyBuilder {
public:
    BodyBuilder(TSMeshSurfaceNs* mesh, TrackChanges* changes, const char* operation)
        : mesh(mesh), changes(changes), feature(changes ? changes->getFeature() : nullptr),
          operation(operation), vertexByCoordinate(mesh->getPolygons().size() * 2),
          edgeByHalfEdge(mesh->getPolygons().size() * 4) {
        faces.reserve(mesh->getPolygons().size());
    }
    ~BodyBuilder() {
        releaseAll(pending);
        releaseAll(faces);
        releaseAll(vertices);
    }
    BodyBuilder(const BodyBuilder&) = delete;
    BodyBuilder& operator=(const BodyBuilder&) = delete;

    // Null after an ERROR line.
    Body* build() {
        for (Polygon* polygon : mesh->getPolygons())
            if (!addFace(polygon)) return nullptr;
        for (std::size_t i = 0; i + 1 < faces.size(); ++i) faces[i]->setNext(faces[i + 1]);
        Lump* lump = holdPending(new Lump(holdPending(new Shell(faces.front()))));
        return new Body(lump);
    }

private:
    template <class T>
    T* holdPending(T* entity) {
        holdIn(pending, static_cast<BaseEntity*>(entity));
        return entity;
    }

    bool addFace(Polygon* polygon) {
        auto* tsPolygon = dynamic_cast<TSPolygonNs*>(polygon);
        if (!tsPolygon) {
            KLOG_ERROR(operation, "polygon is not a TSPolygonNs: " << getLabel(polygon));
            return false;
        }
        std::vector<const HalfEdgeList*>& rings = polygonRings;
        tsPolygon->listLoops(rings);
        // Checked before anything is made, the plane reads every corner.
        if (!usable(rings, tsPolygon)) return false;
        Plane* plane = holdPending(new Plane(tsPolygon->getPlane()));
        Loop* first = nullptr;
        Loop* last = nullptr;
        for (const HalfEdgeList* ring : rings) {
            Loop* loop = makeLoop(*ring);
            if (last)
                last->setNext(loop);
            else
                first = loop;
            last = loop;
        }
        Face* face = new Face(plane, first, Sense::FORWARD);
        holdIn(faces, face);
        // The face owns its plane and its rings now.
        releaseAll(pending);
        stampFace(face, tsPolygon);
        return true;
    }

    // At least one ring, none empty, every side with both coordinates.
    bool usable(const std::vector<const HalfEdgeList*>& rings, const TSPolygonNs* polygon) const {
        for (const HalfEdgeList* ringAt : rings) {
            const HalfEdgeList& ring = *ringAt;
            if (ring.empty()) {
                KLOG_ERROR(operation, "polygon has an empty ring: " << getLabel(polygon));
                return false;
            }
            for (const HalfEdge* halfEdge : ring)
                if (!halfEdge || !halfEdge->getStart() || !halfEdge->getEnd()) {
                    KLOG_ERROR(operation, "half-edge without start or end coordinate in polygon " << getLabel(polygon));
                    return false;
                }
        }
        if (rings.empty()) {
            KLOG_ERROR(operation, "polygon has an empty ring: " << getLabel(polygon));
            return false;
        }
        return true;
    }

    Loop* makeLoop(const HalfEdgeList& ring) {
        std::vector<CoEdge*>& coEdges = ringCoEdges;
        coEdges.clear();
        // In a linked ring each side starts where the one before ends.
        Vertex* previousEnd = nullptr;
        for (HalfEdge* halfEdge : ring) coEdges.push_back(makeCoEdge(halfEdge, previousEnd));
        for (std::size_t i = 0; i < coEdges.size(); ++i) coEdges[i]->setNext(coEdges[(i + 1) % coEdges.size()]);
        return holdPending(new Loop(coEdges.front()));
    }

    // `previousEnd` is the end vertex of the ring's side before (null for
    // the first side) and becomes this side's end vertex.
    CoEdge* makeCoEdge(HalfEdge* halfEdge, Vertex*& previousEnd) {
        Edge* partnerEdge = halfEdge->getPartner() ? edgeByHalfEdge.find(halfEdge->getPartner()) : nullptr;
        Vertex* start = previousEnd && previousEnd->getGeometry() == halfEdge->getStart()
                            ? previousEnd
                            : vertexFor(halfEdge->getStart());
        Vertex* end = vertexFor(halfEdge->getEnd());
        previousEnd = end;
        CoEdge* coEdge = nullptr;
        if (partnerEdge) {
            coEdge = holdPending(new CoEdge(partnerEdge, Sense::REVERSED));
            const Edge::CoEdgeList& users = partnerEdge->getCoEdgeList();
            if (users.size() >= 2) {
                users[0]->setPartner(users[1]);
                users[1]->setPartner(users[0]);
            }
        } else {
            Straight* straight =
                holdPending(new Straight(GmStraight(start->getGeometry()->point, end->getGeometry()->point)));
            Edge* edge = holdPending(new Edge(straight, Sense::FORWARD, start, end));
            coEdge = holdPending(new CoEdge(edge, Sense::FORWARD));
        }
        setGeometryForCoEdge(coEdge);
        // The first edge of a half-edge wins, as a scan of the pairs in
        // processing order would find it.
        edgeByHalfEdge.insert(halfEdge, coEdge->getEdge());
        return coEdge;
    }

    Vertex* vertexFor(Coordinate3d* coordinate) {
        if (Vertex* found = vertexByCoordinate.find(coordinate)) return found;
        Vertex* vertex = new Vertex(coordinate);
        holdIn(vertices, vertex);
        vertexByCoordinate.insert(coordinate, vertex);
        if (changes) changes->setJavaPointID(coordinate, vertex);
        return vertex;
    }

    void stampFace(Face* face, const TSPolygonNs* polygon) {
        if (changes) {
            int javaId = -1;
            if (feature) feature->getJavaPolygonId(polygon->getIdent(), javaId);
            addNewAttribute(face, new IntAttribute("PolygonID", javaId));
        }
        const AttributeContainer* own = polygon->getAttributeContainer();
        if (own && !own->getAttributes().empty())
            // Shared with the polygon; a polygon whose attributes hold none
            // gives the face none (the kernel reports the missing one).
            face->addAttribute(dynamic_cast<SurfaceTypeAttribute*>(polygon->findAttribute("SurfaceType")));
        else
            addNewAttribute(face, new SurfaceTypeAttribute("SurfaceType", BoundarySurfaceType(0)));
    }

    static void addNewAttribute(Entity* entity, Attribute* attribute) {
        EntityRef hold(attribute);
        entity->addAttribute(attribute);
    }

    TSMeshSurfaceNs* mesh;
    TrackChanges* changes;
    HalvorFeature* feature;
    const char* operation;
    // The vertices in the order they were made, and the vertex of each
    // coordinate for the look-up.
    std::vector<Vertex*> vertices;
    PointerMap<Coordinate3d, Vertex> vertexByCoordinate;
    // The edge of each half-edge processed so far.
    PointerMap<HalfEdge, Edge> edgeByHalfEdge;
    std::vector<Face*> faces;
    std::vector<BaseEntity*> pending;
    // The rings of the polygon and the co-edges of the ring being linked,
    // kept between polygons for their room.
    std::vector<const HalfEdgeList*> polygonRings;
    std::vector<CoEdge*> ringCoEdges;
};

Body* buildBody(TSMeshSurfaceNs* mesh, TrackChanges* changes, const char* operation) {
    if (mesh->getPolygons().empty()) {
        KLOG_WARNING(operation, "mesh has no polygons, no body built");
        return nullptr;
    }
    try {
        BodyBuilder builder(mesh, changes, operation);
        return builder.build();
    } catch (const std::bad_alloc&) {
        KLOG_ERROR(operation, "OUT OF MEMORY");
        return nullptr;
    }
}

} // namespace

Body* createBodyFromFeature(HalvorFeature* feature, TrackChanges* changes) {
    const char* const operation = "Kelvo::createBodyFromFeature";
    if (!feature) {
        KLOG_ERROR(operation, "no feature given");
        return nullptr;
    }
    if (!feature->getMesh()) {
        KLOG_ERROR(operation, "feature has no mesh: " << escapeControlCharacters(feature->getName()));
        return nullptr;
    }
    if (!changes) {
        KLOG_ERROR(operation, "no change tracking given");
        return nullptr;
    }
    return buildBody(feature->getMesh(), changes, operation);
}

Body* createBodyFromMesh(TSMeshSurfaceNs* mesh) {
    const char* const operation = "Kelvo::createBodyFromMesh";
    if (!mesh) {
        KLOG_ERROR(operation, "no mesh given");
        return nullptr;
    }
    return buildBody(mesh, nullptr, operation);
}

void setGeometryForCoEdge(CoEdge* coEdge) {
    const Vertex* start = coEdge ? coEdge->getStartVertex() : nullptr;
    const Vertex* end = coEdge ? coEdge->getEndVertex() : nullptr;
    if (!start || !end || !start->getGeometry() || !end->getGeometry()) {
        KLOG_WARNING("Kelvo::setGeometryForCoEdge", "start or end vertex for coedge is missing ");
        return;
    }
    // Model-space x and y, not coordinates in the face's plane.
    setParCurveLine(coEdge, start->getGeometry()->point, end->getGeometry()->point);
}

void setParCurveLine(CoEdge* coEdge, const Point3d& from, const Point3d& to) {
    if (!coEdge) return;
    auto* curve2d = new NurbsCurve2d(GmNurbsCurve2d(Point2d(from.x, from.y), Point2d(to.x, to.y)));
    EntityRef holdCurve(curve2d);
    auto* parCurve = new ParCurve(curve2d, false);
    EntityRef holdParCurve(parCurve);
    coEdge->setParCurve(parCurve);
}

Vertex* findVertexForCoordinate(const std::vector<Vertex*>& vertices, const Coordinate3d* coordinate) {
    for (Vertex* vertex : vertices)
        if (vertex && vertex->getGeometry() == coordinate) return vertex;
    return nullptr;
}

} // namespace Kelvo

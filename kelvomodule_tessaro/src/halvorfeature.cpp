// Keeps one building's mesh together with the maps that translate point and polygon ids between
// host and kernel, and builds that mesh from the host's flat arrays. setGeometry drops the old
// mesh and maps, then buildMeshSurface checks the arrays, makes the coordinates, cuts the stream
// into rings of half-edges and polygons, and fills the maps on the way. During a build a scratch
// object holds a reference to what has been made, so an early return releases it. The look-ups
// read the maps, but only while a mesh is held.
#define KELVO_SOURCE "halvorfeature"

#include "halvorfeature.h"

#include "cityfeaturemoduletypes.h"
#include "coordinate3d.h"
#include "halfedge.h"
#include "kelvolog.h"
#include "polygon.h"
#include "tsmeshsurfacens.h"
#include "tspolygonns.h"

#include <cstdio>
#include <new>
#include <unordered_map>
#include <vector>

namespace Kelvo {

Type& HalvorFeature::classType = CityFeatureType::HalvorFeature;
int HalvorFeature::identCounter = 0;
int HalvorFeature::liveCount = 0;
void HalvorFeature::initClass() { registerClass(classType, "HalvorFeature", "Base", &Base::initClass); }

std::string escapeControlCharacters(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // Where char is signed, bytes from 0x80 up are negative and would pass the test for <
        // 0x20; the cast keeps UTF-8 text from being escaped.
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c < 0x20 || c == 0x7f) {
            // Exactly enough for one escape: 0x1b becomes the four characters \x1b plus the
            // terminating zero.
            char buf[5];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += ch;
        }
    }
    return out;
}

HalvorFeature::HalvorFeature(const std::string& featureName) : name(featureName) {}

// Gives up the feature's own reference only; a mesh that someone else still references lives on.
HalvorFeature::~HalvorFeature() {
    if (mesh) mesh->unref();
    mesh = nullptr;
}

// Shared by the four public look-ups, which differ only in the map they pass. The mesh is tested
// before the map, so without a mesh the answer is NoMesh whatever the id.
FeatureErrorCode HalvorFeature::lookUp(const IdMap& map, int id, int& out) const {
    out = -1;
    if (!mesh) return FeatureErrorCode::NoMesh;
    auto it = map.find(id);
    if (it == map.end()) return FeatureErrorCode::UnknownId;
    out = it->second;
    return FeatureErrorCode::Found;
}

FeatureErrorCode HalvorFeature::getPoints(std::vector<double>& xyz) const {
    xyz.clear();
    if (!mesh) return FeatureErrorCode::NoMesh;
    // A mesh made from polygons alone knows only their corners.
    const Coordinate3dList coordinates = mesh->getPoints().empty() ? mesh->getCoordinates() : mesh->getPoints();
    xyz.reserve(3 * coordinates.size());
    for (const Coordinate3d* c : coordinates) {
        xyz.push_back(c->point.x);
        xyz.push_back(c->point.y);
        xyz.push_back(c->point.z);
    }
    return FeatureErrorCode::Found;
}

FeatureErrorCode HalvorFeature::getCppPointId(int javaId, int& cppId) const {
    return lookUp(javaToCppPointId, javaId, cppId);
}
FeatureErrorCode HalvorFeature::getJavaPointId(int cppId, int& javaId) const {
    return lookUp(cppToJavaPointId, cppId, javaId);
}
FeatureErrorCode HalvorFeature::getCppPolygonId(int javaId, int& cppId) const {
    return lookUp(javaToCppPolygonId, javaId, cppId);
}
FeatureErrorCode HalvorFeature::getJavaPolygonId(int cppId, int& javaId) const {
    return lookUp(cppToJavaPolygonId, cppId, javaId);
}

void HalvorFeature::clearMaps() {
    javaToCppPointId.clear();
    cppToJavaPointId.clear();
    javaToCppPolygonId.clear();
    cppToJavaPolygonId.clear();
}

// Passing the mesh already held keeps it alive but still empties the maps, so its ids can no
// longer be looked up.
void HalvorFeature::setMesh(TSMeshSurfaceNs* newMesh) {
    if (newMesh) newMesh->ref(); // before the release, in case it is the same mesh
    if (mesh) mesh->unref();
    clearMaps();
    mesh = newMesh;
}

bool HalvorFeature::setGeometry(int info, const double* coordinates, int count, const int* pointIds,
                                int pointIdCount, const int* stream, int n, const int* polygonIds,
                                int polygonIdCount) {
    // No identifier of the previous build may survive into this one.
    setMesh(nullptr);
    // Stored before the build, so the new value stays even when the build fails.
    geometryInfo = info;
    TSMeshSurfaceNs* built =
        buildMeshSurface(coordinates, count, pointIds, pointIdCount, stream, n, polygonIds, polygonIdCount,
                         javaToCppPointId, cppToJavaPointId, javaToCppPolygonId, cppToJavaPolygonId);
    if (!built) return false;
    // The mesh arrives with count 0, and this is the feature's one reference. It is assigned
    // directly because setMesh would clear the maps that the build has just filled.
    built->ref();
    mesh = built;
    return true;
}

namespace {

const char* const kBuildOperation = "Kelvo::HalvorFeature::buildMeshSurface";

// Everything one build has made so far, each held by one reference of the
// build, so that every object has an owner at every moment: a failure
// releases them all (each exactly once), and on success the mesh has taken
// them over when the build lets go. Room in the lists is made before an
// object is created, so holding it cannot fail.
class BuildScratch {
public:
    // After a commit the partner links must survive, so only the build's own references are
    // dropped, and the mesh keeps the objects alive through its own. Without a commit those
    // references are the last owners: the rings are taken apart first, then half-edges, polygons
    // and coordinates go.
    ~BuildScratch() {
        if (!committed) detachPartners();
        for (HalfEdge* h : pendingHalfEdges) h->unref();
        for (Polygon* p : polygons) p->unref();
        for (Coordinate3d* c : coordinates) c->unref();
    }

    void reserveCoordinates(std::size_t n) { coordinates.reserve(n); }
    void holdCoordinate(Coordinate3d* c) {
        c->ref();
        coordinates.push_back(c);
    }
    const std::vector<Coordinate3d*>& getCoordinates() const { return coordinates; }

    void reserveHalfEdges(std::size_t more) { pendingHalfEdges.reserve(pendingHalfEdges.size() + more); }
    void holdHalfEdge(HalfEdge* h) {
        h->ref();
        pendingHalfEdges.push_back(h);
    }
    // The polygon has adopted the pending half-edges.
    void holdPolygon(Polygon* p) {
        p->ref();
        polygons.push_back(p);
        // The polygon now holds these half-edges, so the build lets go of them. Emptying the list
        // also readies it for the next polygon.
        for (HalfEdge* h : pendingHalfEdges) h->unref();
        pendingHalfEdges.clear();
    }
    void reservePolygon() { polygons.reserve(polygons.size() + 1); }
    const PolygonList& getPolygons() const { return polygons; }

    // The mesh owns the polygons and points from now on.
    void commit() { committed = true; }

private:
    // Partner rings are left before anything goes, so no release walks a
    // ring through a freed half-edge.
    void detachPartners() {
        // Half-edges are in one of two places: still pending, for a polygon under construction, or
        // already children of a finished polygon. Both have to be visited.
        for (HalfEdge* h : pendingHalfEdges) h->setPartner(nullptr);
        for (Polygon* p : polygons)
            for (BaseEntity* child : p->getChildren(HalfEdge::classType))
                static_cast<HalfEdge*>(child)->setPartner(nullptr);
    }

    std::vector<HalfEdge*> pendingHalfEdges;
    PolygonList polygons;
    std::vector<Coordinate3d*> coordinates;
    bool committed = false;
};

} // namespace

// Works in three stages: check the array lengths, make all points, then read the stream polygon by
// polygon. The points come first because stream entries are resolved through the maps they fill.
TSMeshSurfaceNs* HalvorFeature::buildMeshSurface(const double* coordinates, int count, const int* pointIds,
                                                 int pointIdCount, const int* stream, int n,
                                                 const int* polygonIds, int polygonIdCount,
                                                 IdMap& javaToCppPointId, IdMap& cppToJavaPointId,
                                                 IdMap& javaToCppPolygonId, IdMap& cppToJavaPolygonId) {
    IndentGuard indent;
    // Empties the caller's maps, which may be partly filled by now. It frees no objects; that
    // happens when scratch goes out of scope on return.
    auto fail = [&]() -> TSMeshSurfaceNs* {
        javaToCppPointId.clear();
        cppToJavaPointId.clear();
        javaToCppPolygonId.clear();
        cppToJavaPolygonId.clear();
        return nullptr;
    };

    // The host's arrays come with their lengths; check them before making
    // anything.
    if (count < 0 || n < 0 || pointIdCount < 0 || polygonIdCount < 0 || (count > 0 && !coordinates) ||
        (pointIdCount > 0 && !pointIds) || (n > 0 && !stream) || (polygonIdCount > 0 && !polygonIds)) {
        KLOG_ERROR(kBuildOperation, "Invalid array given (negative length or no data)");
        return fail();
    }
    if (count % 3 != 0) {
        KLOG_ERROR(kBuildOperation, "Number of coordinates is not a multiple of 3: " << count);
        return fail();
    }
    // Nine coordinates make three points. Surplus point ids are accepted, and only the first
    // pointCount are read.
    const int pointCount = count / 3;
    if (pointIdCount < pointCount) {
        KLOG_ERROR(kBuildOperation,
                   "Not enough point ids: " << pointIdCount << " for " << pointCount << " points");
        return fail();
    }
    // Each -1 starts one polygon, so this count is the number of polygon ids needed. Checking it
    // here keeps polygonIds[k] in range below, as k rises once per -1.
    int polygonCount = 0;
    for (int i = 0; i < n; ++i)
        if (stream[i] == -1) ++polygonCount;
    if (polygonIdCount < polygonCount) {
        KLOG_ERROR(kBuildOperation,
                   "Not enough polygon ids: " << polygonIdCount << " for " << polygonCount << " polygons");
        return fail();
    }

    // Declared outside the try block so that it still holds everything while a caught failure is
    // logged, and releases it on return.
    BuildScratch scratch;
    // The message of an allocation failure names the step it stopped.
    const char* outOfMemory = "OUT OF MEMORY";
    try {
        // Second step of the corner look-up: a host id gives a kernel id, and that gives the
        // object. Host id 10 might lead to kernel id 57 and from there to its Coordinate3d.
        std::unordered_map<int, Coordinate3d*> coordinateById;
        coordinateById.reserve(static_cast<std::size_t>(pointCount));
        scratch.reserveCoordinates(static_cast<std::size_t>(pointCount));
        for (int p = 0; p < pointCount; ++p) {
            Coordinate3d* c = new Coordinate3d(coordinates[3 * p], coordinates[3 * p + 1], coordinates[3 * p + 2]);
            scratch.holdCoordinate(c);
            const int id = c->getIdent();
            // When a host id occurs twice the later point wins: ids {7, 7} on kernel points 40 and
            // 41 leave 7 -> 41, while 40 and 41 both map back to 7.
            javaToCppPointId[pointIds[p]] = id;
            cppToJavaPointId[id] = pointIds[p];
            coordinateById[id] = c;
        }

        outOfMemory = "Out of memory";
        int i = 0;
        int k = 0;
        std::vector<std::vector<Coordinate3d*>> rings;
        // For example -1 10 11 12 13 -2 20 21 22 -1 10 11 14 gives two polygons: the first has an
        // outer ring of four corners and an inner ring of three, the second a single ring of
        // three. An empty stream makes no polygons and still yields a mesh holding the points.
        while (i < n) {
            // Can only fail at place 0: the inner loop below stops at a -1 or at the end of the
            // stream.
            if (stream[i] != -1) {
                KLOG_ERROR(kBuildOperation, "Polygons should be devided by a \"-1\", but I got a "
                                                << stream[i] << " at place " << i);
                return fail();
            }
            ++i;
            // Drops the previous polygon's rings and opens an empty outer ring. A -1 directly
            // followed by another -1 leaves that ring empty, and the size check rejects it.
            rings.assign(1, {});
            while (i < n && stream[i] != -1) {
                const int value = stream[i];
                if (value == -2) {
                    rings.emplace_back();
                } else {
                    // Values other than -1 and -2 are taken as point ids, so a stray -3 ends up as
                    // an undefined point.
                    auto javaIt = javaToCppPointId.find(value);
                    if (javaIt == javaToCppPointId.end()) {
                        KLOG_ERROR(kBuildOperation, "Undefined point id: " << value);
                        return fail();
                    }
                    auto cIt = coordinateById.find(javaIt->second);
                    if (cIt == coordinateById.end()) {
                        KLOG_ERROR(kBuildOperation, "Coordinate3d not found(id): " << javaIt->second);
                        return fail();
                    }
                    rings.back().push_back(cIt->second);
                }
                ++i;
            }
            // Every ring is checked before any half-edge is made, so a bad ring
            // leaves no half-edges of its polygon behind.
            for (const auto& ring : rings)
                if (ring.size() < 3) {
                    KLOG_ERROR(kBuildOperation, "Not enough points for polygon loop.");
                    return fail();
                }
            std::vector<HalfEdgeList> loops;
            loops.reserve(rings.size());
            for (const auto& ring : rings) {
                HalfEdgeList loop;
                loop.reserve(ring.size());
                scratch.reserveHalfEdges(ring.size());
                for (std::size_t j = 0; j < ring.size(); ++j) {
                    // The modulo closes the ring: with three corners, j = 2 gives (2 + 1) % 3 = 0,
                    // so the last half-edge runs back to the first corner.
                    HalfEdge* h = new HalfEdge(ring[j], ring[(j + 1) % ring.size()]);
                    scratch.holdHalfEdge(h);
                    loop.push_back(h);
                }
                Polygon::connect(loop);
                loops.push_back(std::move(loop));
            }
            scratch.reservePolygon();
            // Should this throw, the half-edges are still pending in scratch and are released with
            // it.
            TSPolygonNs* polygon = new TSPolygonNs(loops);
            scratch.holdPolygon(polygon);
            const int q = polygon->getIdent();
            javaToCppPolygonId[polygonIds[k]] = q;
            cppToJavaPolygonId[q] = polygonIds[k];
            ++k;
        }

        // Points that no polygon uses stay with the mesh too.
        TSMeshSurfaceNs* built = new TSMeshSurfaceNs(scratch.getPolygons(), scratch.getCoordinates());
        // Must follow the mesh's construction: if that throws, scratch still has to detach the
        // partners and release everything.
        scratch.commit();
        return built;
    } catch (const std::bad_alloc&) {
        KLOG_ERROR(kBuildOperation, outOfMemory);
        return fail();
    }
}

} // namespace Kelvo

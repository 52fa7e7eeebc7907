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
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c < 0x20 || c == 0x7f) {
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

HalvorFeature::~HalvorFeature() {
    if (mesh) mesh->unref();
    mesh = nullptr;
}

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
    const Coordinate3dList coordinates = mesh->getCoordinates();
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
    geometryInfo = info;
    TSMeshSurfaceNs* built =
        buildMeshSurface(coordinates, count, pointIds, pointIdCount, stream, n, polygonIds, polygonIdCount,
                         javaToCppPointId, cppToJavaPointId, javaToCppPolygonId, cppToJavaPolygonId);
    if (!built) return false;
    built->ref();
    mesh = built;
    return true;
}

namespace {

const char* const kBuildOperation = "Kelvo::HalvorFeature::buildMeshSurface";

// Everything one build has made so far, so that a failure can take all of it
// back. Each coordinate is held by one reference of the build until the end,
// so that the ones no polygon took are released too.
class BuildScratch {
public:
    ~BuildScratch() {
        if (!committed) discardPolygons();
        for (Coordinate3d* c : coordinates) c->unref();
    }

    void holdCoordinate(Coordinate3d* c) {
        c->ref();
        coordinates.push_back(c);
    }
    // Half-edges made for the polygon being read, not yet owned by it.
    std::vector<HalfEdge*> pendingHalfEdges;
    PolygonList polygons;
    // The mesh owns the polygons from now on.
    void commit() { committed = true; }

private:
    static void unlinkAndDelete(HalfEdge* h) {
        h->setPartner(nullptr);
        delete h;
    }
    void discardPolygons() {
        for (HalfEdge* h : pendingHalfEdges) unlinkAndDelete(h);
        pendingHalfEdges.clear();
        for (Polygon* p : polygons) {
            // Leave the partner rings of earlier polygons first.
            for (BaseEntity* child : p->getChildren(HalfEdge::classType))
                static_cast<HalfEdge*>(child)->setPartner(nullptr);
            delete p;
        }
        polygons.clear();
    }

    std::vector<Coordinate3d*> coordinates;
    bool committed = false;
};

} // namespace

TSMeshSurfaceNs* HalvorFeature::buildMeshSurface(const double* coordinates, int count, const int* pointIds,
                                                 int pointIdCount, const int* stream, int n,
                                                 const int* polygonIds, int polygonIdCount,
                                                 IdMap& javaToCppPointId, IdMap& cppToJavaPointId,
                                                 IdMap& javaToCppPolygonId, IdMap& cppToJavaPolygonId) {
    IndentGuard indent;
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
    const int pointCount = count / 3;
    if (pointIdCount < pointCount) {
        KLOG_ERROR(kBuildOperation,
                   "Not enough point ids: " << pointIdCount << " for " << pointCount << " points");
        return fail();
    }
    int polygonCount = 0;
    for (int i = 0; i < n; ++i)
        if (stream[i] == -1) ++polygonCount;
    if (polygonIdCount < polygonCount) {
        KLOG_ERROR(kBuildOperation,
                   "Not enough polygon ids: " << polygonIdCount << " for " << polygonCount << " polygons");
        return fail();
    }

    BuildScratch scratch;
    std::unordered_map<int, Coordinate3d*> coordinateById;
    coordinateById.reserve(static_cast<std::size_t>(pointCount));

    for (int p = 0; p < pointCount; ++p) {
        Coordinate3d* c = nullptr;
        try {
            c = new Coordinate3d(coordinates[3 * p], coordinates[3 * p + 1], coordinates[3 * p + 2]);
            scratch.holdCoordinate(c);
            const int id = c->getIdent();
            javaToCppPointId[pointIds[p]] = id;
            cppToJavaPointId[id] = pointIds[p];
            coordinateById[id] = c;
        } catch (const std::bad_alloc&) {
            KLOG_ERROR(kBuildOperation, "OUT OF MEMORY");
            return fail();
        }
    }

    int i = 0;
    int k = 0;
    std::vector<std::vector<Coordinate3d*>> rings;
    while (i < n) {
        if (stream[i] != -1) {
            KLOG_ERROR(kBuildOperation, "Polygons should be devided by a \"-1\", but I got a "
                                            << stream[i] << " at place " << i);
            return fail();
        }
        ++i;
        rings.assign(1, {});
        while (i < n && stream[i] != -1) {
            const int value = stream[i];
            if (value == -2) {
                rings.emplace_back();
            } else {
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
        try {
            std::vector<HalfEdgeList> loops;
            loops.reserve(rings.size());
            for (const auto& ring : rings) {
                HalfEdgeList loop;
                loop.reserve(ring.size());
                for (std::size_t j = 0; j < ring.size(); ++j) {
                    HalfEdge* h = new HalfEdge(ring[j], ring[(j + 1) % ring.size()]);
                    scratch.pendingHalfEdges.push_back(h);
                    loop.push_back(h);
                }
                Polygon::connect(loop);
                loops.push_back(std::move(loop));
            }
            TSPolygonNs* polygon = new TSPolygonNs(loops);
            scratch.pendingHalfEdges.clear();
            scratch.polygons.push_back(polygon);
            const int q = polygon->getIdent();
            javaToCppPolygonId[polygonIds[k]] = q;
            cppToJavaPolygonId[q] = polygonIds[k];
            ++k;
        } catch (const std::bad_alloc&) {
            KLOG_ERROR(kBuildOperation, "Out of memory");
            return fail();
        }
    }

    try {
        TSMeshSurfaceNs* built = new TSMeshSurfaceNs(scratch.polygons);
        scratch.commit();
        return built;
    } catch (const std::bad_alloc&) {
        KLOG_ERROR(kBuildOperation, "Out of memory");
        return fail();
    }
}

} // namespace Kelvo

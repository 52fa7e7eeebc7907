// The building feature: one building of the host's city model with its mesh
// and the maps between the host's and the kernel's point and polygon ids.
#ifndef KELVO_HALVORFEATURE_H
#define KELVO_HALVORFEATURE_H

#include "kelvobase.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace Kelvo {

class TSMeshSurfaceNs;

// Result of the feature's id look-ups (and of the drivers' feature checks).
enum class FeatureErrorCode : int {
    Found = 0,
    FeaturePointerNull = 2, // produced by the drivers, not by the look-ups
    NoMesh = 3,
    UnknownId = 5,
};

// Host id <-> kernel id (the instance number of a Coordinate3d or a
// TSPolygonNs). Only looked up, never iterated.
using IdMap = std::unordered_map<int, int>;

// The host's text with control characters written as escapes (\n, \t, \r,
// \xHH), for diagnostic and progress lines.
std::string escapeControlCharacters(const std::string& text);

// One building. Not an entity: owned by the host's handle.
// Owns: one reference of its mesh (when it has one).
class HalvorFeature : public Base {
    KELVO_CLASS(HalvorFeature)

    // `name` is kept verbatim (the bridge's modified UTF-8).
    explicit HalvorFeature(const std::string& name);
    ~HalvorFeature() override;
    HalvorFeature(const HalvorFeature&) = delete;
    HalvorFeature& operator=(const HalvorFeature&) = delete;

    // Id look-ups: the out value is -1 unless the result is Found; NoMesh
    // before any successful build.
    FeatureErrorCode getCppPointId(int javaId, int& cppId) const;
    FeatureErrorCode getJavaPointId(int cppId, int& javaId) const;
    FeatureErrorCode getCppPolygonId(int javaId, int& cppId) const;
    FeatureErrorCode getJavaPolygonId(int cppId, int& javaId) const;

    // The mesh's points as x y z triples in the host's point order, three
    // values per point given, those that no polygon uses included (for a
    // mesh made from polygons alone: its corners in creation order); NoMesh
    // without a mesh.
    FeatureErrorCode getPoints(std::vector<double>& xyz) const;

    // Builds a mesh from the host's arrays, filling the four maps. The
    // lengths are those of the arrays: a coordinate count that is not a
    // multiple of 3, fewer point ids than points or fewer polygon ids than
    // polygons fail before anything is made. On any failure: an ERROR line,
    // the maps cleared, nothing made left alive, null. The mesh has
    // reference count 0.
    static TSMeshSurfaceNs* buildMeshSurface(const double* coordinates, int count, const int* pointIds,
                                             int pointIdCount, const int* stream, int n,
                                             const int* polygonIds, int polygonIdCount,
                                             IdMap& javaToCppPointId, IdMap& cppToJavaPointId,
                                             IdMap& javaToCppPolygonId, IdMap& cppToJavaPolygonId);

    // The host's geometry call: drops the old mesh and all map entries,
    // builds the new mesh and keeps it (null when the build failed), stores
    // `info`. True when a mesh was built.
    bool setGeometry(int info, const double* coordinates, int count, const int* pointIds, int pointIdCount,
                     const int* stream, int n, const int* polygonIds, int polygonIdCount);

    // Releases the old mesh and clears the four maps, then takes one
    // reference of `newMesh` (which may be null). Call before the maps are
    // filled for `newMesh`; `setGeometry` does.
    void setMesh(TSMeshSurfaceNs* newMesh);
    TSMeshSurfaceNs* getMesh() const { return mesh; }

    const std::string& getName() const { return name; }
    int getGeometryInfo() const { return geometryInfo; }
    void setGeometryInfo(int info) { geometryInfo = info; }
    int getLod() const { return lod; }
    void setLod(int level) { lod = level; }
    // Position in the repair run's feature list; -1 outside a run.
    int getRunIndex() const { return runIndex; }
    void setRunIndex(int index) { runIndex = index; }

    IdMap& getJavaToCppPointIdMap() { return javaToCppPointId; }
    IdMap& getCppToJavaPointIdMap() { return cppToJavaPointId; }
    IdMap& getJavaToCppPolygonIdMap() { return javaToCppPolygonId; }
    IdMap& getCppToJavaPolygonIdMap() { return cppToJavaPolygonId; }

private:
    FeatureErrorCode lookUp(const IdMap& map, int id, int& out) const;
    void clearMaps();

    int runIndex = -1;
    std::string name;
    TSMeshSurfaceNs* mesh = nullptr;
    int geometryInfo = -1;
    IdMap javaToCppPointId;
    IdMap cppToJavaPointId;
    IdMap javaToCppPolygonId;
    IdMap cppToJavaPolygonId;
    int lod = -1;
};

} // namespace Kelvo

#endif

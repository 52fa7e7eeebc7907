// The union of the buildings of a repair run on exact Nef polyhedra, with an
// optional morphological closing by a cube (Minkowski sum before the union,
// the same cube taken off again after it), and the conversions between
// kernel bodies and CGAL's polyhedra.
//
// This header pulls in CGAL's Nef package; only the union's own sources and
// tests include it. They are compiled with CGAL's checks on in every build
// type: a failed precondition throws, and the union catches it per building.
#ifndef KELVO_CGALUNIONOPERATION_H
#define KELVO_CGALUNIONOPERATION_H

#include <CGAL/Bbox_3.h>
#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/Modifier_base.h>
#include <CGAL/Nef_polyhedron_3.h>
#include <CGAL/Polyhedron_3.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

namespace Kelvo {
class Body;
class BodyIntegrityCheck;
class IVObjectWriter;
class SanavoBuilding;
class SanavoClass;
class SanavoSettings_Bool;
class TSMeshSurfaceNs;
} // namespace Kelvo

// Owns: the map of Nef polyhedra (one per building taking part), their
// bounding boxes, the Minkowski cube, and the checker of united bodies.
// Refers to: the Bool settings, the driver and its buildings, the run's
// Inventor writer (none owned).
// Clears when it dies: what it owns; the buildings keep what the union made
// of them.
class CGALUnionOperation {
public:
    using Kernel = CGAL::Epeck;
    using Polyhedron = CGAL::Polyhedron_3<Kernel>;
    using NefPolyhedron = CGAL::Nef_polyhedron_3<Kernel>;
    using HalfedgeDS = Polyhedron::HalfedgeDS;

    // Fills a polyhedron with the faces of a body: one facet per face over
    // the vertices of all its loops, joined only where faces share a
    // `Vertex` object.
    // Refers to: the body (not owned). Owns nothing.
    template <class HDS>
    class polyhedron_builder : public CGAL::Modifier_base<HDS> {
    public:
        explicit polyhedron_builder(Kelvo::Body* b) : body(b) {}
        ~polyhedron_builder() override = default;
        void operator()(HDS& hds) override;

        Kelvo::Body* body;
        // Set when the builder rejected the input; the structure is then
        // rolled back to empty.
        bool failed = false;
    };

    // Map order: by feature number, buildings of one number by creation.
    struct ByFeatureNumber {
        bool operator()(const Kelvo::SanavoBuilding* a, const Kelvo::SanavoBuilding* b) const;
    };
    using NefMap = std::map<const Kelvo::SanavoBuilding*, NefPolyhedron, ByFeatureNumber>;

    // Makes its own checker of united bodies (partners required, degenerate
    // faces and face geometry not examined).
    CGALUnionOperation(Kelvo::SanavoSettings_Bool* boolSettings, Kelvo::SanavoClass* sanavoClass,
                       Kelvo::IVObjectWriter* ivWriter);
    virtual ~CGALUnionOperation();
    CGALUnionOperation(const CGALUnionOperation&) = delete;
    CGALUnionOperation& operator=(const CGALUnionOperation&) = delete;

    void applyUnion();

    // One entry per present building whose body bounds a solid: closed,
    // every face triangulable, no two faces crossing. Any other building
    // stays out with ERROR lines naming it and its polyhedron's OFF text.
    void createFeatureIDNefMap();
    // The building's entry (shared), or an empty one after an ERROR line.
    NefPolyhedron getNefPolyhedronFromMap(const Kelvo::SanavoBuilding* building);
    // Replaces an existing entry; a missing one is an ERROR and stays missing.
    void updateFeatureIDNefMap(const Kelvo::SanavoBuilding* building, const NefPolyhedron& nef);
    // The kept building's entry becomes `united`, the absorbed one's goes.
    void updateFeatureIDNefMap(const Kelvo::SanavoBuilding* kept, const Kelvo::SanavoBuilding* absorbed,
                               const NefPolyhedron& united);

    NefPolyhedron createRotatedMinkowskiCube();
    // Radians: minus the angle of the largest nearly vertical wall to +x
    // when its normal points to -y (or along x), plus it otherwise.
    double getRotationAngle();
    // The box around the body's vertices, `minkowskiCubeSize` + 0.5 wider
    // on every side; empty (ERROR) for a body without vertices.
    NefPolyhedron createMinkowskiCube(Kelvo::Body* body);
    void increaseBuildingWithMinkowskiSum();
    void decreaseBuildingWithMinkowskiSum(const Kelvo::SanavoBuilding* building);

    // True when `b` was absorbed into `a`.
    bool unifyBuildings(Kelvo::SanavoBuilding* a, Kelvo::SanavoBuilding* b);
    // True when the two solids share at least one point.
    bool canFeaturesBeUnified(const Kelvo::SanavoBuilding* a, const Kelvo::SanavoBuilding* b);
    NefPolyhedron createUnifiedNefPolyhedron(const Kelvo::SanavoBuilding* a, const Kelvo::SanavoBuilding* b);
    void recreateAllBodies();

    // The polyhedron of a body. `failed` (when given) tells whether the
    // builder rejected the body (a face of fewer than three corners, without
    // area or with an edge of zero length, or one CGAL's builder refuses);
    // the polyhedron is then empty.
    static Polyhedron createPolyhedronFromBody(Kelvo::Body* body, bool* failed = nullptr);
    // A new mesh over shared points, one polygon per facet of the polygon
    // soup of the Nef polyhedron (facets with holes come as triangles). The
    // caller owns it.
    static Kelvo::TSMeshSurfaceNs* createPolygonsFromNefPolyhedron(const NefPolyhedron& nef);

    // The OFF text of the axis-parallel box from `low` to `high`, each
    // bound written as "%f" writes it.
    static std::string boxOffText(const double low[3], const double high[3]);

    Kelvo::SanavoSettings_Bool* boolSettings;
    Kelvo::SanavoClass* sanavoClass;
    NefMap featureIDNefMap;
    NefPolyhedron minkowskiCube;
    Kelvo::IVObjectWriter* ivWriter;
    std::unique_ptr<Kelvo::BodyIntegrityCheck> integrityCheck;

    // Pairs whose boxes do not meet skip the exact intersection; off, every
    // pair takes it. The results are the same either way.
    bool boxPrefilter = true;

private:
    void runPairLoop();
    void printNefMap(const char* title) const;
    void writeAllBuildings(const char* suffix);
    // The entry or null; null writes "Element not found" for `operation`.
    const NefPolyhedron* findEntry(const Kelvo::SanavoBuilding* building, const char* operation) const;
    void setEntry(const Kelvo::SanavoBuilding* building, const NefPolyhedron& nef);
    // Reads a box's OFF text into a Nef polyhedron; false after an ERROR.
    static bool nefFromOffText(const std::string& text, NefPolyhedron& out, const char* operation);

    // Bounding boxes of the map's entries, rounded outwards.
    std::unordered_map<const Kelvo::SanavoBuilding*, CGAL::Bbox_3> boxes;
    // The cube could be made: the Minkowski steps run.
    bool minkowskiUsable = false;
};

extern template class CGALUnionOperation::polyhedron_builder<CGALUnionOperation::HalfedgeDS>;

#endif

// Meshes of shared-coordinate polygons.
#ifndef KELVO_MESHSURFACENS_H
#define KELVO_MESHSURFACENS_H

#include "meshsurface.h"
#include "polygonns.h"

#include <iosfwd>
#include <string>

namespace Kelvo {

// A mesh of PolygonNs over shared Coordinate3d objects.
// Owns: its polygons (children), through them their half-edges and the
// coordinates nothing else holds.
class MeshSurfaceNs : public MeshSurface {
    KELVO_CLASS(MeshSurfaceNs)
public:
    MeshSurfaceNs() = default;
    // Adopts the polygons in order; an empty list gives a WARNING.
    explicit MeshSurfaceNs(const PolygonList& list);
    ~MeshSurfaceNs() override;

    void print(std::ostream& os) const override;
    // Deep only: new coordinates (each shared one copied once, so partner
    // links are mirrored) and new PolygonNs with copies of the attributes;
    // reference count 0. Not deep, or a polygon of another class: null.
    MeshSurfaceNs* copy(bool deep) const override;
    // Smooth-shaded indexed face set with one normal per coordinate.
    bool writeToInventor(std::ostream& os) const override;

    // One separator holding each polygon's own output.
    virtual bool writePolygonsToInventor(std::ostream& os) const;
    // Distinct start coordinates of all polygons, in creation order.
    virtual Coordinate3dList getCoordinates() const;

protected:
    // The shared forms, under the class name and number of the writer.
    void printAs(std::ostream& os, const char* className, int number) const;
    bool writeSmoothShaded(std::ostream& os, const std::string& className, int number) const;
    bool writePolygonsSeparately(std::ostream& os, const std::string& className, int number) const;

    // What a deep copy varies by class: diagnostics, the polygon class it
    // requires, and how polygons and the surface are made.
    struct DeepCopyRecipe {
        const char* source;
        const char* operation;
        Type polygonType;
        PolygonNs* (*makePolygon)(const Coordinate3dList& corners);
        MeshSurfaceNs* (*makeSurface)(const PolygonList& polygons);
    };
    // On failure everything built so far is released before null returns.
    MeshSurfaceNs* copyDeep(const DeepCopyRecipe& recipe) const;
};

} // namespace Kelvo

#endif

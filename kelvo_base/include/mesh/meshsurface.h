// Polygon meshes: a set of polygons forming one surface.
#ifndef KELVO_MESHSURFACE_H
#define KELVO_MESHSURFACE_H

#include "box3d.h"
#include "polygon.h"
#include "surface.h"

#include <iosfwd>
#include <string>
#include <unordered_map>
#include <vector>

namespace Kelvo {

// A mesh of polygons in the order they were added.
// Owns: its polygons (children, one reference per entry of `polygons`).
// Keeps: every polygon's `meshSurface` back-pointer set to this surface while
// it is held; removal leaves the back-pointer as it was.
class MeshSurface : public Surface {
    KELVO_CLASS(MeshSurface)
public:
    MeshSurface() = default;
    // Adopts the polygons in list order; null entries are skipped.
    explicit MeshSurface(const PolygonList& list);
    ~MeshSurface() override;

    void print(std::ostream& os) const override;
    // One indexed face set over the distinct corner coordinates.
    bool writeToInventor(std::ostream& os) const override;
    bool writeToVRML(std::ostream& os) const override;
    Point3d getLabelPoint() const override { return Point3d(-1.0, -1.0, -1.0); }
    Box3d getBoundingBox() const override;

    // Adopts p (no duplicate test).
    virtual bool addPolygon(Polygon* p);
    // Adopts each polygon in order; false for an empty list or null entries
    // (which are skipped).
    virtual bool addPolygons(const PolygonList& list);
    // Releases the first entry of p; false without a message when p is not held.
    virtual bool removePolygon(Polygon* p);
    // Removes in list order; stops at the first polygon not held, keeping
    // the removals before it.
    virtual bool removePolygons(const PolygonList& list);
    // Reverses every polygon; stops at the first that cannot.
    virtual bool reverse();
    // Indexed face set coloured per vertex by the coordinates' DoubleAttribute
    // of that name.
    virtual bool writeWithDoubleToInventor(std::ostream& os, const std::string& attributeName) const;

    const PolygonList& getPolygons() const { return polygons; }

protected:
    // Distinct start coordinates of the polygons' half-edges (read through
    // the virtual getHalfEdges), numbered in creation order.
    struct PointNumbering {
        std::vector<Coordinate3d*> points;
        std::unordered_map<const Coordinate3d*, int> number;
    };
    PointNumbering numberPoints() const;
    // "point [" ... "]" lines of the numbered coordinates.
    static void writePointLines(std::ostream& os, const PointNumbering& numbering);
    // One "n, n, ..., -1," line per polygon.
    void writeIndexLines(std::ostream& os, const PointNumbering& numbering) const;
    // The counter-clockwise ShapeHints and the Coordinate3 node of the
    // numbered coordinates, as the Inventor face sets begin.
    static void writeShadedCoordinates(std::ostream& os, const PointNumbering& numbering);
    // "name [", the index lines, "]".
    void writeIndexBlock(std::ostream& os, const char* name, const PointNumbering& numbering) const;
    // Appends and adopts without the null check.
    void adoptPolygon(Polygon* p);

    PolygonList polygons;
};

// List block "PolygonList {" ... of the entries' print blocks.
std::ostream& printPolygonList(std::ostream& os, const PolygonList& list);

} // namespace Kelvo

#endif

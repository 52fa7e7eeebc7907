// Faces of the B-rep and the plane surface entity.
#ifndef KELVO_KELVOFACE_H
#define KELVO_KELVOFACE_H

#include "controlpoint.h"
#include "gmplane.h"
#include "knotvector.h"
#include "result.h"
#include "surface.h"
#include "topology.h"

#include <cstdint>
#include <iosfwd>
#include <vector>

namespace Kelvo {

class CoEdge;
class Loop;
class Shell;

// A bounded piece of a surface.
// Owns: its surface and every loop of its loop chain (children); the first
// loop is the outer boundary, the others are holes.
// Refers to: `next` (the next face of the shell) and `shell` (the owning
// shell); plain links.
// When it dies it clears the `face` back-pointer of every loop that still
// names it, former members included.
class Face : public Topology {
    KELVO_CLASS(Face)
public:
    // Adopts the loops of the chain from `loop`, then the surface. Without a
    // surface or a loop: error, nothing stored or adopted.
    Face(Surface* surface, Loop* loop, Sense sense);
    ~Face() override;

    void print(std::ostream& os) const override;
    bool writeToInventor(std::ostream& os) const override;
    Point3d getLabelPoint() const override;
    Box3d getBoundingBox() const override;

    // Empties one of the face's loops (each co-edge removed once; co-edges
    // other owners hold survive), unlinks it from the chain and releases it.
    // A loop that is not in the chain: error, null, the loop untouched.
    // Invalidates: the loop's ring, and the loop itself when the face held it
    // alone.
    Loop* removeLoop(Loop* loop);

    // Trim profiles of all loops as Open Inventor NURBS profiles.
    void writeNurbsTrimCurvesToInventor(std::ostream& os) const;
    // Collects the 2-D NURBS control points, curve sizes and knot vectors of
    // the ring from `start`; curves share their junction points and gaps
    // above 1e-6 are closed with straight segments. Reads only the co-edges.
    static Result getNurbsCurve2dDataFromLoop(CoEdge* start, std::vector<ControlPoint2d>& points,
                                              std::vector<std::uint64_t>& curveSizes,
                                              std::vector<KnotVector>& knotVectors);

    Surface* getSurface() const { return surface; }
    // Adopts the new surface, then releases the old one (null allowed); the
    // same surface again changes nothing. Returns the new surface.
    Surface* setSurface(Surface* surface);
    Loop* getLoop() const { return loop; }
    // Plain link to the first loop, no reference taken or given back; null
    // allowed. The loops of the chain stay owned as they are.
    void setLoop(Loop* first) { loop = first; }
    Face* getNext() const { return next; }
    // Plain link: shells chain their faces before they are built. An edit
    // of a shell's chain through here is noticed by the shell.
    void setNext(Face* face);
    Shell* getShell() const { return shell; }
    Sense getSense() const { return sense; }

private:
    friend class Loop;
    friend class Shell;
    void writePlaneTrimCurvesToInventor(std::ostream& os) const;
    void setShellLink(Shell* owner);

    Surface* surface = nullptr;
    Loop* loop = nullptr;
    Face* next = nullptr;
    Shell* shell = nullptr;
    std::size_t shellSlot = 0;
    Sense sense = Sense::UNKNOWN;
    BackPointerSet<Loop> loopBackPointers;
};

// The surface entity of a planar face.
class Plane : public Surface {
    KELVO_CLASS(Plane)
public:
    explicit Plane(const GmPlane& plane);
    ~Plane() override;

    void print(std::ostream& os) const override;
    // The plane's own output; true whatever it reports.
    bool writeToInventor(std::ostream& os) const override;

    const GmPlane& getPlane() const { return plane; }

private:
    GmPlane plane;
};

} // namespace Kelvo

#endif

// The NURBS surface entity: a `Surface` holding one `GmNurbsSurface`, the
// geometry a B-rep face may carry.
#ifndef KELVO_NURBSSURFACE_H
#define KELVO_NURBSSURFACE_H

#include "gmnurbssurface.h"
#include "surface.h"

#include <iosfwd>

namespace Kelvo {

// Owns: its `GmNurbsSurface` (by value); no children of its own.
class NurbsSurface : public Surface {
    KELVO_CLASS(NurbsSurface)
public:
    explicit NurbsSurface(const GmNurbsSurface& geometry);
    ~NurbsSurface() override;

    void print(std::ostream& os) const override;
    // DEF node around the held surface's Inventor text; always true.
    bool writeToInventor(std::ostream& os) const override;
    // The held surface's point at (uv.x, uv.y); (0, 0, 0) on failure.
    Point3d evaluatePosition(const Point2d& uv) const override;
    // Wire picture: 10 polylines of constant u, then 10 of constant v, each
    // through 10 surface points; always true.
    virtual bool writeSampledToInventor(std::ostream& os) const;

    GmNurbsSurface surface;
};

} // namespace Kelvo

#endif

// A rotation about an axis through the origin, as Open Inventor writes it.
#ifndef KELVO_GMROTATION_H
#define KELVO_GMROTATION_H

#include "gmbase.h"

#include <iosfwd>

namespace Kelvo {

class GmRotation : public GmBase {
public:
    GmRotation() = default;
    GmRotation(const UnitVector3d& a, double radians) : axis(a), angle(radians) {}
    GmRotation(const GmRotation&) = default;
    GmRotation& operator=(const GmRotation&) = default;
    ~GmRotation() override;

    void print(std::ostream& os) const override;
    // A "Rotation" node; true.
    virtual bool writeToInventor(std::ostream& os) const;
    // Only the "rotation" field line, for use inside another node; true.
    virtual bool writeRotationField(std::ostream& os) const;

    UnitVector3d axis{0, 0, 1};
    double angle = 0.0;  // radians
};

} // namespace Kelvo

#endif

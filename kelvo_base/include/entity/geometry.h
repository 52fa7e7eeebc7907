// Common root of the kernel's geometric entities.
#ifndef KELVO_GEOMETRY_H
#define KELVO_GEOMETRY_H

#include "entity.h"

namespace Kelvo {

// Adds its own numbering and print block to `Entity`; used only as a base.
class Geometry : public Entity {
    KELVO_CLASS(Geometry)

    Geometry() = default;
    Geometry(const Geometry& other) = default;
    ~Geometry() override;

    void print(std::ostream& os) const override;
};

} // namespace Kelvo

#endif

// Common base of intersection results.
#ifndef KELVO_INTERSECTION_H
#define KELVO_INTERSECTION_H

#include "geometry.h"

namespace Kelvo {

// An intersection result as an entity of the graph; adds its own numbering
// level and nothing else. Used only as a base.
// Owns: nothing of its own.
class Intersection : public Geometry {
    KELVO_CLASS(Intersection)
public:
    Intersection() = default;
    ~Intersection() override;
};

} // namespace Kelvo

#endif

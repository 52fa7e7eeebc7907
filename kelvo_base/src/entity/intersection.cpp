// Registers the intersection class and defines its destructor, nothing more.
#define KELVO_SOURCE "intersection"

#include "intersection.h"

#include "kelvokerneltypes.h"

namespace Kelvo {

KELVO_KERNEL_CLASS_DEF(Intersection)

Intersection::~Intersection() = default;

} // namespace Kelvo

// Copies a double attribute by building a new one from its name and value, whatever the flag.
#define KELVO_SOURCE "doubleattribute"

#include "doubleattribute.h"

#include "kelvokerneltypes.h"

namespace Kelvo {

KELVO_KERNEL_CLASS_DEF(DoubleAttribute)

DoubleAttribute::~DoubleAttribute() = default;

BaseEntity* DoubleAttribute::copy(bool) const { return new DoubleAttribute(getName(), value); }

} // namespace Kelvo

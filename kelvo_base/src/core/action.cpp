// Supplies the base apply, which ignores its entity, logs an error and returns false.
#define KELVO_SOURCE "action"

#include "action.h"

#include "kelvokerneltypes.h"
#include "kelvolog.h"

namespace Kelvo {

KELVO_KERNEL_CLASS_DEF(Action)

Action::~Action() = default;

bool Action::apply(const Entity*) {
    logShort(Severity::Error, "ERROR : Action::apply() : not implemented");
    return false;
}

} // namespace Kelvo

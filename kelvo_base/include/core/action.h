// Base of operation objects: construct, set the inputs, `apply`, read the
// outputs, `reset` to run again.
#ifndef KELVO_ACTION_H
#define KELVO_ACTION_H

#include "kelvobase.h"

namespace Kelvo {

class Entity;

// Not an entity: owned and destroyed by the code that constructs it.
class Action : public Base {
    KELVO_CLASS(Action)

    Action() = default;
    ~Action() override;

    // Runs on the entity with the inputs set before; false when it failed
    // (it has reported why) and its outputs are not to be used.
    virtual bool apply(const Entity* entity);
    // Clears inputs and results.
    virtual void reset() = 0;
};

} // namespace Kelvo

#endif

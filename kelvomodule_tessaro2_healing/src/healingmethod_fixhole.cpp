#define KELVO_SOURCE "healingmethod_fixhole"

#include "healingmethod_fixhole.h"

#include "kelvolog.h"

namespace Kelvo {

HealingMethod_FixHole::HealingMethod_FixHole(HealingClass* request, double holeTolerance)
    : healingClass(request), tolerance(holeTolerance) {}

void HealingMethod_FixHole::apply(BuildingToHeal* target) {
    building = target;
    KLOG_TODO("Kelvo::HealingMethod_FixHole::apply", "not implemented yet, nothing changed");
    building = nullptr;
}

} // namespace Kelvo

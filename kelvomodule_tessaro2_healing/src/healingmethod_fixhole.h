// Closing the holes of a feature's solid in a healing request.
#ifndef KELVO_HEALINGMETHOD_FIXHOLE_H
#define KELVO_HEALINGMETHOD_FIXHOLE_H

namespace Kelvo {

class BuildingToHeal;
class HealingClass;

// The fix-hole method of a healing request.
// Refers to: the request (for its settings) and, during `apply`, the
// building (not owned). Owns: nothing.
class HealingMethod_FixHole {
public:
    HealingMethod_FixHole(HealingClass* healingClass, double tolerance);

    // Not built yet: writes a TODO line and changes nothing.
    void apply(BuildingToHeal* building);

private:
    HealingClass* healingClass;
    double tolerance;
    BuildingToHeal* building = nullptr;
};

} // namespace Kelvo

#endif

// Class types of the healing and repair modules' registered classes. They
// live beside the kernel's so that the library start can register them in a
// fixed order whatever module defines the class; each class binds its
// `classType` to its slot here.
#ifndef KELVO_KELVOMODULETYPES_H
#define KELVO_KELVOMODULETYPES_H

#include "kelvotype.h"

namespace Kelvo {

namespace HealingType {
extern Type Settings_Export, Settings_General, Settings, BuildingToHeal, TrackChanges, HealingClass;
} // namespace HealingType

namespace RepairType {
extern Type SanavoSettings_Export, SanavoSettings_General, SanavoSettings_Bool, SanavoSettings_Merge,
    SanavoSettings_AdvancedSweep, SanavoSettings, SanavoBuilding, SanavoClass;
} // namespace RepairType

} // namespace Kelvo

#endif

/*
 * Defines the type slots of the healing and repair modules, which stay null types until a
 * registration fills them.
 */
#include "kelvomoduletypes.h"

namespace Kelvo {

namespace HealingType {
Type Settings_Export, Settings_General, Settings, BuildingToHeal, TrackChanges, HealingClass;
} // namespace HealingType

namespace RepairType {
Type SanavoSettings_Export, SanavoSettings_General, SanavoSettings_Bool, SanavoSettings_Merge,
    SanavoSettings_AdvancedSweep, SanavoSettings, SanavoBuilding, SanavoClass;
} // namespace RepairType

} // namespace Kelvo

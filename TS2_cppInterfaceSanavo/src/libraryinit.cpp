#include "libraryinit.h"

#include "cityfeaturemoduletypes.h"
#include "halfedge.h"
#include "kelvobase.h"
#include "kelvokerneltypes.h"

namespace Kelvo {

namespace {
bool healingBlockDone = false;
bool repairBlockDone = false;

void underBase(Type& slot, const char* name) { registerClass(slot, name, "Base", &Base::initClass); }

void underTopology(Type& slot, const char* name) {
    registerKernelClass(KernelType::Topology);
    registerClass(slot, name, "Topology", nullptr);
}

void initTrackChanges() { underBase(HealingType::TrackChanges, "TrackChanges"); }
} // namespace

void initHealingModuleTypes() {
    if (healingBlockDone) return;
    initTypes();
    underBase(HealingType::Settings_Export, "Settings_Export");
    underBase(HealingType::Settings_General, "Settings_General");
    underBase(HealingType::Settings, "Settings");
    underTopology(HealingType::BuildingToHeal, "BuildingToHeal");
    initTrackChanges();
    underBase(HealingType::HealingClass, "HealingClass");
    healingBlockDone = true;
}

void initRepairModuleTypes() {
    if (repairBlockDone) return;
    initTypes();
    underBase(RepairType::SanavoSettings_Export, "SanavoSettings_Export");
    underBase(RepairType::SanavoSettings_General, "SanavoSettings_General");
    underBase(RepairType::SanavoSettings_Bool, "SanavoSettings_Bool");
    underBase(RepairType::SanavoSettings_Merge, "SanavoSettings_Merge");
    underBase(RepairType::SanavoSettings_AdvancedSweep, "SanavoSettings_AdvancedSweep");
    underBase(RepairType::SanavoSettings, "SanavoSettings");
    underTopology(RepairType::SanavoBuilding, "SanavoBuilding");
    initTrackChanges();
    underBase(RepairType::SanavoClass, "SanavoClass");
    repairBlockDone = true;
}

void initCppLibrary() {
    initCityFeatureModuleTypes();
    initHealingModuleTypes();
    initRepairModuleTypes();
    allowPartnerChains = 1;
}

} // namespace Kelvo

/*
 * Fills the type table for the healing and repair blocks, each guarded by its own flag, which is
 * set only once the block's last registration has returned. Registration order decides the type
 * ids, so moving a call renumbers the classes after it.
 */
#include "libraryinit.h"

#include "cityfeaturemoduletypes.h"
#include "halfedge.h"
#include "healingclass.h"
#include "kelvobase.h"
#include "kelvokerneltypes.h"
#include "settings.h"

namespace Kelvo {

namespace {
bool healingBlockDone = false;
bool repairBlockDone = false;

void underBase(Type& slot, const char* name) { registerClass(slot, name, "Base", &Base::initClass); }

void underTopology(Type& slot, const char* name) {
    registerKernelClass(KernelType::Topology);
    registerClass(slot, name, "Topology", nullptr);
}

// Called by both blocks because either may run alone; the repeated call uses up no id, as
// SanavoBuilding and SanavoClass still get adjacent ones.
void initTrackChanges() { underBase(HealingType::TrackChanges, "TrackChanges"); }
} // namespace

void initHealingModuleTypes() {
    if (healingBlockDone) return;
    initTypes();
    Settings::initClass();
    BuildingToHeal::initClass();
    initTrackChanges();
    HealingClass::initClass();
    healingBlockDone = true;
}

void initRepairModuleTypes() {
    if (repairBlockDone) return;
    initTypes();
    SanavoSettings::initClass();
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

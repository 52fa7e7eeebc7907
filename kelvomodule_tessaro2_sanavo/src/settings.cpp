#define KELVO_SOURCE "settings"
#include "settings.h"

namespace Kelvo {

// The class types live in the module type slots so that the library start
// registers them in its fixed order.
#define KELVO_SETTINGS_CLASS_DEF(Name, Slot)                                     \
    Type& Name::classType = Slot;                                                \
    int Name::identCounter = 0;                                                  \
    int Name::liveCount = 0;                                                     \
    void Name::initClass() { registerClass(classType, #Name, "Base", &Base::initClass); }

KELVO_SETTINGS_CLASS_DEF(SanavoSettings_Export, RepairType::SanavoSettings_Export)
KELVO_SETTINGS_CLASS_DEF(SanavoSettings_General, RepairType::SanavoSettings_General)
KELVO_SETTINGS_CLASS_DEF(SanavoSettings_Bool, RepairType::SanavoSettings_Bool)
KELVO_SETTINGS_CLASS_DEF(SanavoSettings_Merge, RepairType::SanavoSettings_Merge)
KELVO_SETTINGS_CLASS_DEF(SanavoSettings_AdvancedSweep, RepairType::SanavoSettings_AdvancedSweep)
KELVO_SETTINGS_CLASS_DEF(Settings_Export, HealingType::Settings_Export)
KELVO_SETTINGS_CLASS_DEF(Settings_General, HealingType::Settings_General)

// The holders register their whole family, records first.
Type& SanavoSettings::classType = RepairType::SanavoSettings;
int SanavoSettings::identCounter = 0;
int SanavoSettings::liveCount = 0;
void SanavoSettings::initClass() {
    SanavoSettings_Export::initClass();
    SanavoSettings_General::initClass();
    SanavoSettings_Bool::initClass();
    SanavoSettings_Merge::initClass();
    SanavoSettings_AdvancedSweep::initClass();
    registerClass(classType, "SanavoSettings", "Base", &Base::initClass);
}

Type& Settings::classType = HealingType::Settings;
int Settings::identCounter = 0;
int Settings::liveCount = 0;
void Settings::initClass() {
    Settings_Export::initClass();
    Settings_General::initClass();
    registerClass(classType, "Settings", "Base", &Base::initClass);
}

bool SanavoSettings_General::anyComparison() const {
    return compareFacesAndVertices || compareSmallestAngle || compareSmallAngles || compareShortestEdge ||
           compareShortEdges || compareVolume;
}

bool SanavoSettings::isComplete() const {
    return exportSettings && generalSettings && boolSettings && mergeSettings && advancedSweepSettings;
}

} // namespace Kelvo

// Registers the settings records and their holder with the type system, and answers two questions
// about filled settings. Calling the holder's initClass covers the records too. Both queries only
// read fields.
#define KELVO_SOURCE "settings"
#include "settings.h"

namespace Kelvo {

KELVO_SETTINGS_CLASS_DEF(SanavoSettings_Export, RepairType::SanavoSettings_Export)
KELVO_SETTINGS_CLASS_DEF(SanavoSettings_General, RepairType::SanavoSettings_General)
KELVO_SETTINGS_CLASS_DEF(SanavoSettings_Bool, RepairType::SanavoSettings_Bool)
KELVO_SETTINGS_CLASS_DEF(SanavoSettings_Merge, RepairType::SanavoSettings_Merge)
KELVO_SETTINGS_CLASS_DEF(SanavoSettings_AdvancedSweep, RepairType::SanavoSettings_AdvancedSweep)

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

// Thresholds play no part: a switch counts even with its limit at 0.0. Counting
// compareMinDistance, true by default, would make an untouched record answer true.
bool SanavoSettings_General::anyComparison() const {
    return compareFacesAndVertices || compareSmallestAngle || compareSmallAngles || compareShortestEdge ||
           compareShortEdges || compareVolume;
}

// Tests the pointers only, so records still holding their defaults pass.
bool SanavoSettings::isComplete() const {
    return exportSettings && generalSettings && boolSettings && mergeSettings && advancedSweepSettings;
}

} // namespace Kelvo

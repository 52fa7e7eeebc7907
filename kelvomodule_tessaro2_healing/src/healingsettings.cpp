#include "healingsettings.h"

namespace Kelvo {

KELVO_SETTINGS_CLASS_DEF(Settings_Export, HealingType::Settings_Export)
KELVO_SETTINGS_CLASS_DEF(Settings_General, HealingType::Settings_General)

// The holder registers its family, records first.
KELVO_SETTINGS_CLASS_MEMBERS(Settings, HealingType::Settings)
void Settings::initClass() {
    Settings_Export::initClass();
    Settings_General::initClass();
    registerClass(classType, "Settings", "Base", &Base::initClass);
}

} // namespace Kelvo

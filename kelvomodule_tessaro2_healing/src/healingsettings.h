// The fixed settings of a healing request: made by the healing driver, set by
// nothing else, read by the driver and its methods.
#ifndef KELVO_HEALINGSETTINGS_H
#define KELVO_HEALINGSETTINGS_H

#include "gmbase.h"
#include "kelvobase.h"
#include "kelvomoduletypes.h"

#include <string>

// The class members of a settings record whose class type is the module
// type slot `Slot`, so that the library start registers it in its fixed
// order; the _DEF form adds the registration under Base.
#define KELVO_SETTINGS_CLASS_MEMBERS(Name, Slot)                                 \
    ::Kelvo::Type& Name::classType = Slot;                                       \
    int Name::identCounter = 0;                                                  \
    int Name::liveCount = 0;
#define KELVO_SETTINGS_CLASS_DEF(Name, Slot)                                     \
    KELVO_SETTINGS_CLASS_MEMBERS(Name, Slot)                                     \
    void Name::initClass() { ::Kelvo::registerClass(classType, #Name, "Base", &::Kelvo::Base::initClass); }

namespace Kelvo {

// Output switches; only `writeIV` is read, and no file is written.
// Owns: its strings and its vector (plain values).
class Settings_Export : public Base {
    KELVO_CLASS(Settings_Export)
    Settings_Export() = default;

    bool writeIV = true;
    std::string ivFileName = "IVObject";
    std::string ivDirectory = "./_ivFiles/";
    // Stored, read by nothing.
    bool unusedSwitch = false;
    Vector3d translation{0, 0, 0};
};

// Owns: nothing.
class Settings_General : public Base {
    KELVO_CLASS(Settings_General)
    Settings_General() = default;

    // Handed to the integrity checker before each check.
    bool verboseIntegrityCheck = false;
    // Trace lines of the fix-hole method.
    bool verbose = false;
};

// Refers to: its two records (not owned). Clears nothing when it dies.
class Settings : public Base {
    KELVO_CLASS(Settings)
    Settings() = default;

    Settings_Export* exportSettings = nullptr;
    Settings_General* generalSettings = nullptr;
};

} // namespace Kelvo

#endif

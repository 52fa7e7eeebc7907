// Guards the run of the union: `apply` hands the Bool settings, the repair object and the writer
// to a CGALUnionOperation that lives for the one call, and turns a std::exception into a log line.
#define KELVO_SOURCE "method_boolean"
#include "method_boolean.h"

#include "cgalunionoperation.h"
#include "kelvolog.h"
#include "settings.h"

#include <exception>

namespace Kelvo {

// A null holder leaves `boolSettings` null, which `apply` logs and refuses.
Method_Boolean::Method_Boolean(SanavoClass* driver, SanavoSettings* settings, IVObjectWriter* writer)
    : boolSettings(settings ? settings->boolSettings : nullptr), sanavoClass(driver), ivWriter(writer) {}

void Method_Boolean::apply() {
    const char* const operation = "Kelvo::Method_Boolean::apply";
    if (!boolSettings || !sanavoClass) {
        KLOG_ERROR(operation, "no settings or no repair object given");
        return;
    }
    // Each step catches CGAL's failures itself; this is the last guard.
    try {
        CGALUnionOperation unite(boolSettings, sanavoClass, ivWriter);
        unite.boxPrefilter = boxPrefilter;
        unite.applyUnion();
    } catch (const std::exception& e) {
        KLOG_ERROR(operation, "union stopped: " << e.what());
    }
}

} // namespace Kelvo

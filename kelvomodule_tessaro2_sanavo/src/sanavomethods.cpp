// Fills the table through which the driver reaches its repair steps. The planarity, merge, union
// and hole entries build a method object from their arguments, apply it and drop it, so no such
// object outlives its call. The output entries hand the call back to the repair object they are
// given.
#define KELVO_SOURCE "sanavomethods"
#include "sanavomethods.h"

#include "brepobject_compare.h"
#include "kelvolog.h"
#include "method_advancedsweep.h"
#include "method_boolean.h"
#include "method_fixhole.h"
#include "method_merge.h"
#include "sanavoclass.h"

namespace Kelvo {

namespace {
void notYet(const char* operation) { KLOG_TODO(operation, "not implemented yet, nothing changed"); }
} // namespace

// Returned by value, so replacing an entry in one copy leaves other tables as they were.
RepairMethods defaultRepairMethods() {
    RepairMethods m;
    m.planarity = [](SanavoBuilding* building, SanavoSettings* settings, IVObjectWriter* writer) {
        Method_AdvancedSweep(building, settings, writer).applyPlanarity();
    };
    m.merge = [](SanavoBuilding* building, SanavoSettings* settings, IVObjectWriter* writer) {
        Method_Merge(building, settings, writer).apply();
    };
    m.sweepRotate = [](SanavoBuilding*, SanavoSettings*, IVObjectWriter*) {
        notYet("Kelvo::Method_AdvancedSweep::apply_SweepRotate");
        return false;
    };
    m.sweepPlane = [](SanavoBuilding*, SanavoSettings*, IVObjectWriter*) {
        notYet("Kelvo::Method_AdvancedSweep::apply_SweepPlane");
        return false;
    };
    m.unite = [](SanavoClass* repair, SanavoSettings* settings, IVObjectWriter* writer) {
        Method_Boolean(repair, settings, writer).apply();
    };
    m.fixHole = [](SanavoClass* repair, SanavoSettings* settings, IVObjectWriter* writer, Body* body) {
        Method_FixHole(repair, settings, writer).apply(body);
    };
    // Stored without a lambda, which compiles only while the name has a single overload.
    m.compareBodies = compareBodies;
    // These lambdas capture nothing: the object comes in with each call, so the table can be
    // copied freely and is tied to no particular repair object.
    m.writeMesh = [](SanavoClass* r) { r->writeMesh(); };
    m.writeStartIV = [](SanavoClass* r) { r->writeStartIV(); };
    m.writeEndIV = [](SanavoClass* r) { r->writeEndIV(); };
    m.writeStartStep = [](SanavoClass* r, bool onlyValid) { r->writeStartStep(onlyValid); };
    m.writeEndStep = [](SanavoClass* r, bool onlyValid) { r->writeEndStep(onlyValid); };
    return m;
}

} // namespace Kelvo

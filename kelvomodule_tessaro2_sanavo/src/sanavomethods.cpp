#define KELVO_SOURCE "sanavomethods"
#include "sanavomethods.h"

#include "brepobject_compare.h"
#include "kelvolog.h"
#include "sanavoclass.h"

namespace Kelvo {

namespace {
void notYet(const char* operation) { KLOG_TODO(operation, "not implemented yet, nothing changed"); }
} // namespace

RepairMethods defaultRepairMethods() {
    RepairMethods m;
    m.planarity = [](SanavoBuilding*, SanavoSettings*, IVObjectWriter*) {
        notYet("Kelvo::Method_AdvancedSweep::applyPlanarity");
    };
    m.merge = [](SanavoBuilding*, SanavoSettings*, IVObjectWriter*) { notYet("Kelvo::Method_Merge::apply"); };
    m.sweepRotate = [](SanavoBuilding*, SanavoSettings*, IVObjectWriter*) {
        notYet("Kelvo::Method_AdvancedSweep::apply_SweepRotate");
        return false;
    };
    m.sweepPlane = [](SanavoBuilding*, SanavoSettings*, IVObjectWriter*) {
        notYet("Kelvo::Method_AdvancedSweep::apply_SweepPlane");
        return false;
    };
    m.unite = [](SanavoClass*, SanavoSettings*, IVObjectWriter*) { notYet("Kelvo::Method_Boolean::apply"); };
    m.fixHole = [](SanavoClass*, SanavoSettings*, IVObjectWriter*, Body*) { notYet("Kelvo::Method_FixHole::apply"); };
    m.compareBodies = compareBodies;
    m.writeMesh = [](SanavoClass* r) { r->writeMesh(); };
    m.writeStartIV = [](SanavoClass* r) { r->writeStartIV(); };
    m.writeEndIV = [](SanavoClass* r) { r->writeEndIV(); };
    m.writeStartStep = [](SanavoClass* r, bool onlyValid) { r->writeStartStep(onlyValid); };
    m.writeEndStep = [](SanavoClass* r, bool onlyValid) { r->writeEndStep(onlyValid); };
    return m;
}

} // namespace Kelvo

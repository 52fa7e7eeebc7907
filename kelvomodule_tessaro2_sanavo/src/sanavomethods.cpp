#define KELVO_SOURCE "sanavomethods"
#include "sanavomethods.h"

#include "kelvolog.h"
#include "method_advancedsweep.h"
#include "method_merge.h"

namespace Kelvo {

namespace {
void notYet(const char* operation) { KLOG_TODO(operation, "not implemented yet, nothing changed"); }
} // namespace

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
    m.unite = [](SanavoClass*, SanavoSettings*, IVObjectWriter*) { notYet("Kelvo::Method_Boolean::apply"); };
    m.fixHole = [](SanavoClass*, SanavoSettings*, IVObjectWriter*, Body*) { notYet("Kelvo::Method_FixHole::apply"); };
    m.compareBodies = [](std::vector<SanavoBuilding*>, SanavoSettings_General*) { notYet("compareBodies"); };
    m.writeMesh = [](SanavoClass*) { notYet("Kelvo::SanavoClass::writeMesh"); };
    m.writeStartIV = [](SanavoClass*) { notYet("Kelvo::SanavoClass::writeStartIV"); };
    m.writeEndIV = [](SanavoClass*) { notYet("Kelvo::SanavoClass::writeEndIV"); };
    m.writeStartStep = [](SanavoClass*, bool) { notYet("Kelvo::SanavoClass::writeStartStep"); };
    m.writeEndStep = [](SanavoClass*, bool) { notYet("Kelvo::SanavoClass::writeEndStep"); };
    return m;
}

} // namespace Kelvo

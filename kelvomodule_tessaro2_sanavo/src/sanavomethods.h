// The repair methods as the driver calls them, each behind a replaceable
// function with the method's own arguments, so tests can put fakes in its
// place that report a change, edit a body or remove it.
#ifndef KELVO_SANAVOMETHODS_H
#define KELVO_SANAVOMETHODS_H

#include <functional>
#include <vector>

namespace Kelvo {

class Body;
class IVObjectWriter;
class SanavoBuilding;
class SanavoClass;
class SanavoSettings;
class SanavoSettings_General;

// Refers to: nothing; each entry is a plain function.
struct RepairMethods {
    using BuildingMethod = std::function<void(SanavoBuilding*, SanavoSettings*, IVObjectWriter*)>;
    // True when the round changed the building. Before its first edit it
    // calls SanavoBuilding::beforeRoundEdit, so that a round that collapses
    // a sound body can be undone.
    using SweepMethod = std::function<bool(SanavoBuilding*, SanavoSettings*, IVObjectWriter*)>;

    BuildingMethod planarity;  // Method_AdvancedSweep::applyPlanarity
    BuildingMethod merge;      // Method_Merge::apply
    SweepMethod sweepRotate;   // Method_AdvancedSweep::apply_SweepRotate
    SweepMethod sweepPlane;    // Method_AdvancedSweep::apply_SweepPlane
    // Method_Boolean::apply: unites the present buildings, marking the
    // absorbed ones removed.
    std::function<void(SanavoClass*, SanavoSettings*, IVObjectWriter*)> unite;
    // Method_FixHole::apply on one working body.
    std::function<void(SanavoClass*, SanavoSettings*, IVObjectWriter*, Body*)> fixHole;
    // compareBodies: gets a copy of the building list.
    std::function<void(std::vector<SanavoBuilding*>, SanavoSettings_General*)> compareBodies;
    // The run's output files.
    std::function<void(SanavoClass*)> writeMesh;
    std::function<void(SanavoClass*)> writeStartIV;
    std::function<void(SanavoClass*)> writeEndIV;
    std::function<void(SanavoClass*, bool onlyValidBuildings)> writeStartStep;
    std::function<void(SanavoClass*, bool onlyValidBuildings)> writeEndStep;
};

// Every method as it stands in this library.
RepairMethods defaultRepairMethods();

} // namespace Kelvo

#endif

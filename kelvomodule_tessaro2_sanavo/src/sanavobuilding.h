// One building of a repair run: the feature it came from, the body built
// from it, the working copy every repair method edits, its change tracking
// and two state flags.
#ifndef KELVO_SANAVOBUILDING_H
#define KELVO_SANAVOBUILDING_H

#include "kelvomoduletypes.h"
#include "topology.h"

#include <string>
#include <vector>

namespace Kelvo {

class Body;
class HalvorFeature;
class TrackChanges;

// Owns: one reference of its working body.
// Refers to: its features (own first, then those the union absorbed), their
// original bodies (held by the repair object), the change tracking (held by
// the repair object).
// Clears when it dies: its reference of the working body.
class SanavoBuilding : public Topology {
    KELVO_CLASS(SanavoBuilding)
    // The working body is a copy of `body` (surfaces copied, attribute
    // objects shared with the original).
    SanavoBuilding(HalvorFeature* feature, Body* body, TrackChanges* changes);
    ~SanavoBuilding() override;
    SanavoBuilding(const SanavoBuilding&) = delete;
    SanavoBuilding& operator=(const SanavoBuilding&) = delete;

    Body* getWorkingBody() const { return workingBody; }
    // Takes one reference of `body` (null allowed: the body collapsed) and
    // gives back the old one.
    void setWorkingBody(Body* body);

    bool isValid() const { return valid; }
    void setValid(bool v) { valid = v; }
    bool isRemoved() const { return removed; }
    void setRemoved() { removed = true; }
    // Active: valid and not removed; present: not removed.
    bool isActive() const { return valid && !removed; }
    bool isPresent() const { return !removed; }

    std::string getName() const { return name; }
    int getFeatureNumber() const { return featureNumber; }
    TrackChanges* getTrackChanges() const { return trackChanges; }

    std::vector<HalvorFeature*> features;
    std::vector<Body*> originalBodies;
    // Rounds of the sweeps that swept a face, over the run.
    long sweptRounds = 0;

private:
    Body* workingBody = nullptr;
    bool valid = false;
    bool removed = false;
    TrackChanges* trackChanges;
    std::string name;
    int featureNumber;
};

// Records the building's final changes in its tracking: original entities
// found again in the working body (by identifier) as changed, the others as
// deleted, and the working body's entities without identifier as new.
// Gives identifiers out, so it runs once per run.
void setTrackChanges(SanavoBuilding* building);

} // namespace Kelvo

#endif

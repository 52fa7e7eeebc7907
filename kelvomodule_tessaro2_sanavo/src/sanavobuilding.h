// One building of a repair run: the feature it came from, the body built
// from it, the working copy every repair method edits, its change tracking,
// its state flags and the bodies it keeps to come back to.
#ifndef KELVO_SANAVOBUILDING_H
#define KELVO_SANAVOBUILDING_H

#include "kelvomoduletypes.h"
#include "topology.h"

#include <cstddef>
#include <string>
#include <vector>

namespace Kelvo {

class Body;
class HalvorFeature;
class TrackChanges;

// A body put aside during a run, to come back later.
// Owns: one reference of the body it keeps (none when empty).
class KeptBody {
public:
    KeptBody() = default;
    ~KeptBody() { reset(nullptr); }
    KeptBody(const KeptBody&) = delete;
    KeptBody& operator=(const KeptBody&) = delete;
    // Takes one reference of `body` (null empties) and gives back the old.
    void reset(Body* body);
    Body* get() const { return body; }

private:
    Body* body = nullptr;
};

// Owns: one reference of its working body; one of each body it keeps to
// bring back (the state of its last passed integrity check, the state
// before the sweep round it is in).
// Refers to: its features (own first, then those the union absorbed), their
// original bodies (held by the repair object), the change tracking (held by
// the repair object).
// Clears when it dies: its references of the working and the kept bodies.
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

    // ---- Bodies kept for a failure later in the run ----
    // Copies are made only when a method is about to edit the body, so a
    // building no method touches costs nothing, and one copy serves every
    // purpose while the body stays as it was.

    // The driver's integrity check passed: a later failure brings back the
    // working body as it is now, with the features and original bodies the
    // building has now.
    void checkPassed();
    bool hasCheckedState() const { return checkedKnown; }
    // The body of the last passed check; null while no check passed or its
    // copy is still due (no `beforeEdit` since).
    const Body* getCheckedBody() const { return checkedKnown && !checkedCopyDue ? checked.get() : nullptr; }
    // A sweep round starts: the body as it is now is the one to undo the
    // round to. It is copied when the sweep first edits the body
    // (`beforeRoundEdit`), so a round that finds nothing to sweep costs no
    // copy.
    void startRound();
    // The sweep is about to edit the body for the first time in its round.
    void beforeRoundEdit();
    // The body as the round found it; null when the round announced no
    // edit.
    Body* getRoundStart() const { return roundStartDue ? nullptr : roundStart.get(); }
    // A method is about to edit the working body.
    void beforeEdit();
    // The method called after `beforeEdit` left the body as it was.
    void bodyUnchanged();
    // The state of the last passed check comes back: a copy of its body, its
    // features and original bodies; the building is present again. The
    // features it gives up so (those the union joined to it) are appended
    // to `released`. False, and nothing changes, when no check passed.
    bool restoreChecked(std::vector<HalvorFeature*>& released);
    // A copy of the body kept before the round becomes the working body;
    // false, and nothing changes, when the round announced no edit.
    bool restoreRoundStart();

    // The body came back after a failure: the building takes no further
    // method of its own in this run (the union still takes it).
    bool isRestored() const { return restored; }
    void setRestored() { restored = true; }
    // Valid, present and not restored: the per-building methods take it.
    bool takesMethods() const { return isActive() && !restored; }

    std::vector<HalvorFeature*> features;
    std::vector<Body*> originalBodies;
    // Rounds of the sweeps that swept a face, over the run.
    long sweptRounds = 0;

private:
    // The kept body that equals the working body now, made when needed.
    Body* currentCopy();

    Body* workingBody = nullptr;
    bool valid = false;
    bool removed = false;
    bool restored = false;
    // The working body has been handed to a method since it was built.
    bool edited = false;
    // The last passed check: its body (the original body while nothing was
    // edited; null while no copy is due yet), the sizes of the two lists.
    bool checkedKnown = false;
    bool checkedCopyDue = false;
    KeptBody checked;
    std::size_t checkedFeatureCount = 0;
    std::size_t checkedOriginalCount = 0;
    KeptBody roundStart;
    bool roundStartDue = false;
    // A kept body equal to the working body as it is now (none after an
    // edit); `beforeLastEdit` is what it was before the last `beforeEdit`.
    KeptBody current;
    KeptBody beforeLastEdit;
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

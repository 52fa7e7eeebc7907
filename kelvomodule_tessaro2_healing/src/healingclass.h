// One healing request of the host: a feature's body built with change
// tracking, copied into a building, checked, healed by one method, checked
// again, and the tracked changes turned into the request's heal result.
#ifndef KELVO_HEALINGCLASS_H
#define KELVO_HEALINGCLASS_H

#include "healingsettings.h"
#include "kelvomoduletypes.h"
#include "topology.h"

#include <memory>
#include <string>
#include <vector>

class HealResult;

namespace Kelvo {

class Body;
class BodyIntegrityCheck;
class HalvorFeature;
class TrackChanges;

// The method of a request.
enum HealingMethodId : int { HealingMethodNone = 0, HealingMethodFixHole = 1, HealingMethodPlanarity = 2 };

// The building a healing request works on.
// Owns: one reference of the body built from the feature (never changed by
// the healing) and one of its working copy, and the change tracking.
// Refers to: the feature (the host's).
// Clears when it dies: both references and the tracking.
class BuildingToHeal : public Topology {
    KELVO_CLASS(BuildingToHeal)
    // Empty: no feature, no bodies, no tracking, an empty name.
    BuildingToHeal();
    ~BuildingToHeal() override;
    BuildingToHeal(const BuildingToHeal&) = delete;
    BuildingToHeal& operator=(const BuildingToHeal&) = delete;

    // Takes the feature's name and run index, one reference of `original`
    // (null allowed), a working copy of it (null when the copy fails or
    // there is no body) and the tracking.
    void setUp(HalvorFeature* feature, Body* original, std::unique_ptr<TrackChanges> tracking);

    HalvorFeature* getFeature() const { return feature; }
    Body* getOriginalBody() const { return originalBody; }
    // The working copy the methods edit; null when there is none.
    Body* getBody() const { return body; }
    TrackChanges* getTrackChanges() const { return trackChanges.get(); }
    const std::string& getName() const { return name; }
    int getFeatureIndex() const { return featureIndex; }

private:
    void releaseBodies();

    HalvorFeature* feature = nullptr;
    Body* originalBody = nullptr;
    Body* body = nullptr;
    std::unique_ptr<TrackChanges> trackChanges;
    std::string name;
    int featureIndex = -1;
};

// The healing driver of one request.
// Owns: its fixed settings (holder and both records), its integrity
// checker, its building (one reference) and, until it is taken, the heal
// result.
// Refers to: the feature (the host's); `body` is the building's original
// body, owned by the building.
// Clears when it dies: everything it owns; a heal result already taken is
// the taker's.
class HealingClass : public Base {
    KELVO_CLASS(HealingClass)
    HealingClass();
    ~HealingClass() override;
    HealingClass(const HealingClass&) = delete;
    HealingClass& operator=(const HealingClass&) = delete;

    // 0, or 2 with "TS_FEATURE_POINTER_IS_NULL !!!!!!!!!!" for a null
    // feature (which is stored all the same).
    int setFeature(HalvorFeature* feature);

    // Runs the request once: 0 when it ran, 2 without a feature, 3 (with a
    // WARNING, nothing built) for a feature without a mesh. The heal result
    // stays empty unless it ran.
    int startHealingMethod();

    // Fills the heal result from the building's tracking and prints it.
    void collectHealResult();

    // The heal result, handed over: null after the first call.
    std::unique_ptr<HealResult> takeHealResult();
    HealResult* getHealResult() const { return healResult.get(); }

    HalvorFeature* getFeature() const { return feature; }
    Body* getBody() const { return body; }
    BuildingToHeal* getBuildingToHeal() const { return buildingToHeal; }
    Settings* getSettings() const { return settings.get(); }
    BodyIntegrityCheck* getIntegrityCheck() const { return integrityCheck.get(); }

    // Set by the caller before the run.
    int healingMethodId = HealingMethodNone;
    // The host's identifiers of the polygons to make planar, in its order.
    std::vector<int> polygonIds;

private:
    // One integrity check of the working body with the fixed switches.
    void check();
    void applyMethod();

    Body* body = nullptr;
    BuildingToHeal* buildingToHeal = nullptr;
    HalvorFeature* feature = nullptr;
    std::unique_ptr<Settings_Export> exportSettings;
    std::unique_ptr<Settings_General> generalSettings;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<BodyIntegrityCheck> integrityCheck;
    std::unique_ptr<HealResult> healResult;
};

// What a healing request hands back: the driver's result code and its heal
// result (empty unless the request ran).
struct HealingOutcome {
    int code = 0;
    std::unique_ptr<HealResult> result;
};

// One request as the natives make it: a HealingClass for the feature with
// the method and the polygon identifiers, run once, its heal result taken
// and everything else released before it returns.
HealingOutcome runHealingRequest(HalvorFeature* feature, int methodId, const std::vector<int>& polygonIds);

} // namespace Kelvo

#endif

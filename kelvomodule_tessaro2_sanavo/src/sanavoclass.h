// One automatic repair of a group of buildings for the host: the features
// of the run, a body and a repair building for each, the methods the
// settings switch on with integrity checks between them, the move back,
// the output files and one heal result per feature.
#ifndef KELVO_SANAVOCLASS_H
#define KELVO_SANAVOCLASS_H

#include "kelvobase.h"
#include "sanavomethods.h"
#include "settings.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class HealResult;

namespace Kelvo {

class Body;
class BodyIntegrityCheck;
class HalvorFeature;
class SanavoBuilding;
class TrackChanges;

// The backstop of a building's sweep rounds: max(1000, 100 x its face
// count).
long sweepRoundLimit(std::size_t faceCount);

// The repair object.
// Owns: its per-run state (one reference of each original and final body,
// the buildings, the change tracking of each), the settings holder made with
// it (not the records, not a holder the host sets), the integrity checker,
// and every heal result not yet handed to the host.
// Refers to: the features (the host's), a holder set by the host.
// Clears when it dies: everything it owns; results already handed out stay
// the host's.
class SanavoClass : public Base {
    KELVO_CLASS(SanavoClass)
    SanavoClass();
    ~SanavoClass() override;
    SanavoClass(const SanavoClass&) = delete;
    SanavoClass& operator=(const SanavoClass&) = delete;

    // The run: 0, or 2 when the feature list holds a null pointer (nothing
    // else happens then). Starts from fresh per-run lists; heal results of
    // earlier runs are kept.
    int startSanavoMethod();

    void addFeature(HalvorFeature* feature) { features.push_back(feature); }
    const std::vector<HalvorFeature*>& getFeatures() const { return features; }

    SanavoSettings* getSettings() const { return settings; }
    // A holder of the host's; the one this object made stays unchanged.
    void setSettings(SanavoSettings* holder) { settings = holder; }

    // The first run's result for the feature; null when there is none or
    // the host has deleted it. `getHealResult` marks it as the host's.
    HealResult* findHealResult(const HalvorFeature* feature) const;
    HealResult* getHealResult(const HalvorFeature* feature);
    // The host deleted `result`: its entry stays, empty, so a later run does
    // not fill it again.
    void healResultDeleted(const HealResult* result);
    // The feature is gone: its entries go (results never handed out are
    // freed) and its places in the feature list become null.
    void featureDisposed(const HalvorFeature* feature);

    // Releases what the runs built (bodies, buildings, tracking); the
    // features, settings and heal results stay.
    void releaseRunState();

    // For every live repair object.
    static void healResultDeletedEverywhere(const HealResult* result);
    static void featureDisposedEverywhere(const HalvorFeature* feature);

    // Marks every building whose working body is null as removed.
    void removeBuildingsWithoutBody();
    // Takes one reference of the body.
    void addFinalBody(Body* body);
    // The union joined `absorbed` into `kept`: kept takes its features and
    // original bodies (after its own) and `united` as its working body
    // (releasing the old one); absorbed is marked removed and keeps the rest.
    void combineBuildings(SanavoBuilding* kept, SanavoBuilding* absorbed, Body* united);

    const std::vector<Body*>& getOriginalBodies() const { return originalBodies; }
    const std::vector<Body*>& getFinalBodies() const { return finalBodies; }
    const std::vector<SanavoBuilding*>& getBuildings() const { return buildings; }
    BodyIntegrityCheck* getIntegrityChecker() const { return integrityChecker.get(); }

    // Change tracking of every building; then one heal result per building.
    void setAllTrackChanges();
    void collectHealResults();

    // The run's output files, named by the export settings: directory +
    // name + "_Start"/"_End" + extension, host text as given (a name may
    // hold a sub-directory; a path with control characters is refused with
    // a WARNING). A file that cannot be opened gets a message of its writer.
    // Every polygon of every feature's mesh, in one Inventor file.
    void writeMesh();
    // The original bodies (each once), whatever their buildings' flags.
    void writeStartIV();
    // The working bodies of the valid buildings not removed.
    void writeEndIV();
    // The first shells of the original bodies (each once), of valid
    // buildings only when asked; one solid per shell or one for all.
    void writeStartStep(bool onlyValidBuildings);
    // The same for the working bodies of the buildings not removed.
    void writeEndStep(bool onlyValidBuildings);

    // The methods the run calls; defaults write a TODO line.
    RepairMethods methods;

private:
    struct HealResultEntry {
        HealResult* result = nullptr; // null once the host deleted it
        bool handedOut = false;
    };

    // The settings as the run reads them.
    SanavoSettings_Export& exportSettings() const { return *settings->exportSettings; }
    SanavoSettings_General& generalSettings() const { return *settings->generalSettings; }

    struct BuildingRounds;

    void buildBuildings();
    void checkOriginalBodies();
    // `step` names the check in the WARNING of a building that fails it.
    void checkBuilding(SanavoBuilding* building, bool verbose, const char* step);
    void checkPresentBuildings(const char* heading, const char* endLine, const char* step);
    // Runs one method on the building; an exception (ERROR naming the
    // building and `step`) brings back the body of its last passed check.
    // False when it threw.
    bool runGuarded(SanavoBuilding* building, const char* step, const std::function<void()>& method);
    // A step of the whole run (the union, the comparison, an output file):
    // an exception ends it with an ERROR naming it, and the run goes on.
    // False when it threw.
    bool runStep(const char* step, const std::function<void()>& method);
    // The building's last passed check comes back, with the buildings the
    // union joined to it since; it takes no further method of its own.
    void restoreBuilding(SanavoBuilding* building);
    void runPlanarity(IVObjectWriter& writer);
    void runMerge(IVObjectWriter& writer);
    void runSweeps(IVObjectWriter& writer);
    void runSweepRound(IVObjectWriter& writer, bool rotate, const std::vector<BuildingRounds*>& taking);
    // The round left the building without body, or folded it flat, and it
    // was neither of faces pairing only with each other nor flat before.
    bool collapsedBy(const BuildingRounds* rounds, bool changed) const;
    void runUnion(IVObjectWriter& writer);
    void compare(const char* dashes, const char* startText, const char* endText);
    void moveBack();
    void writeOutputFiles();
    // Stores the result unless the key has one: then the new one is freed.
    void keepHealResult(HalvorFeature* key, std::unique_ptr<HealResult> result);

    std::vector<Body*> originalBodies;
    std::vector<Body*> finalBodies;
    std::vector<SanavoBuilding*> buildings;
    std::vector<HalvorFeature*> features;
    std::unique_ptr<SanavoSettings> ownSettings;
    SanavoSettings* settings = nullptr;
    std::unique_ptr<BodyIntegrityCheck> integrityChecker;
    std::unordered_map<const HalvorFeature*, HealResultEntry> healResults;
    std::unordered_map<const HealResult*, const HalvorFeature*> healResultKeys;
    std::vector<std::unique_ptr<TrackChanges>> trackings;
};

} // namespace Kelvo

#endif

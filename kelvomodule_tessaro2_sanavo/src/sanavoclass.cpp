// Drives one repair run: each feature that yields a body becomes a building, goes through
// planarity, merge, sweeps and an optional union as the settings ask, and ends in output files,
// change tracking and heal results. A building remembers the body of its last passed integrity
// check, so a method that throws or a check that fails falls back to that body and the run goes
// on. This depends on order: a check records the state to come back to, the building is told
// before a method edits it, and bodies are listed as final only after the last check. Heal results
// outlive the runs, and a process-wide set of live repair objects keeps them in step with what the
// host disposes or deletes.
#define KELVO_SOURCE "sanavoclass"
#include "sanavoclass.h"

#include "body.h"
#include "bodyintegritycheck.h"
#include "brepobject_create.h"
#include "brepobject_manipulate.h"
#include "brepobject_navigate.h"
#include "halvorfeature.h"
#include "healresult.h"
#include "ivobjectwriter.h"
#include "kelvoface.h"
#include "kelvolog.h"
#include "method_merge.h"
#include "sanavobuilding.h"
#include "sweeprounds.h"
#include "trackchanges.h"
#include "tsmeshsurfacens.h"
#include "writestepocc.h"
#include "writetoinventor.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <fstream>
#include <iostream>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace Kelvo {

Type& SanavoClass::classType = RepairType::SanavoClass;
int SanavoClass::identCounter = 0;
int SanavoClass::liveCount = 0;
void SanavoClass::initClass() { registerClass(classType, "SanavoClass", "Base", &Base::initClass); }

namespace {

// The steps of a run log under this one name; the file writers pass their own.
const char* const kRun = "Kelvo::SanavoClass::startSanavoMethod";

// The host may dispose features and delete heal results at any time; every
// live repair object hears of it.
std::unordered_set<SanavoClass*>& liveRepairs() {
    // Built on first use, and so before the first repair object is complete: even a repair object
    // with static lifetime finds the set when it registers and again when it dies.
    static std::unordered_set<SanavoClass*> repairs;
    return repairs;
}

void line(const std::string& text) {
    std::cout << text;
    endLine(std::cout);
}

void heading(const std::string& text) {
    endLine(std::cout);
    line(text);
}

// The text of the exception being handled.
std::string currentExceptionText() {
    // Rethrows the exception in flight to learn its type, so it may only be called from inside a
    // catch block; with no exception active, a bare throw ends the program.
    try {
        throw;
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an unknown exception";
    }
}

// Some co-edge of the body has a partner: two of its faces share an edge.
bool hasPartneredCoEdge(const Body* body) {
    for (Face* face : getAllFacesForBody(body)) {
        bool found = false;
        // The walk callbacks return nothing, so a face is walked to its end; the search can stop
        // only between faces.
        walkFaceLoops(face, [&found](const Loop* loop) {
            walkLoopRing(loop, [&found](const CoEdge* c) {
                if (c->getPartner()) found = true;
            });
        });
        if (found) return true;
    }
    return false;
}

// Moves each distinct face plane once (faces may share one), so the faces
// stay on their moved vertices; its axes stay as they are.
void translateFacePlanes(Body* body, const Vector3d& by) {
    std::vector<std::pair<Plane*, std::vector<Face*>>> groups;
    std::unordered_map<const Plane*, std::size_t> groupOf;
    for (Face* face : getAllFacesForBody(body)) {
        Surface* surface = face->getSurface();
        if (!surface || !surface->isOfType(Plane::classType)) continue;
        Plane* plane = static_cast<Plane*>(surface);
        // emplace adds the plane with the next group index, or leaves the map alone and returns
        // the index it had. Faces on planes P, Q, P give P index 0 and Q index 1; the third finds
        // 0 again, so group 0 holds two faces.
        const auto found = groupOf.emplace(plane, groups.size());
        if (found.second) groups.push_back({plane, {}});
        groups[found.first->second].second.push_back(face);
    }
    // Grouped before any face lets go of its old plane.
    for (auto& group : groups) {
        GmPlane shifted = group.first->getPlane();
        shifted.root = Point3d(shifted.root.x + by.x, shifted.root.y + by.y, shifted.root.z + by.z);
        // The distance is the normal times the root, so it has to follow the root. With normal
        // (0,0,1), root (0,0,5) and a shift of (10,0,2) the root becomes (10,0,7) and the distance
        // 7; the sideways part adds nothing.
        shifted.dist = shifted.norm.x * shifted.root.x + shifted.norm.y * shifted.root.y +
                       shifted.norm.z * shifted.root.z;
        Plane* moved = new Plane(shifted);
        // Keeps the new plane referenced while it is handed from face to face.
        EntityRef hold(moved);
        for (Face* face : group.second) face->setSurface(moved);
    }
}

} // namespace

// The backstop for one building's changing rounds: 100 per face, but at least 1000. A body of 6
// faces gets 1000, one of 25 faces gets 2500.
long sweepRoundLimit(std::size_t faceCount) {
    return std::max<long>(1000, 100 * static_cast<long>(faceCount));
}

// Starts with the default methods and its own default settings, which `settings` points at.
// Registering in the live set is what lets the host's disposals reach this object.
SanavoClass::SanavoClass()
    : methods(defaultRepairMethods()), ownSettings(new SanavoSettings), settings(ownSettings.get()),
      integrityChecker(new BodyIntegrityCheck) {
    liveRepairs().insert(this);
}

// Leaves the live set first, so a notice raised while the object is being torn down no longer
// reaches it.
SanavoClass::~SanavoClass() {
    liveRepairs().erase(this);
    releaseRunState();
    // Results handed out belong to the host by now. An entry whose result the host deleted holds
    // null, which delete ignores.
    for (auto& entry : healResults)
        if (!entry.second.handedOut) delete entry.second.result;
}

// Runs at the start of each run and at destruction. Heal results are left alone here: they stay
// for the host across runs.
void SanavoClass::releaseRunState() {
    // The tracking's references first, so the bodies then go down whole
    // instead of entity by entity; then the buildings, which hold their
    // working bodies.
    trackings.clear();
    for (SanavoBuilding* b : buildings) b->unref();
    buildings.clear();
    for (Body* b : finalBodies) b->unref();
    finalBodies.clear();
    for (Body* b : originalBodies) b->unref();
    originalBodies.clear();
}

// Looks without handing out, so ownership stays here. Null means either no entry or a result the
// host has already deleted.
HealResult* SanavoClass::findHealResult(const HalvorFeature* feature) const {
    const auto found = healResults.find(feature);
    return found == healResults.end() ? nullptr : found->second.result;
}

// Asking for a result passes its ownership to the caller: once `handedOut` is set, neither the
// destructor nor `featureDisposed` deletes it. Later calls give the same pointer until the host's
// deletion is reported.
HealResult* SanavoClass::getHealResult(const HalvorFeature* feature) {
    const auto found = healResults.find(feature);
    if (found == healResults.end() || !found->second.result) return nullptr;
    found->second.handedOut = true;
    return found->second.result;
}

// The pointer serves only as a lookup key, so it may already be dead. A result of another repair
// object is not found and is ignored. The entry itself stays with a null result, which is how
// `keepHealResult` knows that this feature had its result.
void SanavoClass::healResultDeleted(const HealResult* result) {
    const auto key = healResultKeys.find(result);
    if (key == healResultKeys.end()) return;
    healResults[key->second].result = nullptr;
    healResultKeys.erase(key);
}

// Puts null in the feature's place instead of erasing it. A later run stops at that null, and
// `writeMesh` steps over it. The heal entry goes as well, since its key is an address that a new
// feature could get.
void SanavoClass::featureDisposed(const HalvorFeature* feature) {
    std::replace(features.begin(), features.end(), const_cast<HalvorFeature*>(feature),
                 static_cast<HalvorFeature*>(nullptr));
    const auto found = healResults.find(feature);
    if (found == healResults.end()) return;
    if (found->second.result) {
        // The reverse entry goes before the delete, so a deletion notice for this result would
        // find nothing left to change.
        healResultKeys.erase(found->second.result);
        if (!found->second.handedOut) delete found->second.result;
    }
    healResults.erase(found);
}

void SanavoClass::healResultDeletedEverywhere(const HealResult* result) {
    for (SanavoClass* repair : liveRepairs()) repair->healResultDeleted(result);
}

void SanavoClass::featureDisposedEverywhere(const HalvorFeature* feature) {
    for (SanavoClass* repair : liveRepairs()) repair->featureDisposed(feature);
}

// Stores one result per feature, owned here until it is handed out. When the key is already taken,
// the new result is destroyed with the parameter.
void SanavoClass::keepHealResult(HalvorFeature* key, std::unique_ptr<HealResult> result) {
    // The first run's result wins, also after the host deleted it.
    if (healResults.count(key)) return;
    // Both maps are filled together: this one leads from result to feature, for
    // `healResultDeleted`, the other from feature to result.
    healResultKeys.emplace(result.get(), key);
    healResults.emplace(key, HealResultEntry{result.release(), false});
}

// A null working body means that the body collapsed. The building is only flagged and stays in the
// list, so restoring its last checked state can still bring it back.
void SanavoClass::removeBuildingsWithoutBody() {
    for (SanavoBuilding* b : buildings) {
        if (b->getWorkingBody()) continue;
        if (generalSettings().verbose) line(" DELETE FEATURE " + std::to_string(b->getFeatureNumber()));
        b->setRemoved();
    }
}

// The list takes a reference of its own, given back by `releaseRunState`, so the body stays alive
// until the next run or the end of this object.
void SanavoClass::addFinalBody(Body* body) {
    if (body) body->ref();
    finalBodies.push_back(body);
}

// Joins two buildings after the union. The absorbed lists are appended, so the kept building's own
// feature stays first and a restore can cut off the tail. The absorbed building keeps its own
// lists: `restoreBuilding` later recognises it by its first feature.
void SanavoClass::combineBuildings(SanavoBuilding* kept, SanavoBuilding* absorbed, Body* united) {
    if (generalSettings().verbose)
        line(" COMBINE BUILDING " + kept->getName() + " WITH BUILDING " + absorbed->getName());
    kept->features.insert(kept->features.end(), absorbed->features.begin(), absorbed->features.end());
    kept->originalBodies.insert(kept->originalBodies.end(), absorbed->originalBodies.begin(),
                                absorbed->originalBodies.end());
    kept->setWorkingBody(united);
    absorbed->setRemoved();
}

void SanavoClass::buildBuildings() {
    int counter = 0;
    for (HalvorFeature* feature : features) {
        // Counts skipped features too. If the second of three features has no mesh, the indexes
        // are still 0, 1 and 2 while only two buildings can arise, so the run index is no position
        // in `buildings`.
        feature->setRunIndex(counter++);
        if (!feature->getMesh()) {
            KLOG_WARNING(kRun, "There is no mesh for this feature!");
            continue;
        }
        // Owned locally until the end of the loop body, so a feature that yields no body takes its
        // tracking with it. The building gets the plain pointer, which stays valid when ownership
        // moves into `trackings`.
        auto changes = std::make_unique<TrackChanges>(feature);
        Body* body = createBodyFromFeature(feature, changes.get());
        if (!body) {
            KLOG_WARNING(kRun, "no body built for feature " << escapeControlCharacters(feature->getName()));
            continue;
        }
        // This reference is for `originalBodies`. The building edits a copy, so the original stays
        // available for the comparison and the files of the bodies before the repair.
        body->ref();
        originalBodies.push_back(body);
        SanavoBuilding* building = new SanavoBuilding(feature, body, changes.get());
        building->ref();
        buildings.push_back(building);
        trackings.push_back(std::move(changes));
    }
}

// The first check decides which buildings take methods of their own and gives each building its
// first state to come back to. It has to run before any method edits a body.
void SanavoClass::checkOriginalBodies() {
    const bool verbose = generalSettings().verbose;
    heading("CHECK INTEGRITY OF ORIGINAL BODIES ");
    for (SanavoBuilding* b : buildings) {
        if (verbose) std::cout << " CHECK FOR BUILDING " << b->getName();
        integrityChecker->setBuildingName(b->getName());
        if (integrityChecker->checkBody(b->getWorkingBody())) {
            b->setValid(true);
            b->checkPassed();
            if (verbose) line("  -> OK");
        } else {
            line("   Original building is NOT valid!!");
            b->setValid(false);
            // No method of its own edits it, but the union may join it to
            // another: a failure there gives it back as it came.
            b->checkPassed();
        }
    }
    line("CHECK INTEGRITY OF ORIGINAL BODIES END");
}

// Checks one building and settles the outcome at once: a pass moves the state to come back to
// forward to the present body, a failure brings the older one back. `step` only words the warning.
// A building that was invalid from the start keeps the state recorded by the first check.
void SanavoClass::checkBuilding(SanavoBuilding* b, bool verbose, const char* step) {
    if (verbose) std::cout << " CHECK FOR BUILDING " << b->getName();
    integrityChecker->setBuildingName(b->getName());
    if (!b->isValid()) {
        // Invalid from the start: left as it came, unchecked.
        if (verbose) line("  -> OK");
        return;
    }
    if (integrityChecker->checkBody(b->getWorkingBody())) {
        b->checkPassed();
        if (verbose) line("  -> OK");
        return;
    }
    line("   Final building is NOT valid !!");
    // A valid building passed the first check at least: what a method broke
    // since goes, and the body that passed comes back.
    if (!b->hasCheckedState()) {
        b->setValid(false);
        return;
    }
    KLOG_WARNING(kRun, "building " << escapeControlCharacters(b->getName()) << " is not valid " << step
                                   << "; its body of the last check it passed comes back");
    restoreBuilding(b);
}

// Brings a building back to its last passed check and bars it from further methods of its own. If
// it had absorbed others since that check, those have to reappear too, or their features would be
// lost from the result.
void SanavoClass::restoreBuilding(SanavoBuilding* b) {
    std::vector<HalvorFeature*> released;
    if (!b->restoreChecked(released)) return;
    b->setRestored();
    // Buildings the union joined to this one since come back on their own.
    const std::unordered_set<const HalvorFeature*> gone(released.begin(), released.end());
    // Say A absorbed B, which had absorbed C, all since A's last check: A lists features a, b, c
    // and gives up b and c. B is removed and starts with b, C is removed and starts with c, so
    // both come back. Had A passed a check after the joining, nothing would be released and both
    // would stay absorbed.
    for (SanavoBuilding* other : buildings) {
        if (other == b || !other->isRemoved() || other->features.empty() || !gone.count(other->features.front()))
            continue;
        // What B gives up in turn needs no second search: those features were in A's list as well
        // and are already in `gone`.
        std::vector<HalvorFeature*> none;
        if (other->restoreChecked(none)) other->setRestored();
    }
}

// Runs one method on one building and turns any exception into a log line and a restore, so one
// bad building does not stop the others. The caller announces the edit with `beforeEdit` first,
// since that is when the copy to come back to gets made. False means that the building has been
// dealt with.
bool SanavoClass::runGuarded(SanavoBuilding* b, const char* step, const std::function<void()>& method) {
    try {
        method();
        return true;
    } catch (...) {
        KLOG_ERROR(kRun, step << " of building " << escapeControlCharacters(b->getName()) << " failed ("
                              << escapeControlCharacters(currentExceptionText())
                              << "); its body of the last check it passed comes back");
    }
    restoreBuilding(b);
    return false;
}

// For steps that belong to no single building. It restores nothing: a failed file or comparison
// costs only that output, and the union's caller does its own restoring.
bool SanavoClass::runStep(const char* step, const std::function<void()>& method) {
    try {
        method();
        return true;
    } catch (...) {
        KLOG_ERROR(kRun, step << " failed (" << escapeControlCharacters(currentExceptionText()) << ")");
    }
    return false;
}

// The letter is added before the loop because the writer is also passed into the method. Buildings
// whose body collapsed are flagged only after the loop.
void SanavoClass::runPlanarity(IVObjectWriter& writer) {
    const bool intermediate = exportSettings().writeIntermediateIV;
    if (intermediate) writer.appendTag("p");
    heading("MAKE BUILDINGS PLANAR ");
    for (SanavoBuilding* b : buildings) {
        if (!b->takesMethods()) continue;
        if (generalSettings().verbose) line(" MAKE BUILDING " + b->getName() + " PLANAR ");
        b->beforeEdit();
        runGuarded(b, "planarity", [&] { methods.planarity(b, settings, &writer); });
    }
    removeBuildingsWithoutBody();
    if (intermediate) writer.writeIVObjectForAllBuildings(this);
}

// Runs before the sweeps and, when the union is on, once more on its result. A merge may
// legitimately use up a body of sliver faces; an emptied body of another kind is brought back.
void SanavoClass::runMerge(IVObjectWriter& writer) {
    const bool intermediate = exportSettings().writeIntermediateIV;
    heading("USE MERGE ALGORITHM ");
    if (intermediate) writer.appendTag("m");
    for (SanavoBuilding* b : buildings) {
        if (!b->takesMethods()) continue;
        if (generalSettings().verbose) line(" USE MERGE FOR BUILDING " + b->getName());
        // Also makes the copy of the checked body if it is still due. Without it `getCheckedBody`
        // below could be null, and an emptied building would be dropped without the test.
        b->beforeEdit();
        if (!runGuarded(b, "merge", [&] { methods.merge(b, settings, &writer); })) continue;
        // A feature of sliver faces (a kerb strip, a thin triangle) is taken
        // apart face by face: only faces that paired with each other alone
        // may take the whole body along.
        const Body* checked = b->getCheckedBody();
        if (!b->getWorkingBody() && checked && !Method_Merge::isDegenerateBody(checked)) {
            KLOG_WARNING(kRun, "the merge emptied building " << escapeControlCharacters(b->getName())
                                                             << "; its body of the last check it passed comes back");
            restoreBuilding(b);
        }
    }
    // Emptied buildings that were restored have a body again, so they are not flagged here.
    removeBuildingsWithoutBody();
    if (intermediate) writer.writeIVObjectForAllBuildings(this);
    line("USE MERGE ALGORITHM END ");
}

// One building in the sweep rounds of a pass: where its rounds stand, the
// states its body had after them, and its own backstop.
struct SanavoClass::BuildingRounds {
    SanavoBuilding* building;
    SweepLoop loop;
    // Before its first round and after each that changed it.
    std::unordered_set<std::uint64_t> states;
    // Hash of the body after the last round that changed it, at first of the starting body. A
    // round that ends on it achieved nothing; one that ends on another member of `states` has
    // closed a circle.
    std::uint64_t lastState = 0;
    // Counts only rounds that led to a state not seen before in this pass.
    long changingRounds = 0;
    long limit = 0;
};

// Tells whether a round ruined the body, as opposed to using up a body that could go. When the
// sweep announced no edit there is no body from before to excuse the result, so a vanished or
// newly flat body counts as collapsed.
bool SanavoClass::collapsedBy(const BuildingRounds* r, bool changed) const {
    const SanavoBuilding* b = r->building;
    const Body* after = b->getWorkingBody();
    const Body* before = b->getRoundStart();
    // The floor keeps the flatness test usable with a tiny or zero setting: 0 becomes 1e-6, while
    // 0.01 stays 0.01.
    const double tolerance = std::max(settings->advancedSweepSettings->planarityTolerance, 1e-6);
    // Gone: only a body of faces that paired with each other alone may go.
    if (!after) return !before || !Method_Merge::isDegenerateBody(before);
    // Folded flat, when it was not flat before (a terrain surface is).
    return changed && isFlatBody(after, tolerance) && (!before || !isFlatBody(before, tolerance));
}

// Gives each listed building one round of one kind. Every path through the loop body ends in
// exactly one `leave` or `roundDone`; without it the building's loop would not learn how the round
// went, and `runSweeps` relies on that to come to an end.
void SanavoClass::runSweepRound(IVObjectWriter& writer, bool rotate, const std::vector<BuildingRounds*>& taking) {
    const bool intermediate = exportSettings().writeIntermediateIV;
    const char* const step = rotate ? "sweep rotate" : "sweep plane";
    heading(rotate ? "USE SWEEP ROTATE ALGORITHM " : "USE SWEEP PLANE ALGORITHM ");
    if (intermediate) writer.appendTag(rotate ? "r" : "s");
    std::vector<SanavoBuilding*> changedBuildings;
    for (BuildingRounds* r : taking) {
        SanavoBuilding* b = r->building;
        if (generalSettings().verbose) line(" SWEEP BUILDING " + b->getName());
        // Prepares two ways back: the body at the start of the round, for a sweep that collapses
        // it, and the last checked body, for a sweep that throws.
        b->startRound();
        b->beforeEdit();
        bool changed = false;
        if (!runGuarded(b, step, [&] {
                changed = (rotate ? methods.sweepRotate : methods.sweepPlane)(b, settings, &writer);
            })) {
            r->loop.leave();
            continue;
        }
        // Has to come before the hash below, as the body may be null here.
        if (collapsedBy(r, changed)) {
            r->loop.leave();
            // Milder than `restoreBuilding`: the building is not marked as restored, so it leaves
            // only these rounds and a later merge or sweep pass still takes it.
            if (b->restoreRoundStart()) {
                KLOG_WARNING(kRun, "the " << step << " round collapsed building "
                                          << escapeControlCharacters(b->getName())
                                          << "; its body before the round comes back and it leaves the sweep rounds");
                continue;
            }
            // A sweep that did not say it would edit: the last check's body.
            KLOG_WARNING(kRun, "the " << step << " round collapsed building " << escapeControlCharacters(b->getName())
                                      << "; its body of the last check it passed comes back");
            restoreBuilding(b);
            continue;
        }
        if (!b->getWorkingBody()) {
            // Faces that only paired with each other: the body may go.
            r->loop.leave();
            continue;
        }
        if (!changed) {
            // Tells the building that its kept copy still matches the body, so the next edit needs
            // no new one.
            b->bodyUnchanged();
            r->loop.roundDone(false);
            continue;
        }
        // The sweep's own report is not enough, as it may undo its own work. Starting from state
        // A, a round to B is a change; another round ending on B counts as unchanged; a round back
        // to A is a circle and ends the building's rounds.
        const std::uint64_t state = hashBodyState(b->getWorkingBody());
        if (state == r->lastState) {
            // What the round did, it took back.
            b->bodyUnchanged();
            r->loop.roundDone(false);
            continue;
        }
        r->lastState = state;
        changedBuildings.push_back(b);
        // Both exits keep the body that the last round made; nothing is undone. With a limit of
        // 1000 the 1000th changing round still counts and no further one begins in this pass.
        if (!r->states.insert(state).second) {
            KLOG_WARNING(kRun, "building " << escapeControlCharacters(b->getName())
                                           << " came back to an earlier state of its sweep rounds; it leaves them");
            r->loop.leave();
        } else if (++r->changingRounds >= r->limit) {
            KLOG_WARNING(kRun, "sweep rounds of building " << escapeControlCharacters(b->getName()) << " stopped after "
                                                           << r->changingRounds << " rounds, each changing it");
            r->loop.leave();
        } else {
            r->loop.roundDone(true);
        }
    }
    removeBuildingsWithoutBody();
    // Each file shows a building after a round that changed it; its name
    // carries the letters of the rounds so far, which are its own.
    if (intermediate && !changedBuildings.empty()) {
        writer.setRound(-1);
        writer.setStep(-1);
        for (SanavoBuilding* b : changedBuildings)
            if (b->isPresent()) writer.writeIVObject(b);
    }
    line(rotate ? "USE SWEEP ROTATE ALGORITHM END" : "USE SWEEP PLANE ALGORITHM END");
}

// Alternates rotate and plane rounds until no building asks for either. It runs once before the
// union and once after it, each time with fresh states and counts.
void SanavoClass::runSweeps(IVObjectWriter& writer) {
    const SanavoSettings_AdvancedSweep& a = *settings->advancedSweepSettings;
    if (!a.useSweepRotate && !a.useSweepPlane) return;
    // Each building follows its own rounds: one that has settled is not
    // pulled into the rounds another still needs.
    std::vector<BuildingRounds> rounds;
    for (SanavoBuilding* b : buildings) {
        if (!b->takesMethods() || !b->getWorkingBody()) continue;
        const std::uint64_t state = hashBodyState(b->getWorkingBody());
        // The starting state goes into both `states` and `lastState`, so a first round that ends
        // where it began counts as unchanged. The limit is fixed from the face count at the start,
        // however many faces the sweeps remove.
        rounds.push_back({b, SweepLoop(a.useSweepRotate, a.useSweepPlane), {state}, state, 0,
                          sweepRoundLimit(getAllFacesForBody(b->getWorkingBody()).size())});
    }
    // Ends after a lap in which neither kind found a taker.
    for (bool any = true; any;) {
        any = false;
        for (const SweepLoop::Kind kind : {SweepLoop::Kind::Rotate, SweepLoop::Kind::Plane}) {
            std::vector<BuildingRounds*> taking;
            // Collected anew for each kind, because the rotate round just done can change what a
            // building asks for next or restore or remove it. The pointers stay good since
            // `rounds` no longer grows.
            for (BuildingRounds& r : rounds)
                if (r.building->takesMethods() && r.loop.next() == kind) taking.push_back(&r);
            if (taking.empty()) continue;
            any = true;
            runSweepRound(writer, kind == SweepLoop::Kind::Rotate, taking);
        }
    }
}

// Uses the checker's flags as the steps before have left them.
void SanavoClass::checkPresentBuildings(const char* head, const char* end, const char* step) {
    heading(head);
    for (SanavoBuilding* b : buildings)
        if (b->isPresent()) checkBuilding(b, generalSettings().verbose, step);
    line(end);
}

// Joins the buildings, closes holes, checks the result, then merges and sweeps once more. Those
// last two are not checked here; the check at the end of the run covers them.
void SanavoClass::runUnion(IVObjectWriter& writer) {
    const bool intermediate = exportSettings().writeIntermediateIV;
    heading("USE BOOLEAN ALGORITHM ");
    if (intermediate) {
        writer.setRound(-1);
        writer.setStep(-1);
        writer.appendTag("b");
    }
    // Every present building is announced, also invalid and restored ones, because the union may
    // take any of them.
    for (SanavoBuilding* b : buildings)
        if (b->isPresent()) b->beforeEdit();
    if (!runStep("union", [&] { methods.unite(this, settings, &writer); })) {
        KLOG_ERROR(kRun, "every building gets its body of the last check it passed back");
        // The union works on all buildings together, so a failure cannot be pinned on one. Removed
        // buildings are included, as some may have been absorbed before the exception.
        for (SanavoBuilding* b : buildings)
            if (b->hasCheckedState()) restoreBuilding(b);
    }
    for (SanavoBuilding* b : buildings) {
        // Validity is not asked for, so a building that came in invalid has its holes closed too;
        // restored ones are left as they came back.
        if (!b->isPresent() || b->isRestored() || !b->getWorkingBody()) continue;
        // Faces that share no edge (a flat surface) bound no solid: closing
        // them would glue a copy to each face's back, and the merge would
        // then delete the pairs, the whole feature with them.
        if (!hasPartneredCoEdge(b->getWorkingBody())) {
            if (generalSettings().verbose) line(" NO HOLE CLOSING FOR SURFACE " + b->getName());
            continue;
        }
        // Both steps share one guard: if either throws, the last checked body comes back rather
        // than one with only its spikes removed.
        runGuarded(b, "fix hole", [&] {
            removeSpikesFromBody(b->getWorkingBody());
            methods.fixHole(this, settings, &writer, b->getWorkingBody());
        });
    }
    if (intermediate) writer.writeIVObjectForAllBuildings(this);
    line("USE BOOLEAN ALGORITHM END ");

    BodyIntegrityCheck& checker = *integrityChecker;
    heading("CHECK INTEGRITY AFTER BOOL ");
    for (SanavoBuilding* b : buildings) {
        if (!b->isPresent()) continue;
        // The first two flags are loosened for this check alone and put back after each building,
        // since later checks share the same checker. A body that fails returns to its last passed
        // check, and the buildings joined to it since then return with it.
        checker.ignoreDegeneracies = true;
        checker.checkFaceGeometry = false;
        checker.allowMissingPartner = false;
        checkBuilding(b, generalSettings().verbose, "after the union");
        checker.checkFaceGeometry = true;
        checker.ignoreDegeneracies = false;
    }
    // The union leaves partners it could not pair: the rest of the run
    // checks without the allowance.
    checker.allowMissingPartner = false;
    line("CHECK INTEGRITY AFTER BOOL END");

    if (settings->mergeSettings->useMerge) runMerge(writer);
    compare("--------------------------------------------------------",
            ">> COMPARISON BETWEEN ORIGINAL AND BODIES AFTER MERGE >>",
            "<< COMPARISON BETWEEN ORIGINAL AND BODIES AFTER MERGE <<");
    runSweeps(writer);
}

// Prints nothing when no comparison is asked for. A comparison that throws is logged and the
// closing lines still appear.
void SanavoClass::compare(const char* dashes, const char* startText, const char* endText) {
    if (!generalSettings().anyComparison()) return;
    line(dashes);
    line(startText);
    line(dashes);
    runStep("comparison", [&] { methods.compareBodies(buildings, settings->generalSettings); });
    line(dashes);
    line(endText);
    line(dashes);
}

// Vertices and face planes must move by the same vector, or the vertices would no longer lie on
// their planes. The final bodies listed earlier are these same objects, so they move along.
void SanavoClass::moveBack() {
    const Vector3d by = exportSettings().translation;
    line("MOVE BUILDING BLOCK BACK TO ORIGINAL POSITION ");
    for (SanavoBuilding* b : buildings) {
        if (!b->isPresent() || !b->getWorkingBody()) continue;
        for (Vertex* v : getAllVerticesForBody(b->getWorkingBody())) moveVertex(v, by);
        translateFacePlanes(b->getWorkingBody(), by);
    }
}

// Each file is a step of its own, so a failure in the file of the bodies before does not cost the
// one of the bodies after.
void SanavoClass::writeOutputFiles() {
    const SanavoSettings_Export& e = exportSettings();
    if (e.writeMesh) {
        line("WRITE MESH START");
        runStep("mesh file", [&] { methods.writeMesh(this); });
        line("WRITE MESH END");
    }
    if (e.writeIV) {
        line("WRITE IV START");
        runStep("Inventor file of the bodies before", [&] { methods.writeStartIV(this); });
        runStep("Inventor file of the bodies after", [&] { methods.writeEndIV(this); });
        line("WRITE IV END");
    }
    if (e.writeStep) {
        line("WRITE STEP START");
        runStep("STEP file of the bodies before", [&] { methods.writeStartStep(this, e.onlyValidBuildings); });
        runStep("STEP file of the bodies after", [&] { methods.writeEndStep(this, e.onlyValidBuildings); });
        line("WRITE STEP END");
    }
}

namespace {

// Host text goes into a path as given (a host may name a sub-directory);
// only control characters are refused, as no file system name wants them.
bool acceptOutputPath(const std::string& path, const char* op) {
    for (const char ch : path) {
        // Plain char may be signed: a UTF-8 byte such as 0xC3 would then read as -61, fall below
        // 0x20 and get a valid name refused. As unsigned it is 195 and passes, while a line break
        // (0x0A) is refused.
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f) {
            KLOG_WARNING(op, "the output path " << escapeControlCharacters(path)
                                                << " holds control characters; its output is lost");
            return false;
        }
    }
    return true;
}

void writeBodiesToInventor(const std::string& name, const std::string& directory, const std::vector<Body*>& bodies,
                           const char* op) {
    if (!acceptOutputPath(directory + name + ".iv", op)) return;
    WriteToInventor writer;
    // A file that cannot be opened has its WARNING; the stream ignores writes.
    std::ofstream os = openInventorFile(name, directory);
    for (Body* body : bodies) writer.writeBodySimplified(os, body);
}

void writeShellsToStep(const std::string& path, const std::vector<Shell*>& shells, bool solidPerShell,
                       const char* op) {
    if (!acceptOutputPath(path, op)) return;
    WriteStepOCC writer;
    writer.fileName = path;
    writer.shells = shells;
    // Failures have their ERROR lines; the run goes on.
    if (solidPerShell)
        writer.applyEachAsSolid();
    else
        writer.applyAllAsOneSolid();
}

// The original bodies of the buildings that pass, each once: an absorbed
// building's bodies are also listed with the building that took them.
template <class Pass>
std::vector<Body*> originalBodiesOnce(const std::vector<SanavoBuilding*>& buildings, Pass pass) {
    // Keeps the order of first appearance. If A with body a absorbed B with body b, A lists a and
    // b and B lists b again, and the result is a, b. A body is in as soon as one building listing
    // it passes: with valid A and invalid B, b still comes in through A.
    std::vector<Body*> bodies;
    std::unordered_set<const Body*> seen;
    for (SanavoBuilding* b : buildings) {
        if (!pass(b)) continue;
        for (Body* body : b->originalBodies)
            if (body && seen.insert(body).second) bodies.push_back(body);
    }
    return bodies;
}

// Takes the first shell of each body; a body without one is left out, so the result can be shorter
// than the input.
std::vector<Shell*> firstShells(const std::vector<Body*>& bodies) {
    std::vector<Shell*> shells;
    for (Body* body : bodies)
        if (Shell* shell = getFirstShell(body)) shells.push_back(shell);
    return shells;
}

} // namespace

void SanavoClass::writeMesh() {
    const char* const op = "Kelvo::SanavoClass::writeMesh";
    const SanavoSettings_Export& e = exportSettings();
    if (!acceptOutputPath(e.meshDirectory + e.meshFileName + ".iv", op)) return;
    // Filled in step with `owners`: entry i there is the mesh that polygon i belonged to, which
    // the restoring below depends on.
    PolygonList polygons;
    std::vector<MeshSurface*> owners;
    for (HalvorFeature* feature : features) {
        // A null can stand here when the host disposed a feature after the run.
        if (!feature || !feature->getMesh()) continue;
        for (Polygon* p : feature->getMesh()->getPolygons())
            if (p) {
                polygons.push_back(p);
                owners.push_back(p->getMeshSurface());
            }
    }
    // The temporary mesh only shows the polygons: adopting them pointed
    // them at itself, so they point back at their own meshes before it goes.
    struct RestoreOwners {
        const PolygonList& polygons;
        const std::vector<MeshSurface*>& owners;
        ~RestoreOwners() {
            for (std::size_t i = 0; i < polygons.size(); ++i) polygons[i]->setMeshSurface(owners[i]);
        }
    };
    TSMeshSurfaceNs* all = new TSMeshSurfaceNs(polygons);
    EntityRef hold(all);
    // Declared after `hold` on purpose: locals die in reverse order, so the polygons get their own
    // meshes back while the temporary one is still alive, also when the writing throws.
    const RestoreOwners restore{polygons, owners};
    std::ofstream os = openInventorFile(e.meshFileName, e.meshDirectory);
    writeMeshSurfaceToInventor(os, all);
}

// Takes in removed and invalid buildings too, so the file shows the original body of each building
// of the run.
void SanavoClass::writeStartIV() {
    const SanavoSettings_Export& e = exportSettings();
    writeBodiesToInventor(e.ivFileName + "_Start", e.ivDirectory,
                          originalBodiesOnce(buildings, [](const SanavoBuilding*) { return true; }),
                          "Kelvo::SanavoClass::writeStartIV");
}

// Writes only valid, present buildings, whereas the STEP file of the bodies after can include
// invalid ones if asked.
void SanavoClass::writeEndIV() {
    const SanavoSettings_Export& e = exportSettings();
    std::vector<Body*> bodies;
    for (SanavoBuilding* b : buildings)
        if (b->isActive() && b->getWorkingBody()) bodies.push_back(b->getWorkingBody());
    writeBodiesToInventor(e.ivFileName + "_End", e.ivDirectory, bodies, "Kelvo::SanavoClass::writeEndIV");
}

void SanavoClass::writeStartStep(bool onlyValidBuildings) {
    const SanavoSettings_Export& e = exportSettings();
    const std::vector<Body*> bodies = originalBodiesOnce(
        buildings, [onlyValidBuildings](const SanavoBuilding* b) { return !onlyValidBuildings || b->isValid(); });
    // The parts are joined without a separator, so the directory has to bring its own: "out/" and
    // "block" give "out/block_Start.stp".
    writeShellsToStep(e.stepDirectory + e.stepFileName + "_Start" + ".stp", firstShells(bodies),
                      e.stepSolidPerBuilding, "Kelvo::SanavoClass::writeStartStep");
}

void SanavoClass::writeEndStep(bool onlyValidBuildings) {
    const SanavoSettings_Export& e = exportSettings();
    std::vector<Body*> bodies;
    // Removed buildings are left out, since an absorbed one already lives on in the body of the
    // building that took it.
    for (SanavoBuilding* b : buildings)
        if (!b->isRemoved() && (!onlyValidBuildings || b->isValid())) bodies.push_back(b->getWorkingBody());
    writeShellsToStep(e.stepDirectory + e.stepFileName + "_End" + ".stp", firstShells(bodies),
                      e.stepSolidPerBuilding, "Kelvo::SanavoClass::writeEndStep");
}

// Returns 2 when a feature is null and 0 when the run came to its end. A 0 does not mean that
// every building was repaired: failures inside the steps are logged and answered with a restore.
int SanavoClass::startSanavoMethod() {
    IndentGuard nested;
    // Tested before anything is released, so a refused start leaves the bodies of the previous run
    // in place.
    for (HalvorFeature* feature : features)
        if (!feature) {
            line("TS_FEATURE_POINTER_IS_NULL !!!!!!!!!!");
            return 2;
        }
    releaseRunState();
    const SanavoSettings_General& g = generalSettings();

    buildBuildings();
    BodyIntegrityCheck& checker = *integrityChecker;
    // Set before the first check. The allowance for missing partners holds up to the union, which
    // switches it off for the rest of the run.
    checker.verbose = g.verboseIntegrityCheck;
    checker.reportMissingParCurve = g.reportMissingParCurve;
    checker.allowMissingPartner = g.allowMissingPartner;
    checkOriginalBodies();

    // One writer serves the whole run because its letters add up: planarity, merge and one rotate
    // round give p, m, r.
    IVObjectWriter writer;
    if (settings->advancedSweepSettings->usePlanarity) runPlanarity(writer);
    if (settings->mergeSettings->useMerge) runMerge(writer);
    runSweeps(writer);

    heading("CHECK INTEGRITY AFTER MERGE AND SWEEP ");
    for (SanavoBuilding* b : buildings) {
        if (!b->isPresent()) continue;
        // Degeneracies are tolerated for this check only. A pass here is the state that a failing
        // union falls back to.
        checker.ignoreDegeneracies = true;
        checker.checkFaceGeometry = true;
        checkBuilding(b, g.verbose, "after merge and sweep");
        checker.ignoreDegeneracies = false;
    }
    line("CHECK INTEGRITY AFTER MERGE AND SWEEP END");

    if (settings->boolSettings->useUnion) runUnion(writer);

    // Checked before they are listed: a building that fails gets the body
    // of its last passed check back, and that one is listed.
    checkPresentBuildings("CHECK INTEGRITY OF FINAL BODIES ", "CHECK INTEGRITY OF FINAL BODIES END",
                          "at the end of the run");
    for (SanavoBuilding* b : buildings)
        if (b->isPresent()) addFinalBody(b->getWorkingBody());
    compare("-------------------------------------------------------",
            "-- COMPARISON BETWEEN ORIGINAL AND FINAL BODIES START --",
            "-- COMPARISON BETWEEN ORIGINAL AND FINAL BODIES END ----");

    // Comes after the last check and comparison but before the files and the tracking, so both of
    // these see the working bodies in their final position.
    if (!exportSettings().keepTranslation) moveBack();
    writeOutputFiles();
    setAllTrackChanges();
    collectHealResults();
    return 0;
}

} // namespace Kelvo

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
#include "sanavobuilding.h"
#include "trackchanges.h"
#include "tsmeshsurfacens.h"
#include "writestepocc.h"
#include "writetoinventor.h"

#include <algorithm>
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

const char* const kRun = "Kelvo::SanavoClass::startSanavoMethod";

// The host may dispose features and delete heal results at any time; every
// live repair object hears of it.
std::unordered_set<SanavoClass*>& liveRepairs() {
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

// Moves each distinct face plane once (faces may share one), so the faces
// stay on their moved vertices; its axes stay as they are.
void translateFacePlanes(Body* body, const Vector3d& by) {
    std::vector<std::pair<Plane*, std::vector<Face*>>> groups;
    std::unordered_map<const Plane*, std::size_t> groupOf;
    for (Face* face : getAllFacesForBody(body)) {
        Surface* surface = face->getSurface();
        if (!surface || !surface->isOfType(Plane::classType)) continue;
        Plane* plane = static_cast<Plane*>(surface);
        const auto found = groupOf.emplace(plane, groups.size());
        if (found.second) groups.push_back({plane, {}});
        groups[found.first->second].second.push_back(face);
    }
    // Grouped before any face lets go of its old plane.
    for (auto& group : groups) {
        GmPlane shifted = group.first->getPlane();
        shifted.root = Point3d(shifted.root.x + by.x, shifted.root.y + by.y, shifted.root.z + by.z);
        shifted.dist = shifted.norm.x * shifted.root.x + shifted.norm.y * shifted.root.y +
                       shifted.norm.z * shifted.root.z;
        Plane* moved = new Plane(shifted);
        EntityRef hold(moved);
        for (Face* face : group.second) face->setSurface(moved);
    }
}

} // namespace

SweepRounds runSweepRounds(bool useRotate, bool usePlane, const std::function<bool()>& rotateRound,
                           const std::function<bool()>& planeRound, long maxRounds) {
    SweepRounds result;
    bool rotate = useRotate;
    bool plane = usePlane;
    bool changed = false;
    auto round = [&](const std::function<bool()>& run) {
        if (result.rounds >= maxRounds) {
            result.stoppedAtBackstop = true;
            return false;
        }
        ++result.rounds;
        if (run()) changed = true;
        return true;
    };
    while (rotate || plane) {
        if (rotate) {
            if (!round(rotateRound)) break;
            if (changed) {
                changed = false;
                plane = usePlane;
            }
        }
        if (plane && !round(planeRound)) break;
        if (!changed) break;
        changed = false;
        rotate = useRotate;
        plane = false;
    }
    return result;
}

long sweepRoundLimit(std::size_t largestFaceCount) {
    return std::max<long>(1000, 100 * static_cast<long>(largestFaceCount));
}

SanavoClass::SanavoClass()
    : methods(defaultRepairMethods()), ownSettings(new SanavoSettings), settings(ownSettings.get()),
      integrityChecker(new BodyIntegrityCheck) {
    liveRepairs().insert(this);
}

SanavoClass::~SanavoClass() {
    liveRepairs().erase(this);
    releaseRunState();
    for (auto& entry : healResults)
        if (!entry.second.handedOut) delete entry.second.result;
}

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
    largestFaceCount = 0;
}

HealResult* SanavoClass::findHealResult(const HalvorFeature* feature) const {
    const auto found = healResults.find(feature);
    return found == healResults.end() ? nullptr : found->second.result;
}

HealResult* SanavoClass::getHealResult(const HalvorFeature* feature) {
    const auto found = healResults.find(feature);
    if (found == healResults.end() || !found->second.result) return nullptr;
    found->second.handedOut = true;
    return found->second.result;
}

void SanavoClass::healResultDeleted(const HealResult* result) {
    const auto key = healResultKeys.find(result);
    if (key == healResultKeys.end()) return;
    healResults[key->second].result = nullptr;
    healResultKeys.erase(key);
}

void SanavoClass::featureDisposed(const HalvorFeature* feature) {
    std::replace(features.begin(), features.end(), const_cast<HalvorFeature*>(feature),
                 static_cast<HalvorFeature*>(nullptr));
    const auto found = healResults.find(feature);
    if (found == healResults.end()) return;
    if (found->second.result) {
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

void SanavoClass::keepHealResult(HalvorFeature* key, std::unique_ptr<HealResult> result) {
    // The first run's result wins, also after the host deleted it.
    if (healResults.count(key)) return;
    healResultKeys.emplace(result.get(), key);
    healResults.emplace(key, HealResultEntry{result.release(), false});
}

void SanavoClass::removeBuildingsWithoutBody() {
    for (SanavoBuilding* b : buildings) {
        if (b->getWorkingBody()) continue;
        if (generalSettings().verbose) line(" DELETE FEATURE " + std::to_string(b->getFeatureNumber()));
        b->setRemoved();
    }
}

void SanavoClass::addFinalBody(Body* body) {
    if (body) body->ref();
    finalBodies.push_back(body);
}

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
        feature->setRunIndex(counter++);
        if (!feature->getMesh()) {
            KLOG_WARNING(kRun, "There is no mesh for this feature!");
            continue;
        }
        auto changes = std::make_unique<TrackChanges>(feature);
        Body* body = createBodyFromFeature(feature, changes.get());
        if (!body) {
            KLOG_WARNING(kRun, "no body built for feature " << escapeControlCharacters(feature->getName()));
            continue;
        }
        body->ref();
        originalBodies.push_back(body);
        SanavoBuilding* building = new SanavoBuilding(feature, body, changes.get());
        building->ref();
        buildings.push_back(building);
        trackings.push_back(std::move(changes));
        largestFaceCount = std::max<std::size_t>(largestFaceCount, getAllFacesForBody(body).size());
    }
}

void SanavoClass::checkOriginalBodies() {
    const bool verbose = generalSettings().verbose;
    heading("CHECK INTEGRITY OF ORIGINAL BODIES ");
    for (SanavoBuilding* b : buildings) {
        if (verbose) std::cout << " CHECK FOR BUILDING " << b->getName();
        integrityChecker->setBuildingName(b->getName());
        if (integrityChecker->checkBody(b->getWorkingBody())) {
            b->setValid(true);
            if (verbose) line("  -> OK");
        } else {
            line("   Original building is NOT valid!!");
            b->setValid(false);
        }
    }
    line("CHECK INTEGRITY OF ORIGINAL BODIES END");
}

void SanavoClass::checkBuilding(SanavoBuilding* b, bool verbose) {
    if (verbose) std::cout << " CHECK FOR BUILDING " << b->getName();
    integrityChecker->setBuildingName(b->getName());
    if (b->isValid() && !integrityChecker->checkBody(b->getWorkingBody())) {
        b->setValid(false);
        line("   Final building is NOT valid !!");
        return;
    }
    if (verbose) line("  -> OK");
}

void SanavoClass::runPlanarity(IVObjectWriter& writer) {
    const bool intermediate = exportSettings().writeIntermediateIV;
    if (intermediate) writer.appendTag("p");
    heading("MAKE BUILDINGS PLANAR ");
    for (SanavoBuilding* b : buildings) {
        if (!b->isActive()) continue;
        if (generalSettings().verbose) line(" MAKE BUILDING " + b->getName() + " PLANAR ");
        methods.planarity(b, settings, &writer);
    }
    removeBuildingsWithoutBody();
    if (intermediate) writer.writeIVObjectForAllBuildings(this);
}

void SanavoClass::runMerge(IVObjectWriter& writer) {
    const bool intermediate = exportSettings().writeIntermediateIV;
    heading("USE MERGE ALGORITHM ");
    if (intermediate) writer.appendTag("m");
    for (SanavoBuilding* b : buildings) {
        if (!b->isActive()) continue;
        if (generalSettings().verbose) line(" USE MERGE FOR BUILDING " + b->getName());
        methods.merge(b, settings, &writer);
    }
    removeBuildingsWithoutBody();
    if (intermediate) writer.writeIVObjectForAllBuildings(this);
    line("USE MERGE ALGORITHM END ");
}

bool SanavoClass::runSweepRound(IVObjectWriter& writer, bool rotate) {
    const bool intermediate = exportSettings().writeIntermediateIV;
    heading(rotate ? "USE SWEEP ROTATE ALGORITHM " : "USE SWEEP PLANE ALGORITHM ");
    if (intermediate) writer.appendTag(rotate ? "r" : "s");
    bool changed = false;
    for (SanavoBuilding* b : buildings) {
        if (!b->isActive()) continue;
        if (generalSettings().verbose) line(" SWEEP BUILDING " + b->getName());
        if ((rotate ? methods.sweepRotate : methods.sweepPlane)(b, settings, &writer)) changed = true;
    }
    removeBuildingsWithoutBody();
    if (intermediate && changed) {
        writer.setRound(-1);
        writer.setStep(-1);
        writer.writeIVObjectForAllBuildings(this);
    }
    line(rotate ? "USE SWEEP ROTATE ALGORITHM END" : "USE SWEEP PLANE ALGORITHM END");
    return changed;
}

void SanavoClass::runSweeps(IVObjectWriter& writer) {
    const SanavoSettings_AdvancedSweep& a = *settings->advancedSweepSettings;
    const long limit = sweepRoundLimit(largestFaceCount);
    const SweepRounds rounds = runSweepRounds(
        a.useSweepRotate, a.useSweepPlane, [&] { return runSweepRound(writer, true); },
        [&] { return runSweepRound(writer, false); }, limit);
    if (rounds.stoppedAtBackstop)
        KLOG_WARNING(kRun, "sweep rounds stopped after " << rounds.rounds << " rounds, each changing the buildings");
}

void SanavoClass::checkPresentBuildings(const char* head, const char* end) {
    heading(head);
    for (SanavoBuilding* b : buildings)
        if (b->isPresent()) checkBuilding(b, generalSettings().verbose);
    line(end);
}

void SanavoClass::runUnion(IVObjectWriter& writer) {
    const bool intermediate = exportSettings().writeIntermediateIV;
    heading("USE BOOLEAN ALGORITHM ");
    if (intermediate) {
        writer.setRound(-1);
        writer.setStep(-1);
        writer.appendTag("b");
    }
    methods.unite(this, settings, &writer);
    for (SanavoBuilding* b : buildings) {
        if (!b->isPresent() || !b->getWorkingBody()) continue;
        removeSpikesFromBody(b->getWorkingBody());
        methods.fixHole(this, settings, &writer, b->getWorkingBody());
    }
    if (intermediate) writer.writeIVObjectForAllBuildings(this);
    line("USE BOOLEAN ALGORITHM END ");

    BodyIntegrityCheck& checker = *integrityChecker;
    heading("CHECK INTEGRITY AFTER BOOL ");
    for (SanavoBuilding* b : buildings) {
        if (!b->isPresent()) continue;
        checker.ignoreDegeneracies = true;
        checker.checkFaceGeometry = false;
        checker.allowMissingPartner = false;
        checkBuilding(b, generalSettings().verbose);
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

void SanavoClass::compare(const char* dashes, const char* startText, const char* endText) {
    if (!generalSettings().anyComparison()) return;
    line(dashes);
    line(startText);
    line(dashes);
    methods.compareBodies(buildings, settings->generalSettings);
    line(dashes);
    line(endText);
    line(dashes);
}

void SanavoClass::moveBack() {
    const Vector3d by = exportSettings().translation;
    line("MOVE BUILDING BLOCK BACK TO ORIGINAL POSITION ");
    for (SanavoBuilding* b : buildings) {
        if (!b->isPresent() || !b->getWorkingBody()) continue;
        for (Vertex* v : getAllVerticesForBody(b->getWorkingBody())) moveVertex(v, by);
        translateFacePlanes(b->getWorkingBody(), by);
    }
}

void SanavoClass::writeOutputFiles() {
    const SanavoSettings_Export& e = exportSettings();
    if (e.writeMesh) {
        line("WRITE MESH START");
        methods.writeMesh(this);
        line("WRITE MESH END");
    }
    if (e.writeIV) {
        line("WRITE IV START");
        methods.writeStartIV(this);
        methods.writeEndIV(this);
        line("WRITE IV END");
    }
    if (e.writeStep) {
        line("WRITE STEP START");
        methods.writeStartStep(this, e.onlyValidBuildings);
        methods.writeEndStep(this, e.onlyValidBuildings);
        line("WRITE STEP END");
    }
}

namespace {

// Host text goes into a path as given (a host may name a sub-directory);
// only control characters are refused, as no file system name wants them.
bool acceptOutputPath(const std::string& path, const char* op) {
    for (const char ch : path) {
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
    std::vector<Body*> bodies;
    std::unordered_set<const Body*> seen;
    for (SanavoBuilding* b : buildings) {
        if (!pass(b)) continue;
        for (Body* body : b->originalBodies)
            if (body && seen.insert(body).second) bodies.push_back(body);
    }
    return bodies;
}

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
    PolygonList polygons;
    std::vector<MeshSurface*> owners;
    for (HalvorFeature* feature : features) {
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
    const RestoreOwners restore{polygons, owners};
    std::ofstream os = openInventorFile(e.meshFileName, e.meshDirectory);
    writeMeshSurfaceToInventor(os, all);
}

void SanavoClass::writeStartIV() {
    const SanavoSettings_Export& e = exportSettings();
    writeBodiesToInventor(e.ivFileName + "_Start", e.ivDirectory,
                          originalBodiesOnce(buildings, [](const SanavoBuilding*) { return true; }),
                          "Kelvo::SanavoClass::writeStartIV");
}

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
    writeShellsToStep(e.stepDirectory + e.stepFileName + "_Start" + ".stp", firstShells(bodies),
                      e.stepSolidPerBuilding, "Kelvo::SanavoClass::writeStartStep");
}

void SanavoClass::writeEndStep(bool onlyValidBuildings) {
    const SanavoSettings_Export& e = exportSettings();
    std::vector<Body*> bodies;
    for (SanavoBuilding* b : buildings)
        if (!b->isRemoved() && (!onlyValidBuildings || b->isValid())) bodies.push_back(b->getWorkingBody());
    writeShellsToStep(e.stepDirectory + e.stepFileName + "_End" + ".stp", firstShells(bodies),
                      e.stepSolidPerBuilding, "Kelvo::SanavoClass::writeEndStep");
}

int SanavoClass::startSanavoMethod() {
    IndentGuard nested;
    for (HalvorFeature* feature : features)
        if (!feature) {
            line("TS_FEATURE_POINTER_IS_NULL !!!!!!!!!!");
            return 2;
        }
    releaseRunState();
    const SanavoSettings_General& g = generalSettings();

    buildBuildings();
    BodyIntegrityCheck& checker = *integrityChecker;
    checker.verbose = g.verboseIntegrityCheck;
    checker.reportMissingParCurve = g.reportMissingParCurve;
    checker.allowMissingPartner = g.allowMissingPartner;
    checkOriginalBodies();

    IVObjectWriter writer;
    if (settings->advancedSweepSettings->usePlanarity) runPlanarity(writer);
    if (settings->mergeSettings->useMerge) runMerge(writer);
    runSweeps(writer);

    heading("CHECK INTEGRITY AFTER MERGE AND SWEEP ");
    for (SanavoBuilding* b : buildings) {
        if (!b->isPresent()) continue;
        checker.ignoreDegeneracies = true;
        checker.checkFaceGeometry = true;
        checkBuilding(b, g.verbose);
        checker.ignoreDegeneracies = false;
    }
    line("CHECK INTEGRITY AFTER MERGE AND SWEEP END");

    if (settings->boolSettings->useUnion) runUnion(writer);

    for (SanavoBuilding* b : buildings)
        if (b->isPresent()) addFinalBody(b->getWorkingBody());
    checkPresentBuildings("CHECK INTEGRITY OF FINAL BODIES ", "CHECK INTEGRITY OF FINAL BODIES END");
    compare("-------------------------------------------------------",
            "-- COMPARISON BETWEEN ORIGINAL AND FINAL BODIES START --",
            "-- COMPARISON BETWEEN ORIGINAL AND FINAL BODIES END ----");

    if (!exportSettings().keepTranslation) moveBack();
    writeOutputFiles();
    setAllTrackChanges();
    collectHealResults();
    return 0;
}

} // namespace Kelvo

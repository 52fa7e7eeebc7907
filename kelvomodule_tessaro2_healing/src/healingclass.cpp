// Carries one healing request from the host's feature to its heal result. runHealingRequest sets
// up a HealingClass on the stack and calls startHealingMethod, which builds the body with its
// tracking and passes both to a BuildingToHeal. The chosen method then edits the building's
// working copy between two integrity checks, and collectHealResult turns the tracked changes into
// the result. Feature, method and polygon identifiers have to be set before the run, and the
// result has to be taken before the driver dies.
#define KELVO_SOURCE "healingclass"

#include "healingclass.h"

#include "body.h"
#include "bodyintegritycheck.h"
#include "brepobject_create.h"
#include "copyentity.h"
#include "halvorfeature.h"
#include "healingmethod_fixhole.h"
#include "healingmethod_planarity.h"
#include "healresult.h"
#include "healresultreport.h"
#include "kelvolog.h"
#include "trackchanges.h"

#include <iostream>

namespace Kelvo {

Type& BuildingToHeal::classType = HealingType::BuildingToHeal;
int BuildingToHeal::identCounter = 0;
int BuildingToHeal::liveCount = 0;
void BuildingToHeal::initClass() {
    registerClass(classType, "BuildingToHeal", "Topology", &Topology::initClass);
}

Type& HealingClass::classType = HealingType::HealingClass;
int HealingClass::identCounter = 0;
int HealingClass::liveCount = 0;
void HealingClass::initClass() { registerClass(classType, "HealingClass", "Base", &Base::initClass); }

namespace {

// The tolerance both methods of a request work with.
constexpr double healingTolerance = 0.001;

const char* const kNoFeature = "TS_FEATURE_POINTER_IS_NULL !!!!!!!!!!";

void out(const std::string& text) { std::cout << text; }
void lineEnd() { endLine(std::cout); }

} // namespace

// ---- BuildingToHeal ---------------------------------------------------------

BuildingToHeal::BuildingToHeal() = default;

BuildingToHeal::~BuildingToHeal() {
    // The tracking's references first, so the bodies then go down whole
    // instead of entity by entity.
    trackChanges.reset();
    releaseBodies();
}

// Clears both members before dropping the references, so a body that dies here is no longer
// reachable through this building. A second call finds two nulls and does nothing, which lets
// setUp and the destructor share it.
void BuildingToHeal::releaseBodies() {
    Body* copy = body;
    Body* original = originalBody;
    body = nullptr;
    originalBody = nullptr;
    if (copy) copy->unref();
    if (original) original->unref();
}

void BuildingToHeal::setUp(HalvorFeature* f, Body* original, std::unique_ptr<TrackChanges> tracking) {
    releaseBodies();
    feature = f;
    name = f ? f->getName() : std::string();
    featureIndex = f ? f->getRunIndex() : -1;
    trackChanges = std::move(tracking);
    if (original) original->ref();
    originalBody = original;
    // The copy can come back null, so its reference is taken only after a test; releaseBodies
    // gives that reference back.
    body = copyBodyWithSurfaces(original);
    if (body) body->ref();
}

// ---- HealingClass -----------------------------------------------------------

HealingClass::HealingClass()
    : exportSettings(std::make_unique<Settings_Export>()), generalSettings(std::make_unique<Settings_General>()),
      settings(std::make_unique<Settings>()), integrityCheck(std::make_unique<BodyIntegrityCheck>()),
      healResult(std::make_unique<HealResult>()) {
    // The holder keeps plain pointers into the two records. All three are members, and the records
    // are declared before the holder, so they outlive it on destruction.
    settings->exportSettings = exportSettings.get();
    settings->generalSettings = generalSettings.get();
}

HealingClass::~HealingClass() {
    if (buildingToHeal) buildingToHeal->unref();
}

// The null is stored too, so startHealingMethod tests again and returns the same 2; this is why
// runHealingRequest can ignore the return value here.
int HealingClass::setFeature(HalvorFeature* f) {
    IndentGuard nested;
    feature = f;
    if (f) return 0;
    out(kNoFeature);
    lineEnd();
    return 2;
}

int HealingClass::startHealingMethod() {
    if (!feature) {
        out(kNoFeature);
        lineEnd();
        return 2;
    }
    // The tracking reads the feature's mesh: without one nothing is built.
    if (!feature->getMesh()) {
        KLOG_WARNING("Kelvo::HealingClass::startHealingMethod", "There is no mesh for this feature!");
        return 3;
    }
    // The tracker must exist before the body, because createBodyFromFeature is given it while
    // building. It is moved into the building below and is null here afterwards.
    auto tracking = std::make_unique<TrackChanges>(feature);
    body = createBodyFromFeature(feature, tracking.get());

    auto* building = new BuildingToHeal();
    building->ref();
    if (buildingToHeal) buildingToHeal->unref();
    buildingToHeal = building;
    building->setUp(feature, body, std::move(tracking));
    // A missing body does not end the request: the checks and the method still run with a null
    // body, and the code returned is 0.
    if (!building->getBody())
        KLOG_ERROR("Kelvo::HealingClass::startHealingMethod",
                   "no body to heal for building " << building->getName() << "; nothing is changed");

    lineEnd();
    out("CHECK INTEGRITY OF ORIGINAL BODY FOR BUILDING " + building->getName());
    check();
    applyMethod();
    lineEnd();
    out("CHECK INTEGRITY OF FINAL BODY FOR BUILDING " + building->getName());
    check();
    if (exportSettings->writeIV) {
        lineEnd();
        out("WRITE IV START");
        lineEnd();
        out("WRITE IV END");
        lineEnd();
    }
    out("WRITE STEP START");
    lineEnd();
    out("WRITE STEP END");
    lineEnd();
    collectHealResult();
    return 0;
}

void HealingClass::check() {
    // The request goes on whatever the check finds: its lines are the report.
    integrityCheck->verbose = generalSettings->verboseIntegrityCheck;
    integrityCheck->setBuildingName(buildingToHeal->getName());
    integrityCheck->checkBody(buildingToHeal->getBody());
}

// An identifier outside the enum, say 7, falls to default and changes nothing without a message,
// while 0 prints the unknown-method line. In both cases the request still ends with code 0.
void HealingClass::applyMethod() {
    const std::string& name = buildingToHeal->getName();
    switch (healingMethodId) {
    case HealingMethodNone:
        lineEnd();
        out(" UNKNOWN HEALINGMETHOD !! ");
        lineEnd();
        break;
    case HealingMethodFixHole: {
        lineEnd();
        out("USE HEALING METHOD FIXHOLE FOR BUILDING " + name);
        lineEnd();
        HealingMethod_FixHole method(this, healingTolerance);
        method.apply(buildingToHeal);
        break;
    }
    case HealingMethodPlanarity: {
        lineEnd();
        out("USE HEALING METHOD HEAL PLANARITY FOR BUILDING " + name);
        lineEnd();
        HealingMethod_Planarity method(this, false, true, healingTolerance);
        method.apply(buildingToHeal);
        break;
    }
    default:
        break;
    }
}

// Can be called without a building or tracking, and then prints just the heading and the dashes.
// Call it before takeHealResult, because the report calls dereference healResult, which is null
// after the hand-over.
void HealingClass::collectHealResult() {
    printHealResultHeading();
    if (TrackChanges* tc = buildingToHeal ? buildingToHeal->getTrackChanges() : nullptr) {
        for (Vertex* v : tc->getNewVertices()) reportHealVertex(*healResult, "  new Vertex : ", v);
        // A healing result lists no deletions: a face the host could not
        // load is left out, and the host keeps the polygon it loaded.
        for (Face* f : tc->getNewFaces())
            reportHealPolygon(*healResult, "  new Polygon : ", f, false, DegenerateFace::LeaveOut);
        for (Vertex* v : tc->getChangedVertices()) reportHealVertex(*healResult, "  changed Vertex : ", v);
        for (Face* f : tc->getChangedFaces())
            reportHealPolygon(*healResult, "  changed Polygon : ", f, false, DegenerateFace::LeaveOut);
    }
    printHealLine(healResultDashes);
    printHealLine(healResultDashes);
}

std::unique_ptr<HealResult> HealingClass::takeHealResult() { return std::move(healResult); }

HealingOutcome runHealingRequest(HalvorFeature* feature, int methodId, const std::vector<int>& polygonIds) {
    HealingOutcome outcome;
    HealingClass healing;
    healing.setFeature(feature);
    healing.healingMethodId = methodId;
    healing.polygonIds.insert(healing.polygonIds.end(), polygonIds.begin(), polygonIds.end());
    outcome.code = healing.startHealingMethod();
    // Taken before healing goes out of scope, since the driver would destroy the result with
    // itself. For codes 2 and 3 this is an empty result, not a null pointer.
    outcome.result = healing.takeHealResult();
    return outcome;
}

} // namespace Kelvo

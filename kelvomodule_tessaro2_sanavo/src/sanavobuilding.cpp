#define KELVO_SOURCE "sanavobuilding"
#include "sanavobuilding.h"

#include "body.h"
#include "brepobject_navigate.h"
#include "copyentity.h"
#include "halvorfeature.h"
#include "healresult.h"
#include "healresultreport.h"
#include "kelvolog.h"
#include "sanavoclass.h"
#include "trackchanges.h"

#include <iostream>
#include <memory>
#include <unordered_map>

namespace Kelvo {

Type& SanavoBuilding::classType = RepairType::SanavoBuilding;
int SanavoBuilding::identCounter = 0;
int SanavoBuilding::liveCount = 0;
void SanavoBuilding::initClass() {
    registerClass(classType, "SanavoBuilding", "Topology", &Topology::initClass);
}

SanavoBuilding::SanavoBuilding(HalvorFeature* feature, Body* body, TrackChanges* changes)
    : trackChanges(changes), name(feature->getName()), featureNumber(feature->getRunIndex()) {
    setWorkingBody(copyBodyWithSurfaces(body));
    features.push_back(feature);
    originalBodies.push_back(body);
}

SanavoBuilding::~SanavoBuilding() { setWorkingBody(nullptr); }

void SanavoBuilding::setWorkingBody(Body* body) {
    if (body) body->ref();
    Body* old = workingBody;
    workingBody = body;
    if (old) old->unref();
    // Whoever sets a body has edited the building.
    current.reset(nullptr);
}

void KeptBody::reset(Body* b) {
    if (b) b->ref();
    Body* old = body;
    body = b;
    if (old) old->unref();
}

Body* SanavoBuilding::currentCopy() {
    if (!current.get() && workingBody) current.reset(copyBodyWithSurfaces(workingBody));
    return current.get();
}

void SanavoBuilding::checkPassed() {
    checkedKnown = true;
    checkedFeatureCount = features.size();
    checkedOriginalCount = originalBodies.size();
    // Unedited, the working body is a copy of the original body, which no
    // method edits: that body serves without a copy.
    if (!edited && originalBodies.size() == 1 && originalBodies.front()) {
        checked.reset(originalBodies.front());
        checkedCopyDue = false;
        return;
    }
    checked.reset(current.get());
    checkedCopyDue = !checked.get();
}

void SanavoBuilding::startRound() {
    // A kept body that equals the working body serves without a copy.
    roundStart.reset(current.get());
    roundStartDue = !roundStart.get();
}

void SanavoBuilding::beforeRoundEdit() {
    if (!roundStartDue) return;
    // The driver has handed the body to the sweep: no kept body equals it
    // any more, so this copy is taken from the working body itself.
    roundStart.reset(workingBody ? copyBodyWithSurfaces(workingBody) : nullptr);
    roundStartDue = false;
}

void SanavoBuilding::beforeEdit() {
    edited = true;
    if (checkedCopyDue) {
        checked.reset(currentCopy());
        checkedCopyDue = false;
    }
    beforeLastEdit.reset(current.get());
    current.reset(nullptr);
}

void SanavoBuilding::bodyUnchanged() {
    // A copy the round took before its first edit equals the body too.
    current.reset(beforeLastEdit.get() ? beforeLastEdit.get() : getRoundStart());
}

bool SanavoBuilding::restoreChecked(std::vector<HalvorFeature*>& released) {
    if (!checkedKnown) return false;
    // No copy due means none was needed: the body was not edited since.
    if (!checkedCopyDue) {
        Body* kept = checked.get();
        setWorkingBody(kept ? copyBodyWithSurfaces(kept) : nullptr);
        current.reset(kept);
    }
    if (features.size() > checkedFeatureCount) {
        released.insert(released.end(), features.begin() + static_cast<std::ptrdiff_t>(checkedFeatureCount),
                        features.end());
        features.resize(checkedFeatureCount);
    }
    if (originalBodies.size() > checkedOriginalCount) originalBodies.resize(checkedOriginalCount);
    removed = false;
    return true;
}

bool SanavoBuilding::restoreRoundStart() {
    Body* kept = getRoundStart();
    if (!kept) return false;
    setWorkingBody(copyBodyWithSurfaces(kept));
    current.reset(kept);
    return true;
}

namespace {

// Each original entity with an identifier is found again in the working
// body by that identifier (the first working entity that has it: changed)
// or is gone (deleted). A hash map keeps this linear in the body's size.
template <class List, class Id, class Change, class Delete>
void matchById(const List& original, const List& working, Id id, Change change, Delete remove) {
    std::unordered_map<int, typename List::value_type> byId;
    byId.reserve(working.size());
    for (auto* e : working) byId.emplace(id(e), e);
    for (auto* e : original) {
        const int i = id(e);
        if (i < 0) continue;
        const auto found = byId.find(i);
        if (found != byId.end())
            change(found->second);
        else
            remove(e);
    }
}

} // namespace

void setTrackChanges(SanavoBuilding* building) {
    printHealLine(" setTrackChanges for Building " + building->getName());
    TrackChanges* tc = building->getTrackChanges();
    if (building->isRemoved()) {
        for (Body* original : building->originalBodies) {
            for (Vertex* v : getAllVerticesForBody(original)) tc->deleteVertex(v);
            for (Face* f : getAllFacesForBody(original)) tc->deleteFace(f);
        }
        return;
    }
    Body* original = building->originalBodies.front();
    Body* working = building->getWorkingBody();
    const VertexList workingVertices = getAllVerticesForBody(working);
    const FaceList workingFaces = getAllFacesForBody(working);

    matchById(
        getAllVerticesForBody(original), workingVertices, [](Vertex* v) { return TrackChanges::getPointID(v); },
        [tc](Vertex* v) { tc->changeVertex(v); }, [tc](Vertex* v) { tc->deleteVertex(v); });
    matchById(
        getAllFacesForBody(original), workingFaces, [](Face* f) { return TrackChanges::getPolygonID(f); },
        [tc](Face* f) { tc->changeFace(f); }, [tc](Face* f) { tc->deleteFace(f); });
    for (Vertex* v : workingVertices)
        if (TrackChanges::getPointID(v) == -1) tc->addVertex(v);
    tc->addFaces(working);
}

void SanavoClass::setAllTrackChanges() {
    for (SanavoBuilding* b : buildings) setTrackChanges(b);
}

void SanavoClass::collectHealResults() {
    printHealResultHeading();
    for (SanavoBuilding* b : buildings) {
        auto result = std::make_unique<HealResult>();
        HalvorFeature* key = b->features.front();
        printHealLine(" Changes for Building : " + b->getName());
        TrackChanges* tc = b->getTrackChanges();
        for (Vertex* v : tc->getNewVertices()) reportHealVertex(*result, "  new Vertex : ", v);
        // A new polygon the host cannot load is one it never had: nothing to
        // report; a changed one goes as deleted.
        for (Face* f : tc->getNewFaces())
            reportHealPolygon(*result, "  new Polygon : ", f, false, DegenerateFace::LeaveOut);
        for (Vertex* v : tc->getChangedVertices()) reportHealVertex(*result, "  changed Vertex : ", v);
        for (Face* f : tc->getChangedFaces())
            reportHealPolygon(*result, "  changed Polygon : ", f, true, DegenerateFace::ReportDeleted);
        for (int id : tc->getDeletedPolygonIDs()) reportHealDeletion(*result, id);
        keepHealResult(key, std::move(result));
        printHealLine(healResultDashes);
        printHealLine(healResultDashes);
    }
}

} // namespace Kelvo

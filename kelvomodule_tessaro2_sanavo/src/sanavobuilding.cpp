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
}

namespace {

// First entity of each identifier, in list order.
template <class List, class Id>
std::unordered_map<int, typename List::value_type> indexById(const List& list, Id id) {
    std::unordered_map<int, typename List::value_type> index;
    index.reserve(list.size());
    for (auto* e : list) index.emplace(id(e), e);
    return index;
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

    const auto vertexById = indexById(workingVertices, [](Vertex* v) { return TrackChanges::getPointID(v); });
    for (Vertex* v : getAllVerticesForBody(original)) {
        const int id = TrackChanges::getPointID(v);
        if (id < 0) continue;
        const auto found = vertexById.find(id);
        if (found != vertexById.end())
            tc->changeVertex(found->second);
        else
            tc->deleteVertex(v);
    }
    const auto faceById = indexById(workingFaces, [](Face* f) { return TrackChanges::getPolygonID(f); });
    for (Face* f : getAllFacesForBody(original)) {
        const int id = TrackChanges::getPolygonID(f);
        if (id < 0) continue;
        const auto found = faceById.find(id);
        if (found != faceById.end())
            tc->changeFace(found->second);
        else
            tc->deleteFace(f);
    }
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
        for (Face* f : tc->getNewFaces()) reportHealPolygon(*result, "  new Polygon : ", f, false);
        for (Vertex* v : tc->getChangedVertices()) reportHealVertex(*result, "  changed Vertex : ", v);
        for (Face* f : tc->getChangedFaces()) reportHealPolygon(*result, "  changed Polygon : ", f, true);
        for (int id : tc->getDeletedPolygonIDs()) {
            printHealLine("  delete Polygon : ");
            printHealLine("     Polygon ID : " + std::to_string(id));
            result->addChangedOrAddedPolygon(id, PolygonStream{});
        }
        keepHealResult(key, std::move(result));
        printHealLine(healResultDashes);
        printHealLine(healResultDashes);
    }
}

} // namespace Kelvo

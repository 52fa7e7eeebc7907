// Sweeps the faces of a building's working body and passes those that are not flat within the
// tolerance to the planarity core, which reworks them. A hook set in the constructor lets the core
// deposit a deep copy of a vertex before testing it. `applyPlanarity` collects the faces the core
// reports as done and, with debug output on, writes them together with the copies. Each stored
// copy carries one reference, given back when its list is cleared or the object dies.
#define KELVO_SOURCE "method_advancedsweep"
#include "method_advancedsweep.h"

#include "brepobject_deepcopy.h"
#include "ivobjectwriter.h"
#include "kelvolog.h"
#include "sanavobuilding.h"
#include "sanavoclass.h"
#include "settings.h"

#include <cmath>
#include <iostream>

namespace Kelvo {

const PlanarityNames advancedSweepNames = {"method_advancedsweep", "Kelvo::Method_AdvancedSweep", "applyPlanarity"};

namespace {

SanavoSettings_AdvancedSweep* sweepRecordOf(const SanavoSettings* holder) {
    return holder ? holder->advancedSweepSettings : nullptr;
}

void releaseAll(VertexList& copies) {
    for (Vertex* v : copies) v->unref();
    copies.clear();
}

// Null is dropped here, so `releaseAll` can call `unref` on the entries without a check; the `ref`
// taken here is the one it gives back.
void keep(VertexList& copies, Vertex* copy) {
    if (!copy) return;
    copy->ref();
    copies.push_back(copy);
}

} // namespace

Method_AdvancedSweep::Method_AdvancedSweep(SanavoBuilding* b, SanavoSettings* holder, IVObjectWriter* writer)
    : settings(holder), sweepSettings(sweepRecordOf(holder)), building(b), ivWriter(writer),
      checker(new BodyIntegrityCheck), body(b ? b->getWorkingBody() : nullptr),
      core(advancedSweepNames, sweepSettings && sweepSettings->verbose, sweepSettings && sweepSettings->useSimplePlane,
           sweepSettings ? sweepSettings->planarityTolerance : 0.0) {
    checker->verbose = false;
    checker->reportMissingParCurve = false;
    checker->allowMissingPartner = false;
    if (building) checker->setBuildingName(building->getName());
    // The repair records nothing while it sweeps; it shows where the
    // vertices were.
    core.tracking = nullptr;
    // The hook captures `this`, so the object must stay at its address as long as the core can
    // call it.
    core.beforeVertexTest = [this](Vertex* v) { addVertexCopy(deepCopy_Vertex(v)); };
}

Method_AdvancedSweep::~Method_AdvancedSweep() { clearLists(); }

// Counts the faces anew on each call, so the limit follows the body's current state.
long Method_AdvancedSweep::sweepRoundBackstop() const {
    std::size_t faces = 0;
    walkBodyFaces(body, [&faces](const Face*) { ++faces; });
    return sweepRoundLimit(faces);
}

void Method_AdvancedSweep::releaseVertexCopies() { releaseAll(vertexCopies); }

void Method_AdvancedSweep::addVertexCopy(Vertex* copy) { keep(vertexCopies, copy); }

void Method_AdvancedSweep::addEmbeddedVertexCopy(Vertex* copy) { keep(embeddedVertexCopies, copy); }

void Method_AdvancedSweep::clearPlanarityLists() {
    sweptFaces.clear();
    releaseAll(vertexCopies);
}

void Method_AdvancedSweep::clearLists() {
    clearPlanarityLists();
    releaseAll(embeddedVertexCopies);
    splitVertices.clear();
    splitFaces.clear();
    surroundingFaces.clear();
}

// A face without a plane counts as not planar, so `applyPlanarity` still hands it to the core. The
// bound is inclusive and applies to both sides: with a unit normal and tolerance 0.01, an offset
// of -0.01 passes and 0.02 fails.
bool Method_AdvancedSweep::isFacePlanar(const Face* face, double tolerance) {
    const Surface* surface = face ? face->getSurface() : nullptr;
    if (!surface || !surface->isOfType(Plane::classType)) {
        KLOG_WARNING("Kelvo::Method_AdvancedSweep::isFacePlanar",
                     " Face " << static_cast<const void*>(face) << " has no plane ");
        return false;
    }
    // Against the plane the face carries, not one fitted anew.
    const GmPlane& plane = static_cast<const Plane*>(surface)->getPlane();
    for (const Vertex* v : getAllVerticesForFace(face, false)) {
        const Vector3d offset = v->getLabelPoint() - plane.root;
        if (std::fabs(plane.norm.dot(offset)) > tolerance) return false;
    }
    return true;
}

bool Method_AdvancedSweep::isPointInPlane(GmPlane plane, Point3d point, double tolerance) {
    return (plane.projectPoint(point) - point).length() <= tolerance;
}

void Method_AdvancedSweep::applyPlanarity() {
    const bool verbose = sweepSettings && sweepSettings->verbose;
    const double tolerance = sweepSettings ? sweepSettings->planarityTolerance : 0.0;
    if (verbose && building) {
        std::cout << " ------- start Planarity Algorithmic for Feature " << getBuildingIdText(building) << " -------";
        endLine(std::cout);
    }
    // The splits add vertices and edges, never faces: every face is met once.
    walkBodyFaces(body, [&](Face* face) {
        if (isFacePlanar(face, tolerance)) {
            core.traceAlreadyPlanar(face);
            return;
        }
        if (core.makeFacePlanar(face)) sweptFaces.push_back(face);
    });
    // Leaving here keeps both lists filled, so a further run appends to them until they are
    // cleared.
    if (!sweepSettings || !sweepSettings->writeDebugIV || !ivWriter || !building) return;
    // Set before the write because building the file name uses the suffix up.
    ivWriter->suffix = "_(sweepPlanarity)";
    ivWriter->writeIVObject(building, sweptFaces, vertexCopies);
    // Must follow the write, which still needs the copies released here.
    clearPlanarityLists();
}

} // namespace Kelvo

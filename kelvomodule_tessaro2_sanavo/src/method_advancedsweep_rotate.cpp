// Turns planar faces into the plane of a neighbouring face, one face per round. A pair of face and
// neighbour becomes a proposal if the face's vertices can slide along their other edges into the
// neighbour's plane; slides near zero, long slides and large angles are filtered out, and the
// first proposal after sorting is swept. apply_SweepRotate then splits, merges and reads body
// again, since the merge may have left none. Without sweepSettings the configurable limits and the
// sorting fall away.
#define KELVO_SOURCE "method_advancedsweep"
#include "method_advancedsweep.h"

#include "ivobjectwriter.h"
#include "kelvolog.h"
#include "method_merge.h"
#include "sanavobuilding.h"
#include "settings.h"
#include "sweepgeometry.h"
#include "sweeprounds.h"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace Kelvo {

using namespace sweepgeometry;

namespace {

constexpr const char* kCreate = "Kelvo::Method_AdvancedSweep::createSweepRotateStructs";

// Text and value come separately, so the number is formatted only when something is printed.
void traceDrop(bool print, const char* text, double value, const SweepRotateDistanceStruct& c) {
    if (!print) return;
    std::cout << text << value;
    endLine(std::cout);
    Method_AdvancedSweep::printSweepRotateStruct(&c);
}

// The longest slide of the face's vertices into `target` along their other
// edges; false when the pair cannot be swept (an edge parallel to the plane,
// or a vertex sliding farther than its edge is long, either way).
bool slideDistance(const Face* face, const GmPlane& target, double& dist) {
    const Vector3d& n = target.norm;
    const double d = n.dot(Vector3d(target.root));
    // Grows during the loop, so it has a meaning only when the function returns true. It stays 0
    // if every vertex already lies in the target, and the near-zero filter then takes the face
    // out.
    dist = 0.0;
    for (const Vertex* v : getAllVerticesForFace(face, false)) {
        const Point3d p = pointOf(v);
        // Vertices shared with the target face are the hinge of the rotation and do not move. They
        // have to be left out, since an edge parallel to the target at one of them would reject
        // the pair.
        const bool inPlane = (p - target.projectPoint(p)).length() < 1e-4;
        if (inPlane) continue;
        for (const Edge* e : getOtherEdges(v, face)) {
            const Point3d w = pointOf(getOtherVertex(e, v));
            const Straight* straight = straightOf(e);
            if (!straight) {
                KLOG_ERROR(kCreate, " EDGE HAS NO STRAIGHT !!!!");
                // An unknown slide: the movement filter drops the pair.
                dist = largest;
                continue;
            }
            const GmStraight& line = straight->getCurve();
            const double nd = n.dot(line.direction);
            if (!(std::fabs(nd) >= parallelEpsilon)) {
                if (!inPlane) return false;
                KLOG_ERROR(kCreate, "this case should have been intercepted earlier");
                dist = largest;
                continue;
            }
            // For the target z = 0, a vertex at (0,0,2) and the direction (0.8, 0, -0.6), nd is
            // -0.6 and the slide is 2 / 0.6, about 3.33. An edge of length 4 passes the test
            // below, one of length 3 rejects the pair.
            const Point3d x = line.origin + Vector3d(line.direction) * ((d - n.dot(Vector3d(line.origin))) / nd);
            const double s = (p - x).length();
            dist = std::max(dist, s);
            // Away from the far end by more than the edge is long; and past
            // the far end, where the edge would turn round and fold its faces
            // inside out.
            if (s > (w - p).length()) return false;
        }
    }
    return true;
}

} // namespace

// Pairs are ordered: turning f into its neighbour is one proposal, and the reverse is a separate
// one, tried when the outer loop reaches the neighbour.
void Method_AdvancedSweep::createSweepRotateStructs(Body* onBody, SweepRotateDistanceList& list) {
    for (Face* f : getAllFacesForBody(onBody)) {
        const Plane* facePlane = planeOf(f);
        if (!facePlane) {
            KLOG_ERROR(kCreate, " Face has no Plane");
            continue;
        }
        for (Face* neighbour : getVertexNeighbourFaces(f)) {
            const Plane* neighbourPlane = planeOf(neighbour);
            if (!neighbourPlane) {
                KLOG_ERROR(kCreate, " Face has no Plane");
                continue;
            }
            std::unique_ptr<SweepRotateDistanceStruct> c(new SweepRotateDistanceStruct);
            c->face = f;
            c->rotateToFace = neighbour;
            c->targetPlane = neighbourPlane->getPlane();
            // In degrees between the two plane normals: (0,0,1) and (0,1,0) give 90, equal normals
            // give 0.
            c->angle = calcAngleBetweenVectors(facePlane->getPlane().norm, c->targetPlane.norm);
            if (slideDistance(f, c->targetPlane, c->dist)) list.push_back(std::move(c));
        }
    }
}

// The near-zero filter comes first because one tiny slide speaks for the whole face; if the angle
// limit had already removed that pair, the face's other pairs would stay. Its limit is fixed, so
// it also runs without settings. The two limits below drop a value equal to the limit.
void Method_AdvancedSweep::filterSweepRotateStructs(SweepRotateDistanceList& list) {
    filterCloseToZero_sweepRotate(list);
    if (!sweepSettings) return;
    const SanavoSettings_AdvancedSweep& s = *sweepSettings;
    dropIf(
        list, [&](const SweepRotateDistanceStruct& c) { return c.dist >= s.maxMovementDistance; },
        [&](const SweepRotateDistanceStruct& c) {
            traceDrop(s.printFilterDetails,
                      "  filter SweepRotateDistanceStruct as the movement distance is too high. Value : ", c.dist, c);
        });
    dropIf(
        list, [&](const SweepRotateDistanceStruct& c) { return c.angle >= s.maxRotationAngle; },
        [&](const SweepRotateDistanceStruct& c) {
            traceDrop(s.printFilterDetails,
                      "  filter SweepRotateDistanceStruct as the rotation angle is too high. Value : ", c.angle, c);
        });
}

void Method_AdvancedSweep::filterCloseToZero_sweepRotate(SweepRotateDistanceList& list) {
    const bool print = sweepSettings && sweepSettings->printFilterDetails;
    // A fixed limit: a face already in a neighbour's plane stays as it is.
    dropFacesCloseToZero(list, 0.001, [print](const SweepRotateDistanceStruct& c) {
        traceDrop(print, "  filter SweepRotateDistanceStruct as dist is close to 0. Value : ", c.dist, c);
    });
}

void Method_AdvancedSweep::printSweepRotateStruct(const SweepRotateDistanceStruct* c) {
    if (!c) return;
    std::cout << "  Face " << static_cast<const void*>(c->face) << "   rotate to Face "
              << static_cast<const void*>(c->rotateToFace) << "   angle : " << c->angle << "   min dist : " << c->dist;
    endLine(std::cout);
}

// Empties chosen first, so a result from an earlier call cannot survive. Without settings the
// order of creation decides. The distance needs no later shortening here, as slides longer than an
// edge were refused at creation.
bool Method_AdvancedSweep::selectSweepRotateStruct(Body* onBody, std::unique_ptr<SweepRotateDistanceStruct>& chosen) {
    chosen.reset();
    SweepRotateDistanceList list;
    createSweepRotateStructs(onBody, list);
    filterSweepRotateStructs(list);
    if (sweepSettings) sortSweepRotateStructs(list, *sweepSettings);
    return takeFirst(list, sweepSettings && sweepSettings->printFilterDetails, printSweepRotateStruct, chosen);
}

bool Method_AdvancedSweep::apply_SweepRotate() {
    if (!building || !body) return false;
    const bool verbose = sweepSettings && sweepSettings->verbose;
    const std::string id = getBuildingIdText(building);
    SplitEdges splits;
    const SweepRoundsOfBuilding rounds = runRoundsUntilRepeat(
        [&](long i) {
            if (verbose) {
                std::cout << " ------- Sweep Rotate Algorithmic for Feature " << id << " round " << i << " -------";
                endLine(std::cout);
            }
            std::unique_ptr<SweepRotateDistanceStruct> chosen;
            if (!selectSweepRotateStruct(body, chosen)) return SweepRound::None;
            // The driver keeps the body as the round found it.
            building->beforeRoundEdit();
            // Read before the sweep and compared before splitAfterSweep, so that only edges made
            // by the sweep itself are recorded for the check at the end of the round.
            const std::uint64_t newest = newestEdgeSerial(body);
            sweepFaceIntoPlane(chosen->face, chosen->targetPlane);
            splits.startRound();
            splits.add(edgesMadeAfter(body, newest));
            splitAfterSweep(chosen->face);
            Method_Merge merge(building, settings, ivWriter);
            merge.apply();
            // The merge may have collapsed the whole body.
            body = building->getWorkingBody();
            // The body is tested first because there may be none left to write. The file number is
            // the driver's own round number.
            if (body && sweepSettings && sweepSettings->writeDebugIV && ivWriter) {
                ivWriter->setRound(static_cast<int>(i));
                ivWriter->writeIVObject(building);
            }
            // If the merge collapsed the sweep's new edges again, the round is reported as
            // NothingLasting, so the driver can stop instead of repeating the same split and
            // merge.
            return splits.takenBack(merge.collapsedEdgeSerials) ? SweepRound::NothingLasting : SweepRound::Swept;
        },
        [this] { return hashBodyState(body); }, sweepRoundBackstop(), "Kelvo::Method_AdvancedSweep::apply_SweepRotate");
    if (verbose) traceSweepEnd("Rotate", id, rounds);
    // Adds to the same counter as the plane sweep, so it holds the rounds of both.
    building->sweptRounds += rounds.sweptRounds;
    // A round whose split the merge took back still moved a face.
    return rounds.sweptRounds > 0 || rounds.stoppedAtNothingLasting;
}

} // namespace Kelvo

// Shifts planar faces of a body parallel to themselves, one face per round. A round proposes for
// each face the parallel plane through the nearest far end of its adjoining edges, filters and
// sorts the proposals, shortens the winner if a joined vertex lies nearer, then sweeps the face,
// splits its neighbours and merges. apply_SweepPlane drives the rounds and shares body, the
// settings and the debug lists with the other steps. A merge can leave no body or remove listed
// faces, so body has to be read again and the lists pruned after it. sweepSettings may be null,
// which switches off the configurable filters, the sorting and the shortening.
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
#include <sstream>
#include <unordered_set>
#include <utility>

namespace Kelvo {

using namespace sweepgeometry;

namespace {

// A number as the standard stream prints it.
std::string toStreamText(double value) {
    // A fresh stream formats with the defaults, six significant digits, whatever has been set on
    // std::cout: 1234.5678 becomes 1234.57.
    std::ostringstream os;
    os << value;
    return os.str();
}

void traceDrop(bool print, const std::string& text, const SweepPlaneDistanceStruct& p) {
    if (!print) return;
    std::cout << text;
    endLine(std::cout);
    Method_AdvancedSweep::printSweepPlaneStruct(&p);
}

// One side (pulled or pushed) of a vertex or of a face.
struct Best {
    // Can be empty although dist is set: createSweepPlaneStructs records the distance first and
    // then discards a proposal without a target plane, so a farther edge does not take its place.
    std::unique_ptr<SweepPlaneDistanceStruct> proposal;
    double dist = largest;
};

} // namespace

// Needs face and otherVertex of the proposal to be set. On failure plane keeps its old value, and
// the caller has to discard the proposal.
bool Method_AdvancedSweep::createTargetPlane_sweepPlane(const SweepPlaneDistanceStruct& proposal, GmPlane& plane) {
    const Plane* facePlane = planeOf(proposal.face);
    if (!facePlane) {
        KLOG_WARNING("Kelvo::Method_AdvancedSweep::createTargetPlane_sweepPlane",
                     " Face " << static_cast<const void*>(proposal.face) << " has no plane ");
        return false;
    }
    // The face's own normal is kept and only the root moves. For a face in z = 0 with normal
    // (0,0,1) and an other vertex at (0,4,3), the target is z = 3.
    plane = GmPlane(pointOf(proposal.otherVertex), facePlane->getPlane().norm);
    return true;
}

// The longest way a vertex of the face travels along its other edges to reach the plane. Each edge
// is treated as an endless line, so the way can be longer than the edge. A face without other
// edges gives 0.
double Method_AdvancedSweep::getMaxLengthForStruct(const Face* face, const GmPlane& plane) {
    double m = 0.0;
    const Vector3d& n = plane.norm;
    const double k = n.dot(Vector3d(plane.root));
    for (const Vertex* v : getAllVerticesForFace(face, false)) {
        for (const Edge* e : getOtherEdges(v, face)) {
            const Straight* straight = straightOf(e);
            if (!straight) {
                KLOG_ERROR("Kelvo::Method_AdvancedSweep::getMaxLengthForStruct", " EDGE HAS NO STRAIGHT !!!!");
                // An unknown way: the movement filter drops the proposal.
                m = largest;
                continue;
            }
            const GmStraight& line = straight->getCurve();
            const double h = n.dot(line.direction);
            // The negated comparison makes a NaN count as parallel too. Once m is largest, the
            // later std::max calls cannot lower it again.
            if (!(std::fabs(h) >= parallelEpsilon)) {
                m = largest;
                continue;
            }
            // For the target z = 3, a vertex at the origin and the direction (0, 0.8, 0.6), h is
            // 0.6 and the way is 3 / 0.6 = 5, although the face itself moves by only 3.
            const Point3d hit = line.origin + Vector3d(line.direction) * ((k - n.dot(Vector3d(line.origin))) / h);
            m = std::max(m, (hit - pointOf(v)).length());
        }
    }
    return m;
}

// Appends at most two proposals per planar face: pulled, along the normal, and pushed, against it.
// Each is a minimum in two stages, first over the edges of one vertex, then over the vertices of
// the face.
void Method_AdvancedSweep::createSweepPlaneStructs(Body* onBody, SweepPlaneDistanceList& list) {
    for (Face* f : getAllFacesForBody(onBody)) {
        const Plane* facePlane = planeOf(f);
        if (!facePlane) {
            KLOG_ERROR("Kelvo::Method_AdvancedSweep::createSweepPlaneStructs", " Face has no Plane");
            continue;
        }
        const GmPlane p = facePlane->getPlane();
        const Vector3d& n = p.norm;
        Best facePulled, facePushed;
        // The shortest edge of each side over the whole face. Unlike the distances in Best, these
        // also take in the edges of vertices that are passed over below.
        double minPulled = largest, minPushed = largest;
        for (Vertex* u : getAllVerticesForFace(f, false)) {
            const Point3d up = pointOf(u);
            Best pulled, pushed;
            bool sawPulled = false, sawPushed = false;
            for (Edge* e : getOtherEdges(u, f)) {
                Vertex* w = getOtherVertex(e, u);
                const Point3d wp = pointOf(w);
                // K is how far the face must shift to reach w, L how long the edge is. They differ
                // for a slanted edge: from (0,0,0) to (0,4,3) on a face in z = 0, K is 3 and L is
                // 5.
                const double K = (p.projectPoint(wp) - wp).length();
                const double L = (wp - up).length();
                // A zero-length edge has no direction: 90 degrees, pulled.
                const bool isPulled = calcAngleBetweenVectors(wp - up, n) <= 90.0;
                Best& side = isPulled ? pulled : pushed;
                (isPulled ? sawPulled : sawPushed) = true;
                if (K < side.dist) {
                    side.dist = K;
                    std::unique_ptr<SweepPlaneDistanceStruct> s(new SweepPlaneDistanceStruct);
                    s->dist = K;
                    s->face = f;
                    s->edge = e;
                    s->faceVertex = u;
                    s->otherVertex = w;
                    s->pulled = isPulled;
                    if (!createTargetPlane_sweepPlane(*s, s->targetPlane)) {
                        KLOG_ERROR("Kelvo::Method_AdvancedSweep::createSweepPlaneStructs",
                                   " Not able to create Target Plane !!! ");
                        // Without a target the proposal cannot be swept.
                        s.reset();
                    }
                    side.proposal = std::move(s);
                }
                double& shortest = isPulled ? minPulled : minPushed;
                shortest = std::min(shortest, L);
            }
            // Edges on both sides: the vertex cannot follow either shift.
            if (sawPulled && sawPushed) continue;
            // After the check above at most one of the two sides holds a proposal. It is moved,
            // not copied, to the face's side, and the strict comparison lets the first vertex win
            // a tie.
            for (std::pair<Best*, Best*> sides : {std::make_pair(&pulled, &facePulled), std::make_pair(&pushed, &facePushed)}) {
                Best& vertexSide = *sides.first;
                Best& faceSide = *sides.second;
                if (vertexSide.proposal && vertexSide.dist < faceSide.dist) {
                    faceSide.dist = vertexSide.dist;
                    faceSide.proposal = std::move(vertexSide.proposal);
                }
            }
        }
        // The edge lengths are filled in only for the survivors, as the longest way depends on the
        // final target plane. The filters read both fields, so they must be set before the
        // proposal enters the list.
        for (std::pair<Best*, double> side : {std::make_pair(&facePulled, minPulled), std::make_pair(&facePushed, minPushed)}) {
            std::unique_ptr<SweepPlaneDistanceStruct>& s = side.first->proposal;
            if (!s) continue;
            s->minEdgeLength = side.second;
            s->maxEdgeLength = getMaxLengthForStruct(f, s->targetPlane);
            list.push_back(std::move(s));
        }
    }
}

// The near-zero filter removes the pulled and the pushed proposal of a face together, so it has to
// see both before the direction filter takes one side out. Without settings only the last two,
// purely geometric filters act.
void Method_AdvancedSweep::filterSweepPlaneStructs(SweepPlaneDistanceList& list) {
    filterCloseToZero_sweepPlane(list);
    filterPushPullOnly_sweepPlane(list);
    if (sweepSettings) {
        const SanavoSettings_AdvancedSweep& s = *sweepSettings;
        const bool print = s.printFilterDetails;
        // A value equal to the limit is dropped as well: with a limit of 2, a shortest edge of 1.5
        // stays and one of 2 goes.
        dropIf(
            list, [&](const SweepPlaneDistanceStruct& p) { return p.minEdgeLength >= s.maxMinEdgeLength; },
            [&](const SweepPlaneDistanceStruct& p) {
                traceDrop(print,
                          "  filter SweepRotateDistanceStruct a as the min edgelenght too high. Value : " +
                              toStreamText(p.minEdgeLength),
                          p);
            });
        // This is also where proposals go whose longest way was set to largest, provided the
        // configured limit is not above that value.
        dropIf(
            list, [&](const SweepPlaneDistanceStruct& p) { return p.maxEdgeLength >= s.maxMovementDistance; },
            [&](const SweepPlaneDistanceStruct& p) {
                traceDrop(print,
                          "  filter SweepPlaneDistanceStruct as the movement distance is too high. Value : " +
                              toStreamText(p.maxEdgeLength),
                          p);
            });
    }
    filterFixPoint_sweepPlane(list);
    filterSplitEdge90_sweepPlane(list);
}

void Method_AdvancedSweep::filterCloseToZero_sweepPlane(SweepPlaneDistanceList& list) {
    if (!sweepSettings) return;
    const double limit = sweepSettings->closeToZeroDistance;
    const bool print = sweepSettings->printFilterDetails;
    // Every face with a proposal below the limit loses all its proposals,
    // in the order the first such proposal of each face is met.
    dropFacesCloseToZero(list, limit, [print](const SweepPlaneDistanceStruct& p) {
        traceDrop(print, "  filter SweepRotateDistanceStruct as the distance is close to 0. Value : " + toStreamText(p.dist),
                  p);
    });
}

void Method_AdvancedSweep::filterPushPullOnly_sweepPlane(SweepPlaneDistanceList& list) {
    if (!sweepSettings) return;
    const SanavoSettings_AdvancedSweep& s = *sweepSettings;
    // Without this return a run with neither flag set would lose every proposal, since each flag
    // admits one direction: pullOnly the pulled ones, pushOnly the pushed ones. With both set
    // nothing is dropped.
    if (!s.pushOnly && !s.pullOnly) return;
    dropIf(
        list, [&](const SweepPlaneDistanceStruct& p) { return p.pulled ? !s.pullOnly : !s.pushOnly; },
        [&](const SweepPlaneDistanceStruct& p) {
            traceDrop(s.printFilterDetails, "  filter SweepPlaneDistanceStruct as push or pull only is active ", p);
        });
}

// A vertex cannot reach the target plane by sliding along an edge parallel to it. One such edge at
// one vertex is enough to drop the proposal.
void Method_AdvancedSweep::filterFixPoint_sweepPlane(SweepPlaneDistanceList& list) {
    const bool print = sweepSettings && sweepSettings->printFilterDetails;
    auto hasFixPoint = [](const SweepPlaneDistanceStruct& p) {
        for (const Vertex* v : getAllVerticesForFace(p.face, false))
            for (const Edge* e : getOtherEdges(v, p.face)) {
                // Taken from the end points rather than the curve; which end comes first does not
                // matter because of the fabs below.
                const UnitVector3d d(pointOf(e->getEnd()) - pointOf(e->getStart()));
                if (std::fabs(d.dot(p.targetPlane.norm)) < parallelEpsilon) return true;
            }
        return false;
    };
    dropIf(list, hasFixPoint, [&](const SweepPlaneDistanceStruct& p) {
        traceDrop(print, std::string("  filter SweepPlaneDistanceStruct ") + " as it has a fix point", p);
    });
}

void Method_AdvancedSweep::filterSplitEdge90_sweepPlane(SweepPlaneDistanceList& list) {
    const double tolerance = sweepSettings ? sweepSettings->planarityTolerance : 0.0;
    const bool print = sweepSettings && sweepSettings->printFilterDetails;
    auto around90 = [](const Edge* a, const Vector3d& direction) {
        if (!straightOf(a)) {
            KLOG_ERROR("Kelvo::Method_AdvancedSweep::filterSplitEdge90_sweepPlane", " EDGE HAS NO STRAIGHT !!!!");
            return false;
        }
        const double angle = calcAngleBetweenVectors(getStraight(a).direction, direction);
        // The window is symmetric about 90, so the way an edge's line happens to point has no
        // influence: 85 reversed is 95, and both count. Exactly 80 or 100 does not.
        return angle > 80.0 && angle < 100.0;
    };
    auto marked = [&](const SweepPlaneDistanceStruct& p) {
        for (Vertex* v : getAllVerticesForFace(p.face, false)) {
            // A vertex already in the target plane has no way to go, and one with a single other
            // edge can slide along that edge, so neither is judged.
            if (isPointInPlane(p.targetPlane, pointOf(v), tolerance)) continue;
            const EdgeList others = getOtherEdges(v, p.face);
            if (others.size() < 2) continue;
            bool needCut = false, needPull = false;
            FaceList newNeighborFaces;
            EdgeList pullEdges;
            getVertexComplexity(v, others, p.targetPlane, needCut, needPull, newNeighborFaces, pullEdges);
            // With needPull the reference direction is the line where the first and the last new
            // neighbour face meet, and the pull edges are measured against it. Otherwise a single
            // pull edge is the reference for the vertex's other edges; measured against itself it
            // gives 0 degrees and does not count.
            if (needPull) {
                if (newNeighborFaces.empty()) continue;
                const GmStraight s = getIntersectionStraight(newNeighborFaces.front(), newNeighborFaces.back());
                // Parallel planes meet in no line: no split edge to judge.
                if (!s.valid) continue;
                for (const Edge* x : pullEdges)
                    if (around90(x, s.direction)) return true;
            } else if (pullEdges.size() == 1) {
                if (!straightOf(pullEdges.front())) continue;
                const UnitVector3d xd = getStraight(pullEdges.front()).direction;
                for (const Edge* y : others)
                    if (around90(y, xd)) return true;
            }
        }
        return false;
    };
    dropIf(list, marked, [&](const SweepPlaneDistanceStruct& p) {
        traceDrop(print,
                  std::string("  filter SweepPlaneDistanceStruct ") +
                      " as the calculated split edge would be around 90 degrees to the moving direction",
                  p);
    });
}

// Brings the target nearer when a vertex joined to the face lies before it. Such a vertex can
// exist because createSweepPlaneStructs passes over face vertices that have edges on both sides.
// The distance and the target plane must change together, as both describe the same shift.
void Method_AdvancedSweep::reduceDistance_sweepPlane(SweepPlaneDistanceStruct& proposal) {
    if (!sweepSettings) return;
    const SanavoSettings_AdvancedSweep& s = *sweepSettings;
    const Face* f = proposal.face;
    if (!planeOf(f)) return;
    const GmPlane p = getGmPlane(f);
    const VertexList faceVertices = getAllVerticesForFace(f, false);
    const std::unordered_set<const Vertex*> ofFace(faceVertices.begin(), faceVertices.end());
    const EdgeList otherEdgeList = getOtherEdgesForFace(f);
    const std::unordered_set<const Edge*> otherEdges(otherEdgeList.begin(), otherEdgeList.end());
    for (const Face* neighbour : getNeighbourFaces(f)) {
        for (const Vertex* b : getAllVerticesForFace(neighbour, false)) {
            if (ofFace.count(b)) continue;
            // Only a vertex at the end of one of the face's other edges can limit the shift; the
            // remaining vertices of the neighbour are skipped.
            const EdgeList atB = getAllEdgesForVertex(b);
            if (std::none_of(atB.begin(), atB.end(), [&](const Edge* e) { return otherEdges.count(e) > 0; }))
                continue;
            const Point3d bp = pointOf(b);
            const Point3d bProjected = p.projectPoint(bp);
            const Point3d o = proposal.targetPlane.root;
            // Both vectors stand at right angles to the face plane, so the angle is 0 for a vertex
            // on the target's side and 180 for one on the opposite side, which the sweep moves
            // away from.
            if (calcAngleBetweenVectors(bp - bProjected, o - p.projectPoint(o)) >= 90.0) continue;
            const double d = (bp - bProjected).length();
            // A vertex this close ends the whole search, and reductions made before it are kept.
            // Going to it would leave almost no movement.
            if (d <= s.closeToZeroDistance) return;
            // With dist 5 and vertices at 3 and then 4, the first lowers dist to 3 and the second
            // no longer qualifies. The margin ignores gains of 0.001 or less.
            if (proposal.dist > d + 0.001) {
                const double old = proposal.dist;
                proposal.dist = d;
                proposal.targetPlane = GmPlane(bp, p.norm);
                if (s.printFilterDetails) {
                    std::cout << " reduce distance for SweepPlaneStruct due to vertex : " << static_cast<const void*>(b);
                    endLine(std::cout);
                    std::cout << " old dist = " << old;
                    endLine(std::cout);
                    std::cout << "  new dist = " << d;
                    endLine(std::cout);
                    printSweepPlaneStruct(&proposal);
                }
            }
        }
    }
}

// Static, so that takeFirst can receive it as a plain function and the free traceDrop can call it.
// A null proposal prints nothing.
void Method_AdvancedSweep::printSweepPlaneStruct(const SweepPlaneDistanceStruct* proposal) {
    if (!proposal) return;
    std::cout << "  Face " << static_cast<const void*>(proposal->face) << " dist " << proposal->dist
              << (proposal->pulled ? "   Pulled ->" : "   Pushed <-");
    endLine(std::cout);
    const Point3d from = pointOf(proposal->faceVertex);
    const Point3d to = pointOf(proposal->otherVertex);
    std::cout << "   FaceVertex ";
    printPoint3d(std::cout, &from) << "  OtherVertex : ";
    printPoint3d(std::cout, &to);
    endLine(std::cout);
    std::cout << "   maxEdgeLength " << proposal->maxEdgeLength;
    endLine(std::cout);
}

bool Method_AdvancedSweep::selectSweepPlaneStruct(Body* onBody, std::unique_ptr<SweepPlaneDistanceStruct>& chosen) {
    chosen.reset();
    SweepPlaneDistanceList list;
    createSweepPlaneStructs(onBody, list);
    filterSweepPlaneStructs(list);
    if (sweepSettings) sortSweepPlaneStructs(list, *sweepSettings);
    if (!takeFirst(list, sweepSettings && sweepSettings->printFilterDetails, printSweepPlaneStruct, chosen)) return false;
    // Done after the choice, so the filters and the sorting work with the unreduced distances and
    // only the winner is searched for nearer vertices.
    reduceDistance_sweepPlane(*chosen);
    return true;
}

} // namespace Kelvo

namespace Kelvo {

namespace {

// Keeps the faces that are still in the body's first shell.
void keepFacesOfShell(const Body* body, FaceList& faces) {
    // Membership is tested by address alone, so a listed face that no longer exists is dropped
    // without being read.
    std::unordered_set<const Face*> live;
    walkBodyFaces(body, [&live](const Face* f) { live.insert(f); });
    faces.erase(std::remove_if(faces.begin(), faces.end(), [&live](const Face* f) { return !live.count(f); }),
                faces.end());
}

// Keeps the vertices that are still on a face of the body.
void keepVerticesOfBody(const Body* body, VertexList& vertices) {
    const VertexList all = getAllVerticesForBody(body);
    const std::unordered_set<const Vertex*> live(all.begin(), all.end());
    vertices.erase(
        std::remove_if(vertices.begin(), vertices.end(), [&live](const Vertex* v) { return !live.count(v); }),
        vertices.end());
}

} // namespace

void Method_AdvancedSweep::pruneRoundLists() {
    keepFacesOfShell(body, sweptFaces);
    keepFacesOfShell(body, splitFaces);
    keepVerticesOfBody(body, splitVertices);
    pruneSurroundingFaces();
}

bool Method_AdvancedSweep::apply_SweepPlane() {
    round = 0;
    if (!building || !body) return false;
    const bool verbose = sweepSettings && sweepSettings->verbose;
    // The writer's null check is part of the flag; startFile and the write calls rely on it and
    // must stay behind debugIV.
    const bool debugIV = sweepSettings && sweepSettings->writeDebugIV && ivWriter;
    const std::string id = getBuildingIdText(building);
    auto startFile = [&](const char* suffix) {
        ivWriter->setRound(static_cast<int>(round));
        ivWriter->suffix = suffix;
    };
    SplitEdges splits;
    const SweepRoundsOfBuilding rounds = runRoundsUntilRepeat(
        [&](long) {
            if (verbose) {
                std::cout << " ------- Sweep Plane Algorithmic for Feature " << id << " round " << round
                          << " -------";
                endLine(std::cout);
            }
            std::unique_ptr<SweepPlaneDistanceStruct> chosen;
            if (!selectSweepPlaneStruct(body, chosen)) return SweepRound::None;
            Face* face = chosen->face;
            // The driver keeps the body as the round found it.
            building->beforeRoundEdit();
            // Must be read before the sweep: if the newest serial is 40, edges 41 and 42 found
            // afterwards come from the sweep. They are collected before splitAfterSweep, whose own
            // new edges are therefore left out.
            const std::uint64_t newest = newestEdgeSerial(body);
            sweepFaceIntoPlane(face, chosen->targetPlane);
            splits.startRound();
            splits.add(edgesMadeAfter(body, newest));
            // Entered before the split, because splitFace takes a face it replaces out of this
            // list.
            sweptFaces.push_back(face);
            if (debugIV) {
                startFile("_1(sweep)");
                pruneRoundLists();
                ivWriter->writeIVObject(building, sweptFaces, vertexCopies);
                releaseVertexCopies();
            }
            // The call stands before debugIV in the condition because the split must happen
            // without debug output too. The same holds for merge.apply() below.
            if (splitAfterSweep(face) && debugIV) {
                startFile("_2(split)");
                pruneRoundLists();
                ivWriter->writeIVObject(building, splitFaces, splitVertices);
            }
            Method_Merge merge(building, settings, ivWriter);
            if (merge.apply() && debugIV) {
                if (!merge.collapsedFaceEdges.empty() || !merge.collapsedEdgeVertices.empty()) {
                    startFile("_3(collapse)");
                    ivWriter->writeIVObject(building, merge.collapsedFaceEdges, merge.collapsedEdgeVertices);
                }
                if (!merge.mergedFaceCopies.empty() || !merge.mergedEdgeCopies.empty()) {
                    startFile("_3(merge)");
                    ivWriter->writeIVObject(building, merge.mergedFaceCopies, merge.mergedEdgeCopies);
                }
            }
            // The merge may have collapsed the whole body, or removed faces
            // the lists still name.
            body = building->getWorkingBody();
            pruneRoundLists();
            // The second merge runs only if handleEmbeddedFaces returns true. It too can leave no
            // body, hence the new read and the test before writing.
            if (body && handleEmbeddedFaces(body)) {
                merge.apply();
                body = building->getWorkingBody();
                if (body && debugIV) {
                    startFile("_4(embedded)");
                    pruneRoundLists();
                    ivWriter->writeIVObject(building, surroundingFaces, embeddedVertexCopies);
                }
            }
            // Raised after the last debug file, so all files of a round carry one number. A round
            // without a proposal has returned earlier and is not counted.
            ++round;
            clearLists();
            return splits.takenBack(merge.collapsedEdgeSerials) ? SweepRound::NothingLasting : SweepRound::Swept;
        },
        [this] { return hashBodyState(body); }, sweepRoundBackstop(), "Kelvo::Method_AdvancedSweep::apply_SweepPlane");
    if (verbose) traceSweepEnd("Plane", id, rounds);
    // Added rather than assigned, so the count carries on over several runs on the same building.
    building->sweptRounds += rounds.sweptRounds;
    // A round whose split the merge took back still moved a face.
    return rounds.sweptRounds > 0 || rounds.stoppedAtNothingLasting;
}

} // namespace Kelvo

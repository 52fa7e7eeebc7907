// Simplifies a building's working body in rounds until a round changes nothing. Each round first
// removes what has degenerated (edges that are too short, faces of two co-edges or none, faces
// folded onto each other), then joins neighbouring planar faces and the edges that meet where only
// two edges do. The passes share `body`, which becomes null once no face is left, and the lists of
// copies that feed the debug files. Edits go straight into the linked rings, so neighbours are
// read before links change, and walks use lists gathered beforehand or restart.
#define KELVO_SOURCE "method_merge"
#include "method_merge.h"

#include "brepobject_deepcopy.h"
#include "brepobject_manipulate.h"
#include "ivobjectwriter.h"
#include "kelvolog.h"
#include "nurbscurve2d.h"
#include "parcurve.h"
#include "sanavobuilding.h"
#include "settings.h"
#include "straight.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <iostream>
#include <unordered_set>

namespace Kelvo {

namespace {

// `acos` gives radians while the angle tolerance is compared in degrees: pi times this factor is
// 180.
constexpr double degreesPerRadian = 57.29577951308232;
constexpr double pi = 3.141592653589793;
// Edges that are not collinear still merge when one is at most this long.
constexpr double shortEdgeLength = 0.1;

const char* const kMergeFaces = "Kelvo::Method_Merge::mergeFaces";

const void* at(const void* p) { return p; }
// A missing vertex counts as lying at the default point, so an edge can be measured without
// testing its ends first.
Point3d pointOf(const Vertex* v) { return v ? v->getLabelPoint() : Point3d(); }

double distance(const Vertex* a, const Vertex* b) { return (pointOf(b) - pointOf(a)).length(); }

// The sink of trace lines when the trace is off.
std::ostream& nullStream() {
    // A stream without a buffer is in a failed state from the start, so whatever is written to it
    // is dropped and users of `trace` need no test of their own.
    static std::ostream sink(nullptr);
    return sink;
}

// Takes a reference on the copy so that it lives until `releaseAll`. A null copy is left out,
// which is why the lists can be released without null tests.
template <class T>
void keep(std::vector<T*>& list, T* copy) {
    if (!copy) return;
    copy->ref();
    list.push_back(copy);
}

// Gives back the one reference `keep` took per entry. Clearing the list afterwards leaves no
// pointer to an entity that may be gone.
template <class T>
void releaseAll(std::vector<T*>& list) {
    for (T* e : list) e->unref();
    list.clear();
}

// `makeAngleCheck` casts a surface to Plane only after this test; a null face or a face without a
// surface simply fails it.
bool hasPlane(const Face* face) {
    return face && face->getSurface() && face->getSurface()->isOfType(Plane::classType);
}

bool isStraight(const Edge* edge) {
    return edge && edge->getGeometry() && edge->getGeometry()->isOfType(Straight::classType);
}

// The two edges run through the same loops, each at most once: the new
// co-edge then takes the place of one pair of co-edges in each loop.
bool sameLoops(const Edge* e1, const Edge* e2) {
    auto loops = [](const Edge* e, std::vector<const Loop*>& out) {
        for (const CoEdge* c : e->getCoEdgeList()) {
            // A co-edge outside any loop fails, and so does an edge that one loop runs twice,
            // since a single new co-edge could not stand for both passes.
            if (!c->getLoop() || std::find(out.begin(), out.end(), c->getLoop()) != out.end()) return false;
            out.push_back(c->getLoop());
        }
        return true;
    };
    std::vector<const Loop*> l1, l2;
    if (!loops(e1, l1) || !loops(e2, l2) || l1.size() != l2.size()) return false;
    // The order does not count: {L1, L2} against {L2, L1} passes, while {L1} against {L1, L2} has
    // already failed on size.
    return std::is_permutation(l1.begin(), l1.end(), l2.begin());
}

void removeFromShell(Face* face) {
    if (Shell* shell = face->getShell()) shell->removeFace(face);
}

Sense opposite(Sense s) { return s == Sense::FORWARD ? Sense::REVERSED : Sense::FORWARD; }

// Gives a copy of the chain, so callers can relink or release loops while going through it.
LoopList loopsOf(const Face* face) {
    LoopList loops;
    walkFaceLoops(face, [&loops](Loop* l) { loops.push_back(l); });
    return loops;
}

// Makes `loops` the face's loop chain, in order: loops new to the face are
// adopted (before anything is released, so a loop moving between faces
// survives), loops left out are released and no longer name the face.
void setLoopChain(Face* face, const LoopList& loops) {
    // With the old chain A, B and the new one B, C: C is adopted, B becomes the first loop and is
    // linked to C, and A is released.
    const LoopList old = loopsOf(face);
    const std::unordered_set<const Loop*> before(old.begin(), old.end());
    const std::unordered_set<const Loop*> after(loops.begin(), loops.end());
    for (Loop* l : loops)
        if (!before.count(l)) face->addChild(l);
    for (std::size_t i = 0; i < loops.size(); ++i) {
        loops[i]->setFace(face);
        loops[i]->setNext(i + 1 < loops.size() ? loops[i + 1] : nullptr);
    }
    face->setLoop(loops.empty() ? nullptr : loops.front());
    for (Loop* l : old)
        if (!after.count(l)) {
            // A loop that another face has adopted meanwhile keeps its new face and its link
            // there. `moveLoopsAfter` counts on this when it sets the target's chain first.
            if (l->getFace() == face) {
                l->setFace(nullptr);
                l->setNext(nullptr);
            }
            face->removeChild(l);
        }
}

// The loops after `after` in `from`'s chain move to the end of `to`'s.
void moveLoopsAfter(Loop* after, Face* from, Face* to) {
    LoopList staying, moving;
    bool past = false;
    for (Loop* l : loopsOf(from)) {
        (past ? moving : staying).push_back(l);
        // The flag is set after the push, so `after` itself stays. With L0, L1, L2 and `after` =
        // L0, L1 and L2 move; an `after` outside the chain moves nothing.
        if (l == after) past = true;
    }
    after->setNext(nullptr);
    if (moving.empty()) return;
    LoopList target = loopsOf(to);
    target.insert(target.end(), moving.begin(), moving.end());
    // The target takes the loops before the source lets them go, so a face holds them throughout.
    setLoopChain(to, target);
    setLoopChain(from, staying);
}

// Takes a co-edge out of its loop while rings are rebuilt: the loop's start
// may already name a co-edge that moved on, so it is pointed here first.
void takeOut(CoEdge* c) {
    Loop* loop = c->getLoop();
    if (!loop) return;
    loop->setStart(c);
    loop->removeCoEdge(c);
}

// The co-edges before and after a run, read before any edit.
struct RunEnds {
    CoEdge* next = nullptr;
    CoEdge* previous = nullptr;
};

RunEnds endsOf(const CoEdgeRun& run) {
    RunEnds ends;
    if (run.empty()) return ends;
    ends.next = run.back()->getNext();
    ends.previous = run.front()->getPrevious();
    return ends;
}

// Every run has both neighbours, none of them a co-edge of a run: the
// splices then touch only links outside the runs.
bool runsCanBeSpliced(const CoEdgeRuns& a, const CoEdgeRuns& b) {
    std::unordered_set<const CoEdge*> inRuns;
    for (const CoEdgeRuns* runs : {&a, &b})
        for (const CoEdgeRun& run : *runs) {
            if (run.empty()) return false;
            for (const CoEdge* c : run)
                if (!c->getLoop()) return false;
            // The members of all runs are gathered before any neighbour is judged, since a
            // neighbour may belong to a later run or to the other list.
            inRuns.insert(run.begin(), run.end());
        }
    for (const CoEdgeRuns* runs : {&a, &b})
        for (const CoEdgeRun& run : *runs) {
            // A run that covers its whole ring fails here, because the co-edge after its last one
            // is its own first. Two runs that touch directly fail as well.
            const RunEnds ends = endsOf(run);
            if (!ends.next || !ends.previous || inRuns.count(ends.next) || inRuns.count(ends.previous)) return false;
        }
    return true;
}

bool allOnLoop(const CoEdgeRuns& runs, const Loop* loop) {
    for (const CoEdgeRun& run : runs)
        for (const CoEdge* c : run)
            if (c->getLoop() != loop) return false;
    return true;
}

} // namespace

// Without a building there is no body and `apply` returns false at once. Without a holder the
// minimum edge length and the angle tolerance count as 0.
Method_Merge::Method_Merge(SanavoBuilding* b, SanavoSettings* holder, IVObjectWriter* writer)
    : settings(holder), mergeSettings(holder ? holder->mergeSettings : nullptr), building(b), ivWriter(writer),
      body(b ? b->getWorkingBody() : nullptr) {
    if (ivWriter) ivWriter->setStep(-1);
}

// The lists hold references of their own, taken by `keep`, which end here whether or not a debug
// file was written.
Method_Merge::~Method_Merge() {
    releaseAll(collapsedEdgeVertices);
    releaseAll(collapsedFaceEdges);
    releaseAll(mergedEdgeCopies);
    releaseAll(mergedFaceCopies);
}

bool Method_Merge::verbose() const { return mergeSettings && mergeSettings->verbose; }

// The switch for the debug files sits in the advanced sweep settings, not in the merge settings.
bool Method_Merge::writeDebugIV() const {
    return settings && settings->advancedSweepSettings && settings->advancedSweepSettings->writeDebugIV;
}

std::ostream& Method_Merge::trace() const { return verbose() ? std::cout : nullStream(); }

// Tells whether anything changed. Short edges go first because their collapse can leave faces of
// two co-edges, which the next pass removes; the merges then see only what survived. If rounds 1
// and 2 change something, round 3 finds nothing and ends the loop with true.
bool Method_Merge::apply() {
    bool result = false;
    for (;;) {
        if (!body) return result;
        ++round;
        // Each result gets its own variable so that every pass runs in the round; chained with
        // `||`, the later passes would be skipped after the first success.
        const bool edges = canEdgeBeCollapsed(body);
        const bool faces = canFaceBeCollapsed(body);
        const bool collapsed = collapseBody();
        // A body that collapsed to nothing is a change in itself, and the passes below need a
        // body.
        if (!body) return true;
        const bool merged = mergeNeighbourFaces(body);
        const bool edgesMerged = mergeEdgesPass();
        if (!edges && !faces && !collapsed && !merged && !edgesMerged) return result;
        result = true;
        // This skips only the debug files; the next round runs all the same.
        if (!writeDebugIV() || !ivWriter || !building) continue;
        // The lists are not emptied between rounds, so the files of a later round also show the
        // edits of the earlier ones.
        if (!collapsedFaceEdges.empty() || !collapsedEdgeVertices.empty()) {
            ivWriter->setStep(round);
            ivWriter->suffix = "_(collapse)";
            ivWriter->writeIVObject(building, collapsedFaceEdges, collapsedEdgeVertices);
        }
        if (!mergedEdgeCopies.empty() || !mergedFaceCopies.empty()) {
            ivWriter->setStep(round);
            ivWriter->suffix = "_(merge)";
            ivWriter->writeIVObject(building, mergedFaceCopies, mergedEdgeCopies);
        }
    }
}

// Starts afresh after each merge, because the merge takes a vertex and two edges out of the body
// and the lists gathered before it may still name them.
bool Method_Merge::mergeEdgesPass() {
    bool any = false;
    // Each merge takes one edge out of the body, which bounds the restarts.
    for (bool merged = true; merged;) {
        merged = false;
        for (Face* face : getAllFacesForBody(body)) {
            for (Vertex* v : getAllVerticesForFace(face, false))
                if (mergeEdges(v)) {
                    merged = true;
                    break;
                }
            if (merged) break;
        }
        any = any || merged;
    }
    return any;
}

// ---------------------------------------------------------------------------
// Collapse.

bool Method_Merge::canEdgeBeCollapsed(Body* b) {
    const char* const op = "Kelvo::Method_Merge::canEdgeBeCollapsed";
    const double minimum = mergeSettings ? mergeSettings->minEdgeLength : 0.0;
    // Squared lengths are compared, so the minimum is squared too. As long as kernelEpsilon is
    // smaller, a minimum of 0.05 gives 0.0025: an edge of 0.04 (0.0016) goes and one of 0.06
    // (0.0036) stays. kernelEpsilon is the floor, so edges of no length go even with a minimum of
    // 0.
    const double threshold = std::max(kernelEpsilon, minimum * minimum);
    bool result = false;
    VisitedSet visited;
    // No face leaves the shell here; loops may go.
    for (Face* face : getAllFacesForBody(b)) {
        Loop* loop = face->getLoop();
        if (!loop || !loop->getStart()) continue;
        for (CoEdge* c = loop->getStart(); c;) {
            // Meeting a known co-edge closes the ring. The start alone could not serve as the end
            // mark, since its own edge may have collapsed on the way.
            if (!visited.insert(c)) break;
            CoEdge* next = c->getNext();
            Edge* edge = c->getEdge();
            bool isShort = false;
            if (edge && (!edge->getStart() || !edge->getEnd())) {
                KLOG_ERROR(op, "It seems like this edge has already been collapsed");
            } else if (edge) {
                // The distance is taken between the end points, not along the curve: an edge that
                // starts and ends at one vertex has length 0 and collapses whatever its curve.
                double d2 = (pointOf(edge->getEnd()) - pointOf(edge->getStart())).squaredLength();
                if (d2 < kernelEpsilon) d2 = 0.0;
                isShort = threshold > d2;
            }
            if (isShort) {
                // The co-edges of the edge go with it: the walk goes on with
                // the first co-edge after them that stays.
                const CoEdgeList going = edge->getCoEdges();
                auto goes = [&going](const CoEdge* x) {
                    return std::find(going.begin(), going.end(), x) != going.end();
                };
                // If `going` is {c, d} and the ring runs c, d, e, the walk goes on at e. The count
                // bounds the search in a ring made of `going` alone, and the line after it then
                // ends the walk.
                for (std::size_t i = 0; next && goes(next) && i <= going.size(); ++i) next = next->getNext();
                if (next && goes(next)) next = nullptr;
                // The copy is taken first, because the collapse gives the edge another vertex.
                keep(collapsedEdgeVertices, deepCopy_Vertex(edge->getStart()));
                collapsedEdgeSerials.push_back(edge->getCreationSerial());
                // The merged vertex takes the place of the start, so only what hangs at the edge's
                // end moves, and by less than the length limit.
                collapseEdge(edge, pointOf(edge->getStart()));
                result = true;
            }
            // Back at a co-edge met before (the start, when it stayed) or
            // at the end of an open ring.
            c = next;
        }
    }
    return result;
}

// Shrinks an edge to one new vertex at `point`. The edges at either end are moved to that vertex
// first; then each co-edge of the edge is cut out of its ring and the ring is closed over the gap.
void Method_Merge::collapseEdge(Edge* edge, Point3d point) {
    if (!edge) return;
    trace() << "  COLLAPSE EDGE " << at(edge);
    const CoEdgeList coEdges = edge->getCoEdges();
    Vertex* start = edge->getStart();
    Vertex* end = edge->getEnd();
    // Held to the end: the second replacement must not meet a freed vertex
    // when the edge started and ended at one.
    EntityRef holdStart(start);
    EntityRef holdEnd(end);
    EntityRef holdEdge(edge);
    Vertex* merged = new Vertex(point);
    EntityRef holdMerged(merged);
    trace() << "  -> REPLACE VERTEX " << at(start) << " AND " << at(end) << " BY " << at(merged);
    endLine(trace());
    replaceVertexInEdges(start, merged);
    replaceVertexInEdges(end, merged);
    for (CoEdge* c : coEdges) {
        // The neighbours and the loop are read before the removal, which may clear these links.
        CoEdge* next = c->getNext();
        CoEdge* previous = c->getPrevious();
        Loop* loop = c->getLoop();
        if (!loop) continue;
        loop->removeCoEdge(c);
        // A co-edge that is its own successor was the last of its ring. There is nothing left to
        // close, so the whole loop leaves the face.
        if (next == c) {
            trace() << "  REMOVE LOOP " << at(loop);
            endLine(trace());
            if (Face* face = loop->getFace()) face->removeLoop(loop);
            continue;
        }
        if (!previous || !next) continue;
        previous->setNext(next);
        next->setPrevious(previous);
        // Both neighbours now end at the merged vertex instead of the old one, so their curves
        // have to follow the new end points.
        changeCurvePoints(previous->getEdge());
        changeCurvePoints(next->getEdge());
    }
}

// Takes out faces that cannot enclose an area. Co-edges are counted over all loops of a face: 0 or
// 2 collapse it, 3 or more keep it, and a single one is logged and left alone.
bool Method_Merge::canFaceBeCollapsed(Body* b) {
    bool result = false;
    // collapseFace takes out only the face it is given.
    for (Face* face : getAllFacesForBody(b)) {
        std::size_t count = 0;
        walkFaceLoops(face, [&count](Loop* l) { walkLoopRing(l, [&count](CoEdge*) { ++count; }); });
        if (count == 1) {
            KLOG_ERROR("Kelvo::Method_Merge::canFaceBeCollapsed", "Face has only one edge Left");
            continue;
        }
        if (count >= 3) continue;
        if (CoEdge* c = face->getLoop() ? face->getLoop()->getStart() : nullptr) {
            const Point3d from = pointOf(c->getStartVertex());
            const Point3d to = pointOf(c->getEndVertex());
            // A straight line between the ends of the first co-edge stands for the face in the
            // debug file. It has vertices of its own, so later edits of the body do not move it.
            keep(collapsedFaceEdges, static_cast<Edge*>(new Edge(new Straight(GmStraight(from, to)), Sense::FORWARD,
                                                                 new Vertex(from), new Vertex(to))));
        }
        collapseFace(face);
        result = true;
    }
    return result;
}

// Takes one face out of its shell. If the face is a sliver between two edges with the same ends,
// the co-edges on its two far sides are first put on one common edge, which closes the gap it
// would leave.
bool Method_Merge::collapseFace(Face* face) {
    trace() << "  COLLAPSE FACE " << at(face);
    for (Loop* l : loopsOf(face))
        if (!l->getStart()) face->removeLoop(l);
    if (!face->getLoop()) {
        endLine(trace());
        removeFromShell(face);
        return true;
    }
    CoEdge* c = face->getLoop()->getStart();
    CoEdge* a = c->getNext();
    // The second co-edge may run between the two vertices in the same direction or back; both
    // count as a sliver.
    const bool sliver = a && a != c &&
                        ((c->getStartVertex() == a->getStartVertex() && c->getEndVertex() == a->getEndVertex()) ||
                         (c->getEndVertex() == a->getStartVertex() && c->getStartVertex() == a->getEndVertex()));
    if (!sliver) {
        endLine(trace());
        removeFromShell(face);
        return true;
    }
    // A partner inside the face itself lies across nothing.
    auto across = [face](CoEdge* partner) {
        return partner && partner->getLoop() && partner->getLoop()->getFace() != face ? partner : nullptr;
    };
    CoEdge* pc = across(c->getPartner());
    CoEdge* pa = across(a->getPartner());
    Edge* joined = nullptr;
    // One outer co-edge is enough to model the new edge. When both exist, pc's edge is the model
    // and pa takes over its geometry and vertices.
    if (CoEdge* model = pc ? pc : pa) {
        const Edge* old = model->getEdge();
        joined = new Edge(old->getGeometry(), Sense::FORWARD, old->getStart(), old->getEnd());
    } else {
        KLOG_ERROR("Kelvo::Method_Merge::collapseFace", "both edge partners are NULL");
    }
    EntityRef holdJoined(joined);
    if (joined) {
        if (pc) pc->setEdge(joined);
        if (pa) pa->setEdge(joined);
        // With only one side present the other pointer is null, so the remaining co-edge ends up
        // without a partner instead of still naming a co-edge of the face that goes.
        if (pc) pc->setPartner(pa);
        if (pa) pa->setPartner(pc);
        // Partners run their edge in opposite directions: if pc is FORWARD, pa becomes REVERSED.
        if (pc && pa) pa->setSense(opposite(pc->getSense()));
    }
    trace() << "  -> NEW EDGE : " << at(joined);
    endLine(trace());
    // When both sides lie on one loop, that loop now runs the joined edge out and back, which can
    // form a spike.
    Loop* spiked = pc && pa && pc->getLoop() == pa->getLoop() ? pc->getLoop() : nullptr;
    removeFromShell(face);
    if (spiked) removeSpikesFromLoop(spiked);
    return true;
}

void Method_Merge::collapseBodyNow() {
    trace() << "  COLLAPSE BODY " << at(body) << " OF FEATURE " << (building ? building->getFeatureNumber() : -1);
    endLine(trace());
    // The member is cleared together with the building's pointer, so that no pass goes on with a
    // body the building has given up. `apply` reads the null as the end of its work.
    body = nullptr;
    if (building) building->setWorkingBody(nullptr);
}

namespace {

// Every co-edge of the face has a partner: no edge of it is free.
bool everyCoEdgePartnered(const Face* face) {
    bool all = true;
    walkFaceLoops(face, [&all](const Loop* loop) {
        walkLoopRing(loop, [&all](const CoEdge* c) {
            if (!c->getPartner()) all = false;
        });
    });
    return all;
}

} // namespace

// Finds the face this one is folded onto: its neighbour if each is the other's only neighbour and
// no co-edge of either lacks a partner, the face itself if it borders only itself, else null. Two
// triangles glued along all three edges pair; a face of a tetrahedron has three neighbours and
// does not.
Face* Method_Merge::pairedFace(Face* face) {
    const FaceList neighbours = getNeighbourFaces(face);
    if (neighbours.size() != 1) return nullptr;
    Face* neighbour = neighbours.front();
    if (neighbour == face) return face;
    // A wall that only touches the roof must not take the roof along: the
    // roof has other neighbours.
    const FaceList back = getNeighbourFaces(neighbour);
    if (back.size() != 1 || back.front() != face) return nullptr;
    // Two faces that share only some edges (a quad cut into two triangles,
    // a roof of two slopes) are a surface, not a fold: only faces glued to
    // each other along all their edges pair.
    return everyCoEdgePartnered(face) && everyCoEdgePartnered(neighbour) ? neighbour : nullptr;
}

// True as soon as no face fails to pair, hence also for a body without faces.
bool Method_Merge::isDegenerateBody(const Body* b) {
    for (Face* face : getAllFacesForBody(b))
        if (!pairedFace(face)) return false;
    return true;
}

// Removes folded faces and gives up the body when none is left. For two triangles back to back,
// the first turn takes both, the second is skipped, and the empty body goes. Any removal counts as
// a change, also when other faces remain.
bool Method_Merge::collapseBody() {
    if (!body) return false;
    if (getAllFacesForBody(body).empty()) {
        collapseBodyNow();
        return true;
    }
    bool result = false;
    // A face collapsed with the one before it is skipped when its turn comes.
    std::unordered_set<const Face*> gone;
    for (Face* face : getAllFacesForBody(body)) {
        // Looked up by address before anything in the face is read, since a face collapsed in an
        // earlier turn may no longer exist.
        if (gone.count(face)) continue;
        Face* neighbour = pairedFace(face);
        if (!neighbour) continue;
        trace() << "  BODY COLLAPSE : ";
        endLine(trace());
        trace() << "   REMOVE FACE " << at(face);
        endLine(trace());
        trace() << "   REMOVE FACE " << at(neighbour);
        endLine(trace());
        gone.insert(face);
        gone.insert(neighbour);
        collapseFace(face);
        // A face whose only neighbour is itself goes once.
        if (neighbour != face) collapseFace(neighbour);
        result = true;
    }
    if (getAllFacesForBody(body).empty()) {
        collapseBodyNow();
        return true;
    }
    return result;
}

// ---------------------------------------------------------------------------
// Merge of neighbour faces and of edges.

bool Method_Merge::makeAngleCheck(const Face* first, const Face* second, double tolerance) {
    if (!first || !second || !first->getSurface() || !second->getSurface()) {
        KLOG_WARNING("Kelvo::Method_Merge::makeAngleCheck", "one of the Faces has no Surface ");
        return false;
    }
    // Curved surfaces are not judged here; `mergeNeighbourFaces` itself turns away pairs that are
    // not both planar.
    if (!hasPlane(first) || !hasPlane(second)) return true;
    const UnitVector3d n1(static_cast<const Plane*>(first->getSurface())->getPlane().norm);
    const UnitVector3d n2(static_cast<const Plane*>(second->getSurface())->getPlane().norm);
    const double d = n1.dot(n2);
    // With a tolerance of 5, normals 4 degrees apart pass and normals 10 degrees apart fail.
    // Opposite normals give 180 and fail too, although the planes are parallel.
    double angle;
    // Rounding can push the product of two unit vectors just past 1, where `acos` gives NaN, so
    // the angle is set outright close to 1 and -1.
    if (std::fabs(std::fabs(d) - 1.0) < kernelEpsilon)
        angle = d >= 0 ? 0.0 : pi;
    else
        angle = std::acos(d);
    // A NaN angle passes.
    return !(tolerance < angle * degreesPerRadian);
}

bool Method_Merge::mergeNeighbourFaces(Body* b) {
    bool result = false;
    // Each restart follows a change that took an edge or a face out of the
    // body; a pair that changed nothing lets the walk go on.
    for (bool restart = true; restart;) {
        restart = false;
        // The list is gathered anew at each restart, since the old one may still name the face
        // that was merged away.
        for (Face* face : getAllFacesForBody(b)) {
            const double tolerance = mergeSettings ? mergeSettings->angleTolerance : 0.0;
            Face* neighbour = nullptr;
            for (Face* candidate : getNeighbourFaces(face))
                if (makeAngleCheck(face, candidate, tolerance)) {
                    neighbour = candidate;
                    break;
                }
            if (!neighbour || !hasPlane(face) || !hasPlane(neighbour)) continue;
            Face* merged = mergeFaces(face, neighbour);
            // Null means that nothing was edited, so the walk can go on with the same list.
            if (!merged) continue;
            // `mergeFaces` can hand back a face it did not change, when the face is its own
            // neighbour. Without this flag such a face would restart the walk forever.
            bool changed = lastMergeChanged;
            // The kept face now spans the vertices of both faces, whose planes may have differed
            // by up to the tolerance. This has to come after the merge and before the face is
            // compared with its next neighbour.
            recalculatePlaneOfFace(merged);
            // A merge takes only the vertex it merges at out of the body.
            for (Vertex* v : getAllVerticesForFace(merged, false))
                if (mergeEdges(v)) changed = true;
            if (changed) {
                result = true;
                restart = true;
                break;
            }
        }
    }
    return result;
}

// Replaces the two edges that meet at a vertex by one straight edge that passes it by. Where three
// or more edges meet, the vertex is a corner the others need. The tests come before the first
// edit, so false means an unchanged body.
bool Method_Merge::mergeEdges(Vertex* vertex) {
    const char* const op = "Kelvo::Method_Merge::mergeEdges";
    const EdgeList edges = getAllEdgesForVertex(vertex);
    if (edges.empty()) {
        KLOG_WARNING(op, "EdgeList of Vertex is empty");
        return false;
    }
    if (edges.size() == 1) {
        KLOG_WARNING(op, "EdgeList of Vertex contains only one Edge");
        return false;
    }
    if (edges.size() > 2) return false;
    Edge* e1 = edges[0];
    Edge* e2 = edges[1];
    // Two edges with the same two ends form a closed pair; joined, they would give an edge from a
    // vertex back to itself.
    if ((e1->getStart() == e2->getEnd() && e1->getEnd() == e2->getStart()) ||
        (e1->getStart() == e2->getStart() && e1->getEnd() == e2->getEnd()))
        return false;
    if (!isStraight(e1) || !isStraight(e2)) {
        KLOG_WARNING(op, "Not able to merge Edges (one of the curves is not a straight)");
        return false;
    }
    const Vector3d d1 = static_cast<const Straight*>(e1->getGeometry())->getCurve().direction;
    const Vector3d d2 = static_cast<const Straight*>(e2->getGeometry())->getCurve().direction;
    // The tolerance bounds the product form directly; it is no angle here.
    const double t = mergeSettings ? mergeSettings->angleTolerance : 0.0;
    const bool collinear = d1.isParallel(d2, t) || d2.isAntiParallel(d1, t);
    if (!collinear) {
        // Edges of 0.08 and 5 may merge at an angle, as the corner hardly moves the outline; edges
        // of 0.2 and 5 may not.
        if (distance(e1->getStart(), e1->getEnd()) > shortEdgeLength &&
            distance(e2->getStart(), e2->getEnd()) > shortEdgeLength)
            return false;
        // The merge costs a face at the vertex one co-edge. A triangle would be left with two, a
        // face that `canFaceBeCollapsed` takes out.
        for (const Face* f : getAllFacesForEntity(vertex))
            if (getAllCoEdgesForFace(f).size() <= 3) return false;
    }
    // The last test and the last way out without an edit: the code below replaces co-edges in the
    // loops of e1 and expects those of e2 in the same loops.
    if (!sameLoops(e1, e2)) return false;
    trace() << "  MERGE EDGE " << at(e1) << " WITH " << at(e2) << " ON VERTEX " << at(vertex);
    keep(mergedEdgeCopies, deepCopy_Edge(e1));
    keep(mergedEdgeCopies, deepCopy_Edge(e2));

    // These are the far ends, which stay. For e1 from P to V and e2 from V to Q, with V the
    // vertex, a is P, b is Q and the new edge runs from P to Q.
    Vertex* a = e1->getEnd() == vertex ? e1->getStart() : e1->getEnd();
    Vertex* b = e2->getStart() == vertex ? e2->getEnd() : e2->getStart();
    Edge* joined = new Edge(new Straight(GmStraight(pointOf(a), pointOf(b))), Sense::FORWARD, a, b);
    EntityRef holdJoined(joined);
    trace() << "  -> NEW EDGE : " << at(joined);
    endLine(trace());

    CoEdge* forward = nullptr;
    CoEdge* other = nullptr;
    for (CoEdge* c : e1->getCoEdgeList()) (c->getSense() == Sense::FORWARD ? forward : other) = c;
    // The new edge starts at a. If a is the end of e1, then e1 ran from the vertex to a, against
    // the new edge, and a FORWARD co-edge of e1 becomes a REVERSED one.
    const bool flip = a == e1->getEnd();
    // Both loops are read now because the replacements below take the old co-edges out of them.
    Loop* forwardLoop = forward ? forward->getLoop() : nullptr;
    Loop* otherLoop = other ? other->getLoop() : nullptr;
    const EdgeList both{e1, e2};
    CoEdge* cOther = nullptr;
    CoEdge* cForward = nullptr;
    if (other) {
        cOther = createMergedCoEdge(joined, other, flip);
        replaceCoEdgesInLoop(otherLoop, cOther, both);
    }
    if (forward) {
        cForward = createMergedCoEdge(joined, forward, flip);
        replaceCoEdgesInLoop(forwardLoop, cForward, both);
    }
    // On a free edge there is only one co-edge, and its replacement stays without a partner.
    if (cOther && cForward) {
        cOther->setPartner(cForward);
        cForward->setPartner(cOther);
    }
    return true;
}

// The new co-edge belongs to no loop yet. The caller must pass it to `replaceCoEdgesInLoop`, which
// places it or, without a loop, lets it go.
CoEdge* Method_Merge::createMergedCoEdge(Edge* newEdge, CoEdge* old, bool flip) {
    const Sense sense = flip ? opposite(old->getSense()) : old->getSense();
    CoEdge* c = new CoEdge(newEdge, sense);
    const Point3d from = pointOf(newEdge->getEnd());
    const Point3d to = pointOf(newEdge->getStart());
    auto* curve2d = new NurbsCurve2d(GmNurbsCurve2d(Point2d(from.x, from.y), Point2d(to.x, to.y)));
    EntityRef holdCurve(curve2d);
    auto* parCurve = new ParCurve(curve2d, false);
    EntityRef holdParCurve(parCurve);
    c->setParCurve(parCurve);
    return c;
}

// Turns the ring p, c1, c2, q into p, new, q. The run and its neighbours are picked while the ring
// is whole, the new co-edge joins before the old ones leave so that the loop is not empty in
// between, and the links to p and q are set last.
void Method_Merge::replaceCoEdgesInLoop(Loop* loop, CoEdge* coEdge, const EdgeList& edges) {
    if (!loop) {
        // Nothing would hold the new co-edge.
        EntityRef drop(coEdge);
        return;
    }
    CoEdgeList run;
    CoEdge* before = nullptr;
    CoEdge* after = nullptr;
    selectCoEdgesOfLoop(loop, edges, run, before, after);
    loop->addCoEdge(coEdge);
    for (CoEdge* c : run) loop->removeCoEdge(c);
    if (after) coEdge->setNext(after);
    if (before) coEdge->setPrevious(before);
}

// ---------------------------------------------------------------------------
// Face merge.

Face* Method_Merge::mergeFaces(Face* first, Face* second) {
    // Stays false on the ways out that edit nothing, so that `mergeNeighbourFaces` restarts only
    // after a real change.
    lastMergeChanged = false;
    keep(mergedFaceCopies, deepCopy_Face(first));
    keep(mergedFaceCopies, deepCopy_Face(second));
    const EdgeList shared = getCommonEdgesOfFaces(first, second);
    CoEdgeRuns a, b;
    sortCorrespondingCoEdgesByNext(shared, first, second, a, b);
    if (a.size() != b.size()) KLOG_WARNING(kMergeFaces, "Something went wrong in sortCorrespondingCoEdgesByNext()");
    if (a.empty()) KLOG_WARNING(kMergeFaces, "Faces are not connected");
    if (first == second) {
        lastMergeChanged = cleanFaceIsOwnPartner(first);
        return first;
    }
    // Runs without partners cannot be paired: nothing is edited.
    if (a.empty() || a.size() != b.size()) return nullptr;

    Loop* loopA = a.front().front()->getLoop();
    Loop* loopB = b.front().front()->getLoop();
    if (!loopA || !loopB) return nullptr;
    const bool aOuter = loopA == first->getLoop();
    const bool bOuter = loopB == second->getLoop();
    // One run with as many edges as the loop means that the loop is shared in full, as with a
    // square panel filling a square hole: 4 shared edges, 4 edges in the loop. If `first` is the
    // panel, loopA is its outer loop and it dissolves into the wall; if `first` is the wall, loopA
    // is the hole and `second` dissolves.
    if (a.size() == 1 && getEdgesOfLoop(loopA).size() == shared.size()) {
        Face* kept = nullptr;
        if (aOuter)
            kept = mergeFacesComplete(first, second, a.front(), b.front());
        else if (bOuter)
            kept = mergeFacesComplete(second, first, b.front(), a.front());
        else {
            KLOG_ERROR(kMergeFaces, " something is not right here");
            KLOG_ERROR(kMergeFaces, " something went wrong in mergeFaces ");
            return nullptr;
        }
        lastMergeChanged = true;
        return kept;
    }
    // The refusals come before the first edit, because a splice that stopped half way would leave
    // broken rings.
    if (!runsCanBeSpliced(a, b) || !allOnLoop(a, loopA) || !allOnLoop(b, loopB)) return nullptr;
    // The face whose outer loop carries the runs dissolves into the other:
    // a face in a hole of its neighbour dissolves into the neighbour, whose
    // outer loop stays its outer loop.
    if (!aOuter && !bOuter) return nullptr;
    Face* kept;
    // A single run leaves one ring. Several runs split the rest into several: a U-shaped face
    // closed by a bar across its two tips shares two runs with it, and the union has an outer ring
    // and a hole.
    if (a.size() == 1)
        kept = aOuter ? mergeFacesNormal(first, second, a.front(), b.front())
                      : mergeFacesNormal(second, first, b.front(), a.front());
    else
        kept = aOuter ? mergeFacesWithInnerRings(first, second, a, b) : mergeFacesWithInnerRings(second, first, b, a);
    lastMergeChanged = true;
    return kept;
}

// Groups the shared edges into connected runs, where a[i] and b[i] belong together. Neighbouring
// faces run a shared edge in opposite directions, so what lies ahead on `first` lies behind on
// `second`; each run is kept in the order of its own face's ring, as the splices need it.
void Method_Merge::sortCorrespondingCoEdgesByNext(EdgeList shared, Face* first, Face* second, CoEdgeRuns& a,
                                                  CoEdgeRuns& b) {
    auto drop = [&shared](const Edge* e) { shared.erase(std::remove(shared.begin(), shared.end(), e), shared.end()); };
    // Every step takes at least one edge out of `shared`.
    while (!shared.empty()) {
        Edge* e = shared.front();
        CoEdge* ca = getCorrespondingCoEdge(e, first);
        CoEdge* cb = getCorrespondingCoEdge(e, second);
        drop(e);
        // The edge has already been dropped, so one that either face does not carry is passed over
        // without stalling the loop.
        if (!ca || !cb) continue;
        std::deque<CoEdge*> runA{ca}, runB{cb};
        // With e1, e2, e3 in the ring of `first` and e2 at the front of the list, this loop grows
        // runA to e2, e3 and runB to e3, e2; the next one completes them to e1, e2, e3 and e3, e2,
        // e1.
        for (;;) {
            CoEdge* n = findNextCoEdge(shared, runA.back());
            CoEdge* p = findPrevCoEdge(shared, runB.front());
            if (!n || !p) break;
            runA.push_back(n);
            runB.push_front(p);
            drop(n->getEdge());
        }
        // The same towards the other side, needed because the edge taken first may lie in the
        // middle of its run.
        for (;;) {
            CoEdge* p = findPrevCoEdge(shared, runA.front());
            CoEdge* n = findNextCoEdge(shared, runB.back());
            if (!p || !n) break;
            runA.push_front(p);
            runB.push_back(n);
            drop(p->getEdge());
        }
        a.emplace_back(runA.begin(), runA.end());
        b.emplace_back(runB.begin(), runB.end());
    }
}

// Joins two faces along one run: the shared co-edges go, the two open rings are linked into one,
// and `first` dissolves into `second`. The caller passes as `first` the face whose outer loop
// carries the run.
Face* Method_Merge::mergeFacesNormal(Face* first, Face* second, const CoEdgeRun& runA, const CoEdgeRun& runB) {
    trace() << "  MERGE FACE " << at(first) << " WITH FACE " << at(second) << " (NORMAL MERGE)";
    endLine(trace());
    Loop* loopA = runA.front()->getLoop();
    const RunEnds endsA = endsOf(runA);
    const RunEnds endsB = endsOf(runB);
    // The holes of `first` go over to `second` while `first` still has its chain.
    moveLoopsAfter(loopA, first, second);
    Loop* loopB = runB.front()->getLoop();
    for (CoEdge* c : runA) loopA->removeCoEdge(c);
    for (CoEdge* c : runB) loopB->removeCoEdge(c);
    // For the rings a1 a2 a3 a4 and b1 b2 b3 b4 with a2 and b4 shared, b3 is linked to a3 and a1
    // to b1, which gives the ring a3 a4 a1 b1 b2 b3.
    endsA.next->setPrevious(endsB.previous);
    endsA.previous->setNext(endsB.next);
    // What is left of the first face's ring joins the second's loop.
    CoEdgeList ring;
    // The ring is gathered before any co-edge changes its loop. The walk starts one past
    // endsB.next, so that this co-edge, which is on loopB already, comes last and ends the loop
    // below.
    walkCoEdgeRing(endsB.next->getNext(), [&ring](CoEdge* c) { ring.push_back(c); });
    for (CoEdge* c : ring) {
        if (c == endsB.next) break;
        if (c->getLoop() != loopA) continue;
        // Joined to the new loop before leaving the old one, so that a loop holds the co-edge
        // throughout.
        loopB->addCoEdge(c);
        loopA->removeCoEdge(c);
    }
    loopA->setStart(nullptr);
    removeFromShell(first);
    return second;
}

// Here x fills a loop of y completely, so no ring has to be spliced: that loop of y disappears, x
// leaves the shell, and the further loops of x become loops of y.
Face* Method_Merge::mergeFacesComplete(Face* x, Face* y, const CoEdgeRun& runX, const CoEdgeRun& runY) {
    trace() << "  MERGE FACE " << at(x) << " WITH FACE " << at(y) << " (COMPLETE MERGE)";
    endLine(trace());
    moveLoopsAfter(runX.front()->getLoop(), x, y);
    y->removeLoop(runY.front()->getLoop());
    removeFromShell(x);
    return y;
}

// Joins two faces along several separate runs. The splices can leave more than one ring, so the
// new rings are built first and then sorted into an outer loop and holes in the chain of `second`.
Face* Method_Merge::mergeFacesWithInnerRings(Face* first, Face* second, const CoEdgeRuns& a, const CoEdgeRuns& b) {
    trace() << "  MERGE FACE " << at(first) << " WITH FACE " << at(second) << " (WITH INNER RINGS)";
    endLine(trace());
    Loop* loopA = a.front().front()->getLoop();
    Loop* loopB = b.front().front()->getLoop();
    moveLoopsAfter(first->getLoop(), first, second);
    loopA->setNext(nullptr);
    // The rings are made before the run co-edges are taken out, since the splices find their
    // neighbours through the links of the runs.
    LoopList newLoops = createLoopsFromRuns(a, b);
    for (const CoEdgeRuns* runs : {&a, &b})
        for (const CoEdgeRun& run : *runs)
            for (CoEdge* c : run) takeOut(c);
    // The remaining co-edges belong to the new rings by now, so neither old loop may still lead
    // into them.
    loopA->setStart(nullptr);
    loopB->setStart(nullptr);

    // The outer ring is the one of largest area.
    std::size_t outer = 0;
    double largest = 0.0;
    for (std::size_t i = 0; i < newLoops.size(); ++i) {
        const Point3dList points = getAllPointsForLoop(newLoops[i]);
        if (points.size() < 3) continue;
        // The points are turned into the XY plane first; measured by x and y alone, a vertical
        // face would have area 0.
        const double area = calculateAreaOfPoints2d(rotatePointsIntoXYPlane(points));
        if (area > largest) {
            largest = area;
            outer = i;
        }
    }
    // loopB gives way to the new rings. When it was the outer loop the
    // largest ring takes its place; when it was a hole every ring is a hole.
    LoopList chain;
    LoopList rest;
    bool pastB = false;
    for (Loop* l : loopsOf(second)) {
        if (l == loopB)
            pastB = true;
        else
            (pastB ? rest : chain).push_back(l);
    }
    // No loop before loopB means that it was the outer one. If `second` had loopB and a hole H,
    // and the new rings R0 and R1 have areas 3 and 40, the chain becomes R1, H, R0.
    const bool bOuter = chain.empty();
    if (bOuter && !newLoops.empty()) {
        chain.push_back(newLoops[outer]);
        newLoops.erase(newLoops.begin() + static_cast<std::ptrdiff_t>(outer));
    }
    chain.insert(chain.end(), rest.begin(), rest.end());
    chain.insert(chain.end(), newLoops.begin(), newLoops.end());
    setLoopChain(second, chain);
    removeFromShell(first);
    return second;
}

// Cuts the runs out of both rings, links the open ends pair by pair and makes one new loop for
// each ring that results. The runs themselves are left for the caller to take out of their loops.
LoopList Method_Merge::createLoopsFromRuns(CoEdgeRuns a, CoEdgeRuns b) {
    LoopList result;
    const std::size_t pairs = std::min(a.size(), b.size());
    std::vector<RunEnds> endsA, endsB;
    for (std::size_t i = 0; i < pairs; ++i) {
        // The ends of all pairs are saved up front, because the cuts below clear the very links
        // they are read from.
        endsA.push_back(endsOf(a[i]));
        endsB.push_back(endsOf(b[i]));
    }
    // All cuts and splices first, then one loop per ring: a ring that a
    // later splice joins or splits is never left to a loop made before.
    for (std::size_t i = 0; i < pairs; ++i)
        for (const CoEdgeRun* run : {&a[i], &b[i]}) {
            if (run->back()->getNext() && run->back()->getNext()->getPrevious()) run->back()->setNext(nullptr);
            if (run->front()->getPrevious() && run->front()->getPrevious()->getNext())
                run->front()->setPrevious(nullptr);
        }
    for (std::size_t i = 0; i < pairs; ++i) {
        // The same joint as in `mergeFacesNormal`, made once per pair.
        endsA[i].next->setPrevious(endsB[i].previous);
        endsA[i].previous->setNext(endsB[i].next);
    }
    VisitedSet placed;
    for (std::size_t i = 0; i < pairs; ++i) {
        // A ring that results from the splices passes from the second face back to the first at
        // least once, and each such passage ends at an endsA.next. Starting from these finds every
        // ring; one that holds two of them is made only once, thanks to `placed`.
        CoEdge* start = endsA[i].next;
        if (placed.contains(start)) continue;
        std::vector<std::pair<CoEdge*, Loop*>> noted;
        walkCoEdgeRing(start, [&](CoEdge* c) {
            // The old loop is noted before the new one is made, so that it is still known when the
            // co-edge is taken from it.
            noted.emplace_back(c, c->getLoop());
            placed.insert(c);
        });
        Loop* loop = new Loop(start);
        result.push_back(loop);
        for (const auto& n : noted)
            if (n.second && n.second != loop) {
                // The old loop's start may name a co-edge that is already in another ring, so it
                // is pointed at the co-edge about to leave, as in `takeOut`.
                n.second->setStart(n.first);
                n.second->removeCoEdge(n.first);
            }
    }
    return result;
}

// Collapses dangling edges of a face that borders itself: edges with partners inside the face and
// an end that no other edge meets. The result becomes `lastMergeChanged`, so a face without such
// edges does not cause another restart.
bool Method_Merge::cleanFaceIsOwnPartner(Face* face) {
    const char* const op = "Kelvo::Method_Merge::cleanFaceIsOwnPartner";
    KLOG_WARNING(op, "  Face has inner edges. Case is not properly handled yet ");
    std::cout << "  Face " << at(face) << " has inner edges. Case is not properly handled yet ";
    endLine(std::cout);
    trace() << "  CLEAN FACE " << at(face);
    endLine(trace());
    std::ostringstream address;
    address << at(face);
    if (ivWriter && building) {
        ivWriter->suffix = "_(CLEAN FACE " + address.str() + ")_start";
        ivWriter->writeIVObject(building, IVFaceList{face});
    }

    std::cout << "pHorizontalFace == pTempFace ";
    endLine(std::cout);
    EdgeList inner;
    std::unordered_set<const Edge*> listed;
    walkFaceLoops(face, [&](Loop* loop) {
        std::cout << "   Next Loop ";
        endLine(std::cout);
        walkLoopRing(loop, [&](CoEdge* c) {
            std::cout << " cpTempCoEdge " << at(c) << "     pStartVertex " << at(c->getStartVertex())
                      << "  pEndVertex " << at(c->getEndVertex());
            endLine(std::cout);
            const CoEdge* partner = c->getPartner();
            if (!partner || !partner->getLoop() || partner->getLoop()->getFace() != face) return;
            std::cout << "     coEdge partner is in same Face ";
            endLine(std::cout);
            // Both co-edges of an inner edge lead here; `listed` lets the edge in once, so it is
            // not collapsed twice.
            if (c->getEdge() && listed.insert(c->getEdge()).second) inner.push_back(c->getEdge());
        });
    });

    // A collapse takes out only the edge collapsed: the edges after it in
    // the list stay.
    bool collapsed = false;
    for (Edge* e : inner) {
        if (!e->getStart() || !e->getEnd()) continue;
        // In a chain P, Q, R that hangs at P, R is the free end. Once Q-R has collapsed, Q is free
        // and P-Q can go; if P-Q came earlier in the list, the restart after this change gets it.
        if (getAllEdgesForVertex(e->getStart()).size() == 1) {
            std::cout << " !!!!!!  edgesForStartVertex.size() == 1";
            endLine(std::cout);
            // The free end is laid onto the other vertex first, so the collapse happens at the
            // attached end and the edges there keep their place.
            e->setStart(e->getEnd());
            collapseEdge(e, pointOf(e->getEnd()));
            collapsed = true;
        } else if (getAllEdgesForVertex(e->getEnd()).size() == 1) {
            std::cout << " !!!!!!  edgesForEndVertex.size() == 1";
            endLine(std::cout);
            e->setEnd(e->getStart());
            collapseEdge(e, pointOf(e->getStart()));
            collapsed = true;
        }
    }

    if (ivWriter && building) {
        ivWriter->suffix = "_(CLEAN FACE " + address.str() + ")_end";
        ivWriter->writeIVObject(building, IVFaceList{face});
    }
    return collapsed;
}

} // namespace Kelvo

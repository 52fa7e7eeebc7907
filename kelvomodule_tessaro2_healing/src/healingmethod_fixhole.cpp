// Closes the holes of a body by adding faces along its open rims. FixHoleCore::apply collects the
// co-edges without a partner, chains them into rims, and for a rim that closes builds a
// counterpart loop, a plane and a face, which it then cuts into flatter pieces. The order matters:
// partners are linked before the face exists, and the face must lie in its shell before it can be
// split. FixHoleOptions selects log wording, tolerance and two walking rules, with one preset for
// healing and one for repair. HealingMethod_FixHole connects the core to a healing request and its
// change tracking.
#define KELVO_SOURCE "healingmethod_fixhole"

#include "healingmethod_fixhole.h"

#include "brepobject_create.h"
#include "brepobject_manipulate.h"
#include "coordinate3d.h"
#include "healingclass.h"
#include "kelvolog.h"
#include "straight.h"
#include "trackchanges.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <unordered_map>

// The core writes under the source and class of the method that runs it.
#define FIXHOLE_LOG(fn, name, msg)                                                              \
    do {                                                                                        \
        std::ostringstream fixhole_text_;                                                       \
        fixhole_text_ << msg;                                                                   \
        ::Kelvo::fn(options.source, operation(name).c_str(), __LINE__, fixhole_text_.str());    \
    } while (0)

namespace Kelvo {

namespace {

const void* address(const void* p) { return p; }

Point3d pointOf(const Vertex* v) { return v ? v->getLabelPoint() : Point3d(); }

// The kernel's print block of the co-edge.
std::string printed(const CoEdge* c) {
    std::ostringstream text;
    if (c)
        c->print(text);
    else
        printNull(text, "CoEdge");
    return text.str();
}

// Releases an entity nobody holds yet.
void discard(BaseEntity* entity) { EntityRef release(entity); }

// The length serves as the step limit of the walks in findCutVertices and
// findValidAdjacentCoEdges. The const_cast is there for the walker's signature; the ring is just
// counted.
std::size_t ringSize(const CoEdge* start) {
    std::size_t n = 0;
    walkCoEdgeRing(const_cast<CoEdge*>(start), [&n](CoEdge*) { ++n; });
    return n;
}

const Face* partnerFace(const CoEdge* c) {
    const CoEdge* partner = c ? c->getPartner() : nullptr;
    const Loop* loop = partner ? partner->getLoop() : nullptr;
    return loop ? loop->getFace() : nullptr;
}

// The plane of createPlaneFromTwoCoEdges; false when there is none.
bool planeFromTwoCoEdges(const CoEdge* a, const CoEdge* b, GmPlane& plane) {
    if (!a || !b) return false;
    const Point3d sa = pointOf(a->getStartVertex()), ea = pointOf(a->getEndVertex());
    const Point3d sb = pointOf(b->getStartVertex()), eb = pointOf(b->getEndVertex());
    // The centre uses three points, because the end of a is normally the start of b. For a from
    // (0,0,0) to (3,0,0) and b from (3,0,0) to (3,3,0) it is (2,1,0); the two cross products are
    // (0,0,3) each, so the unit normal is (0,0,1). Travelling the other way turns the normal
    // round.
    const Point3d c((Vector3d(sa) + Vector3d(ea) + Vector3d(eb)) / 3.0);
    const Vector3d n = (sa - c).cross(ea - c) + (sb - c).cross(eb - c);
    const UnitVector3d unit(n);
    // Collinear co-edges give the zero vector: no plane rather than a NaN one.
    if (!std::isfinite(unit.x) || !std::isfinite(unit.y) || !std::isfinite(unit.z) || unit.length() == 0.0)
        return false;
    plane = GmPlane(c, unit);
    return true;
}

double distanceFromPlane(const GmPlane& plane, const Vertex* v) {
    const Point3d p = pointOf(v);
    return (p - plane.projectPoint(p)).length();
}

// The rim in its order, the co-edges not yet chained indexed by their start
// and end vertex, so each search of the chaining finds the first match in
// rim order without scanning the rim.
class RimIndex {
public:
    // Null entries are dropped. A co-edge listed twice gets two positions, and positions remembers
    // both so that take can remove them together.
    explicit RimIndex(const CoEdgeList& list) {
        for (CoEdge* c : list)
            if (c) rim.push_back(c);
        taken.assign(rim.size(), false);
        for (std::size_t i = 0; i < rim.size(); ++i) {
            CoEdge* c = rim[i];
            positions[c].push_back(i);
            if (const Vertex* s = c->getStartVertex()) byStart[s].insert(i);
            if (const Vertex* e = c->getEndVertex()) byEnd[e].insert(i);
        }
    }

    // The first co-edge not chained yet, or null.
    CoEdge* first() {
        while (firstFree < rim.size() && taken[firstFree]) ++firstFree;
        // Entries of taken are never set back to false, so firstFree only moves forward and all
        // calls together pass over the rim once.
        return firstFree < rim.size() ? rim[firstFree] : nullptr;
    }

    // Every occurrence of the co-edge leaves the rim.
    void take(CoEdge* c) {
        // The vertex sets are cleared through the co-edge's current vertices, so these must not
        // change between building the index and this call. A co-edge already taken is ignored.
        auto found = positions.find(c);
        if (found == positions.end()) return;
        for (std::size_t i : found->second) {
            taken[i] = true;
            if (const Vertex* s = c->getStartVertex()) byStart[s].erase(i);
            if (const Vertex* e = c->getEndVertex()) byEnd[e].erase(i);
        }
        positions.erase(found);
    }

    CoEdge* firstStartingAt(const Vertex* v) const { return firstAt(byStart, v); }
    CoEdge* firstEndingAt(const Vertex* v) const { return firstAt(byEnd, v); }

private:
    using Index = std::unordered_map<const Vertex*, std::set<std::size_t>>;

    CoEdge* firstAt(const Index& index, const Vertex* v) const {
        if (!v) return nullptr;
        auto found = index.find(v);
        if (found == index.end() || found->second.empty()) return nullptr;
        // The set is sorted by position, so its first element is the earliest in the rim: of free
        // positions 2 and 5 it gives 2, and 5 once 2 is taken.
        return rim[*found->second.begin()];
    }

    CoEdgeList rim;
    std::vector<bool> taken;
    std::size_t firstFree = 0;
    std::unordered_map<const CoEdge*, std::vector<std::size_t>> positions;
    Index byStart;
    Index byEnd;
};

// Holds one reference of each entity it is given until it dies.
class HeldEntities {
public:
    HeldEntities() = default;
    HeldEntities(const HeldEntities&) = delete;
    HeldEntities& operator=(const HeldEntities&) = delete;
    ~HeldEntities() {
        for (BaseEntity* e : held) e->unref();
    }
    template <class T>
    T* hold(T* entity) {
        // Room is made before the reference is taken. If this throws, the count is unchanged;
        // afterwards push_back cannot fail between ref and the record the destructor relies on.
        held.reserve(held.size() + 1);
        entity->ref();
        held.push_back(entity);
        return entity;
    }

private:
    std::vector<BaseEntity*> held;
};

} // namespace

// A co-edge without a partner has no face joined on the other side of its edge, so these co-edges
// bound the holes. The list follows the walk over faces, loops and rings, and the chaining picks
// its starting co-edges in that order. A closed body gives an empty list.
CoEdgeList getCoEdgesWithNoPartner(const Body* body) {
    CoEdgeList rim;
    walkBodyFaces(body, [&rim](Face* face) {
        walkFaceLoops(face, [&rim](Loop* loop) {
            walkLoopRing(loop, [&rim](CoEdge* c) {
                if (!c->getPartner()) rim.push_back(c);
            });
        });
    });
    return rim;
}

Plane* createPlaneForLoop(CoEdgeChain chain) {
    if (chain.empty()) return nullptr;
    Vector3d sum;
    for (const CoEdge* c : chain) sum = sum + Vector3d(pointOf(c ? c->getStartVertex() : nullptr));
    const Point3d centre(sum / static_cast<double>(chain.size()));
    // The chain taken backwards: the direction of its counterpart loop.
    Vector3d normal;
    for (const CoEdge* c : chain) {
        if (!c) continue;
        const Point3d s = pointOf(c->getStartVertex());
        const Point3d e = pointOf(c->getEndVertex());
        // Twice the area vector of the triangle over this side, taken end before start. For the
        // square (0,0), (2,0), (2,2), (0,2) the centre is (1,1), each side adds -2 in z, and the
        // sum -8 gives the normal (0,0,-1). On a rim that is not flat, larger triangles weigh
        // more.
        normal = normal + (e - centre).cross(s - centre);
    }
    const UnitVector3d unit(normal);
    // A rim that encloses no area has no normal: no plane rather than a NaN one.
    if (!std::isfinite(unit.x) || !std::isfinite(unit.y) || !std::isfinite(unit.z) || unit.length() == 0.0)
        return nullptr;
    return new Plane(GmPlane(centre, unit));
}

Plane* createPlaneFromTwoCoEdges(const CoEdge* a, const CoEdge* b) {
    GmPlane plane;
    return planeFromTwoCoEdges(a, b, plane) ? new Plane(plane) : nullptr;
}

FixHoleOptions FixHoleOptions::healing(double tolerance, bool verbose, TrackChanges* tracking) {
    FixHoleOptions o;
    o.tolerance = tolerance;
    o.verbose = verbose;
    o.tracking = tracking;
    return o;
}

// Unlike the healing preset, this one fixes the tolerance and turns both walking rules off: a
// chain that meets a co-edge at its end goes on from that same end vertex, and a pair search that
// comes back to its start gives up.
FixHoleOptions FixHoleOptions::repair(bool verbose) {
    FixHoleOptions o;
    o.source = "method_fixhole";
    o.scope = "Kelvo::Method_FixHole";
    o.reports = Reports::Repair;
    o.verbose = verbose;
    o.tolerance = 0.001;
    o.continueAgainstSense = false;
    o.pairAtWrapAround = false;
    return o;
}

std::string FixHoleCore::operation(const char* name) const {
    return std::string(options.scope) + "::" + name;
}

void FixHoleCore::apply(Body* body) {
    const CoEdgeList rim = getCoEdgesWithNoPartner(body);
    if (healingReports())
        FIXHOLE_LOG(logWarning, "apply",
                    "INFO ---------- Number of CoEdges with no Partner at Beginning = " << rim.size());
    if (rim.empty()) return;

    const CoEdgeChainList chains = createCompleteLoopsWithCoEdgesWithNoPartner(rim);
    if (healingReports()) FIXHOLE_LOG(logTrace, "apply", "Number of Loops: " << chains.size());
    Shell* shell = getFirstShell(body);
    for (const CoEdgeChain& chain : chains) {
        if (healingReports()) FIXHOLE_LOG(logTrace, "apply", "Length of loop: " << chain.size());
        if (verboseHealing()) FIXHOLE_LOG(logTrace, "apply", " create counterpartforLoop ");
        Loop* loop = createCounterPartLoop(chain);
        // Too short, not closed or pinched: createCounterPartLoop has logged the reason and linked
        // nothing, so this hole stays open and the next chain is tried.
        if (!loop) {
            if (healingReports()) {
                FIXHOLE_LOG(logWarning, "apply", "");
                FIXHOLE_LOG(logWarning, "apply", "INFO ---------- NULL == pNewLoop --> continue ");
            }
            continue;
        }
        if (healingReports())
            walkLoopRing(loop, [&](CoEdge* c) { FIXHOLE_LOG(logTrace, "apply", "Endge: " << printed(c)); });

        Plane* plane = createPlaneForLoop(chain);
        if (!plane) {
            // Releasing the loop frees its co-edges, which clears the rim's
            // partner links again: the hole stays open.
            discard(loop);
            FIXHOLE_LOG(logWarning, "apply",
                        " the rim of " << chain.size() << " coEdges encloses no area; the hole stays open ");
            continue;
        }
        // createPlaneForLoop already turned the normal to the counterpart loop's direction, so the
        // face can use the plane with FORWARD sense.
        Face* face = new Face(plane, loop, Sense::FORWARD);
        if (healingReports()) {
            FIXHOLE_LOG(logWarning, "apply", "");
            FIXHOLE_LOG(logWarning, "apply", "INFO ---------- vor addFace");
        }
        // Must come before the split: splitFace finds the shell through the face and refuses a
        // face that lies in none.
        shell->addFace(face);
        if (healingReports()) FIXHOLE_LOG(logWarning, "apply", "INFO ---------- nach addFace");
        if (verboseRepair())
            FIXHOLE_LOG(logTrace, "apply", " FIX HOLE AND ADD NEW FACE : " << address(face) << " TO SHELL");
        splitFaceByCutVertices(face);
    }
    // Called once after all splits, so the tracking meets the final faces and not those that a
    // split has replaced.
    if (options.tracking) options.tracking->addFaces(body);
}

// Groups the rim greedily: from the open end v it takes the first free co-edge that starts there,
// or else the first that ends there. Each pass takes at least one position out of the index, so
// both loops end. A chain stops when nothing free touches v, whether or not it has closed;
// refusesChain sorts that out later.
CoEdgeChainList FixHoleCore::createCompleteLoopsWithCoEdgesWithNoPartner(CoEdgeList rim) const {
    CoEdgeChainList chains;
    if (rim.empty()) {
        FIXHOLE_LOG(logError, "createCompleteLoopsWithCoEdgesWithNoPartner", " unhandledCoEdgesWithNoPartner size == 0");
        return chains;
    }
    RimIndex index(rim);
    while (CoEdge* c = index.first()) {
        CoEdgeChain chain;
        const Vertex* v = c->getEndVertex();
        while (c) {
            chain.push_back(c);
            index.take(c);
            CoEdge* m = index.firstStartingAt(v);
            if (m) {
                v = m->getEndVertex();
            } else if ((m = index.firstEndingAt(v))) {
                // Example: after A to B the only free match is C to B. With continueAgainstSense
                // the search goes on from C, without it from B again. Either way the chain no
                // longer runs head to tail, so refusesChain will turn it down.
                v = options.continueAgainstSense ? m->getStartVertex() : m->getEndVertex();
            }
            c = m;
        }
        chains.push_back(std::move(chain));
    }
    return chains;
}

bool FixHoleCore::refusesChain(const CoEdgeChain& chain) const {
    const char* const op = "createCounterPartLoop";
    VisitedSet starts;
    for (std::size_t i = 0; i < chain.size(); ++i) {
        const CoEdge* c = chain[i];
        // The modulo compares the last co-edge with the first: with four co-edges, index 3 is
        // followed by (3 + 1) % 4 = 0. This is what tests that the chain closes.
        const CoEdge* following = chain[(i + 1) % chain.size()];
        const Vertex* end = c ? c->getEndVertex() : nullptr;
        if (!end || !following || end != following->getStartVertex()) {
            FIXHOLE_LOG(logWarning, op, " coEdgesWithNoPartner do not run head to tail and close ");
            return true;
        }
        // A ring through one vertex twice would bound a pinched face.
        if (!starts.insert(c->getStartVertex())) {
            FIXHOLE_LOG(logWarning, op, " coEdgesWithNoPartner pass the vertex " << address(c->getStartVertex())
                                                                                 << " twice ");
            return true;
        }
    }
    return false;
}

Loop* FixHoleCore::createCounterPartLoop(const CoEdgeChain& chain) const {
    if (chain.size() < 3) {
        FIXHOLE_LOG(logError, "createCounterPartLoop", " coEdgesWithNoPartner size < 3");
        return nullptr;
    }
    // Asked before any counterpart is made or partner set, so a refused chain leaves the body as
    // it was.
    if (refusesChain(chain)) return nullptr;

    // Keeps the counterparts alive while they are being linked. On return these references go, and
    // the loop is then what keeps the ring.
    HeldEntities made;
    CoEdge* first = nullptr;
    CoEdge* previous = nullptr;
    for (CoEdge* rim : chain) {
        // The same edge is used in the opposite sense, so the counterpart starts where the rim
        // co-edge ends.
        const Sense sense = rim->getSense() != Sense::FORWARD ? Sense::FORWARD : Sense::REVERSED;
        CoEdge* counterpart = made.hold(new CoEdge(rim->getEdge(), sense));
        rim->setPartner(counterpart);
        counterpart->setPartner(rim);
        setGeometryForCoEdge(counterpart);
        // Linking to the previous counterpart builds the ring backwards. For the rim A-B, B-C, C-A
        // the counterparts are B-A, C-B, A-C, and the next links give A-C, C-B, B-A, closed below.
        if (previous) counterpart->setNext(previous);
        if (!first) first = counterpart;
        previous = counterpart;
    }
    // The ring runs the chain backwards: last, next to last, ..., first.
    previous->setPrevious(first);
    Loop* loop = new Loop(previous);

    if (verboseHealing())
        walkLoopRing(loop, [&](CoEdge* c) {
            FIXHOLE_LOG(logTrace, "createCounterPartLoop",
                        " cpTmpCoEdge " << address(c) << " " << vertexPointText(c->getStartVertex()) << " -> "
                                        << vertexPointText(c->getEndVertex()));
        });
    return loop;
}

void FixHoleCore::splitFaceByCutVertices(Face* face) const {
    // Depth first, the first piece before the second, as a recursion would
    // go, without a call level per cut.
    std::vector<Face*> pending{face};
    while (!pending.empty()) {
        Face* current = pending.back();
        pending.pop_back();
        Vertex* p = nullptr;
        Vertex* q = nullptr;
        // A face without cut vertices, for example a flat one, drops off the stack and stays as it
        // is.
        if (!current || !findCutVertices(current->getLoop(), p, q)) continue;
        if (verboseHealing())
            FIXHOLE_LOG(logTrace, "splitFaceByCutVertices",
                        "  pCutVertex1 " << vertexPointText(p) << " pCutVertex2 " << vertexPointText(q));
        // Kept for the log line alone: splitFace takes the face out of its shell, after which the
        // pointer may no longer be used.
        const void* cut = current;
        const std::pair<Face*, Face*> pieces = splitFace(current, p, q);
        if (!pieces.first) continue;
        if (verboseRepair())
            FIXHOLE_LOG(logTrace, "splitFaceByCutVertices",
                        "SPLITT FACE : " << cut << " INTO FACE " << address(pieces.first) << " AND FACE "
                                         << address(pieces.second));
        pending.push_back(pieces.second);
        pending.push_back(pieces.first);
    }
}

bool FixHoleCore::findValidAdjacentCoEdges(CoEdge* start, CoEdge* from, CoEdge*& first, CoEdge*& second,
                                           bool& wrappedAround) const {
    return findValidAdjacentCoEdges(start, from, ringSize(start), first, second, wrappedAround);
}

// Slides the neighbouring pair along the ring while both co-edges border the same face across
// their edges, and returns the first pair that does not. With neighbours F1, F1, F2, F2 and from
// at the first, the pair 1-2 is passed over and 2-3 is returned.
bool FixHoleCore::findValidAdjacentCoEdges(CoEdge* start, CoEdge* from, std::size_t bound, CoEdge*& first,
                                           CoEdge*& second, bool& wrappedAround) const {
    wrappedAround = false;
    CoEdge* a = from;
    CoEdge* b = a ? a->getNext() : nullptr;
    auto none = [&]() {
        first = second = nullptr;
        return false;
    };
    if (!a || !b) return none();
    for (std::size_t step = 0; partnerFace(a) && partnerFace(a) == partnerFace(b); ++step) {
        // If the walk does not meet start, the step limit is what ends it on a ring with a single
        // neighbour face.
        if (step >= bound || !a->getNext() || !b->getNext()) return none();
        a = a->getNext();
        b = b->getNext();
        if (a == start) {
            wrappedAround = true;
            // With pairAtWrapAround the pair at start is accepted although the search found no
            // change of neighbour; without it the search fails, with wrappedAround still set.
            if (!options.pairAtWrapAround) return none();
            break;
        }
    }
    first = a;
    second = b;
    return true;
}

// Finds where to cut a bent loop. A round fits a plane to a pair of sides, extends it both ways
// while the points stay within tolerance, and records how many sides it covers and the two
// vertices where it ends; the widest run wins. Example: a ring v0 to v5 whose sides have different
// neighbours, with v0 to v3 in one plane and v3, v4, v5, v0 in another. The first round covers
// three sides and gives v3 and v0; the second also covers three, so the earlier candidate stays
// and the cut joins v3 and v0.
bool FixHoleCore::findCutVertices(const Loop* loop, Vertex*& vertex1, Vertex*& vertex2) const {
    const char* const op = "findCutVertices";
    vertex1 = vertex2 = nullptr;
    CoEdge* start = loop ? loop->getStart() : nullptr;
    if (!start) return false;
    const std::size_t n = ringSize(start);
    const bool traceWalk = healingReports();
    const bool verbose = verboseHealing();

    std::vector<SplitPossibilityStruct> candidates;
    bool wrapped = false;
    CoEdge* from = start;
    // Every round starts further along the ring, so n rounds go round it.
    for (std::size_t round = 0; round < n && !wrapped; ++round) {
        if (verbose) {
            FIXHOLE_LOG(logTrace, op, " new Struct " << address(from));
            for (CoEdge* c : getAllCoEdgesForFace(loop->getFace()))
                FIXHOLE_LOG(logTrace, op, " tempCoEdge " << address(c) << "  " << vertexPointText(c->getStartVertex())
                                                         << "  " << vertexPointText(c->getEndVertex()));
        }
        CoEdge* a = nullptr;
        CoEdge* b = nullptr;
        bool cameBack = false;
        // Failure here, or of the plane below, ends the whole search with false, even when earlier
        // rounds have left candidates.
        if (!findValidAdjacentCoEdges(start, from, n, a, b, cameBack)) return false;
        // Coming back to the start by advancing has gone round the ring.
        if (cameBack || b == start) wrapped = true;
        if (verbose) FIXHOLE_LOG(logTrace, op, "   ValidAdjacentCoEdges " << address(a) << "  and " << address(b));
        GmPlane plane;
        if (!planeFromTwoCoEdges(a, b, plane)) return false;

        std::uint64_t count = 2;
        auto distanceText = [](double d, const Vertex* v) {
            std::ostringstream text;
            text << "   dist " << d << " for Point " << vertexPointText(v);
            return text.str();
        };
        // Forward from b to the first end point off the plane.
        CoEdge* r = b;
        Vertex* p = nullptr;
        bool foundP = false;
        for (std::size_t step = 0; !foundP; ++step) {
            r = r->getNext();
            if (!r || step >= n) return false;
            if (traceWalk) FIXHOLE_LOG(logTrace, op, "   check for CoEdge " << address(r));
            if (r == a) return false;  // the whole loop lies in the plane
            if (r == start) wrapped = true;
            const double d = distanceFromPlane(plane, r->getEndVertex());
            if (verbose) FIXHOLE_LOG(logTrace, op, distanceText(d, r->getEndVertex()));
            // A distance equal to the tolerance still counts as on the plane; with 0.001, 0.0008
            // stays and 0.002 ends the run.
            if (d > options.tolerance) {
                // The side r leaves the plane at its end, so its start is the last vertex still on
                // it.
                p = r->getStartVertex();
                foundP = true;
                if (verbose) FIXHOLE_LOG(logTrace, op, "   remember Vertex 1 " << vertexPointText(p));
            } else {
                ++count;
            }
        }
        // Backward from a to the first start point off the plane.
        CoEdge* w = a;
        Vertex* q = nullptr;
        for (std::size_t step = 0; step < n; ++step) {
            // Walking back from a also picks up sides before the starting co-edge, so a run that
            // spans the start is counted in full.
            w = w->getPrevious();
            if (!w) break;
            if (verbose) FIXHOLE_LOG(logTrace, op, "   check for CoEdge " << address(w));
            const double d = distanceFromPlane(plane, w->getStartVertex());
            if (verbose) FIXHOLE_LOG(logTrace, op, distanceText(d, w->getStartVertex()));
            if (d > options.tolerance) {
                q = w->getEndVertex();
                if (verbose) FIXHOLE_LOG(logTrace, op, "   remember Vertex 2 " << vertexPointText(q));
                break;
            }
            ++count;
        }
        candidates.push_back({count, p, q});
        if (verbose) FIXHOLE_LOG(logTrace, op, "   -> nrOfCoEdges " << count);
        from = r;
    }
    if (candidates.empty()) return false;
    // Largest first; among equal counts the earlier candidate stays first.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const SplitPossibilityStruct& x, const SplitPossibilityStruct& y) {
                         return x.nrOfCoEdges > y.nrOfCoEdges;
                     });
    if (verbose)
        FIXHOLE_LOG(logTrace, op, "    splitPossibilityStructs.front() " << candidates.front().nrOfCoEdges);
    vertex1 = candidates.front().vertex1;
    vertex2 = candidates.front().vertex2;
    if (!vertex1 || !vertex2) vertex1 = vertex2 = nullptr;
    return vertex1 != nullptr;
}

// Replaces a plane face in its shell by two, cut along a new edge between p and q. All refusals
// come before cutRing and return two nulls, so none of them leaves a ring half cut.
std::pair<Face*, Face*> FixHoleCore::splitFace(Face* face, Vertex* p, Vertex* q) const {
    const char* const op = "splitFace";
    const std::pair<Face*, Face*> none(nullptr, nullptr);
    if (!face || !p || !q) return none;
    Surface* surface = face->getSurface();
    if (!surface || !surface->isOfType(Plane::classType)) {
        FIXHOLE_LOG(logWarning, op, " Face " << address(face) << " has no plane !! ");
        return none;
    }
    Shell* shell = face->getShell();
    if (!shell) {
        FIXHOLE_LOG(logWarning, op, " Face " << address(face) << " lies in no shell ");
        return none;
    }

    const RingCut cut = planRingCut(face, p, q, options.source, operation(op).c_str());
    if (cut.fault != RingCut::Fault::None) return none;
    const auto [t1, t2] = cutRing(cut, p, q);
    Edge* edge = t1->getEdge();
    // Both pieces start on the surface of the face being cut, whose plane belongs to the whole
    // loop, so their planes are recalculated once their own loops are in place.
    auto* f1 = new Face(surface, new Loop(t1), Sense::FORWARD);
    auto* f2 = new Face(surface, new Loop(t2), Sense::FORWARD);
    recalculatePlaneOfFace(f1);
    recalculatePlaneOfFace(f2);

    FIXHOLE_LOG(logTrace, op, "  -> NEW FACES: " << address(f1) << " AND " << address(f2));
    FIXHOLE_LOG(logTrace, op, "  -> NEW EDGE: " << address(edge));

    if (SurfaceTypeAttribute* type = getSurfaceTypeAttribute(face)) {
        f1->addAttribute(type);
        f2->addAttribute(type);
    }
    shell->addFace(f1);
    shell->addFace(f2);
    // Removed last, after its surface, shell and attribute have been read; callers should go on
    // with the returned pair.
    shell->removeFace(face);
    return {f1, f2};
}

HealingMethod_FixHole::HealingMethod_FixHole(HealingClass* request, double holeTolerance)
    : healingClass(request), tolerance(holeTolerance) {}

// A missing building, settings or tracking is passed on as null or false. The core lives for this
// call and edits the building's working copy.
void HealingMethod_FixHole::apply(BuildingToHeal* target) {
    building = target;
    const Settings* settings = healingClass ? healingClass->getSettings() : nullptr;
    const bool verbose = settings && settings->generalSettings && settings->generalSettings->verbose;
    TrackChanges* tracking = building ? building->getTrackChanges() : nullptr;
    FixHoleCore core(FixHoleOptions::healing(tolerance, verbose, tracking));
    core.apply(building ? building->getBody() : nullptr);
}

} // namespace Kelvo

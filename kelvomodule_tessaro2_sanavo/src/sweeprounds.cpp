// Runs the rounds of one sweep on a building and reads from a body what is needed to judge them.
// The round runner gets the round and the state read as callbacks and stops at the first round
// that did no lasting work, at a known state, or at the limit. The body reads go from faces to
// loops to co-edge rings without changing the body. SweepLoop is a small state machine: ask next,
// run that round, then report it through roundDone before asking again.
#define KELVO_SOURCE "method_advancedsweep"
#include "sweeprounds.h"

#include "brepobject_navigate.h"
#include "fittoplane.h"
#include "kelvolog.h"
#include "sweepgeometry.h"

#include <algorithm>
#include <cstring>
#include <iostream>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Kelvo {

namespace {

// A 64-bit word at a time, each mixed as splitmix64 finishes its output.
class StateHash {
public:
    void add(std::uint64_t word) {
        value = (value ^ word) * 0xbf58476d1ce4e5b9ull;
        value ^= value >> 31;
        value *= 0x94d049bb133111ebull;
        value ^= value >> 29;
    }
    // Hashes the bit pattern, not the value, so 0.0 and -0.0 count as different although they
    // compare equal.
    void add(double d) {
        std::uint64_t bits;
        std::memcpy(&bits, &d, sizeof bits);
        add(bits);
    }
    void add(const Vector3d& v) {
        add(v.x);
        add(v.y);
        add(v.z);
    }
    void add(const Point3d& p) {
        add(p.x);
        add(p.y);
        add(p.z);
    }
    std::uint64_t value = 14695981039346656037ull;
};

// Numbers by first visit, so that the hash does not depend on addresses;
// `fresh` tells whether this visit was the first.
template <class T>
std::uint64_t numberOf(std::unordered_map<const T*, std::uint64_t>& numbers, const T* entity, bool& fresh) {
    fresh = false;
    if (!entity) return ~0ull;
    // The size is read before the insertion, so the first entity gets 0, the second 1. A null gets
    // a value of its own, takes no number and is never fresh, so callers don't follow it.
    const auto found = numbers.emplace(entity, numbers.size());
    fresh = found.second;
    return found.first->second;
}

} // namespace

std::uint64_t hashBodyState(const Body* body) {
    StateHash h;
    std::unordered_map<const Vertex*, std::uint64_t> vertices;
    std::unordered_map<const Edge*, std::uint64_t> edges;
    walkBodyFaces(body, [&](const Face* face) {
        // The two markers keep the borders of faces and loops in the hash; without them, co-edges
        // moved from one loop to the next could give the same run of words.
        h.add(std::uint64_t{0xface});
        h.add(static_cast<std::uint64_t>(face->getSense()));
        if (const Plane* plane = sweepgeometry::planeOf(face)) {
            const GmPlane& p = plane->getPlane();
            h.add(p.root);
            h.add(p.norm);
            h.add(p.dist);
        }
        walkFaceLoops(face, [&](const Loop* loop) {
            h.add(std::uint64_t{0x100b});
            walkLoopRing(loop, [&](const CoEdge* c) {
                h.add(static_cast<std::uint64_t>(c->getSense()));
                const Edge* e = c->getEdge();
                bool freshEdge;
                h.add(numberOf(edges, e, freshEdge));
                // An edge met again has the vertices it had; a vertex met
                // again, the point it had.
                if (!freshEdge) return;
                for (const Vertex* v : {e->getStart(), e->getEnd()}) {
                    bool freshVertex;
                    h.add(numberOf(vertices, v, freshVertex));
                    if (freshVertex) h.add(v->getLabelPoint());
                }
            });
        });
    });
    return h.value;
}

bool isFlatBody(const Body* body, double tolerance) {
    const VertexList vertices = getAllVerticesForBody(body);
    // Three points or fewer always share a plane, so no fit is tried. From four on, a fit that
    // fails counts as not flat.
    if (vertices.size() < 4) return true;
    std::vector<Point3d> points;
    points.reserve(vertices.size());
    for (const Vertex* v : vertices) points.push_back(v->getLabelPoint());
    GmPlane plane;
    if (!fitToPlaneOrthogonal(points, plane).isSuccessful()) return false;
    for (const Point3d& p : points)
        if ((plane.projectPoint(p) - p).length() > tolerance) return false;
    return true;
}

std::vector<std::uint64_t> edgesMadeAfter(const Body* body, std::uint64_t serial) {
    std::vector<std::uint64_t> made;
    std::unordered_set<const Edge*> seen;
    walkBodyFaces(body, [&](const Face* face) {
        walkFaceLoops(face, [&](const Loop* loop) {
            walkLoopRing(loop, [&](const CoEdge* c) {
                const Edge* e = c->getEdge();
                // An edge is met once for each co-edge on it, so the set keeps its serial from
                // being listed twice. The comparison is strict: passing the result of
                // newestEdgeSerial yields just the edges created since.
                if (e && e->getCreationSerial() > serial && seen.insert(e).second) made.push_back(e->getCreationSerial());
            });
        });
    });
    return made;
}

std::uint64_t newestEdgeSerial(const Body* body) {
    std::uint64_t newest = 0;
    walkBodyFaces(body, [&](const Face* face) {
        walkFaceLoops(face, [&](const Loop* loop) {
            walkLoopRing(loop, [&](const CoEdge* c) {
                if (const Edge* e = c->getEdge()) newest = std::max(newest, e->getCreationSerial());
            });
        });
    });
    return newest;
}

bool SplitEdges::takenBack(const std::vector<std::uint64_t>& collapsed) const {
    for (std::uint64_t serial : collapsed)
        if (std::find(current.begin(), current.end(), serial) != current.end() ||
            std::find(previous.begin(), previous.end(), serial) != previous.end())
            return true;
    return false;
}

SweepRoundsOfBuilding runRoundsUntilRepeat(const std::function<SweepRound(long)>& round,
                                           const std::function<std::uint64_t()>& state, long maxRounds,
                                           const char* operation) {
    SweepRoundsOfBuilding result;
    // The starting state is entered too, so a first round that leads back to the starting body
    // already counts as a repeat.
    std::unordered_set<std::uint64_t> seen{state()};
    for (long i = 0;; ++i) {
        // Tested before the round runs, so a limit of 0 runs none.
        if (result.sweptRounds >= maxRounds) {
            result.stoppedAtBackstop = true;
            KLOG_WARNING(operation, " sweep stopped after " << result.sweptRounds << " rounds, each sweeping a face");
            return result;
        }
        const SweepRound done = round(i);
        if (done == SweepRound::None) return result;
        if (done == SweepRound::NothingLasting) {
            result.stoppedAtNothingLasting = true;
            return result;
        }
        // Counted before the state is looked up, so the round that closes a cycle is part of the
        // count.
        ++result.sweptRounds;
        if (!seen.insert(state()).second) {
            result.stoppedAtRepeat = true;
            KLOG_WARNING(operation, " body repeats an earlier state after round " << i << ", sweep stopped");
            return result;
        }
    }
}

SweepLoop::SweepLoop(bool r, bool p) : useRotate(r), usePlane(p), rotate(r), plane(p) {}

SweepLoop::Kind SweepLoop::next() const {
    if (ended) return Kind::None;
    if (atPlane) return Kind::Plane;
    if (rotate) return Kind::Rotate;
    return plane ? Kind::Plane : Kind::None;
}

void SweepLoop::roundDone(bool changed) {
    if (ended) return;
    // With both kinds on, plane is still set from the constructor, so the first plane round runs
    // even if the first rotate round changed nothing. Later, plane was cleared by the last plane
    // round, and an unchanged rotate round ends the loop.
    if (!atPlane && rotate) {
        // A rotate round that changed the building earns it a plane round.
        if (changed) plane = usePlane;
        atPlane = plane;
        ended = !plane;
        return;
    }
    // A plane round: one that changed the building earns it a rotate round.
    atPlane = false;
    if (!changed) {
        ended = true;
        return;
    }
    // Clearing plane makes the next plane round depend on the coming rotate round. With rotation
    // off, the loop ends here after one plane round.
    rotate = useRotate;
    plane = false;
    ended = !rotate;
}

void traceSweepEnd(const std::string& kind, const std::string& id, const SweepRoundsOfBuilding& rounds) {
    if (rounds.stoppedAtNothingLasting) {
        std::cout << " the merge took back the round's split, sweep stopped";
        endLine(std::cout);
    } else if (!rounds.stoppedAtRepeat && !rounds.stoppedAtBackstop) {
        std::cout << " no faces to sweep";
        endLine(std::cout);
    }
    std::cout << " Sweep " << kind << " rounds for Feature " << id << " : " << rounds.sweptRounds;
    endLine(std::cout);
}

} // namespace Kelvo

#define KELVO_SOURCE "method_advancedsweep"
#include "sweeprounds.h"

#include "brepobject_navigate.h"
#include "kelvolog.h"
#include "sweepgeometry.h"

#include <cstring>
#include <iostream>
#include <unordered_map>
#include <unordered_set>

namespace Kelvo {

namespace {

// FNV-1a over 64-bit words.
class StateHash {
public:
    void add(std::uint64_t word) {
        for (int i = 0; i < 8; ++i) {
            value ^= (word >> (8 * i)) & 0xffu;
            value *= 1099511628211ull;
        }
    }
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

// Numbers by first visit, so that the hash does not depend on addresses.
template <class T>
std::uint64_t numberOf(std::unordered_map<const T*, std::uint64_t>& numbers, const T* entity) {
    if (!entity) return ~0ull;
    return numbers.emplace(entity, numbers.size()).first->second;
}

} // namespace

std::uint64_t hashBodyState(const Body* body) {
    StateHash h;
    std::unordered_map<const Vertex*, std::uint64_t> vertices;
    std::unordered_map<const Edge*, std::uint64_t> edges;
    walkBodyFaces(body, [&](const Face* face) {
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
                h.add(numberOf(edges, e));
                for (const Vertex* v : {e ? e->getStart() : nullptr, e ? e->getEnd() : nullptr}) {
                    h.add(numberOf(vertices, v));
                    if (v) h.add(v->getLabelPoint());
                }
            });
        });
    });
    return h.value;
}

SweepRoundsOfBuilding runRoundsUntilRepeat(const std::function<bool(long)>& round,
                                           const std::function<std::uint64_t()>& state, long maxRounds,
                                           const char* operation) {
    SweepRoundsOfBuilding result;
    std::unordered_set<std::uint64_t> seen{state()};
    for (long i = 0;; ++i) {
        if (result.sweptRounds >= maxRounds) {
            result.stoppedAtBackstop = true;
            KLOG_WARNING(operation, " sweep stopped after " << result.sweptRounds << " rounds, each sweeping a face");
            return result;
        }
        if (!round(i)) return result;
        ++result.sweptRounds;
        if (!seen.insert(state()).second) {
            result.stoppedAtRepeat = true;
            KLOG_WARNING(operation, " body repeats an earlier state after round " << i << ", sweep stopped");
            return result;
        }
    }
}

void traceSweepEnd(const std::string& kind, const std::string& id, const SweepRoundsOfBuilding& rounds) {
    if (!rounds.stoppedAtRepeat && !rounds.stoppedAtBackstop) {
        std::cout << " no faces to sweep";
        endLine(std::cout);
    }
    std::cout << " Sweep " << kind << " rounds for Feature " << id << " : " << rounds.sweptRounds;
    endLine(std::cout);
}

} // namespace Kelvo

// The rounds of one sweep on one building. A round is a deterministic
// function of the body, so a body state met again after a round proves a
// cycle: the rounds stop there. The backstop behind it bounds a run whose
// states never repeat.
#ifndef KELVO_SWEEPROUNDS_H
#define KELVO_SWEEPROUNDS_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Kelvo {

class Body;

// What one round of a sweep did.
enum class SweepRound {
    // Nothing left to sweep.
    None,
    Swept,
    // It swept, but its merge collapsed an edge that a vertex split of this
    // or the last round made: the split is taken back and the next rounds
    // would only move the same vertices to and fro. It ends the sweep and
    // does not count.
    NothingLasting,
};

// How the rounds of one sweep ended.
struct SweepRoundsOfBuilding {
    // Rounds that swept something.
    long sweptRounds = 0;
    bool stoppedAtRepeat = false;
    bool stoppedAtBackstop = false;
    bool stoppedAtNothingLasting = false;
};

// Runs `round`(i) for i = 0, 1, ... until it sweeps nothing or nothing that
// lasts, the state after a round was met before (WARNING naming
// `operation`), or `maxRounds` rounds swept (WARNING).
SweepRoundsOfBuilding runRoundsUntilRepeat(const std::function<SweepRound(long)>& round,
                                           const std::function<std::uint64_t()>& state, long maxRounds,
                                           const char* operation);

// The verbose end of a sweep on a building: " no faces to sweep" when it
// ended by itself, then its count of rounds.
void traceSweepEnd(const std::string& kind, const std::string& id, const SweepRoundsOfBuilding& rounds);

// One building's way through the driver's alternating sweep rounds: a
// rotate round (when switched on), then a plane round (when switched on);
// after that a rotate round follows only a plane round that changed the
// building and a plane round only a rotate round that changed it. With one
// kind switched on, exactly one round.
class SweepLoop {
public:
    enum class Kind { None, Rotate, Plane };
    SweepLoop(bool useRotate, bool usePlane);
    // The building's next round, or None once its rounds have ended.
    Kind next() const;
    // The round `next` named has run.
    void roundDone(bool changed);
    // Ends the rounds whatever comes next.
    void leave() { ended = true; }

private:
    bool useRotate, usePlane;
    bool rotate, plane;
    // At the plane round of a pass (after its rotate round, or without one).
    bool atPlane = false;
    bool ended = false;
};

// The body has no face, or all its points lie within `tolerance` of the
// plane fitted through them: a solid that a sweep folded flat.
bool isFlatBody(const Body* body, double tolerance);

// A hash of the whole body: its faces in chain order, each with the bits of
// its plane, its loops in order and their co-edges in ring order with their
// senses, every vertex and edge numbered by first visit and every point
// taken bit for bit.
std::uint64_t hashBodyState(const Body* body);
// The creation serials of the body's edges made after `serial` (every edge
// of the body for 0), for the edges a step made.
std::vector<std::uint64_t> edgesMadeAfter(const Body* body, std::uint64_t serial);
// The largest creation serial of the body's edges; 0 without edges.
std::uint64_t newestEdgeSerial(const Body* body);

// The vertex splits of the last two rounds, to tell whether a merge took
// one of them back.
class SplitEdges {
public:
    // A new round: the previous round's splits stay known, older ones go.
    void startRound() { previous.swap(current), current.clear(); }
    void add(const std::vector<std::uint64_t>& made) { current.insert(current.end(), made.begin(), made.end()); }
    // One of the collapsed edges was made by a split of this or the last
    // round.
    bool takenBack(const std::vector<std::uint64_t>& collapsed) const;

private:
    std::vector<std::uint64_t> previous, current;
};

} // namespace Kelvo

#endif

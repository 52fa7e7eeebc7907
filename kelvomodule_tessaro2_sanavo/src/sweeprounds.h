// The rounds of one sweep on one building. A round is a deterministic
// function of the body, so a body state met again after a round proves a
// cycle: the rounds stop there. The backstop behind it bounds a run whose
// states never repeat.
#ifndef KELVO_SWEEPROUNDS_H
#define KELVO_SWEEPROUNDS_H

#include <cstdint>
#include <functional>
#include <string>

namespace Kelvo {

class Body;

// How the rounds of one sweep ended.
struct SweepRoundsOfBuilding {
    // Rounds that swept something.
    long sweptRounds = 0;
    bool stoppedAtRepeat = false;
    bool stoppedAtBackstop = false;
};

// Runs `round`(i) for i = 0, 1, ... until it returns false (nothing left to
// sweep), the state after a round was met before (WARNING naming
// `operation`), or `maxRounds` rounds swept (WARNING).
SweepRoundsOfBuilding runRoundsUntilRepeat(const std::function<bool(long)>& round,
                                           const std::function<std::uint64_t()>& state, long maxRounds,
                                           const char* operation);

// The verbose end of a sweep on a building: " no faces to sweep" when it
// ended by itself, then its count of rounds.
void traceSweepEnd(const std::string& kind, const std::string& id, const SweepRoundsOfBuilding& rounds);

// A hash of the whole body: its faces in chain order, each with the bits of
// its plane, its loops in order and their co-edges in ring order with their
// senses, every vertex and edge numbered by first visit and every point
// taken bit for bit.
std::uint64_t hashBodyState(const Body* body);

} // namespace Kelvo

#endif

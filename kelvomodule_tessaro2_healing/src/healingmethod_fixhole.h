// Closing the holes of a body. The co-edges without partner (the rim of a
// hole) are chained; each closed chain gets a counterpart loop of new
// co-edges on the rim's edges, partnered with the rim, on a new face in the
// rim's plane; a new face whose corners do not lie in one plane is cut along
// straight new edges until every piece does.
//
// The healing request and the repair close holes with this one core; they
// differ only in the switches of `FixHoleOptions`.
#ifndef KELVO_HEALINGMETHOD_FIXHOLE_H
#define KELVO_HEALINGMETHOD_FIXHOLE_H

#include "brepobject_navigate.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Kelvo {

class BuildingToHeal;
class HealingClass;
class Plane;
class TrackChanges;

// A run of rim co-edges in chaining order; refers to them, owns none.
using CoEdgeChain = std::vector<CoEdge*>;
using CoEdgeChainList = std::vector<CoEdgeChain>;

// One candidate cut of a non-planar face: the two vertices where its
// boundary leaves a plane, and how many co-edges lie in that plane.
// Refers to: the two vertices (no references).
struct SplitPossibilityStruct {
    std::uint64_t nrOfCoEdges = 0;
    Vertex* vertex1 = nullptr;
    Vertex* vertex2 = nullptr;
};

// Every co-edge without partner of the body's first shell, face by face,
// loop by loop, in ring order.
CoEdgeList getCoEdgesWithNoPartner(const Body* body);

// A new plane through the mean of the chain's start points whose normal
// follows the chain taken backwards (the counterpart loop's direction). Null
// when the chain encloses no area: no normal, no NaN plane.
Plane* createPlaneForLoop(CoEdgeChain chain);

// A new plane through the start of `a` and the ends of `a` and `b`, normal
// by the right-hand rule along them. Null for collinear or missing co-edges.
Plane* createPlaneFromTwoCoEdges(const CoEdge* a, const CoEdge* b);

// What the healing request and the repair do differently.
struct FixHoleOptions {
    // Which report lines are written.
    enum class Reports {
        // The count WARNING, the loop counts and lengths, the ring print, the
        // WARNINGs around adding a face, the forward walk's lines; with
        // `verbose` also the counterpart, cut-search and cut-vertex lines.
        Healing,
        // With `verbose` only the lines of an added face and of a split.
        Repair
    };

    // Source name and class scope of the diagnostic lines.
    const char* source = "healingmethod_fixhole";
    const char* scope = "Kelvo::HealingMethod_FixHole";
    Reports reports = Reports::Healing;
    bool verbose = false;
    // Distance above which a vertex is off a cut plane (strictly).
    double tolerance = 0.001;
    // A rim co-edge that a chain reaches by its end vertex: on, the chain
    // goes on from its start vertex (against its direction); off, it stays
    // at the vertex.
    bool continueAgainstSense = true;
    // When the search for two co-edges of different neighbours comes back
    // to the loop's start: on, the last pair is taken; off, there is none.
    bool pairAtWrapAround = true;
    // Gets every face without "PolygonID" after a run that added faces;
    // null records nothing. Not owned.
    TrackChanges* tracking = nullptr;

    static FixHoleOptions healing(double tolerance, bool verbose, TrackChanges* tracking);
    static FixHoleOptions repair(bool verbose);
};

// The hole closing on one body.
// Refers to: the body of the running `apply` and the tracking of its
// options (neither owned). Holds nothing between calls.
// Every new entity goes into the body (or is released when a step declines);
// a declined step leaves the body as it was.
class FixHoleCore {
public:
    explicit FixHoleCore(const FixHoleOptions& options) : options(options) {}

    // Closes every hole of the body it can.
    // Invalidates: the faces that splits replace; rim co-edges gain partners.
    void apply(Body* body);

    // Chains the rim (consumed) by shared vertices: from the end vertex of
    // the chain's last co-edge, first a co-edge that starts there, else one
    // that ends there. A chain ends where nothing continues it.
    CoEdgeChainList createCompleteLoopsWithCoEdgesWithNoPartner(CoEdgeList rim) const;

    // A new loop of counterpart co-edges, the chain's partners, running the
    // chain backwards and starting at the last one. None for a chain of
    // fewer than 3 co-edges and for one that does not run head to tail,
    // close, and pass each vertex once.
    Loop* createCounterPartLoop(const CoEdgeChain& chain) const;

    // Cuts the face, and each piece in turn, until every piece lies in one
    // plane or declines to be cut.
    // Invalidates: each face that is cut (it leaves its shell and dies).
    void splitFaceByCutVertices(Face* face) const;

    // The two vertices bounding the largest run of the loop that lies in
    // one plane; false and none and none when the loop lies in one plane or
    // no cut is found.
    bool findCutVertices(const Loop* loop, Vertex*& vertex1, Vertex*& vertex2) const;

    // From `from` on, the first two consecutive co-edges whose partners lie
    // in different faces. `wrappedAround` is set when the search came back
    // to `start`; then the result follows `pairAtWrapAround`. False: no pair.
    bool findValidAdjacentCoEdges(CoEdge* start, CoEdge* from, CoEdge*& first, CoEdge*& second,
                                  bool& wrappedAround) const;

    // Cuts the face along a new straight edge from p to q into two new faces,
    // each on a plane through its own points; the face leaves its shell. A
    // refused cut changes nothing and gives none and none.
    // Invalidates: the face. Keeps: every co-edge, its partner and its edge.
    std::pair<Face*, Face*> splitFace(Face* face, Vertex* p, Vertex* q) const;

    const FixHoleOptions& getOptions() const { return options; }

private:
    bool healingReports() const { return options.reports == FixHoleOptions::Reports::Healing; }
    bool verboseHealing() const { return healingReports() && options.verbose; }
    bool verboseRepair() const { return !healingReports() && options.verbose; }
    std::string operation(const char* name) const;
    bool findValidAdjacentCoEdges(CoEdge* start, CoEdge* from, std::size_t bound, CoEdge*& first,
                                  CoEdge*& second, bool& wrappedAround) const;
    bool refusesChain(const CoEdgeChain& chain) const;

    FixHoleOptions options;
};

// The fix-hole method of a healing request: the core with the healing's
// switches, the request's verbose switch and its change tracking.
// Refers to: the request (for its settings) and the building of the last
// `apply` (neither owned). Owns: nothing.
class HealingMethod_FixHole {
public:
    HealingMethod_FixHole(HealingClass* healingClass, double tolerance);
    virtual ~HealingMethod_FixHole() = default;

    // Closes the holes of the building's working body; every new face gets
    // a polygon identifier from the building's tracking. A building without
    // a body only gets the count line.
    void apply(BuildingToHeal* building);

private:
    HealingClass* healingClass;
    BuildingToHeal* building = nullptr;
    double tolerance;
};

} // namespace Kelvo

#endif

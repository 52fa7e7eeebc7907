// Closing the holes the union leaves in a repair building's body: the
// hole closing of the healing, run with the repair's switches (no count
// line, no change tracking, chains that stay at a vertex met by a co-edge's
// end, no cut pair at the wrap-around, the fixed tolerance 0.001) and the
// general settings' verbose switch.
#ifndef KELVO_METHOD_FIXHOLE_H
#define KELVO_METHOD_FIXHOLE_H

#include "healingmethod_fixhole.h"

#include <utility>

namespace Kelvo {

class IVObjectWriter;
class SanavoClass;
class SanavoSettings;

// Refers to: the repair object, the settings holder and the run's writer
// (none owned; the writer is kept, no file is written).
// Owns: its hole-closing core (switches only, nothing of a body).
// Every new entity goes into the body it is given; the faces that cuts
// replace die there. Nothing is recorded in change tracking.
class Method_FixHole {
public:
    Method_FixHole(SanavoClass* sanavoClass, SanavoSettings* settings, IVObjectWriter* writer);

    // Closes every hole of the body it can; a body without rim co-edges is
    // left as it is, silently.
    // Invalidates: the faces that cuts replace; rim co-edges gain partners.
    void apply(Body* body);

    // The steps of `apply`, as the shared core does them under this
    // method's names.
    CoEdgeChainList createCompleteLoopsWithCoEdgesWithNoPartner(CoEdgeList rim) const {
        return core.createCompleteLoopsWithCoEdgesWithNoPartner(std::move(rim));
    }
    Loop* createCounterPartLoop(const CoEdgeChain& chain) const { return core.createCounterPartLoop(chain); }
    void splitFaceByCutVertices(Face* face) const { core.splitFaceByCutVertices(face); }
    bool findCutVertices(const Loop* loop, Vertex*& vertex1, Vertex*& vertex2) const {
        return core.findCutVertices(loop, vertex1, vertex2);
    }
    // None and none when the search comes back to the loop's start.
    bool findValidAdjacentCoEdges(CoEdge* start, CoEdge* from, CoEdge*& first, CoEdge*& second) const {
        bool wrappedAround = false;
        return core.findValidAdjacentCoEdges(start, from, first, second, wrappedAround);
    }
    std::pair<Face*, Face*> splitFace(Face* face, Vertex* p, Vertex* q) const { return core.splitFace(face, p, q); }

    SanavoClass* sanavoClass;

private:
    SanavoSettings* settings;
    IVObjectWriter* ivWriter;
    FixHoleCore core;
};

} // namespace Kelvo

#endif

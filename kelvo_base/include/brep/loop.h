// A loop: one closed boundary ring of co-edges of a face.
#ifndef KELVO_LOOP_H
#define KELVO_LOOP_H

#include "topology.h"

namespace Kelvo {

class CoEdge;
class Face;

// A boundary ring of a face; the face's first loop is its outer boundary.
// Owns: the co-edges of its ring (children, one reference each).
// Refers to: `start` (one of its co-edges), `next` (the next loop of the
// face) and `face` (the owning face); plain links.
// When it dies it clears the `loop` back-pointer of every co-edge that still
// names it, former members included.
class Loop : public Topology {
    KELVO_CLASS(Loop)
public:
    // Adopts the ring from `start` up to the return to it or an empty link.
    explicit Loop(CoEdge* start);
    ~Loop() override;

    void print(std::ostream& os) const override;
    bool writeToInventor(std::ostream& os) const override;
    Box3d getBoundingBox() const override;

    // Adopts the co-edge and makes it the start of an empty loop; the caller
    // links it into the ring.
    CoEdge* addCoEdge(CoEdge* coEdge);
    // Takes a co-edge of this loop out: the start moves on when it is the
    // start; when the loop holds the only reference, the co-edge's ring links
    // are cut (the ring stays open there), it leaves its edge and it is
    // destroyed. A co-edge held elsewhere too keeps its links, its edge and
    // its loop pointer; only this loop's reference goes.
    // A co-edge this loop does not own: error, null, nothing changed.
    CoEdge* removeCoEdge(CoEdge* coEdge);

    CoEdge* getStart() const { return start; }
    // Plain link, no reference taken or given back; null allowed.
    void setStart(CoEdge* coEdge) { start = coEdge; }
    Loop* getNext() const { return next; }
    // Plain link: faces chain their loops before they are built.
    void setNext(Loop* loop) { next = loop; }
    Face* getFace() const { return face; }
    // Plain back-pointer, no reference; null allowed. The face's death
    // clears it.
    void setFace(Face* owner);

private:
    friend class CoEdge;
    friend class Face;
    bool owns(const CoEdge* coEdge) const;

    CoEdge* start = nullptr;
    Loop* next = nullptr;
    Face* face = nullptr;
    std::size_t faceSlot = 0;
    BackPointerSet<CoEdge> coEdgeBackPointers;
};

} // namespace Kelvo

#endif

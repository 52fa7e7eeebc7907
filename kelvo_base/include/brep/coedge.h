// A co-edge: the use of an edge by one face boundary.
#ifndef KELVO_COEDGE_H
#define KELVO_COEDGE_H

#include "topology.h"

#include <vector>

namespace Kelvo {

class Edge;
class Loop;
class ParCurve;
class Vertex;

// One face boundary's use of an edge, running along it (FORWARD) or against
// it (REVERSED).
// Owns: its edge and its parameter curve (children).
// Refers to: `next` and `previous` in its ring, `partner` (the co-edge of the
// neighbouring face on the same edge) and `loop` (the owning loop); plain
// links, no references.
// When it dies it leaves its edge's co-edge list and clears every `next`,
// `previous` and `partner` link that still names it (one-sided ones left by
// setNext, setPrevious or setPartner included), and its loop's start when
// that is this co-edge, so nothing is left naming a freed co-edge.
class CoEdge : public Topology {
    KELVO_CLASS(CoEdge)
public:
    // Adopts the edge and lists itself on it.
    CoEdge(Edge* edge, Sense sense);
    ~CoEdge() override;

    void print(std::ostream& os) const override;
    bool writeToInventor(std::ostream& os) const override;
    Box3d getBoundingBox() const override;

    // The vertex where the co-edge begins (ends) in ring direction; null for
    // a sense other than FORWARD or REVERSED, or without edge.
    Vertex* getStartVertex() const;
    Vertex* getEndVertex() const;

    // Link to a new neighbour, keeping the pair with it mutual; the old
    // neighbour's back link is cleared. The new neighbour's former
    // neighbour is not repaired.
    CoEdge* setNext(CoEdge* coEdge);
    CoEdge* setPrevious(CoEdge* coEdge);
    // Plain ring fields: only this co-edge's own link changes; the
    // neighbour named before keeps its back link. For surgery that links
    // both sides of every pair itself.
    void setNextField(CoEdge* coEdge) { relink(Link::Next, coEdge); }
    void setPreviousField(CoEdge* coEdge) { relink(Link::Previous, coEdge); }

    // Adopts the new curve, then releases the old one; the same curve again
    // changes nothing. Returns the new curve.
    ParCurve* setParCurve(ParCurve* parCurve);
    // Moves the co-edge onto another edge: leaves the old one (which clears
    // the partner's link back), adopts the new one, lists itself there and
    // releases the old one. Partner, sense, ring links and parameter curve
    // stay. The same edge again changes nothing. Null edge: error, null.
    Edge* setEdge(Edge* edge);

    // Plain partner link; the body builders set it on both co-edges.
    void setPartner(CoEdge* coEdge);
    // Any value; the ends follow it.
    void setSense(Sense coEdgeSense) { sense = coEdgeSense; }

    Edge* getEdge() const { return edge; }
    CoEdge* getNext() const { return next; }
    CoEdge* getPrevious() const { return previous; }
    CoEdge* getPartner() const { return partner; }
    Loop* getLoop() const { return loop; }
    ParCurve* getParCurve() const { return parcurve; }
    Sense getSense() const { return sense; }

private:
    friend class Loop;
    friend class Face;
    enum class Link { Next, Previous, Partner };
    CoEdge*& field(Link link);
    // Every write of next, previous and partner goes through here, so the
    // target knows who names it.
    void relink(Link link, CoEdge* target);
    void unlistReferrer(CoEdge* referrer, Link link);
    void setLoopLink(Loop* owner);

    Edge* edge = nullptr;
    CoEdge* next = nullptr;
    CoEdge* previous = nullptr;
    CoEdge* partner = nullptr;
    Loop* loop = nullptr;
    std::size_t loopSlot = 0;
    ParCurve* parcurve = nullptr;
    Sense sense = Sense::UNKNOWN;
    // The co-edges whose next, previous or partner link names this one.
    struct Referrer {
        CoEdge* coEdge;
        Link link;
    };
    std::vector<Referrer, EntityPool::Allocator<Referrer>> referrers;
};

} // namespace Kelvo

#endif

// The embedded-face step of Method_AdvancedSweep: faces that a sweep left
// folded flat into a neighbouring face and facing the other way are removed,
// and the surrounding face's boundary is run around them.
#define KELVO_SOURCE "method_advancedsweep"
#include "method_advancedsweep.h"

#include "brepobject_deepcopy.h"
#include "brepobject_manipulate.h"
#include "copyentity.h"
#include "ivobjectwriter.h"
#include "kelvolog.h"
#include "sanavobuilding.h"
#include "settings.h"

#include <algorithm>
#include <iostream>
#include <unordered_map>

namespace Kelvo {

namespace {

const char* const handleFaceOp = "Kelvo::Method_AdvancedSweep::handleEmbeddedFace";
const char* const case2Op = "Kelvo::Method_AdvancedSweep::handleEmbeddedCoEdge_case2";
const char* const case3Op = "Kelvo::Method_AdvancedSweep::handleEmbeddedCoEdge_case3";

// Normals more than 179 degrees apart.
constexpr double embeddedAngleTolerance = 1.0;
// A common neighbour of this many co-edges or fewer blocks the handling.
constexpr std::size_t blockingNeighbourSize = 3;
// Degrees below which an edge of the surrounding face runs along an edge of
// the embedded face.
constexpr double alongAngle = 5.0;

const void* address(const void* p) { return p; }

// One trace line on standard output, written when it goes out of scope.
class TraceLine {
public:
    explicit TraceLine(bool on) : on(on) {}
    ~TraceLine() {
        if (on) endLine(std::cout);
    }
    TraceLine(const TraceLine&) = delete;
    TraceLine& operator=(const TraceLine&) = delete;
    template <class T>
    TraceLine& operator<<(const T& value) {
        if (on) std::cout << value;
        return *this;
    }

private:
    bool on;
};

// p's next becomes q and q's previous p. Only these two fields are written:
// setNext would clear the back link of a co-edge linked a moment ago.
void link(CoEdge* p, CoEdge* q) {
    if (!p || !q) return;
    p->setNextField(q);
    q->setPreviousField(p);
}

bool touchesEdge(const Edge* edge, const Vertex* vertex) {
    return edge && (edge->getStart() == vertex || edge->getEnd() == vertex);
}

// The ring passes through the vertex without a gap: some co-edge ends
// there and its next starts there.
bool ringContinuesAt(const Loop* loop, const Vertex* vertex) {
    bool continues = false;
    walkLoopRing(loop, [&](const CoEdge* c) {
        if (c->getEndVertex() == vertex && c->getNext() && c->getNext()->getStartVertex() == vertex)
            continues = true;
    });
    return continues;
}

VisitedSet vertexSetOf(const Face* face) {
    VisitedSet set;
    for (const Vertex* v : getAllVerticesForFace(face)) set.insert(v);
    return set;
}

// Every edge of `embedded` reaches a vertex of `surrounding` through the
// embedded face's own edges, so the cases can hand them over one after
// another. A hole of the embedded face fails this.
bool reachesThroughOwnEdges(const Face* surrounding, const Face* embedded) {
    const EdgeList edges = getEdgesOfFaceLoops(embedded);
    std::unordered_map<const Vertex*, std::vector<std::size_t>> edgesAt;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        if (!edges[i]->getStart() || !edges[i]->getEnd()) return false;
        edgesAt[edges[i]->getStart()].push_back(i);
        edgesAt[edges[i]->getEnd()].push_back(i);
    }
    VisitedSet reachedVertices = vertexSetOf(surrounding);
    std::vector<const Vertex*> pending;
    for (const Vertex* v : getAllVerticesForFace(embedded))
        if (reachedVertices.contains(v)) pending.push_back(v);
    std::vector<bool> reached(edges.size(), false);
    while (!pending.empty()) {
        const Vertex* v = pending.back();
        pending.pop_back();
        for (std::size_t i : edgesAt[v]) {
            if (reached[i]) continue;
            reached[i] = true;
            const Vertex* other = edges[i]->getStart() == v ? edges[i]->getEnd() : edges[i]->getStart();
            if (reachedVertices.insert(other)) pending.push_back(other);
        }
    }
    return std::all_of(reached.begin(), reached.end(), [](bool r) { return r; });
}

bool blockedByCommonNeighbour(const Face* surrounding, const Face* embedded) {
    for (const Face* n : getCommonNeighbourFaces(surrounding, embedded))
        if (getAllCoEdgesForFace(n).size() <= blockingNeighbourSize) return true;
    return false;
}

// The first edge of `surrounding` at the vertex, not one of `embedded`'s,
// that runs along `edge` there.
Edge* findEdgeAlong(const Face* surrounding, const Face* embedded, const Edge* edge, const Vertex* vertex) {
    for (Edge* x : getEdgesOfFaceAtVertex(surrounding, vertex))
        if (!isEdgeOfFace(embedded, x) && calcAngleBetweenEdges(edge, x) < alongAngle) return x;
    return nullptr;
}

// Every ring of the body's faces closes, each co-edge pointed back at by
// its next and meeting it at its end vertex.
bool ringsAreSound(const Body* body) {
    bool sound = true;
    walkBodyFaces(body, [&sound](const Face* face) {
        walkFaceLoops(face, [&sound](const Loop* loop) {
            const RingEnd end = walkLoopRing(loop, [&sound](const CoEdge* c) {
                const CoEdge* next = c->getNext();
                if (!next || next->getPrevious() != c || c->getEndVertex() != next->getStartVertex()) sound = false;
            });
            if (end != RingEnd::Closed) sound = false;
        });
    });
    return sound;
}

void releaseCopies(VertexList& copies) {
    for (Vertex* v : copies) v->unref();
    copies.clear();
}

} // namespace

bool Method_AdvancedSweep::handleEmbeddedFaces(Body* walked) {
    Shell* shell = getFirstShell(walked);
    if (!shell) return false;
    bool handled = false;
    // Faces this step removed: the lists it reads are pruned against them,
    // so no face is read after it left the shell.
    VisitedSet removed;
    // Handles one surrounding face; returns the face the walk goes on with,
    // its successor noted before, moved past embedded faces that left.
    auto handleSurrounding = [&](Face* surrounding) {
        Face* successor = surrounding->getNext();
        for (Face* embedded : getAllEmbeddedConnectedFaces(surrounding, embeddedAngleTolerance)) {
            if (removed.contains(embedded)) continue;
            if (embedded == successor) successor = embedded->getNext();
            if (blockedByCommonNeighbour(surrounding, embedded)) continue;
            // A face some edge of which cannot reach the surrounding face
            // would be removed with those edges' co-edges still in it.
            if (!reachesThroughOwnEdges(surrounding, embedded)) continue;
            if (!handleEmbeddedFace(surrounding, embedded)) continue;
            removed.insert(embedded);
            surroundingFaces.push_back(surrounding);
            handled = true;
        }
        return successor;
    };
    // The handling runs in the step to the next face: the walk reads that
    // step before it visits.
    walkLinks(shell->getFace(), handleSurrounding, [](Face*) {});
    return handled;
}

bool Method_AdvancedSweep::handleEmbeddedFace(Face* surrounding, Face* embedded) {
    if (!surrounding || !embedded) {
        KLOG_ERROR(handleFaceOp, " no face given");
        return false;
    }
    const bool verbose = sweepSettings && sweepSettings->verbose;
    if (sweepSettings && sweepSettings->writeDebugIV) writeEmbeddedFaceFiles(surrounding, embedded);
    const bool touches = !getCommonVerticesOfFaces(surrounding, embedded).empty();
    if (!touches) KLOG_WARNING(handleFaceOp, "  embeddedFace must be an inner loop. Case is not handled ");
    TraceLine{verbose};
    TraceLine{verbose};
    TraceLine(verbose) << "  HANDLE EMBEDDED FACE FOR FACE " << address(surrounding) << " AND FACE "
                       << address(embedded);

    // A hand-over that stops half way leaves the surrounding face's ring
    // open, so it is tried on a copy first; a face that touches the
    // surrounding one nowhere changes nothing of it and just goes.
    if (touches && !canHandOverEmbeddedEdges(surrounding, embedded)) {
        KLOG_WARNING(handleFaceOp, "  embedded face " << address(embedded) << " cannot be handed over to face "
                                                      << address(surrounding) << "; it stays ");
        return false;
    }
    if (handOverEmbeddedEdges(surrounding, embedded) == HandOver::CaseFailed)
        KLOG_ERROR(handleFaceOp, "  the hand-over stopped half way although its trial went through ");

    TraceLine(verbose) << "  -> REMOVE FACE " << address(embedded);
    surroundingFaces.erase(std::remove(surroundingFaces.begin(), surroundingFaces.end(), embedded),
                           surroundingFaces.end());
    if (Shell* shell = embedded->getShell()) shell->removeFace(embedded);

    if (checker) {
        checker->setBuildingName((building ? building->getName() : std::string()) +
                                 (ivWriter ? ivWriter->getLabel() : std::string()));
        checker->checkBody(body);
    }
    return true;
}

Method_AdvancedSweep::HandOver Method_AdvancedSweep::handOverEmbeddedEdges(Face* surrounding, Face* embedded) {
    EdgeList edges = getEdgesOfFaceLoops(embedded);
    auto dropAll = [&edges](const Edge* e) {
        edges.erase(std::remove(edges.begin(), edges.end(), e), edges.end());
    };
    std::size_t cursor = 0;
    while (!edges.empty()) {
        if (cursor >= edges.size()) {
            KLOG_ERROR(handleFaceOp, "  edges not connected to face");
            return HandOver::NotConnected;
        }
        Edge* e = edges[cursor];
        if (isEdgeOfFace(surrounding, e)) {
            handleEmbeddedCoEdge_case1(getCorrespondingCoEdge(e, embedded));
            dropAll(e);
            cursor = 0;
            continue;
        }
        Vertex* s1 = e->getStart();
        Vertex* s2 = e->getEnd();
        const bool firstAtFace = isVertexOfFace(surrounding, s1);
        const bool secondAtFace = isVertexOfFace(surrounding, s2);
        if (!firstAtFace && !secondAtFace) {
            ++cursor;
            continue;
        }
        Vertex* atFace = nullptr;
        Vertex* other = nullptr;
        Edge* along = nullptr;
        if (firstAtFace) {
            atFace = s1, other = s2;
            along = findEdgeAlong(surrounding, embedded, e, s1);
        }
        if (!along && secondAtFace) {
            atFace = s2, other = s1;
            along = findEdgeAlong(surrounding, embedded, e, s2);
        }
        CoEdge* c = getCorrespondingCoEdge(e, embedded);
        bool placed;
        if (along) {
            placed = handleEmbeddedCoEdge_case2(surrounding, c, atFace, other, along);
        } else {
            // With both ends on the surrounding face, link in at the end
            // where its outer ring is open: at the other end it runs on
            // through the vertex, and linking there would break it.
            if (firstAtFace && secondAtFace && ringContinuesAt(surrounding->getLoop(), atFace) &&
                !ringContinuesAt(surrounding->getLoop(), other))
                std::swap(atFace, other);
            placed = handleEmbeddedCoEdge_case3(surrounding, c, atFace);
        }
        if (!placed) return HandOver::CaseFailed;
        dropAll(e);
        cursor = 0;
    }
    return HandOver::Done;
}

bool Method_AdvancedSweep::canHandOverEmbeddedEdges(Face* surrounding, Face* embedded) {
    KeptBody trial;
    Face* f = nullptr;
    Face* g = nullptr;
    {
        // The copy shares the surfaces: the cases read points and links only.
        CopyEntity copier;
        copier.copySurfaces = false;
        copier.apply(body);
        if (copier.outputs.empty() || !copier.outputs.front()->isOfType(Body::classType)) return false;
        trial.reset(static_cast<Body*>(copier.outputs.front()));
        f = copier.copyFace(surrounding);
        g = copier.copyFace(embedded);
    }
    if (!f || !g) return false;
    const bool wasTrial = trialOnly;
    trialOnly = true;
    const HandOver done = handOverEmbeddedEdges(f, g);
    trialOnly = wasTrial;
    if (done != HandOver::Done) return false;
    // As the handling ends: the embedded face goes, and every ring it left
    // must close.
    if (Shell* shell = g->getShell()) shell->removeFace(g);
    return ringsAreSound(trial.get());
}

void Method_AdvancedSweep::handleEmbeddedCoEdge_case1(CoEdge* c) {
    const bool verbose = sweepSettings && sweepSettings->verbose && !trialOnly;
    TraceLine(verbose) << "  face contains edge : case 1";
    if (!c) return;
    CoEdge* p = c->getPartner();
    TraceLine(verbose) << "  -> REMOVE COEDGE " << address(c) << " FROM LOOP " << address(c->getLoop());
    if (p) TraceLine(verbose) << "  -> REMOVE COEDGE " << address(p) << " FROM LOOP " << address(p->getLoop());
    CoEdge* const cPrevious = c->getPrevious();
    CoEdge* const cNext = c->getNext();
    CoEdge* const pPrevious = p ? p->getPrevious() : nullptr;
    CoEdge* const pNext = p ? p->getNext() : nullptr;
    // The neighbour that survives both removals, stepping over the other
    // removed co-edge where the two were neighbours.
    auto survivor = [&](CoEdge* x, bool forward) -> CoEdge* {
        for (int i = 0; i < 2 && (x == c || x == p); ++i) {
            if (x == c)
                x = forward ? cNext : cPrevious;
            else
                x = forward ? pNext : pPrevious;
        }
        return x == c || x == p ? nullptr : x;
    };
    CoEdge* const cBefore = survivor(cPrevious, false);
    CoEdge* const cAfter = survivor(cNext, true);
    CoEdge* const pBefore = p ? survivor(pPrevious, false) : nullptr;
    CoEdge* const pAfter = p ? survivor(pNext, true) : nullptr;
    if (Loop* loop = c->getLoop()) loop->removeCoEdge(c);
    if (Loop* loop = p ? p->getLoop() : nullptr) loop->removeCoEdge(p);
    link(cBefore, cAfter);
    link(pBefore, pAfter);
}

bool Method_AdvancedSweep::handleEmbeddedCoEdge_case2(Face* surrounding, CoEdge* c, Vertex* a, Vertex* o, Edge* x) {
    const bool verbose = sweepSettings && sweepSettings->verbose && !trialOnly;
    TraceLine(verbose) << "  edges parallel : case 2";
    if (!surrounding || !c || !x) return false;
    Loop* const cLoop = c->getLoop();
    CoEdge* const pc = c->getPartner();
    CoEdge* const fx = getCorrespondingCoEdge(x, surrounding);
    CoEdge* const px = fx ? fx->getPartner() : nullptr;
    Loop* const pxLoop = px ? px->getLoop() : nullptr;
    CoEdge* const pxPrevious = px ? px->getPrevious() : nullptr;
    CoEdge* const pxNext = px ? px->getNext() : nullptr;

    bool moved = false;
    bool beforePx = false;
    if (pc && pxLoop && pc->getLoop() == pxLoop) {
        TraceLine(verbose) << "  -> REMOVE COEDGE " << address(pc) << " FROM LOOP " << address(pxLoop);
        CoEdge* const pcPrevious = pc->getPrevious();
        CoEdge* const pcNext = pc->getNext();
        pxLoop->removeCoEdge(pc);
        link(pcPrevious, pcNext);
    } else {
        // Without a loop across x, or with x's neighbours there both away
        // from a, the co-edge would hang in a loop outside its ring.
        beforePx = pxPrevious && touchesEdge(pxPrevious->getEdge(), a);
        if (!pxLoop || (!beforePx && !(pxNext && touchesEdge(pxNext->getEdge(), a)))) {
            KLOG_ERROR(case2Op, " no coEdge across the corresponding edge at the vertex ");
            return false;
        }
        TraceLine(verbose) << "  -> MOVE COEDGE " << address(c) << " TO LOOP " << address(pxLoop);
        // Adopted by its new loop before its old one lets go: the old loop's
        // start moves on to c's next while that still lies in the old ring.
        pxLoop->addCoEdge(c);
        moved = true;
    }
    // Read only now: a partner removed above from c's own ring may have
    // been c's neighbour, and c may be left alone in it (and go with it).
    CoEdge* const cPrevious = c->getPrevious() == c ? nullptr : c->getPrevious();
    CoEdge* const cNext = c->getNext() == c ? nullptr : c->getNext();
    TraceLine(verbose) << "  -> REMOVE COEDGE " << address(c) << " FROM LOOP " << address(cLoop);
    const EntityRef holdC(c);
    if (cLoop) cLoop->removeCoEdge(c);
    link(cPrevious, cNext);
    if (moved) {
        if (beforePx) {
            link(pxPrevious, c);
            link(c, px);
        } else {
            link(px, c);
            link(c, pxNext);
        }
    }

    if (x->getStart() == a) {
        TraceLine(verbose) << "  -> SET START VERTEX OF EDGE " << address(x) << " TO VERTEX " << address(o);
        x->setStart(o);
    } else if (x->getEnd() == a) {
        TraceLine(verbose) << "  -> SET END VERTEX OF EDGE " << address(x) << " TO VERTEX " << address(o);
        x->setEnd(o);
    } else {
        KLOG_ERROR(case2Op, " correspondingEdge does not share the Vertex ");
        return false;
    }
    // The line follows the moved end, as every vertex move refits it.
    changeCurvePoints(x);
    return true;
}

bool Method_AdvancedSweep::handleEmbeddedCoEdge_case3(Face* surrounding, CoEdge* c, Vertex* a) {
    const bool verbose = sweepSettings && sweepSettings->verbose && !trialOnly;
    TraceLine(verbose) << "  no edge with same direction found : case 3";
    if (!surrounding || !c) return false;
    CoEdge* const cPrevious = c->getPrevious();
    CoEdge* const cNext = c->getNext();
    Loop* const outer = surrounding->getLoop();
    CoEdge* before = nullptr;
    CoEdge* after = nullptr;
    if (outer) findPrevAndNextCoEdgeUnclosed(a, outer, before, after);
    if (!before && after) before = after->getPrevious();
    if (!before && !after) {
        KLOG_ERROR(case3Op, " could not find prev nor next coEdge ");
        return false;
    }
    if (!after) after = before->getNext();
    TraceLine(verbose) << "  -> MOVE COEDGE " << address(c) << " TO LOOP " << address(outer);
    Loop* const old = c->getLoop();
    outer->addCoEdge(c);
    if (old) old->removeCoEdge(c);
    link(cPrevious, cNext);
    link(before, c);
    link(c, after);
    return true;
}

void Method_AdvancedSweep::writeEmbeddedFaceFiles(Face* surrounding, Face* embedded) {
    if (!ivWriter || !building) return;
    const std::pair<Face*, const char*> files[] = {{surrounding, "_4(embeddedFaces)_Surrounding"},
                                                   {embedded, "_4(embeddedFaces)_EmbeddedFace"}};
    for (const auto& [face, suffix] : files) {
        Face* copy = deepCopy_Face(face);
        const EntityRef holdCopy(copy);
        pruneSurroundingFaces();
        if (copy) {
            surroundingFaces.push_back(copy);
            for (const Vertex* v : getAllVerticesForFace(face)) addEmbeddedVertexCopy(deepCopy_Vertex(v));
        }
        ivWriter->suffix = suffix;
        ivWriter->writeIVObject(building, surroundingFaces, embeddedVertexCopies);
        surroundingFaces.clear();
        releaseCopies(embeddedVertexCopies);
    }
}

void Method_AdvancedSweep::pruneSurroundingFaces() {
    VisitedSet live;
    walkBodyFaces(body, [&live](const Face* f) { live.insert(f); });
    surroundingFaces.erase(std::remove_if(surroundingFaces.begin(), surroundingFaces.end(),
                                          [&live](const Face* f) { return !live.contains(f); }),
                           surroundingFaces.end());
}

} // namespace Kelvo

// Makes deep copies of boundary models, from a single vertex up to a whole body, including their
// curves and surfaces. apply picks the copy method for each input's type, and that method works
// downwards: it copies the parts first, builds the new object from them, shares the attributes and
// records the pair with enter. The maps ensure that a part reached by several paths is copied
// once, so neighbours in the source are also neighbours in the copy. The list named made keeps the
// copies alive until reset or the destructor releases them, and takeOutput hands a result to the
// caller before that happens.
#define KELVO_SOURCE "copyentity"

#include "copyentity.h"

#include "body.h"
#include "coedge.h"
#include "coordinate3d.h"
#include "edge.h"
#include "intcurve.h"
#include "kelvoface.h"
#include "kelvolog.h"
#include "loop.h"
#include "lump.h"
#include "nurbscurve2d.h"
#include "nurbscurve3d.h"
#include "nurbssurface.h"
#include "parcurve.h"
#include "shell.h"
#include "straight.h"
#include "vertex.h"

#include <cstdlib>
#include <memory>

namespace Kelvo {

int CopyEntity::identCounter = 0;
int CopyEntity::liveCount = 0;

namespace {

// The copy carries the source's own attribute objects, in their order.
void shareAttributes(const Entity* source, Entity* copy) {
    // A source without attributes may have no container at all, and then the copy gets none
    // either.
    if (const AttributeContainer* container = source->getAttributeContainer())
        copy->addAttributes(container->getAttributes());
}

template <class T>
T* findCopy(const PointerMap<T, T>& map, const T* source) {
    // Null means that this source has not been copied yet.
    return map.find(source);
}

// The members of a chain in link order, bounded by the chain.
template <class T, class Next>
std::vector<const T*> chainOf(const T* first, Next next) {
    // The members are collected before any work is done on them, so the copying does not run
    // inside the walk.
    std::vector<const T*> members;
    walkLinks(first, next, [&members](const T* member) { members.push_back(member); });
    return members;
}

// Copies the members of the chain from `first` in link order and links the
// copies the same way; empty after a member that could not be copied (the
// failure is reported under `op`).
template <class Member, class CopyMember>
std::vector<Member*> copyChain(const Member* first, CopyMember copyMember, const char* op, const char* failure) {
    // Copies finished before a failure are not deleted here, as the copier still holds them and
    // releases them later. An empty first member also gives an empty result but without a message,
    // so callers check for that beforehand.
    std::vector<Member*> copies;
    for (const Member* member : chainOf(first, [](const Member* m) { return m->getNext(); })) {
        Member* copy = copyMember(member);
        if (!copy) {
            KLOG_ERROR(op, failure);
            return {};
        }
        copies.push_back(copy);
    }
    // Three copies are linked 0 to 1 and 1 to 2, and the last one gets no successor. Writing i + 1
    // < size instead of i < size - 1 keeps an empty vector from wrapping the unsigned size.
    for (std::size_t i = 0; i + 1 < copies.size(); ++i) copies[i]->setNext(copies[i + 1]);
    return copies;
}

} // namespace

CopyEntity::CopyEntity() = default;

CopyEntity::~CopyEntity() { releaseCopies(); }

// The maps have to go together with the copies, since they would otherwise return pointers to
// released objects. copyPartners is not reset here because apply sets it on every run.
void CopyEntity::reset() {
    releaseCopies();
    inputs.clear();
    outputs.clear();
    clearMaps();
    copySurfaces = true;
}

// The maps serve only the lookup. Clearing them releases no copy, as the references are dropped
// through the list in releaseCopies.
void CopyEntity::clearMaps() {
    curves.clear();
    parCurves.clear();
    surfaces.clear();
    vertices.clear();
    edges.clear();
    coEdges.clear();
    loops.clear();
    faces.clear();
    shells.clear();
    lumps.clear();
    bodies.clear();
}

void CopyEntity::releaseCopies() {
    // Every listed copy is still held here, so none of them is gone before
    // its own turn, whatever the caller released meanwhile; a copy
    // destroyed now only lowers the counts of the copies it held.
    for (BaseEntity* copy : made)
        if (copy) copy->unref();
    made.clear();
}

// Passes one output to the caller. An index out of range or an output already taken gives null. An
// input listed twice yields the same copy in two slots, so every slot holding it is emptied and it
// cannot be handed out again.
Entity* CopyEntity::takeOutput(std::size_t index) {
    Entity* copy = index < outputs.size() ? outputs[index] : nullptr;
    if (!copy) return nullptr;
    for (Entity*& output : outputs)
        if (output == copy) output = nullptr;
    // Outputs are made last: the search from the back ends at once.
    for (auto it = made.rbegin(); it != made.rend(); ++it)
        if (*it == copy) {
            *it = nullptr;
            // The copier's reference is given up without deleting the object, even if it was the
            // only one. The emptied slot keeps releaseCopies from dropping it a second time.
            copy->unrefNoDelete();
            break;
        }
    // The caller may release it from now on: no map may hand it out again.
    clearMaps();
    return copy;
}

// With an entity given, it replaces the input list; with null, the list filled beforehand is used.
// Outputs are appended, and the result compares their number with the inputs, so separate runs
// need a reset between them. False can therefore also mean that some of the inputs were copied and
// are ready in outputs.
bool CopyEntity::apply(const Entity* entity) {
    const char* op = "Kelvo::CopyEntity::apply";
    copyPartners = true;
    if (entity) {
        inputs.clear();
        inputs.push_back(entity);
    }
    if (inputs.empty()) {
        KLOG_ERROR(op, "no entities specified");
        return false;
    }
    for (const Entity* input : inputs) {
        // A null input is skipped without a message of its own but still counts in the comparison
        // at the end, so the run returns false.
        if (!input) continue;
        Entity* copy = nullptr;
        const char* failure = nullptr;
        if (input->isOfType(Vertex::classType)) {
            copy = copyVertex(static_cast<const Vertex*>(input));
            failure = "CopyEntity::copyVertex() : failed";
        } else if (input->isOfType(Edge::classType)) {
            copy = copyEdge(static_cast<const Edge*>(input));
            failure = "CopyEntity::copyEdge() : failed";
        } else if (input->isOfType(CoEdge::classType)) {
            // A co-edge, loop or face is copied without its partners, which belong to the
            // neighbouring side and would otherwise be drawn into the copy. The flag is turned on
            // only at the start of apply, so it stays off for the inputs that follow in the same
            // run.
            copyPartners = false;
            copy = copyCoEdge(static_cast<const CoEdge*>(input));
            failure = "CopyEntity::copyCoEdge() : failed";
        } else if (input->isOfType(Loop::classType)) {
            copyPartners = false;
            copy = copyLoop(static_cast<const Loop*>(input));
            failure = "CopyEntity::copyLoop() : failed";
        } else if (input->isOfType(Face::classType)) {
            copyPartners = false;
            copy = copyFace(static_cast<const Face*>(input));
            failure = "CopyEntity::copyFace() : failed";
        } else if (input->isOfType(Shell::classType)) {
            copy = copyShell(static_cast<const Shell*>(input));
            failure = "CopyEntity::copyShell() : failed";
        } else if (input->isOfType(Lump::classType)) {
            copy = copyLump(static_cast<const Lump*>(input));
            failure = "CopyEntity::copyLump() : failed";
        } else if (input->isOfType(Body::classType)) {
            copy = copyBody(static_cast<const Body*>(input));
            failure = "CopyEntity::copyBody() : failed";
        } else {
            // Other types, such as curves or surfaces passed directly, produce no output and show
            // up only in the final count.
            continue;
        }
        // A failure is logged and the loop goes on, so one bad input does not stop the others.
        if (copy)
            outputs.push_back(copy);
        else
            KLOG_ERROR(op, failure);
    }
    if (outputs.empty()) {
        KLOG_ERROR(op, "no entities copied");
        return false;
    }
    // With three inputs of which one fails, two outputs remain, and the run warns and returns
    // false.
    if (outputs.size() == inputs.size()) return true;
    KLOG_WARNING(op, "not all entities have been copied");
    return false;
}

// Coordinates have no map, so each copied vertex gets a coordinate of its own, even where two
// source vertices share one.
Coordinate3d* CopyEntity::copyCoordinate3d(const Coordinate3d* coordinate) {
    if (!coordinate) {
        KLOG_ERROR("Kelvo::CopyEntity::copyCoordinate3d", "no coordinate given");
        return nullptr;
    }
    auto* copy = new Coordinate3d(coordinate->point);
    shareAttributes(coordinate, copy);
    return copy;
}

Vertex* CopyEntity::copyVertex(const Vertex* vertex) {
    if (!vertex) {
        KLOG_ERROR("Kelvo::CopyEntity::copyVertex", "no vertex given");
        return nullptr;
    }
    // Edges that meet at a vertex each ask for its copy, and the map gives them all the same one.
    // Without it the copied edges would no longer be connected.
    if (Vertex* found = findCopy(vertices, vertex)) return found;
    auto* copy = new Vertex(copyCoordinate3d(vertex->getGeometry()));
    shareAttributes(vertex, copy);
    enter(vertices, vertex, copy);
    return copy;
}

Edge* CopyEntity::copyEdge(const Edge* edge) {
    const char* op = "Kelvo::CopyEntity::copyEdge";
    if (!edge) {
        KLOG_ERROR(op, "no edge given");
        return nullptr;
    }
    if (Edge* found = findCopy(edges, edge)) return found;
    // The end is tried only after the start has succeeded. On a closed edge, where both are the
    // same vertex, the second call finds the first copy in the map.
    Vertex* start = copyVertex(edge->getStart());
    Vertex* end = start ? copyVertex(edge->getEnd()) : nullptr;
    if (!start || !end) {
        KLOG_ERROR(op, "CopyEntity::copyVertex() : failed");
        return nullptr;
    }
    Curve3d* curve = copyCurve(edge->getGeometry());
    if (!curve) {
        KLOG_ERROR(op, "CopyEntity::copyCurve() : failed");
        return nullptr;
    }
    // Sense and parameters are taken over unchanged, which fits because the copied curve is built
    // from the same data as the source curve.
    auto* copy = new Edge(curve, edge->getSense(), start, edge->getStartParameter(), end, edge->getEndParameter());
    shareAttributes(edge, copy);
    enter(edges, edge, copy);
    return copy;
}

// Copies a co-edge with its edge and parameter curve but sets neither partner nor successor;
// copyCoEdge and copyLoop do that. The argument must not be null. It logs under the name of
// copyCoEdge, its only caller.
CoEdge* CopyEntity::copyCoEdgeAlone(const CoEdge* coEdge) {
    const char* op = "Kelvo::CopyEntity::copyCoEdge";
    Edge* edge = copyEdge(coEdge->getEdge());
    if (!edge) {
        KLOG_ERROR(op, "CopyEntity::copyEdge() : failed");
        return nullptr;
    }
    ParCurve* parCurve = nullptr;
    // Having no parameter curve is allowed, but failing to copy an existing one is an error. Both
    // parts are copied before the co-edge is created, so an early return leaves no half-built
    // co-edge behind.
    if (coEdge->getParCurve()) {
        parCurve = copyParCurve(coEdge->getParCurve());
        if (!parCurve) {
            KLOG_ERROR(op, "CopyEntity::copyParCurve() : failed");
            return nullptr;
        }
    }
    auto* copy = new CoEdge(edge, coEdge->getSense());
    shareAttributes(coEdge, copy);
    if (parCurve) copy->setParCurve(parCurve);
    // Mapped before its partner is followed, so a partner leading back finds it.
    enter(coEdges, coEdge, copy);
    return copy;
}

CoEdge* CopyEntity::copyCoEdge(const CoEdge* coEdge) {
    const char* op = "Kelvo::CopyEntity::copyCoEdge";
    if (!coEdge) {
        KLOG_ERROR(op, "no coedge given");
        return nullptr;
    }
    if (CoEdge* found = findCopy(coEdges, coEdge)) return found;
    CoEdge* first = copyCoEdgeAlone(coEdge);
    if (!first) return nullptr;
    // Partners are followed link by link until a copied one, none or a
    // failure: a sound body stops after one step, a broken partner chain
    // needs no stack in proportion to its length.
    std::vector<const CoEdge*>& chain = partnerChain;
    std::vector<CoEdge*>& copies = partnerCopies;
    // Both buffers are members reused by each call, so assign also drops what the last call left.
    // This works because copyCoEdgeAlone never leads back into copyCoEdge; a nested call would
    // overwrite the chain in use.
    chain.assign(1, coEdge);
    copies.assign(1, first);
    CoEdge* tail = nullptr;
    bool failed = false;
    // Take co-edges A and B that are partners of each other. A is already mapped, B is copied and
    // appended, and then B's partner A is found in the map and becomes the tail, which ends the
    // loop. With copyPartners off the chain holds the given co-edge alone.
    while (copyPartners) {
        const CoEdge* partner = chain.back()->getPartner();
        if (!partner) break;
        if ((tail = findCopy(coEdges, partner))) break;
        CoEdge* partnerCopy = copyCoEdgeAlone(partner);
        if (!partnerCopy) {
            failed = true;
            break;
        }
        chain.push_back(partner);
        copies.push_back(partnerCopy);
    }
    if (failed) {
        // One failure line per co-edge that waited for its partner's copy.
        for (std::size_t i = 0; i < copies.size(); ++i) KLOG_ERROR(op, "CopyEntity::copyCoEdge() : failed");
        return nullptr;
    }
    // Links are set from the back so that those nearest the requested co-edge are set last and
    // win. For a broken chain A to B to C, B is first paired with C and then with A, so A and B
    // end up as partners of each other. The decrement inside the condition lets the unsigned index
    // reach 0 without wrapping.
    for (std::size_t i = copies.size(); i-- > 0;) {
        CoEdge* partnerCopy = i + 1 < copies.size() ? copies[i + 1] : tail;
        if (partnerCopy) {
            copies[i]->setPartner(partnerCopy);
            partnerCopy->setPartner(copies[i]);
        }
        // A co-edge that forms a ring by itself keeps this link even when it is copied without its
        // loop. Links to other co-edges are left to copyLoop.
        if (chain[i]->getNext() == chain[i]) copies[i]->setNext(copies[i]);
    }
    return first;
}

// Copies the co-edges in ring order and joins them again: with three copies the links run 0 to 1,
// 1 to 2 and 2 to 0, and a single copy points to itself.
Loop* CopyEntity::copyLoop(const Loop* loop) {
    const char* op = "Kelvo::CopyEntity::copyLoop";
    if (!loop) {
        KLOG_ERROR(op, "no loop given");
        return nullptr;
    }
    if (Loop* found = findCopy(loops, loop)) return found;
    if (!loop->getStart()) {
        KLOG_ERROR(op, "loop has no coedge");
        return nullptr;
    }
    // This buffer is reused too, which works because copying a co-edge never calls copyLoop.
    std::vector<CoEdge*>& ring = ringCopies;
    ring.clear();
    bool failed = false;
    walkLinks(loop->getStart(), [](const CoEdge* c) { return c->getNext(); }, [&](const CoEdge* coEdge) {
        // The walk visits the remaining members even after a failure, so they are passed over here
        // and only one failure is reported for the loop.
        if (failed) return;
        CoEdge* copy = copyCoEdge(coEdge);
        if (copy)
            ring.push_back(copy);
        else
            failed = true;
    });
    if (failed) {
        KLOG_ERROR(op, "CopyEntity::copyCoEdge() : failed");
        return nullptr;
    }
    // The copy's ring is closed even where the source chain was open.
    for (std::size_t i = 0; i < ring.size(); ++i) ring[i]->setNext(ring[(i + 1) % ring.size()]);
    // The start was checked above, so the ring holds at least one copy, and its front corresponds
    // to the source's start co-edge.
    auto* copy = new Loop(ring.front());
    shareAttributes(loop, copy);
    enter(loops, loop, copy);
    return copy;
}

Face* CopyEntity::copyFace(const Face* face) {
    const char* op = "Kelvo::CopyEntity::copyFace";
    if (!face) {
        KLOG_ERROR(op, "no face given");
        return nullptr;
    }
    if (Face* found = findCopy(faces, face)) return found;
    // If copySurfaces is off, this returns the source's own surface, and the new face then shares
    // it.
    Surface* surface = copySurface(face->getSurface());
    if (!surface) {
        KLOG_ERROR(op, "CopyEntity::copySurface() : failed");
        return nullptr;
    }
    if (!face->getLoop()) {
        KLOG_ERROR(op, "face has no loop");
        return nullptr;
    }
    // Further loops of the face hang on the first one by their next links, so the new face needs
    // only the head of the copied chain.
    const std::vector<Loop*> chain = copyChain(
        face->getLoop(), [this](const Loop* m) { return copyLoop(m); }, op, "CopyEntity::copyLoop() : failed");
    if (chain.empty()) return nullptr;
    auto* copy = new Face(surface, chain.front(), face->getSense());
    shareAttributes(face, copy);
    enter(faces, face, copy);
    return copy;
}

// Common part of copying a shell, lump or body: copies the chain of members and builds the owner
// from the first copy, through which the others are reached. The callers check for null and look
// in the map before they come here. A source with no member is refused with noMember, a member
// that cannot be copied with memberFailed.
template <class Owner, class Member, class CopyMember>
Owner* CopyEntity::copyOwnerOfChain(const Owner* source, const Member* first, CopyMember copyMember,
                                    CopyMap<Owner>& map, const char* op, const char* noMember,
                                    const char* memberFailed) {
    if (!first) {
        KLOG_ERROR(op, noMember);
        return nullptr;
    }
    const std::vector<Member*> chain = copyChain(first, copyMember, op, memberFailed);
    if (chain.empty()) return nullptr;
    auto* copy = new Owner(chain.front());
    shareAttributes(source, copy);
    enter(map, source, copy);
    return copy;
}

// When partners are followed, the faces of a shell become connected across their edges. Copying a
// co-edge of one face also copies its partner in the neighbouring face; when that face's turn
// comes, copyLoop gets the existing co-edge from the map and only adds the ring links.
Shell* CopyEntity::copyShell(const Shell* shell) {
    const char* op = "Kelvo::CopyEntity::copyShell";
    if (!shell) {
        KLOG_ERROR(op, "no shell given");
        return nullptr;
    }
    if (Shell* found = findCopy(shells, shell)) return found;
    return copyOwnerOfChain(
        shell, shell->getFace(), [this](const Face* m) { return copyFace(m); }, shells, op, "shell has no face",
        "CopyEntity::copyFace() : failed");
}

Lump* CopyEntity::copyLump(const Lump* lump) {
    const char* op = "Kelvo::CopyEntity::copyLump";
    if (!lump) {
        KLOG_ERROR(op, "no lump given");
        return nullptr;
    }
    if (Lump* found = findCopy(lumps, lump)) return found;
    return copyOwnerOfChain(
        lump, lump->getShell(), [this](const Shell* m) { return copyShell(m); }, lumps, op, "lump has no shell",
        "CopyEntity::copyShell() : failed");
}

Body* CopyEntity::copyBody(const Body* body) {
    const char* op = "Kelvo::CopyEntity::copyBody";
    if (!body) {
        KLOG_ERROR(op, "CopyEntity::copyBody() : no body given");
        return nullptr;
    }
    if (Body* found = findCopy(bodies, body)) return found;
    return copyOwnerOfChain(
        body, body->getLump(), [this](const Lump* m) { return copyLump(m); }, bodies, op, "body has no lump",
        "CopyEntity::copyLump() : failed");
}

// Faces and intersection curves that use the same surface receive the same copy through the map.
// Only NURBS surfaces and planes are supported; other types give a warning and null, which the
// callers report as a failure.
Surface* CopyEntity::copySurface(const Surface* surface) {
    const char* op = "Kelvo::CopyEntity::copySurface";
    if (!surface) {
        KLOG_ERROR(op, "no surface given");
        return nullptr;
    }
    // The copy takes a reference of the source's own surface.
    if (!copySurfaces) return const_cast<Surface*>(surface);
    if (Surface* found = findCopy(surfaces, surface)) return found;
    Surface* copy = nullptr;
    if (surface->isOfType(NurbsSurface::classType))
        copy = new NurbsSurface(static_cast<const NurbsSurface*>(surface)->surface);
    else if (surface->isOfType(Plane::classType))
        copy = new Plane(static_cast<const Plane*>(surface)->getPlane());
    else {
        KLOG_WARNING(op, "type not supported");
        return nullptr;
    }
    shareAttributes(surface, copy);
    enter(surfaces, surface, copy);
    return copy;
}

Curve3d* CopyEntity::copyCurve(const Curve3d* curve) {
    const char* op = "Kelvo::CopyEntity::copyCurve";
    if (!curve) {
        KLOG_ERROR(op, "no curve given");
        return nullptr;
    }
    if (Curve3d* found = findCopy(curves, curve)) return found;
    Curve3d* copy = nullptr;
    if (curve->isOfType(Straight::classType)) {
        copy = new Straight(static_cast<const Straight*>(curve)->getCurve());
    } else if (curve->isOfType(IntCurve::classType)) {
        // An intersection curve needs its 3-D curve, while the two 2-D curves and the two surfaces
        // may be missing and then stay null in the copy.
        const auto* source = static_cast<const IntCurve*>(curve);
        if (!source->getCurve3d()) {
            KLOG_ERROR(op, "intcurve has no nurbscurve3d");
            return nullptr;
        }
        // Held here until the new intersection curve adopts them.
        std::unique_ptr<NurbsCurve3d> curve3d(new NurbsCurve3d(source->getCurve3d()->getCurve()));
        std::unique_ptr<NurbsCurve2d> curve2d1, curve2d2;
        if (source->getCurve2d1()) curve2d1.reset(new NurbsCurve2d(source->getCurve2d1()->getCurve()));
        if (source->getCurve2d2()) curve2d2.reset(new NurbsCurve2d(source->getCurve2d2()->getCurve()));
        Surface* surface1 = nullptr;
        Surface* surface2 = nullptr;
        // Null from copySurface counts as a failure only if the source has a surface. Leaving here
        // frees the new curves through their unique pointers.
        if (source->getSurface1() && !(surface1 = copySurface(source->getSurface1()))) {
            KLOG_ERROR(op, "CopyEntity::copySurface() : failed");
            return nullptr;
        }
        if (source->getSurface2() && !(surface2 = copySurface(source->getSurface2()))) {
            KLOG_ERROR(op, "CopyEntity::copySurface() : failed");
            return nullptr;
        }
        auto* intCurve = new IntCurve(curve3d.get(), source->getValue(), surface1, surface2, curve2d1.get(),
                                      curve2d2.get());
        if (!intCurve->getCurve3d()) {
            // The constructor refused the parts and has said why.
            delete intCurve;
            return nullptr;
        }
        // The new object has accepted the curves and owns them from here on, so the unique
        // pointers must let go, or the curves would be deleted twice. On the refused path above
        // they still own them and free them.
        curve3d.release();
        curve2d1.release();
        curve2d2.release();
        copy = intCurve;
    } else {
        // Other curve types give null without a message here; the callers log the failure.
        return nullptr;
    }
    shareAttributes(curve, copy);
    enter(curves, curve, copy);
    return copy;
}

ParCurve* CopyEntity::copyParCurve(const ParCurve* parCurve) {
    const char* op = "Kelvo::CopyEntity::copyParCurve";
    if (!parCurve) {
        KLOG_ERROR(op, "no curve given");
        return nullptr;
    }
    if (ParCurve* found = findCopy(parCurves, parCurve)) return found;
    ParCurve* copy = nullptr;
    if (!parCurve->getReferencedCurve()) {
        // The 2-D curve is shared, not copied.
        copy = new ParCurve(parCurve->getCurve2d(), parCurve->isReversed());
    } else {
        // Going through copyCurve means that an edge and the parameter curves that refer to its
        // intersection curve all end up with the same copy.
        Curve3d* referenced = copyCurve(parCurve->getReferencedCurve());
        if (!referenced) {
            KLOG_ERROR(op, "CopyEntity::copyCurve() : failed");
            return nullptr;
        }
        // The index is passed without its sign, and the direction goes in separately through
        // isReversed.
        copy = new ParCurve(static_cast<IntCurve*>(referenced), std::abs(parCurve->getIndex()),
                            parCurve->isReversed());
    }
    enter(parCurves, parCurve, copy);
    shareAttributes(parCurve, copy);
    return copy;
}

// Returns a copy that shares no surface with the source, or null if the copying failed. A null
// body finds an empty input list in apply and also ends in null. The outputs decide the result, so
// the return value of apply is not needed.
Body* copyBodyWithSurfaces(const Body* body) {
    CopyEntity copier;
    copier.copySurfaces = true;
    copier.apply(body);
    if (copier.outputs.empty() || !copier.outputs.front() || !copier.outputs.front()->isOfType(Body::classType))
        return nullptr;
    // The body must be taken out before the copier goes out of scope, as its destructor drops the
    // references to everything still listed. The parts survive that through the references held by
    // the body, and releasing the body is then up to the caller.
    return static_cast<Body*>(copier.takeOutput(0));
}

} // namespace Kelvo

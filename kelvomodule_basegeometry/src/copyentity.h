// Structural copy of B-rep entities: a body (or any part of one) rebuilt
// from new entities, wired as the source is.
#ifndef KELVO_COPYENTITY_H
#define KELVO_COPYENTITY_H

#include "action.h"
#include "pointertable.h"

#include <vector>

namespace Kelvo {

class BaseEntity;
class Body;
class CoEdge;
class Coordinate3d;
class Curve3d;
class Edge;
class Entity;
class Face;
class Loop;
class Lump;
class ParCurve;
class Shell;
class Surface;
class Vertex;

// Copies bodies, lumps, shells, faces, loops, co-edges, edges and vertices.
// Each source entity is copied once per action: what the source shares, the
// copy shares. Copies carry the very attribute objects of their sources.
// Owns: one reference of every copy it made (so each counts one more while
// the action lives), until the copy is taken (`takeOutput`) or the action
// is reset or dies; then it gives them back, and a copy that nothing else
// holds (the remains of a failed copy, a partner co-edge that joined no
// loop, an output nobody took or holds) is destroyed. A caller may release
// an output it holds at any time.
// Refers to: its inputs (`inputs`); `outputs` and the maps hold plain
// pointers to the copies.
// Not registered: its type is 0.
class CopyEntity : public Action {
public:
    static int identCounter;
    static int liveCount;

    CopyEntity();
    ~CopyEntity() override;
    CopyEntity(const CopyEntity&) = delete;
    CopyEntity& operator=(const CopyEntity&) = delete;

    int getIdent() const override { return ident.value(); }
    Type getType() const override { return Type(); }
    bool isOfType(Type) const override { return false; }

    // A given entity replaces the inputs; null copies the inputs already
    // listed. True when every input was copied. Outputs and maps persist
    // until `reset`: a second call appends and reuses the copies made.
    bool apply(const Entity* entity) override;
    // Gives back the references of the copies not taken (destroying those
    // nothing else holds), empties the lists and maps and switches
    // `copySurfaces` on.
    void reset() override;

    // Hands output `index` to the caller: the action gives back its
    // reference without destroying the copy (one that nothing else holds is
    // then at count 0, the caller's to take) and never touches it again;
    // its entries in `outputs` become null. Taking ends the reuse of the
    // copies made so far: a later `apply` copies its inputs anew. Null for
    // an index past the outputs or an output already taken.
    Entity* takeOutput(std::size_t index);

    // Each returns the copy (made now or earlier in this action) or null.
    Vertex* copyVertex(const Vertex* vertex);
    Edge* copyEdge(const Edge* edge);
    CoEdge* copyCoEdge(const CoEdge* coEdge);
    Loop* copyLoop(const Loop* loop);
    Face* copyFace(const Face* face);
    Shell* copyShell(const Shell* shell);
    Lump* copyLump(const Lump* lump);
    Body* copyBody(const Body* body);
    // Straight and IntCurve only; any other curve gives null silently.
    Curve3d* copyCurve(const Curve3d* curve);
    ParCurve* copyParCurve(const ParCurve* parCurve);
    // With `copySurfaces` off, the source surface itself (not mapped).
    Surface* copySurface(const Surface* surface);

    std::vector<const Entity*> inputs;
    std::vector<Entity*> outputs;
    // Also copy the partner of each copied co-edge; set by `apply`.
    bool copyPartners = true;
    // Off: copied faces and intersection curves use the source surfaces.
    bool copySurfaces = true;

private:
    template <class T>
    using CopyMap = PointerMap<T, T>;

    Coordinate3d* copyCoordinate3d(const Coordinate3d* coordinate);
    // Builds one co-edge copy without following its partner.
    CoEdge* copyCoEdgeAlone(const CoEdge* coEdge);
    // Maps the copy, takes the action's reference of it and lists it in
    // creation order.
    template <class T>
    T* enter(CopyMap<T>& map, const T* source, T* copy) {
        map.insert(source, copy);
        copy->ref();
        made.push_back(copy);
        return copy;
    }
    // Shells, lumps and bodies: the member chain copied and linked, the
    // owner built on the first copy, given the attributes and mapped.
    template <class Owner, class Member, class CopyMember>
    Owner* copyOwnerOfChain(const Owner* source, const Member* first, CopyMember copyMember, CopyMap<Owner>& map,
                            const char* op, const char* noMember, const char* memberFailed);
    // Gives back the action's references; empties `made`.
    void releaseCopies();
    void clearMaps();

    CopyMap<Curve3d> curves;
    CopyMap<ParCurve> parCurves;
    CopyMap<Surface> surfaces;
    CopyMap<Vertex> vertices;
    CopyMap<Edge> edges;
    CopyMap<CoEdge> coEdges;
    CopyMap<Loop> loops;
    CopyMap<Face> faces;
    CopyMap<Shell> shells;
    CopyMap<Lump> lumps;
    CopyMap<Body> bodies;
    // Every copy the action holds a reference of, in creation order (null
    // where one was taken): the release walks it instead of the maps, near
    // the order the copies lie in memory.
    std::vector<BaseEntity*> made;
    // Scratch of copyCoEdge (the partner chain) and copyLoop (the ring),
    // kept between calls so that a copy of many co-edges allocates them
    // once. Neither call runs again inside itself.
    std::vector<const CoEdge*> partnerChain;
    std::vector<CoEdge*> partnerCopies;
    std::vector<CoEdge*> ringCopies;

    ClassLevel<CopyEntity> ident;
};

// The working copy the repair and healing drivers make of a body: surfaces
// copied, attribute objects shared with the source. Null (after the copy's
// ERROR lines) when no body comes out, also for a null body. The caller owns
// the copy (reference count 0).
Body* copyBodyWithSurfaces(const Body* body);

} // namespace Kelvo

#endif

// A shell: a connected set of faces of a body.
#ifndef KELVO_SHELL_H
#define KELVO_SHELL_H

#include "topology.h"

#include <unordered_map>

namespace Kelvo {

class Face;
class Lump;

// Owns: every face of its face chain (children).
// Refers to: `next` (the next shell of the lump) and `lump` (the owning
// lump); plain links.
// Keeps beside the chain an index of each member's predecessor and the last
// member, so adding and removing a face costs the same in a shell of any
// size; an edit of the chain through Face::setNext makes it rebuild the
// index once.
// When it dies it clears the `shell` back-pointer of every face that still
// names it, former members included.
class Shell : public Topology {
    KELVO_CLASS(Shell)
public:
    // Adopts the chain from `face` as linked; changes no `next` link.
    explicit Shell(Face* face);
    ~Shell() override;

    void print(std::ostream& os) const override;
    bool writeToInventor(std::ostream& os) const override;
    Box3d getBoundingBox() const override;

    // Adopts the face and appends it; its own `next` is kept, so a chain it
    // heads comes along (unadopted). A face already in the chain: error,
    // null.
    Face* addFace(Face* face);
    // Unlinks the face, clears its `next` and releases it (which may destroy
    // it); a surviving face keeps its `shell`. A face not in the chain is
    // returned untouched.
    Face* removeFace(Face* face);

    Face* getFace() const { return face; }
    Shell* getNext() const { return next; }
    void setNext(Shell* shell) { next = shell; }
    Lump* getLump() const { return lump; }

private:
    friend class Face;
    friend class Lump;
    void chainEdited() { indexValid = false; }
    void rebuildIndex();
    // Indexes the chain from `from` (whose predecessor is `before`) to its
    // end or to a face indexed already.
    void indexFrom(Face* from, Face* before);
    // The predecessor entry of a face, checked against the links.
    bool indexedAt(Face* member, Face*& before);

    Face* face = nullptr;
    Shell* next = nullptr;
    Lump* lump = nullptr;
    BackPointerSet<Face> faceBackPointers;
    std::unordered_map<const Face*, Face*> predecessor;
    Face* last = nullptr;
    bool indexValid = false;
};

} // namespace Kelvo

#endif

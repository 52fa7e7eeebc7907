// A shell: a connected set of faces of a body.
#ifndef KELVO_SHELL_H
#define KELVO_SHELL_H

#include "topology.h"

namespace Kelvo {

class Face;
class Lump;

// Owns: every face of its face chain (children).
// Refers to: `next` (the next shell of the lump) and `lump` (the owning
// lump); plain links.
class Shell : public Topology {
    KELVO_CLASS(Shell)
public:
    // Adopts the chain from `face` as linked; changes no `next` link.
    explicit Shell(Face* face);
    ~Shell() override;

    void print(std::ostream& os) const override;
    bool writeToInventor(std::ostream& os) const override;
    Box3d getBoundingBox() const override;

    // Adopts the face and appends it; its own `next` is kept. A face already
    // in the chain: error, null.
    Face* addFace(Face* face);
    // Unlinks the face and releases it (which may destroy it). A face not in
    // the chain is returned untouched.
    Face* removeFace(Face* face);

    Face* getFace() const { return face; }
    Shell* getNext() const { return next; }
    void setNext(Shell* shell) { next = shell; }
    Lump* getLump() const { return lump; }

private:
    friend class Lump;
    Face* face = nullptr;
    Shell* next = nullptr;
    Lump* lump = nullptr;
};

} // namespace Kelvo

#endif

// A lump: a solid region of a body, bounded by shells.
#ifndef KELVO_LUMP_H
#define KELVO_LUMP_H

#include "topology.h"

namespace Kelvo {

class Body;
class Shell;

// Owns: every shell of its shell chain (children).
// Refers to: `next` (the next lump of the body) and `body` (the owning
// body); plain links.
class Lump : public Topology {
    KELVO_CLASS(Lump)
public:
    // Adopts the chain from `shell` as linked.
    explicit Lump(Shell* shell);
    ~Lump() override;

    void print(std::ostream& os) const override;
    bool writeToInventor(std::ostream& os) const override;
    Box3d getBoundingBox() const override;

    Shell* getShell() const { return shell; }
    Lump* getNext() const { return next; }
    void setNext(Lump* lump) { next = lump; }
    Body* getBody() const { return body; }

private:
    friend class Body;
    Shell* shell = nullptr;
    Lump* next = nullptr;
    Body* body = nullptr;
};

} // namespace Kelvo

#endif

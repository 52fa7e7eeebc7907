// A body: the top of the B-rep tree.
#ifndef KELVO_BODY_H
#define KELVO_BODY_H

#include "topology.h"

namespace Kelvo {

class Lump;

// Owns: every lump of its lump chain (children); through them the whole
// tree, as far as nothing else holds parts of it.
class Body : public Topology {
    KELVO_CLASS(Body)
public:
    // Adopts the chain from `lump` as linked.
    explicit Body(Lump* lump);
    ~Body() override;

    void print(std::ostream& os) const override;
    bool writeToInventor(std::ostream& os) const override;
    Box3d getBoundingBox() const override;

    Lump* getLump() const { return lump; }

private:
    Lump* lump = nullptr;
};

} // namespace Kelvo

#endif

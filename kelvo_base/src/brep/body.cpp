// Gathers a chain of lumps into one entity. The constructor makes each linked lump a child and
// points it back to the body; printing, Inventor output and the bounding box then walk the same
// chain.
#define KELVO_SOURCE "body"

#include "body.h"

#include "kelvokerneltypes.h"
#include "kelvolog.h"
#include "lump.h"

#include <ostream>

namespace Kelvo {

KELVO_KERNEL_CLASS_DEF(Body)

namespace {
Lump* nextLump(Lump* l) { return l->getNext(); }
} // namespace

Body::Body(Lump* first) {
    if (!first) {
        KLOG_ERROR("Kelvo::Body::Body", "no lump given");
        return;
    }
    lump = first;
    // Only lumps linked at this moment are adopted. walkLinks visits each once, so a closed ring
    // still gives one reference per lump.
    walkLinks(lump, nextLump, [this](Lump* l) {
        addChild(l);
        l->body = this;
    });
}

Body::~Body() {
    // Lumps that other owners keep must not name a freed body.
    for (BaseEntity* child : getChildList())
        if (child->isOfType(Lump::classType)) {
            Lump* l = static_cast<Lump*>(child);
            // A lump that now names another body keeps that pointer. This must happen before the
            // base destructor releases the children.
            if (l->body == this) l->body = nullptr;
        }
    lump = nullptr;
}

void Body::print(std::ostream& os) const {
    os << indentation();
    printEntityHeader(os, "Body", ident, this, getRefCount());
    {
        IndentGuard guard;
        os << indentation() << "- lump = " << static_cast<const void*>(lump);
        endLine(os);
        walkLinks(lump, nextLump, [&os](Lump* l) {
            l->print(os);
            endLine(os);
        });
    }
    printClose(os);
}

bool Body::writeToInventor(std::ostream& os) const {
    writeDefName(os, getType().getName(), ident);
    walkLinks(lump, nextLump, [&os](Lump* l) { l->writeToInventor(os); });
    os << "}";
    endLine(os);
    return true;
}

Box3d Body::getBoundingBox() const {
    Box3d box;
    // The first lump's box replaces the default one, so the default's contents cannot widen the
    // result; without lumps the default is returned.
    bool first = true;
    walkLinks(lump, nextLump, [&](Lump* l) {
        if (first) {
            box = l->getBoundingBox();
            first = false;
        } else {
            box.extend(l->getBoundingBox());
        }
    });
    return box;
}

} // namespace Kelvo

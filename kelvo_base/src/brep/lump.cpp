// Groups a chain of shells, taking them as children and pointing them back to the lump, and passes
// printing, Inventor output and the bounding box on to them.
#define KELVO_SOURCE "lump"

#include "lump.h"

#include "kelvokerneltypes.h"
#include "kelvolog.h"
#include "shell.h"

#include <ostream>

namespace Kelvo {

KELVO_KERNEL_CLASS_DEF(Lump)

namespace {
Shell* nextShell(Shell* s) { return s->getNext(); }
} // namespace

Lump::Lump(Shell* first) {
    if (!first) {
        KLOG_ERROR("Kelvo::Lump::Lump", "no shell given");
        return;
    }
    shell = first;
    walkLinks(shell, nextShell, [this](Shell* s) {
        addChild(s);
        s->lump = this;
    });
}

Lump::~Lump() {
    // Shells that other owners keep must not name a freed lump.
    for (BaseEntity* child : getChildList())
        if (child->isOfType(Shell::classType)) {
            Shell* s = static_cast<Shell*>(child);
            // The destructor goes through the child list, which does not depend on how the shell
            // chain has been relinked since construction. A shell whose link now names another
            // lump is left alone.
            if (s->lump == this) s->lump = nullptr;
        }
    shell = nullptr;
    next = nullptr;
}

void Lump::print(std::ostream& os) const {
    os << indentation();
    printEntityHeader(os, "Lump", ident, this, getRefCount());
    {
        IndentGuard guard;
        os << indentation() << "shell = " << static_cast<const void*>(shell);
        endLine(os);
        walkLinks(shell, nextShell, [&os](Shell* s) {
            s->print(os);
            endLine(os);
        });
    }
    printClose(os);
}

bool Lump::writeToInventor(std::ostream& os) const {
    writeDefName(os, getType().getName(), ident);
    walkLinks(shell, nextShell, [&os](Shell* s) { s->writeToInventor(os); });
    os << "}";
    endLine(os);
    return true;
}

Box3d Lump::getBoundingBox() const {
    Box3d box;
    // The first shell's box is taken as it is, so the default box does not enter the result. A
    // lump without shells returns that default box.
    bool first = true;
    walkLinks(shell, nextShell, [&](Shell* s) {
        if (first) {
            box = s->getBoundingBox();
            first = false;
        } else {
            box.extend(s->getBoundingBox());
        }
    });
    return box;
}

} // namespace Kelvo

// Groups faces into a shell by chaining them through their next links, starting at the member
// face. Each face taken in is also registered as a child and pointed back at its shell, so chain,
// child list and back pointer have to be kept in step when faces are added. Printing, Inventor
// output and the bounding box all come from walking the chain in link order.
#define KELVO_SOURCE "shell"

#include "shell.h"

#include "kelvoface.h"
#include "kelvokerneltypes.h"
#include "kelvolog.h"

#include <ostream>

namespace Kelvo {

KELVO_KERNEL_CLASS_DEF(Shell)

namespace {
Face* nextFace(Face* f) { return f->getNext(); }
} // namespace

Shell::Shell(Face* first) {
    if (!first) {
        KLOG_ERROR("Kelvo::Shell::Shell", "no face given");
        return;
    }
    face = first;
    // The given face may already have others linked behind it; the walk takes in the whole chain,
    // not just the first face.
    walkLinks(face, nextFace, [this](Face* f) {
        addChild(f);
        f->shell = this;
    });
}

Shell::~Shell() {
    // Faces that other owners keep must not name a freed shell.
    for (BaseEntity* child : getChildList())
        if (child->isOfType(Face::classType)) {
            Face* f = static_cast<Face*>(child);
            // A face that has since been given to another shell keeps that newer back pointer.
            if (f->shell == this) f->shell = nullptr;
        }
    face = nullptr;
    next = nullptr;
}

Face* Shell::addFace(Face* f) {
    if (!f) {
        KLOG_ERROR("Kelvo::Shell::addFace", "no face given");
        return nullptr;
    }
    Face* last = nullptr;
    bool present = false;
    // One walk does two jobs: it looks for f and remembers the last face as the place to append.
    // If last stays null, the chain is empty and f becomes its head.
    walkLinks(face, nextFace, [&](Face* member) {
        if (member == f) present = true;
        last = member;
    });
    // Linking it again would close the chain into a cycle.
    if (present) {
        KLOG_ERROR("Kelvo::Shell::addFace", "face is already part of this shell");
        return nullptr;
    }
    addChild(f);
    f->shell = this;
    if (last)
        last->next = f;
    else
        face = f;
    return f;
}

Face* Shell::removeFace(Face* f) {
    if (!face) {
        KLOG_ERROR("Kelvo::Shell::removeFace", "shell is already empty");
        return nullptr;
    }
    if (!f) {
        KLOG_ERROR("Kelvo::Shell::removeFace", "no face given");
        return nullptr;
    }
    if (face == f) {
        face = f->next;
    } else {
        // Faces link forwards only, so the predecessor has to be searched for. In A, B, C,
        // removing B finds A and links it to C.
        Face* before = nullptr;
        walkLinks(face, nextFace, [&](Face* member) {
            if (!before && member->next == f) before = member;
        });
        // A face outside this chain comes back as given, with neither links nor children changed.
        if (!before) return f;
        before->next = f->next;
    }
    removeChild(f);
    return f;
}

void Shell::print(std::ostream& os) const {
    os << indentation();
    printEntityHeader(os, "Shell", ident, this, getRefCount());
    {
        // The inner block ends the guard before printClose, so the closing brace lines up with the
        // header.
        IndentGuard guard;
        os << indentation() << "face = " << static_cast<const void*>(face);
        endLine(os);
        walkLinks(face, nextFace, [&os](Face* f) {
            os << indentation();
            f->print(os);
            endLine(os);
        });
    }
    printClose(os);
}

bool Shell::writeToInventor(std::ostream& os) const {
    writeDefName(os, getType().getName(), ident);
    walkLinks(face, nextFace, [&os](Face* f) { f->writeToInventor(os); });
    os << "}";
    endLine(os);
    return true;
}

Box3d Shell::getBoundingBox() const {
    Box3d box;
    bool first = true;
    walkLinks(face, nextFace, [&](Face* f) {
        // The first face's box is copied rather than merged, so the default box never affects the
        // result. Without faces that default box is returned.
        if (first) {
            box = f->getBoundingBox();
            first = false;
        } else {
            box.extend(f->getBoundingBox());
        }
    });
    return box;
}

} // namespace Kelvo

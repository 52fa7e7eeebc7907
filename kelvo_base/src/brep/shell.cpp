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
    walkLinks(face, nextFace, [this](Face* f) {
        addChild(f);
        f->setShellLink(this);
    });
    rebuildIndex();
}

Shell::~Shell() {
    // Faces that other owners keep must not name a freed shell.
    faceBackPointers.clearAll([](Face* f) { f->shell = nullptr; });
    face = nullptr;
    next = nullptr;
}

void Shell::rebuildIndex() {
    predecessor.clear();
    last = nullptr;
    indexFrom(face, nullptr);
    indexValid = true;
}

void Shell::indexFrom(Face* from, Face* before) {
    // A face met before ends the walk, as walkLinks does.
    for (Face* f = from; f && predecessor.emplace(f, before).second; f = f->next) {
        before = f;
        last = f;
    }
}

bool Shell::indexedAt(Face* member, Face*& before) {
    auto found = predecessor.find(member);
    if (found == predecessor.end()) return false;
    before = found->second;
    return before ? before->next == member : face == member;
}

Face* Shell::addFace(Face* f) {
    if (!f) {
        KLOG_ERROR("Kelvo::Shell::addFace", "no face given");
        return nullptr;
    }
    if (!indexValid) rebuildIndex();
    // A tail linked on outside the shell.
    if (last && last->next) indexFrom(last->next, last);
    // One look-up enters the face when it is new.
    auto entry = predecessor.try_emplace(f, last);
    if (!entry.second) {
        Face* before = nullptr;
        bool present = indexedAt(f, before);
        if (!present) {
            rebuildIndex();
            present = indexedAt(f, before);
        }
        // Linking it again would close the chain into a cycle.
        if (present) {
            KLOG_ERROR("Kelvo::Shell::addFace", "face is already part of this shell");
            return nullptr;
        }
        predecessor[f] = last;
    }
    addChild(f);
    f->setShellLink(this);
    // A chain that runs in a cycle is cut here, as a walk to its end would.
    if (last && last->next) indexValid = false;
    if (last)
        last->next = f;
    else
        face = f;
    last = f;
    // The chain the face heads comes along.
    if (f->next) indexFrom(f->next, f);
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
    if (!indexValid) rebuildIndex();
    Face* before = nullptr;
    if (!indexedAt(f, before)) {
        if (!predecessor.count(f)) return f;
        rebuildIndex();
        if (!indexedAt(f, before)) return f;
    }
    Face* after = f->next;
    if (before)
        before->next = after;
    else
        face = after;
    predecessor.erase(f);
    if (after) {
        auto following = predecessor.find(after);
        if (following != predecessor.end() && following->second == f) following->second = before;
    }
    if (last == f) last = before;
    // Added again later, it must not bring its old tail along.
    f->next = nullptr;
    removeChild(f);
    return f;
}

void Shell::print(std::ostream& os) const {
    os << indentation();
    printEntityHeader(os, "Shell", ident, this, getRefCount());
    {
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

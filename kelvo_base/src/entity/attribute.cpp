// Provides named attributes and a container that keeps them in the order they were added. The
// container records each one twice: in its own list, for order and lookup by name, and among its
// children, where the reference lies that keeps the attribute alive. Adding and removing must
// change both. Printing nests the attributes inside the container through indent guards, each
// lasting for its block.
#define KELVO_SOURCE "attribute"

#include "attribute.h"

#include "kelvokerneltypes.h"

#include <algorithm>

namespace Kelvo {

KELVO_KERNEL_CLASS_DEF(Attribute)
KELVO_KERNEL_CLASS_DEF(AttributeContainer)

// ---------------------------------------------------------------- Attribute

Attribute::Attribute(const std::string& n) : name(n) {}

Attribute::~Attribute() = default;

std::string Attribute::getValueString() const { return std::string(); }

void Attribute::print(std::ostream& os) const {
    os << indentation();
    printEntityHeader(os, "Attribute", ident.value(), this, getRefCount());
    {
        IndentGuard guard;
        os << indentation() << "name = " << name;
        endLine(os);
    }
    printClose(os);
}

// ------------------------------------------------------- AttributeContainer

AttributeContainer::AttributeContainer() = default;

AttributeContainer::~AttributeContainer() {
    // The attributes are released with the other children.
    attributes.clear();
}

void AttributeContainer::print(std::ostream& os) const {
    printEntityHeader(os, "AttributeContainer", ident.value(), this, getRefCount());
    {
        IndentGuard guard;
        os << indentation() << "- attributes = ";
        printListHeader(os, "AttributeList", attributes.size());
        {
            IndentGuard items;
            for (std::size_t i = 0; i < attributes.size(); ++i) {
                printListItemPrefix(os, i);
                if (attributes[i])
                    attributes[i]->print(os);
                else
                    printNull(os, "Attribute");
                endLine(os);
            }
        }
        printClose(os);
        endLine(os);
    }
    printClose(os);
}

void AttributeContainer::add(Attribute* attribute) {
    // A face carries two attributes from the start.
    if (attributes.capacity() == 0) attributes.reserve(2);
    attributes.push_back(attribute);
    addChild(attribute);
}

void AttributeContainer::add(const AttributeList& list) {
    // One allocation covers the whole batch: three held and two added reserves five.
    attributes.reserve(attributes.size() + list.size());
    for (Attribute* a : list) add(a);
}

bool AttributeContainer::remove(Attribute* attribute) {
    if (!attribute) {
        KLOG_ERROR("Kelvo::AttributeContainer::remove", "no attribute given");
        return false;
    }
    // std::remove moves the kept entries forward in order and returns the new end; if that is
    // still end(), nothing matched and nothing has changed.
    auto end = std::remove(attributes.begin(), attributes.end(), attribute);
    if (end == attributes.end()) {
        KLOG_ERROR("Kelvo::AttributeContainer::remove", "attribute is not contained");
        return false;
    }
    // The list entry goes first, because removeChild may drop the last reference and destroy the
    // attribute.
    attributes.erase(end, attributes.end());
    removeChild(attribute);
    return true;
}

// The first match in order of adding wins. A missing name returns null silently, whereas an empty
// container also logs an error.
Attribute* AttributeContainer::getAttribute(std::string_view name) const {
    if (attributes.empty()) {
        KLOG_ERROR("Kelvo::AttributeContainer::getAttribute", "no attributes present");
        return nullptr;
    }
    for (Attribute* a : attributes)
        if (a && a->getName() == name) return a;
    return nullptr;
}

} // namespace Kelvo

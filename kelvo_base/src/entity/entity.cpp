// Gives an entity an optional set of attributes, held in a container that is made on the first
// add. Adding, removing and finding check their input and pass the work on to that container. The
// container is owned as a child, and attributeContainer is a plain pointer to it that childLeaving
// keeps in step.
#define KELVO_SOURCE "entity"

#include "entity.h"

#include "kelvokerneltypes.h"
#include "kelvolog.h"

namespace Kelvo {

KELVO_KERNEL_CLASS_DEF(Entity)

// The container goes with the other children in the BaseEntity destructor.
Entity::~Entity() = default;

void Entity::print(std::ostream& os) const {
    printEntityHeader(os, "Entity", ident.value(), this, getRefCount());
    {
        IndentGuard guard;
        os << indentation() << "- ident = " << ident.value();
        endLine(os);
        os << indentation() << "- attributes = ";
        if (attributeContainer)
            attributeContainer->print(os);
        else
            printNull(os, "AttributeContainer");
        endLine(os);
    }
    printClose(os);
}

// Without this the pointer would outlive the container. Once it is null, the next add makes a new
// container.
void Entity::childLeaving(BaseEntity* child) {
    if (child == attributeContainer) attributeContainer = nullptr;
}

AttributeContainer* Entity::ensureContainer() {
    if (!attributeContainer) {
        attributeContainer = new AttributeContainer();
        addChild(attributeContainer);
    }
    return attributeContainer;
}

bool Entity::addAttribute(Attribute* attribute) {
    if (!attribute) {
        KLOG_ERROR("Kelvo::Entity::addAttribute", "no attribute given");
        return false;
    }
    ensureContainer()->add(attribute);
    return true;
}

bool Entity::addAttributes(const AttributeList& attributes) {
    // Tested before ensureContainer, so a refused call does not leave an empty container behind.
    if (attributes.empty()) {
        KLOG_ERROR("Kelvo::Entity::addAttributes", "no attributes given");
        return false;
    }
    ensureContainer()->add(attributes);
    return true;
}

bool Entity::removeAttribute(Attribute* attribute) {
    if (!attribute) {
        KLOG_ERROR("Kelvo::Entity::removeAttribute", "no attribute given");
        return false;
    }
    if (!attributeContainer) {
        KLOG_ERROR("Kelvo::Entity::removeAttribute", "no attributes attached to the entity");
        return false;
    }
    // The container decides whether it holds the attribute; a miss is an error here, while
    // findAttribute gives null in silence.
    if (!attributeContainer->remove(attribute)) {
        KLOG_ERROR("Kelvo::Entity::removeAttribute", "attribute not contained");
        return false;
    }
    return true;
}

Attribute* Entity::findAttribute(std::string_view name) const {
    return attributeContainer ? attributeContainer->getAttribute(name) : nullptr;
}

} // namespace Kelvo

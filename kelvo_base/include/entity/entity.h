// An entity of the graph that carries named attributes.
#ifndef KELVO_ENTITY_H
#define KELVO_ENTITY_H

#include "attribute.h"
#include "baseentity.h"

namespace Kelvo {

// A graph node with attributes.
// Owns: its attribute container (a child, made with the first attribute);
// the pointer to it is cleared when the container leaves by any route.
class Entity : public BaseEntity {
    KELVO_CLASS(Entity)

    Entity() = default;
    // A copy is a new node without attributes or links.
    Entity(const Entity& other) : BaseEntity(other) {}
    ~Entity() override;

    void print(std::ostream& os) const override;

    bool addAttribute(Attribute* attribute);
    bool addAttributes(const AttributeList& attributes);
    bool removeAttribute(Attribute* attribute);

    // Null until the first attribute is added.
    AttributeContainer* getAttributeContainer() const { return attributeContainer; }
    // First attribute of that name through the container; null without a
    // container.
    Attribute* findAttribute(std::string_view name) const;

protected:
    // The container leaving by any route takes the pointer with it.
    void childLeaving(BaseEntity* child) override;

private:
    AttributeContainer* ensureContainer();

    AttributeContainer* attributeContainer = nullptr;
};

} // namespace Kelvo

#endif

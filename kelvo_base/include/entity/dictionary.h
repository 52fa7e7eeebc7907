// The global two-way map between entities and their names.
#ifndef KELVO_DICTIONARY_H
#define KELVO_DICTIONARY_H

#include "baseentity.h"

#include <iosfwd>
#include <map>
#include <string>

namespace Kelvo {

// Names and entities, both ways. Entity-side order is by creation, so
// prints repeat from run to run.
// Refers to: its entities (no reference); an entity's destruction removes
// its entries.
class Dictionary {
public:
    virtual ~Dictionary() = default;
    virtual void print(std::ostream& os) const;

    // Enters the pair; false (nothing changed) when the entity is null or
    // the name or the entity has an entry already.
    bool add(const std::string& name, BaseEntity* entity);
    // Entity of a name; null when unknown.
    BaseEntity* find(const std::string& name) const;
    // Name of an entity; null when unknown.
    const std::string* getName(const BaseEntity* entity) const;
    // Removal step of the entity destructor.
    void remove(const BaseEntity* entity);

    std::size_t size() const { return entityToName.size(); }

private:
    std::map<std::string, BaseEntity*> nameToEntity;
    std::map<const BaseEntity*, std::string, ByCreation> entityToName;
};

// The one dictionary of the process. It outlives every entity, static
// ones included.
Dictionary& getDictionary();

} // namespace Kelvo

#endif

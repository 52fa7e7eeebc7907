// Keeps a two-way index between names and entities, one map for each direction, in a single
// instance for the process. Entries enter and leave both maps together, so a lookup either way is
// one search. The maps hold plain pointers and take no reference, so an entity has to be removed
// before it dies.
#define KELVO_SOURCE "dictionary"

#include "dictionary.h"

#include "kelvolog.h"

#include <iostream>

namespace Kelvo {

// Never destroyed: entities destroyed during exit still find it.
Dictionary& getDictionary() {
    static Dictionary* const dictionary = new Dictionary();
    return *dictionary;
}

namespace {
// Built at load time, as the host expects.
Dictionary& loadTimeDictionary = getDictionary();
} // namespace

bool Dictionary::add(const std::string& name, BaseEntity* entity) {
    if (!entity) return false;
    // Both directions have to be free, which keeps the maps one to one: with "a" bound to X,
    // neither ("a", Y) nor ("b", X) is taken.
    if (nameToEntity.count(name) || entityToName.count(entity)) return false;
    nameToEntity.emplace(name, entity);
    entityToName.emplace(entity, name);
    return true;
}

BaseEntity* Dictionary::find(const std::string& name) const {
    auto it = nameToEntity.find(name);
    return it == nameToEntity.end() ? nullptr : it->second;
}

// The result points into the map entry itself, so it is valid only until that entity is removed.
const std::string* Dictionary::getName(const BaseEntity* entity) const {
    auto it = entityToName.find(entity);
    return it == entityToName.end() ? nullptr : &it->second;
}

void Dictionary::remove(const BaseEntity* entity) {
    if (entityToName.empty()) return;
    auto it = entityToName.find(entity);
    if (it == entityToName.end()) return;
    // The name lives in the entityToName entry, so that entry has to be erased last.
    auto named = nameToEntity.find(it->second);
    if (named != nameToEntity.end()) {
        nameToEntity.erase(named);
    } else {
        logShort(Severity::Warning, "WARNING : Dictionary::remove( const BaseEntity *) : "
                                    "name not found in the dictionary");
    }
    entityToName.erase(it);
}

void Dictionary::print(std::ostream& os) const {
    os << "Dictionary_" << static_cast<const void*>(this) << " {";
    endLine(os);
    {
        IndentGuard guard;
        os << indentation() << "name -> entity ---------------";
        endLine(os);
        int i = 0;
        for (const auto& e : nameToEntity) {
            os << indentation() << "[" << i++ << "] = " << e.first << " : "
               << static_cast<const void*>(e.second);
            endLine(os);
        }
        os << indentation() << "entity -> name ---------------";
        endLine(os);
        i = 0;
        for (const auto& e : entityToName) {
            os << indentation() << "[" << i++ << "] = " << static_cast<const void*>(e.first)
               << " : " << e.second;
            endLine(os);
        }
    }
    printClose(os);
}

} // namespace Kelvo

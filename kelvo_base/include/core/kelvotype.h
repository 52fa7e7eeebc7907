// The run-time class registry: one global table of (name, identifier,
// parent) entries. A class identifier is its index in the table; 0 is the
// placeholder "BadType" and means "not registered".
#ifndef KELVO_KELVOTYPE_H
#define KELVO_KELVOTYPE_H

#include <iosfwd>

namespace Kelvo {

class Type {
public:
    Type() = default;

    // Appends an entry (private copy of the name) and returns its type.
    // When all entries are taken, stores nothing and returns type 0.
    static Type createType(const char* name, Type parent);

    // Class name; "BadType" for type 0. Without a table: an error line and "".
    const char* getName() const;
    // True when this type is `other` or one of its descendants; false when
    // either is 0.
    bool isDerivedFrom(Type other) const;
    Type getParent() const;

    int getId() const { return id; }
    bool isNull() const { return id == 0; }
    bool operator==(Type o) const { return id == o.id; }
    bool operator!=(Type o) const { return id != o.id; }

private:
    explicit Type(int i) : id(i) {}
    friend void initTypes();
    int id = 0;
};

struct TypeEntry {
    const char* name = nullptr;
    Type type;
    Type parent;
};

constexpr int typeTableSize = 2000;
// Allocated by the first `initTypes`; null before. Never freed.
extern TypeEntry* typeTable;
extern int typeTableUsed;

// Stream output of a type; nothing for a null pointer.
void printType(std::ostream& os, const Type* type);

// The kernel registration block: "BadType" and the 85 kernel names. Only the
// first call does anything.
void initTypes();

// First entry from 1 on whose name equals `name` exactly; type 0 if none.
Type findTypeByName(const char* name);

// Registers one class: the parent's registration runs first, then the class
// is entered once under its name with the parent found by name.
// `registerParent` may be null for a root class.
void registerClass(Type& slot, const char* name, const char* parentName, void (*registerParent)());

// Registers a kernel name (and its missing ancestors) from the kernel list.
void registerKernelClass(Type& slot);

} // namespace Kelvo

#endif

// Named values attached to entities: the attribute base, the typed
// attributes and the container an entity keeps them in.
#ifndef KELVO_ATTRIBUTE_H
#define KELVO_ATTRIBUTE_H

#include "baseentity.h"
#include "kelvolog.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace Kelvo {

// A named value. Found by its exact name; the name never changes.
class Attribute : public BaseEntity {
    KELVO_CLASS(Attribute)

    explicit Attribute(const std::string& name);
    ~Attribute() override;

    void print(std::ostream& os) const override;

    const std::string& getName() const { return name; }
    // The value as text; empty for every attribute so far.
    virtual std::string getValueString() const;
    // Hook of the typed attributes; makes this class abstract.
    virtual void update() = 0;

private:
    std::string name;
};

using AttributeList = std::vector<Attribute*>;

// The attributes of one entity, in the order they were added.
// Owns: its attributes (children, one reference per `add`).
class AttributeContainer : public BaseEntity {
    KELVO_CLASS(AttributeContainer)

    AttributeContainer();
    ~AttributeContainer() override;

    void print(std::ostream& os) const override;

    // Appends and takes one reference of each; callers check the arguments.
    void add(Attribute* attribute);
    void add(const AttributeList& attributes);
    // Takes every occurrence out of the list and gives back one reference.
    bool remove(Attribute* attribute);
    // First attribute with exactly this name (case-sensitive); null if none.
    // A view: a literal name builds no string per look-up.
    Attribute* getAttribute(std::string_view name) const;

    const AttributeList& getAttributes() const { return attributes; }

private:
    AttributeList attributes;
};

// Boundary-surface kind of a face; the values follow the host's enumeration
// (the library itself only makes 0).
enum BoundarySurfaceType : std::int32_t {};

// One value of type T under a name. Not registered: the class type is 0 and
// `isOfType` is false for every type; recognise it with dynamic_cast.
template <class T>
class TemplateAttribute : public Attribute {
public:
    static int identCounter;
    static int liveCount;
    // Not registered; kept for the class pattern.
    static void initClass() {}

    TemplateAttribute(const std::string& name, T v) : Attribute(name), value(v) {}
    TemplateAttribute(const TemplateAttribute& other)
        : Attribute(other.getName()), value(other.value) {}

    int getIdent() const override { return ident.value(); }
    Type getType() const override { return Type(); }
    bool isOfType(Type) const override { return false; }
    void print(std::ostream& os) const override;
    BaseEntity* copy(bool) const override { return new TemplateAttribute<T>(getName(), value); }
    void update() override {}

    T value;

protected:
    ClassLevel<TemplateAttribute<T>> ident;
};

template <class T>
int TemplateAttribute<T>::identCounter = 0;
template <class T>
int TemplateAttribute<T>::liveCount = 0;

template <class T>
void TemplateAttribute<T>::print(std::ostream& os) const {
    os << getName() << "Attribute_" << ident.value() << " : " << static_cast<const void*>(this)
       << " : " << getRefCount() << " {";
    endLine(os);
    {
        IndentGuard outer;
        os << indentation() << "- name  = " << getName();
        endLine(os);
        os << indentation() << "- values = ";
        endLine(os);
        IndentGuard inner;
        os << static_cast<long long>(value);
        endLine(os);
    }
    printClose(os);
}

using IntAttribute = TemplateAttribute<int>;
using SurfaceTypeAttribute = TemplateAttribute<BoundarySurfaceType>;

} // namespace Kelvo

#endif

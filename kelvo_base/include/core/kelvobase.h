// Root of every registered kernel object, and the per-class-level instance
// numbering that every class below it follows.
#ifndef KELVO_KELVOBASE_H
#define KELVO_KELVOBASE_H

#include "kelvotype.h"

#include <iosfwd>
#include <string>

namespace Kelvo {

// The counter's value; the counter moves on by one and, past the largest
// int, wraps round (defined, unlike a signed overflow) in a long-lived host.
inline int takeInstanceNumber(int& counter) noexcept {
    const int number = counter;
    counter = static_cast<int>(static_cast<unsigned int>(counter) + 1u);
    return number;
}

// One class level's instance number. Constructing (or copying) takes the
// level's next number and counts one live instance; destruction uncounts it.
// Assignment keeps the number: an object's numbers never change.
template <class Level>
class ClassLevel {
public:
    ClassLevel() noexcept : number(takeInstanceNumber(Level::identCounter)) { ++Level::liveCount; }
    ClassLevel(const ClassLevel&) noexcept : ClassLevel() {}
    ClassLevel& operator=(const ClassLevel&) noexcept { return *this; }
    ~ClassLevel() { --Level::liveCount; }
    operator int() const noexcept { return number; }
    int value() const noexcept { return number; }

private:
    int number;
};

class Base {
public:
    static Type& classType;
    static void initClass();

    Base() = default;
    Base(const Base&) = default;
    Base& operator=(const Base&) = default;
    virtual ~Base();

    virtual int getIdent() const;
    virtual Type getType() const;
    virtual bool isOfType(Type type) const;
    virtual void print(std::ostream& os) const;

    // Class name, "_" and instance number, as in Face_12.
    std::string getLabel() const;

    // Own number; no constructor assigns one, so it stays 0.
    int ident = 0;
};

// Label of an object; "NULL" for a null pointer.
std::string getLabel(const Base* object);

} // namespace Kelvo

// Declares the registry and numbering members of a registered class: its
// class type, its level's counters and number, and the three type overrides.
#define KELVO_CLASS(Name)                                                              \
public:                                                                                \
    static ::Kelvo::Type& classType;                                                   \
    static int identCounter;                                                           \
    static int liveCount;                                                              \
    static void initClass();                                                           \
    int getIdent() const override { return ident.value(); }                            \
    ::Kelvo::Type getType() const override { return classType; }                       \
    bool isOfType(::Kelvo::Type t) const override { return classType.isDerivedFrom(t); } \
                                                                                       \
protected:                                                                             \
    ::Kelvo::ClassLevel<Name> ident;                                                   \
                                                                                       \
public:

// Defines those members for a class of the kernel registration list.
#define KELVO_KERNEL_CLASS_DEF(Name)                                                   \
    ::Kelvo::Type& Name::classType = ::Kelvo::KernelType::Name;                        \
    int Name::identCounter = 0;                                                        \
    int Name::liveCount = 0;                                                           \
    void Name::initClass() { ::Kelvo::registerKernelClass(::Kelvo::KernelType::Name); }

// Defines those members for a module class registered under `Parent`.
#define KELVO_CLASS_DEF(Name, Parent)                                                  \
    static ::Kelvo::Type Name##_classTypeSlot;                                         \
    ::Kelvo::Type& Name::classType = Name##_classTypeSlot;                             \
    int Name::identCounter = 0;                                                        \
    int Name::liveCount = 0;                                                           \
    void Name::initClass() {                                                           \
        ::Kelvo::registerClass(classType, #Name, #Parent, &Parent::initClass);         \
    }

#endif

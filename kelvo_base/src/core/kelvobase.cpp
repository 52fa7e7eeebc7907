/*
 * Gives objects their runtime type, identity number and printed label. The type comes from the
 * kernel type table, so labels and type tests depend on that table having been set up.
 */
#include "kelvobase.h"

#include "kelvokerneltypes.h"
#include "kelvolog.h"

#include <ostream>
#include <sstream>

namespace Kelvo {

// A reference, not a copy: the slot is filled at registration, and the class then sees the new
// value.
Type& Base::classType = KernelType::Base;

void Base::initClass() { registerKernelClass(KernelType::Base); }

Base::~Base() = default;

int Base::getIdent() const { return ident; }

Type Base::getType() const { return classType; }

bool Base::isOfType(Type type) const { return getType().isDerivedFrom(type); }

void Base::print(std::ostream& os) const {
    os << "Base_" << ident << " : " << static_cast<const void*>(this) << " {";
    endLine(os);
    {
        IndentGuard guard;
        os << indentation() << "- ident = " << ident;
        endLine(os);
    }
    printClose(os);
}

// An object of type CoEdge with ident 12 gives "CoEdge_12".
std::string Base::getLabel() const {
    std::ostringstream s;
    s << getType().getName() << "_" << getIdent();
    return s.str();
}

std::string getLabel(const Base* object) { return object ? object->getLabel() : "NULL"; }

} // namespace Kelvo

// Gives senses their printable names, as used by Edge, and prints a plain topology entity as a
// header and a close.
#define KELVO_SOURCE "topology"

#include "topology.h"

#include "kelvokerneltypes.h"
#include "kelvolog.h"

#include <ostream>

namespace Kelvo {

KELVO_KERNEL_CLASS_DEF(Topology)

const char* senseName(Sense sense) {
    switch (sense) {
    case Sense::UNKNOWN: return "UNKNOWN";
    case Sense::FORWARD: return "FORWARD";
    case Sense::REVERSED: return "REVERSED";
    }
    // Reached only by a value outside the three enumerators, for instance one cast from an
    // integer.
    return "PROGRAMMING ERROR";
}

Topology::~Topology() = default;

void Topology::print(std::ostream& os) const {
    printEntityHeader(os, "Topology", Topology::ident, this, getRefCount());
    printClose(os);
}

} // namespace Kelvo

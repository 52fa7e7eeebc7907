// Prints the kernel's class registry and one diagnostic line of each kind.
#define KELVO_SOURCE "registry_demo"

#include "kelvobase.h"
#include "kelvokerneltypes.h"
#include "kelvolog.h"

#include <iostream>

int main() {
    using namespace Kelvo;
    // Comes before the reads of typeTable and typeTableUsed, because the listing shows both as
    // they stand at that moment.
    initTypes();
    std::cout << "Kelvo type registry: " << typeTableUsed << " entries";
    endLine(std::cout);
    // The count bounds the walk, so a table with zero used entries lists nothing below the
    // heading.
    for (int i = 0; i < typeTableUsed; ++i) {
        const TypeEntry& e = typeTable[i];
        std::cout << "  " << e.type.getId() << " " << e.name << " <- " << e.parent.getName();
        endLine(std::cout);
    }
    printType(std::cout, &KernelType::Face);
    endLine(std::cout);
    // Redirecting standard output alone captures the registry but not this line.
    KLOG_WARNING("main", "a warning line on standard error");
    KLOG_TODO("main", "a todo line on standard output");
    KLOG_TRACE("main", "a trace line on standard output");
    return 0;
}

// The library start: the class registration blocks and the partner mode.
#ifndef KELVO_LIBRARYINIT_H
#define KELVO_LIBRARYINIT_H

#include "kelvomoduletypes.h"

namespace Kelvo {

// Each block runs once; both call the kernel registration first.
void initHealingModuleTypes();
void initRepairModuleTypes();

// City-feature, healing and repair blocks in that order, then partner rings
// for every mesh built afterwards. Safe to call again.
void initCppLibrary();

} // namespace Kelvo

#endif

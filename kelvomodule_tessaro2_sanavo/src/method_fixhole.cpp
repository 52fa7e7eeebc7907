#define KELVO_SOURCE "method_fixhole"
#include "method_fixhole.h"

#include "sanavoclass.h"
#include "settings.h"

namespace Kelvo {

namespace {

// The general record of the run's holder, else of the given one.
bool verboseOf(const SanavoClass* repair, const SanavoSettings* holder) {
    const SanavoSettings* s = repair && repair->getSettings() ? repair->getSettings() : holder;
    return s && s->generalSettings && s->generalSettings->verbose;
}

} // namespace

Method_FixHole::Method_FixHole(SanavoClass* repair, SanavoSettings* holder, IVObjectWriter* writer)
    : sanavoClass(repair), settings(holder), ivWriter(writer),
      core(FixHoleOptions::repair(verboseOf(repair, holder))) {}

void Method_FixHole::apply(Body* body) { core.apply(body); }

} // namespace Kelvo

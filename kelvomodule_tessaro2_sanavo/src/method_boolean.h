// The union step of a repair run: the buildings whose solids touch or
// overlap become one building.
#ifndef KELVO_METHOD_BOOLEAN_H
#define KELVO_METHOD_BOOLEAN_H

namespace Kelvo {

class IVObjectWriter;
class SanavoClass;
class SanavoSettings;
class SanavoSettings_Bool;

// Refers to: the driver and its buildings, its Bool settings, the run's
// Inventor writer (none owned). Owns nothing; the union's state lives for
// one `apply`.
class Method_Boolean {
public:
    Method_Boolean(SanavoClass* sanavoClass, SanavoSettings* settings, IVObjectWriter* ivWriter);

    // Unites the present buildings; absorbed ones are marked removed.
    // Nothing escapes it, not even a failure of the exact geometry.
    void apply();

    SanavoSettings_Bool* boolSettings;
    SanavoClass* sanavoClass;
    IVObjectWriter* ivWriter;
    // Off: every pair takes the exact intersection test (same results).
    bool boxPrefilter = true;
};

} // namespace Kelvo

#endif

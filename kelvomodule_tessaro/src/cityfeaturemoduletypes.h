// Class registration of the city-feature module, run first by the library's
// start-up.
#ifndef KELVO_CITYFEATUREMODULETYPES_H
#define KELVO_CITYFEATUREMODULETYPES_H

#include "kelvotype.h"

namespace Kelvo {

// Type slots of the module's seven names. TSMeshSurfaceNs, TSPolygonNs and
// HalvorFeature are their classes' `classType`; the other four are registry
// names without a class.
namespace CityFeatureType {
extern Type TSMeshSurfaceNs, TSPolygonNs, IntersectPolygonNsLoops, HalvorChecks, HalvorFeature,
    HalvorPolygonChecks, HalvorSolidChecks;
} // namespace CityFeatureType

// Registry name of the checks' common parent; no objects of it exist.
struct HalvorChecks {
    static Type& classType;
    // Registers "HalvorChecks" under "Base" once (Base first when needed).
    static void initClass();
};

// Runs the kernel and polygon-module registrations, then enters the
// module's seven names; only the first call does anything.
void initCityFeatureModuleTypes();

} // namespace Kelvo

#endif

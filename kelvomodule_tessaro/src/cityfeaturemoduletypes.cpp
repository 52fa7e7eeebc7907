/*
 * Enters the city-feature names into the class registry. The start-up function first brings in the
 * kernel and polygon-module types, then registers each name with its parent's name and a function
 * that can register that parent. HalvorChecks is entered before the two names that use it as
 * parent. A flag set at the very end makes later calls return at once.
 */
#include "cityfeaturemoduletypes.h"

#include "kelvobase.h"
#include "kelvokerneltypes.h"
#include "polygonmoduletypes.h"

namespace Kelvo {

namespace CityFeatureType {
Type TSMeshSurfaceNs, TSPolygonNs, IntersectPolygonNsLoops, HalvorChecks, HalvorFeature,
    HalvorPolygonChecks, HalvorSolidChecks;
} // namespace CityFeatureType

// Bound to the registry slot by reference, so registering through either name fills the same Type.
Type& HalvorChecks::classType = CityFeatureType::HalvorChecks;

void HalvorChecks::initClass() {
    registerClass(classType, "HalvorChecks", "Base", &Base::initClass);
}

namespace {
bool cityFeatureModuleInitialized = false;

// registerClass takes a parent initializer without arguments, so these wrappers fix the kernel
// type each one registers.
void registerMeshSurfaceNs() { registerKernelClass(KernelType::MeshSurfaceNs); }
void registerPolygonNs() { registerKernelClass(KernelType::PolygonNs); }
void registerAction() { registerKernelClass(KernelType::Action); }
} // namespace

void initCityFeatureModuleTypes() {
    if (cityFeatureModuleInitialized) return;
    initTypes();
    initPolygonModuleTypes();
    using namespace CityFeatureType;
    registerClass(TSMeshSurfaceNs, "TSMeshSurfaceNs", "MeshSurfaceNs", &registerMeshSurfaceNs);
    registerClass(TSPolygonNs, "TSPolygonNs", "PolygonNs", &registerPolygonNs);
    registerClass(IntersectPolygonNsLoops, "IntersectPolygonNsLoops", "Action", &registerAction);
    HalvorChecks::initClass();
    registerClass(HalvorFeature, "HalvorFeature", "Base", &Base::initClass);
    registerClass(HalvorPolygonChecks, "HalvorPolygonChecks", "HalvorChecks", &HalvorChecks::initClass);
    registerClass(HalvorSolidChecks, "HalvorSolidChecks", "HalvorChecks", &HalvorChecks::initClass);
    cityFeatureModuleInitialized = true;
}

} // namespace Kelvo

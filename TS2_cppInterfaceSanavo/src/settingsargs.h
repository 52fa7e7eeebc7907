// The arguments of the settings records' createCppClass natives, in the
// Java order, mapped onto the records' fields. The Java order does not
// follow the field order (Export's unused 10 to 12, Merge's unused 2), so
// the mapping lives here, apart from the JNI calls.
#ifndef KELVO_SETTINGSARGS_H
#define KELVO_SETTINGSARGS_H

#include "settings.h"

#include <string>

namespace Kelvo {

void setExportArguments(SanavoSettings_Export& r, bool writeMesh, const std::string& meshFileName,
                        const std::string& meshDirectory, bool writeIV, const std::string& ivFileName,
                        const std::string& ivDirectory, bool writeStep, const std::string& stepFileName,
                        const std::string& stepDirectory, bool unusedSwitch, const std::string& unusedName,
                        const std::string& unusedDirectory, bool onlyValidBuildings, bool keepTranslation,
                        bool writeIntermediateIV, bool stepSolidPerBuilding, double translationX,
                        double translationY, double translationZ);

// Also sets the record's fixed fields.
void setGeneralArguments(SanavoSettings_General& r, bool verboseIntegrityCheck, bool verbose,
                         bool compareSmallestAngle, bool compareSmallAngles, double smallAngleThreshold,
                         bool compareShortestEdge, bool compareShortEdges, double shortEdgeThreshold,
                         bool compareVolume, bool compareFacesAndVertices);

void setBoolArguments(SanavoSettings_Bool& r, bool useUnion, bool verbose, bool writeDebugIV, bool useMinkowski,
                      bool printNefMap, double minkowskiCubeSize, bool rotateMinkowskiCube);

void setMergeArguments(SanavoSettings_Merge& r, bool useMerge, bool unusedSwitch, bool verbose,
                       double minEdgeLength, double angleTolerance);

void setAdvancedSweepArguments(SanavoSettings_AdvancedSweep& r, bool verbose, bool printFilterDetails,
                               bool writeDebugIV, double maxMinEdgeLength, double maxMovementDistance,
                               double closeToZeroDistance, bool usePlanarity, bool useSimplePlane,
                               double planarityTolerance, bool useSweepPlane, bool pushOnly, bool pullOnly,
                               bool sortPlaneByMinEdgeLength, bool sortPlaneByFaceArea, bool sortPlaneByDistance,
                               bool useSweepRotate, double maxRotationAngle, bool sortRotateByMovementDistance,
                               bool sortRotateByAngle, bool sortRotateByFaceArea);

} // namespace Kelvo

#endif

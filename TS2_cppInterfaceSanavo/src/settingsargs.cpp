/*
 * Writes the arguments of the five natives into the settings records, one function per record and
 * one assignment per field. Values are stored as given, without range checks and without one
 * argument influencing another. The functions keep no state and do not depend on each other's
 * order; calling one again overwrites the same fields. Two do more than copy: the export one drops
 * three arguments, and the general one adds five values that Java can't pass.
 */
#include "settingsargs.h"

namespace Kelvo {

// The three unnamed parameters hold the places of arguments 10 to 12. Without them the caller's
// tenth argument, writeOther, would be taken for onlyValidBuildings and the strings after it would
// no longer match.
void setExportArguments(SanavoSettings_Export& r, bool writeMesh, const std::string& meshFileName,
                        const std::string& meshDirectory, bool writeIV, const std::string& ivFileName,
                        const std::string& ivDirectory, bool writeStep, const std::string& stepFileName,
                        const std::string& stepDirectory, bool /*unusedSwitch*/, const std::string& /*unusedName*/,
                        const std::string& /*unusedDirectory*/, bool onlyValidBuildings, bool keepTranslation,
                        bool writeIntermediateIV, bool stepSolidPerBuilding, double translationX,
                        double translationY, double translationZ) {
    r.writeMesh = writeMesh;
    r.meshFileName = meshFileName;
    r.meshDirectory = meshDirectory;
    r.writeIV = writeIV;
    r.ivFileName = ivFileName;
    r.ivDirectory = ivDirectory;
    r.writeStep = writeStep;
    r.stepFileName = stepFileName;
    r.stepDirectory = stepDirectory;
    r.onlyValidBuildings = onlyValidBuildings;
    r.keepTranslation = keepTranslation;
    r.writeIntermediateIV = writeIntermediateIV;
    r.stepSolidPerBuilding = stepSolidPerBuilding;
    // Three separate numbers become one vector, in the order x, y, z.
    r.translation = Vector3d(translationX, translationY, translationZ);
}

void setGeneralArguments(SanavoSettings_General& r, bool verboseIntegrityCheck, bool verbose,
                         bool compareSmallestAngle, bool compareSmallAngles, double smallAngleThreshold,
                         bool compareShortestEdge, bool compareShortEdges, double shortEdgeThreshold,
                         bool compareVolume, bool compareFacesAndVertices) {
    r.verboseIntegrityCheck = verboseIntegrityCheck;
    r.verbose = verbose;
    r.compareSmallestAngle = compareSmallestAngle;
    r.compareSmallAngles = compareSmallAngles;
    // Stored even if compareSmallAngles is false, so code that reads the record must look at the
    // flag and not at the threshold to see whether the comparison is wanted.
    r.smallAngleThreshold = smallAngleThreshold;
    r.compareShortestEdge = compareShortestEdge;
    r.compareShortEdges = compareShortEdges;
    r.shortEdgeThreshold = shortEdgeThreshold;
    r.compareVolume = compareVolume;
    r.compareFacesAndVertices = compareFacesAndVertices;
    // From here on the values are constants. They overwrite whatever the record held, so a caller
    // that needs another value must assign it after this call.
    r.reportMissingParCurve = false;
    r.allowMissingPartner = true;
    r.compareMinDistance = true;
    // The limits span 0.0 to 5.0; keep the lower one below the upper one when changing either.
    r.minDistanceLowerLimit = 0.0;
    r.minDistanceUpperLimit = 5.0;
}

void setBoolArguments(SanavoSettings_Bool& r, bool useUnion, bool verbose, bool writeDebugIV, bool useMinkowski,
                      bool printNefMap, double minkowskiCubeSize, bool rotateMinkowskiCube) {
    r.useUnion = useUnion;
    r.verbose = verbose;
    r.writeDebugIV = writeDebugIV;
    r.useMinkowski = useMinkowski;
    r.printNefMap = printNefMap;
    r.minkowskiCubeSize = minkowskiCubeSize;
    r.rotateMinkowskiCube = rotateMinkowskiCube;
}

void setMergeArguments(SanavoSettings_Merge& r, bool useMerge, bool unusedSwitch, bool verbose,
                       double minEdgeLength, double angleTolerance) {
    r.useMerge = useMerge;
    // Kept in the record, unlike the unused export arguments, so it can be read back there.
    r.unusedSwitch = unusedSwitch;
    r.verbose = verbose;
    r.minEdgeLength = minEdgeLength;
    r.angleTolerance = angleTolerance;
}

void setAdvancedSweepArguments(SanavoSettings_AdvancedSweep& r, bool verbose, bool printFilterDetails,
                               bool writeDebugIV, double maxMinEdgeLength, double maxMovementDistance,
                               double closeToZeroDistance, bool usePlanarity, bool useSimplePlane,
                               double planarityTolerance, bool useSweepPlane, bool pushOnly, bool pullOnly,
                               bool sortPlaneByMinEdgeLength, bool sortPlaneByFaceArea, bool sortPlaneByDistance,
                               bool useSweepRotate, double maxRotationAngle, bool sortRotateByMovementDistance,
                               bool sortRotateByAngle, bool sortRotateByFaceArea) {
    r.verbose = verbose;
    r.printFilterDetails = printFilterDetails;
    r.writeDebugIV = writeDebugIV;
    r.maxMinEdgeLength = maxMinEdgeLength;
    r.maxMovementDistance = maxMovementDistance;
    r.closeToZeroDistance = closeToZeroDistance;
    r.usePlanarity = usePlanarity;
    r.useSimplePlane = useSimplePlane;
    r.planarityTolerance = planarityTolerance;
    r.useSweepPlane = useSweepPlane;
    // Both flags are stored as given, even when both are true; no choice between them is made
    // here.
    r.pushOnly = pushOnly;
    r.pullOnly = pullOnly;
    // The two groups of sort flags are ordered differently: face area is second among the plane
    // flags but last among the rotate flags. Copying one block to extend the other would mix them
    // up.
    r.sortPlaneByMinEdgeLength = sortPlaneByMinEdgeLength;
    r.sortPlaneByFaceArea = sortPlaneByFaceArea;
    r.sortPlaneByDistance = sortPlaneByDistance;
    r.useSweepRotate = useSweepRotate;
    r.maxRotationAngle = maxRotationAngle;
    r.sortRotateByMovementDistance = sortRotateByMovementDistance;
    r.sortRotateByAngle = sortRotateByAngle;
    r.sortRotateByFaceArea = sortRotateByFaceArea;
}

} // namespace Kelvo

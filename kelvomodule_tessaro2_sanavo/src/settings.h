// The settings of a repair run: five records in one holder, filled by the
// host. The fixed settings of a healing request come with this header.
//
// Records are plain data: no operation of the library changes a record
// after it has been filled, so one record may serve several holders and
// runs.
#ifndef KELVO_SETTINGS_H
#define KELVO_SETTINGS_H

#include "gmbase.h"
#include "healingsettings.h"
#include "kelvobase.h"
#include "kelvomoduletypes.h"

#include <string>

namespace Kelvo {

// Output of a repair run: mesh, start/end Inventor and STEP files, the
// translation back to the host's position, intermediate Inventor files.
// Owns: its strings and its vector (plain values).
class SanavoSettings_Export : public Base {
    KELVO_CLASS(SanavoSettings_Export)
    SanavoSettings_Export() = default;

    bool writeMesh = false;
    std::string meshFileName = "MeshObject";
    std::string meshDirectory = "./_meshFiles/";
    bool writeIV = false;
    std::string ivFileName = "IVObject";
    std::string ivDirectory = "./_ivFiles/";
    bool writeStep = false;
    std::string stepFileName = "STEPObject";
    std::string stepDirectory = "./_stepFiles/";
    bool onlyValidBuildings = false;
    bool keepTranslation = false;
    Vector3d translation{0, 0, 0};
    bool writeIntermediateIV = false;
    bool stepSolidPerBuilding = false;
};

// General switches and the body comparisons.
// Owns: nothing.
class SanavoSettings_General : public Base {
    KELVO_CLASS(SanavoSettings_General)
    SanavoSettings_General() = default;

    // True when one of the six comparisons is switched on
    // (`compareMinDistance` does not count).
    bool anyComparison() const;

    bool verboseIntegrityCheck = false;
    bool verbose = false;
    bool compareFacesAndVertices = false;
    bool compareSmallestAngle = false;
    bool compareSmallAngles = false;
    double smallAngleThreshold = 0.0;
    bool compareShortestEdge = false;
    bool compareShortEdges = false;
    double shortEdgeThreshold = 0.0;
    bool compareVolume = false;
    // Fixed values; the host does not set them.
    bool reportMissingParCurve = false;
    bool allowMissingPartner = true;
    bool compareMinDistance = true;
    double minDistanceLowerLimit = 0.0;
    double minDistanceUpperLimit = 5.0;
};

// The union of buildings.
// Owns: nothing.
class SanavoSettings_Bool : public Base {
    KELVO_CLASS(SanavoSettings_Bool)
    SanavoSettings_Bool() = default;

    bool useUnion = false;
    bool verbose = false;
    bool writeDebugIV = false;
    bool useMinkowski = false;
    bool printNefMap = false;
    double minkowskiCubeSize = 0.0;
    bool rotateMinkowskiCube = false;
};

// Merge and collapse.
// Owns: nothing.
class SanavoSettings_Merge : public Base {
    KELVO_CLASS(SanavoSettings_Merge)
    SanavoSettings_Merge() = default;

    bool useMerge = false;
    bool verbose = false;
    // The host's second switch: stored, read by nothing.
    bool unusedSwitch = false;
    double minEdgeLength = 0.0;
    double angleTolerance = 0.0;
};

// Planarity and the two sweeps.
// Owns: nothing.
class SanavoSettings_AdvancedSweep : public Base {
    KELVO_CLASS(SanavoSettings_AdvancedSweep)
    SanavoSettings_AdvancedSweep() = default;

    bool verbose = false;
    bool printFilterDetails = false;
    bool writeDebugIV = false;
    double maxMinEdgeLength = 0.0;
    double maxMovementDistance = 0.0;
    double closeToZeroDistance = 0.0;
    bool usePlanarity = false;
    bool useSimplePlane = false;
    double planarityTolerance = 0.0;
    bool useSweepPlane = false;
    bool pushOnly = false;
    bool pullOnly = false;
    bool sortPlaneByMinEdgeLength = false;
    bool sortPlaneByFaceArea = false;
    bool sortPlaneByDistance = false;
    bool useSweepRotate = false;
    double maxRotationAngle = 0.0;
    bool sortRotateByMovementDistance = false;
    bool sortRotateByAngle = false;
    bool sortRotateByFaceArea = false;
};

// The holder the repair driver reads.
// Refers to: its five records (not owned; null until attached). Clears
// nothing when it dies.
class SanavoSettings : public Base {
    KELVO_CLASS(SanavoSettings)
    SanavoSettings() = default;

    // True when all five records are attached.
    bool isComplete() const;

    SanavoSettings_Export* exportSettings = nullptr;
    SanavoSettings_General* generalSettings = nullptr;
    SanavoSettings_Bool* boolSettings = nullptr;
    SanavoSettings_Merge* mergeSettings = nullptr;
    SanavoSettings_AdvancedSweep* advancedSweepSettings = nullptr;
};

} // namespace Kelvo

#endif

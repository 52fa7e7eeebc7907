// The five settings records of a repair, every method off, as tests and
// benchmarks attach them.
#ifndef KELVO_REPAIRRECORDS_H
#define KELVO_REPAIRRECORDS_H

#include "settings.h"

namespace KelvoTest {

struct RepairRecords {
    Kelvo::SanavoSettings_Export exportSettings;
    Kelvo::SanavoSettings_General general;
    Kelvo::SanavoSettings_Bool boolSettings;
    Kelvo::SanavoSettings_Merge merge;
    Kelvo::SanavoSettings_AdvancedSweep sweep;

    // The repair a host runs on real city models: planarity within 1 mm;
    // merge with edges of 1 cm and 0.1 degrees; both sweeps with 0.5 m of
    // shortest edge and of movement, 0.1 mm as no move, and up to 5
    // degrees of rotation; the union off.
    void useCityModelRepair() {
        sweep.usePlanarity = true;
        sweep.planarityTolerance = 0.001;
        merge.useMerge = true;
        merge.minEdgeLength = 0.01;
        merge.angleTolerance = 0.1;
        sweep.useSweepRotate = true;
        sweep.useSweepPlane = true;
        sweep.maxMinEdgeLength = 0.5;
        sweep.maxMovementDistance = 0.5;
        sweep.closeToZeroDistance = 0.0001;
        sweep.maxRotationAngle = 5;
    }

    void attachTo(Kelvo::SanavoSettings* holder) {
        holder->exportSettings = &exportSettings;
        holder->generalSettings = &general;
        holder->boolSettings = &boolSettings;
        holder->mergeSettings = &merge;
        holder->advancedSweepSettings = &sweep;
    }
};

} // namespace KelvoTest

#endif

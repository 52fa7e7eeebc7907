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

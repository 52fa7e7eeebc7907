/*
 * Checks the contract of the settings records: their defaults, when the holder counts as complete,
 * which switches ask for a comparison, and how the classes enter the type table. The records are
 * plain local objects, and the holder is only given their addresses. The type table is state
 * outside the tests, so the last test compares ids with ones it reads back rather than with fixed
 * numbers.
 */
#include "settings.h"

#include "kelvokerneltypes.h"

#include <gtest/gtest.h>

#include <string>

using namespace Kelvo;

namespace {

TEST(RepairSettings, NewRecordsHoldTheirDefaults) {
    const SanavoSettings_Export e;
    // The flags are joined into one condition, so a failure here does not tell which of them was
    // on.
    EXPECT_FALSE(e.writeMesh || e.writeIV || e.writeStep || e.onlyValidBuildings || e.keepTranslation ||
                 e.writeIntermediateIV || e.stepSolidPerBuilding);
    EXPECT_EQ(e.meshFileName, "MeshObject");
    EXPECT_EQ(e.meshDirectory, "./_meshFiles/");
    EXPECT_EQ(e.ivFileName, "IVObject");
    EXPECT_EQ(e.ivDirectory, "./_ivFiles/");
    EXPECT_EQ(e.stepFileName, "STEPObject");
    EXPECT_EQ(e.stepDirectory, "./_stepFiles/");
    EXPECT_EQ(e.translation.x, 0);
    EXPECT_EQ(e.translation.y, 0);
    EXPECT_EQ(e.translation.z, 0);

    const SanavoSettings_General g;
    EXPECT_FALSE(g.reportMissingParCurve);
    EXPECT_TRUE(g.allowMissingPartner);
    EXPECT_TRUE(g.compareMinDistance);
    EXPECT_EQ(g.minDistanceLowerLimit, 0.0);
    EXPECT_EQ(g.minDistanceUpperLimit, 5.0);

    SanavoSettings holder;
    EXPECT_FALSE(holder.isComplete());
    SanavoSettings_Bool b;
    SanavoSettings_Merge m;
    SanavoSettings_AdvancedSweep a;
    SanavoSettings_Export ex;
    SanavoSettings_General ge;
    holder.exportSettings = &ex;
    holder.generalSettings = &ge;
    holder.boolSettings = &b;
    holder.mergeSettings = &m;
    // Four of the five pointers are set here. The sweep record is the one left out, so this fails
    // if isComplete() skips that pointer.
    EXPECT_FALSE(holder.isComplete()) << "one record missing";
    holder.advancedSweepSettings = &a;
    EXPECT_TRUE(holder.isComplete());
}

TEST(RepairSettings, OnlySixComparisonSwitchesAskForAComparison) {
    // The member pointer lets one loop turn on a different switch of a fresh record for each row;
    // `counts` is the answer expected from anyComparison().
    struct Case { const char* what; bool SanavoSettings_General::*flag; bool counts; };
    const Case cases[] = {
        {"faces and vertices", &SanavoSettings_General::compareFacesAndVertices, true},
        {"smallest angle", &SanavoSettings_General::compareSmallestAngle, true},
        {"small angles", &SanavoSettings_General::compareSmallAngles, true},
        {"shortest edge", &SanavoSettings_General::compareShortestEdge, true},
        {"short edges", &SanavoSettings_General::compareShortEdges, true},
        {"volume", &SanavoSettings_General::compareVolume, true},
        {"min distance", &SanavoSettings_General::compareMinDistance, false},
        {"verbose", &SanavoSettings_General::verbose, false},
    };
    SanavoSettings_General none;
    none.compareMinDistance = true;
    EXPECT_FALSE(none.anyComparison());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SanavoSettings_General g;
        // This switch is on by default. It is cleared so that each row tests its own switch alone;
        // the "min distance" row turns it on again in the next step.
        g.compareMinDistance = false;
        g.*c.flag = true;
        EXPECT_EQ(g.anyComparison(), c.counts);
    }
}

TEST(RepairSettings, EachFamilyRegistersOnceUnderBase) {
    initTypes();
    SanavoSettings::initClass();
    Settings::initClass();
    // Taken after the first round, so the check holds even if the classes were already registered
    // before this test.
    const int used = typeTableUsed;
    SanavoSettings::initClass();
    Settings::initClass();
    EXPECT_EQ(typeTableUsed, used) << "a second registration adds nothing";

    const char* const repair[] = {"SanavoSettings_Export", "SanavoSettings_General", "SanavoSettings_Bool",
                                  "SanavoSettings_Merge", "SanavoSettings_AdvancedSweep", "SanavoSettings"};
    // Ids are checked relative to the first record: if that one had id 40, the holder, at i = 5,
    // would need 45.
    const int first = findTypeByName(repair[0]).getId();
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(repair[i]);
        EXPECT_EQ(findTypeByName(repair[i]).getId(), first + i) << "records first, then the holder";
        EXPECT_EQ(findTypeByName(repair[i]).getParent(), KernelType::Base);
    }
    EXPECT_EQ(SanavoSettings_Merge::classType, RepairType::SanavoSettings_Merge);
    EXPECT_EQ(Settings::classType, HealingType::Settings);
    const int healing = findTypeByName("Settings_Export").getId();
    EXPECT_EQ(findTypeByName("Settings_General").getId(), healing + 1);
    EXPECT_EQ(findTypeByName("Settings").getId(), healing + 2);

    // A record answers for its own class and Base, not for a sibling.
    SanavoSettings_Merge merge;
    EXPECT_TRUE(merge.isOfType(SanavoSettings_Merge::classType));
    EXPECT_TRUE(merge.isOfType(KernelType::Base));
    EXPECT_FALSE(merge.isOfType(SanavoSettings_General::classType));
    SanavoSettings_Merge second;
    // Identifiers count upwards, so creating another SanavoSettings_Merge between these two would
    // break the + 1.
    EXPECT_EQ(second.getIdent(), merge.getIdent() + 1);
}

} // namespace

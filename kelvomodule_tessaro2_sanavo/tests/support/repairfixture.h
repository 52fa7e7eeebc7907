// Fixture of the suites that run the repair driver: a repair object with
// the five settings records attached (every method off), the test's
// features, and a run that keeps what the driver wrote.
#ifndef KELVO_REPAIRFIXTURE_H
#define KELVO_REPAIRFIXTURE_H

#include "brephandlingfixtures.h"
#include "healresult.h"
#include "repairrecords.h"
#include "sanavobuilding.h"
#include "sanavoclass.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace KelvoTest {

class RepairTest : public LeakCheckedTest {
protected:
    void SetUp() override {
        startBrepHandlingLibrary();
        trackLiveCount<Kelvo::SanavoBuilding>("SanavoBuilding");
        trackLiveCount<Kelvo::SanavoClass>("SanavoClass");
        Kelvo::SanavoSettings::initClass();
        Kelvo::SanavoBuilding::initClass();
        Kelvo::SanavoClass::initClass();
        LeakCheckedTest::SetUp();
        freshRepair();
    }
    void TearDown() override {
        repair.reset();
        features.clear();
        LeakCheckedTest::TearDown();
    }

    // A new repair object with the records attached and no features; the
    // old one goes first, then its features.
    void freshRepair() {
        repair.reset();
        features.clear();
        repair = std::make_unique<Kelvo::SanavoClass>();
        settings.attachTo(repair->getSettings());
    }
    Kelvo::HalvorFeature* addFeature(const FeatureGeometry& g, const std::string& name) {
        features.push_back(makeFeature(g, name));
        repair->addFeature(features.back().get());
        return features.back().get();
    }
    // The driver's run, its standard streams masked in `out` and `err`.
    int run() {
        MaskedCapture capture;
        const int result = repair->startSanavoMethod();
        out = capture.out();
        err = capture.err();
        return result;
    }

    RepairRecords settings;
    std::unique_ptr<Kelvo::SanavoClass> repair;
    std::vector<std::unique_ptr<Kelvo::HalvorFeature>> features;
    std::string out, err;
};

// The result reports `count` polygons, every one deleted (an empty stream).
inline void expectAllPolygonsDeleted(::HealResult* result, std::size_t count) {
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->getChangedOrAddedPolygonIds().size(), count);
    for (int id : result->getChangedOrAddedPolygonIds())
        EXPECT_TRUE(result->getChangedOrAddedPolygon(id).empty()) << id;
}

} // namespace KelvoTest

#endif

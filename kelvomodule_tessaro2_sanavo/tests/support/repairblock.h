// Buildings of a repair as the driver makes them, without running it: a
// feature, its body and a repair building per geometry, for tests of what
// reads the buildings (comparison, output files).
#ifndef KELVO_REPAIRBLOCK_H
#define KELVO_REPAIRBLOCK_H

#include "brephandlingfixtures.h"
#include "healresult.h"
#include "repairrecords.h"
#include "sanavobuilding.h"
#include "sanavoclass.h"
#include "settings.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace KelvoTest {

// The B-rep library start, the repair's classes registered, and the live
// counts of its buildings and repair objects tracked.
inline void startRepairLibrary() {
    startBrepHandlingLibrary();
    trackLiveCount<Kelvo::SanavoBuilding>("SanavoBuilding");
    trackLiveCount<Kelvo::SanavoClass>("SanavoClass");
    Kelvo::SanavoSettings::initClass();
    Kelvo::SanavoBuilding::initClass();
    Kelvo::SanavoClass::initClass();
}

// Fixture: a repair object with every method off, the features the test
// adds, and what a run printed; every test a leak test.
class RepairTest : public LeakCheckedTest {
protected:
    void SetUp() override {
        startRepairLibrary();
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
    Kelvo::HalvorFeature* addFeatureWithoutMesh(const std::string& name) {
        features.push_back(std::make_unique<Kelvo::HalvorFeature>(name));
        repair->addFeature(features.back().get());
        return features.back().get();
    }
    // The run's result; its output masked in `out` and `err`.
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

// The geometry moved by (dx, dy, dz), its identifiers raised by `idOffset`.
inline FeatureGeometry movedGeometry(FeatureGeometry g, double dx, double dy, double dz, int idOffset) {
    for (std::size_t i = 0; i + 2 < g.coordinates.size(); i += 3) {
        g.coordinates[i] += dx;
        g.coordinates[i + 1] += dy;
        g.coordinates[i + 2] += dz;
    }
    for (int& id : g.pointIds) id += idOffset;
    for (int& id : g.stream)
        if (id >= 0) id += idOffset;
    for (int& id : g.polygonIds) id += idOffset;
    return g;
}

// Owns: the features with their bodies and one reference of each building.
// Buildings start valid and present.
class RepairBlock {
public:
    RepairBlock() = default;
    ~RepairBlock() {
        for (Kelvo::SanavoBuilding* b : buildings) b->unref();
    }
    RepairBlock(const RepairBlock&) = delete;
    RepairBlock& operator=(const RepairBlock&) = delete;

    Kelvo::SanavoBuilding* add(const FeatureGeometry& g, const std::string& name) {
        bodies.push_back(std::make_unique<FeatureBody>(g, name));
        Kelvo::SanavoBuilding* b =
            new Kelvo::SanavoBuilding(bodies.back()->feature.get(), bodies.back()->body, bodies.back()->changes.get());
        b->ref();
        b->setValid(true);
        buildings.push_back(b);
        return b;
    }
    // `from` is absorbed by `into` as the union leaves them: `into` lists
    // the other's features and original bodies too, `from` is removed.
    static void absorb(Kelvo::SanavoBuilding* into, Kelvo::SanavoBuilding* from) {
        into->features.insert(into->features.end(), from->features.begin(), from->features.end());
        into->originalBodies.insert(into->originalBodies.end(), from->originalBodies.begin(),
                                    from->originalBodies.end());
        from->setRemoved();
    }

    std::vector<std::unique_ptr<FeatureBody>> bodies;
    std::vector<Kelvo::SanavoBuilding*> buildings;
};

} // namespace KelvoTest

#endif

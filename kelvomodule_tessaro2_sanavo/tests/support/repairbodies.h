// Small buildings for the repair method suites: host geometry written as
// point lists and rings, a repair building made from it as the driver makes
// one, the integrity check with the driver's switches after merge and
// sweep, and a working directory whose "./_ivFiles/" takes the files.
#ifndef KELVO_REPAIRBODIES_H
#define KELVO_REPAIRBODIES_H

#include "brephandlingfixtures.h"
#include "embeddedfacefixtures.h"
#include "repairrecords.h"

#include "bodyintegritycheck.h"
#include "brepobject_create.h"
#include "ivobjectwriter.h"
#include "sanavobuilding.h"
#include "settings.h"
#include "trackchanges.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace KelvoTest {

// A feature, its body and a repair building working on a copy of it.
struct RepairBuilding {
    explicit RepairBuilding(const FeatureGeometry& g, const std::string& name = "B") : source(g, name) {
        building = new Kelvo::SanavoBuilding(source.feature.get(), source.body, source.changes.get());
        building->ref();
        building->setValid(true);
    }
    // A building whose original body is the given one (the building copies it).
    RepairBuilding(Kelvo::Body* body, const std::string& name) : source(unitCubeGeometry(), name) {
        building = new Kelvo::SanavoBuilding(source.feature.get(), body, source.changes.get());
        building->ref();
        building->setValid(true);
    }
    ~RepairBuilding() { building->unref(); }
    RepairBuilding(const RepairBuilding&) = delete;
    RepairBuilding& operator=(const RepairBuilding&) = delete;

    Kelvo::Body* body() const { return building->getWorkingBody(); }

    FeatureBody source;
    Kelvo::SanavoBuilding* building = nullptr;
};

// A prism of the given height over the outline (counter-clockwise in
// z = 0): polygon 100 the bottom (facing down), 101 the top, then one wall
// per outline side from side 0 on.
inline FeatureGeometry prismGeometry(const std::vector<Kelvo::Point2d>& outline, double height = 1) {
    const int n = static_cast<int>(outline.size());
    std::vector<Kelvo::Point3d> points;
    for (double z : {0.0, height})
        for (const Kelvo::Point2d& p : outline) points.emplace_back(p.x, p.y, z);
    std::vector<std::vector<std::vector<int>>> polygons(2);
    for (int i = n - 1; i >= 0; --i) polygons[0].resize(1), polygons[0][0].push_back(i);
    for (int i = 0; i < n; ++i) polygons[1].resize(1), polygons[1][0].push_back(n + i);
    for (int i = 0; i < n; ++i) polygons.push_back({{i, (i + 1) % n, n + (i + 1) % n, n + i}});
    return ringGeometry(points, polygons);
}

// The integrity check with the given switches; its lines in `report`.
inline bool passesCheck(const Kelvo::Body* body, bool allowMissingPartner, bool ignoreDegeneracies,
                        bool checkFaceGeometry, std::string* report = nullptr) {
    Kelvo::BodyIntegrityCheck checker;
    checker.allowMissingPartner = allowMissingPartner;
    checker.ignoreDegeneracies = ignoreDegeneracies;
    checker.checkFaceGeometry = checkFaceGeometry;
    StreamCapture capture;
    const bool passed = checker.checkBody(body);
    if (report) *report = capture.out();
    return passed;
}

// The check the driver runs after merge and sweep.
inline bool passesCheckAfterMerge(const Kelvo::Body* body, std::string* report = nullptr) {
    return passesCheck(body, true, true, true, report);
}

// Fixture of the method suites: the library started, the five records in
// one holder, a writer; every test a leak test.
class RepairMethodTest : public LeakCheckedTest {
protected:
    void SetUp() override {
        startBrepHandlingLibrary();
        Kelvo::SanavoBuilding::initClass();
        LeakCheckedTest::SetUp();
        records.attachTo(&holder);
    }

    static void expectChecked(const Kelvo::Body* body) {
        std::string report;
        EXPECT_TRUE(passesCheckAfterMerge(body, &report)) << report;
    }

    RepairRecords records;
    Kelvo::SanavoSettings holder;
    Kelvo::IVObjectWriter writer;
};

// Runs a test in a fresh directory with "_ivFiles" in it.
class IVDirectory {
public:
    IVDirectory() {
        char pattern[] = "/tmp/kelvo_repair_XXXXXX";
        if (!mkdtemp(pattern)) return;
        dir = pattern;
        previous = std::filesystem::current_path();
        std::filesystem::current_path(dir);
        std::filesystem::create_directory("_ivFiles");
    }
    ~IVDirectory() {
        if (dir.empty()) return;
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(dir);
    }
    IVDirectory(const IVDirectory&) = delete;
    IVDirectory& operator=(const IVDirectory&) = delete;

    // The names of the files written so far, without ".iv", sorted.
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir / "_ivFiles"))
            names.push_back(entry.path().stem().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path dir, previous;
};

} // namespace KelvoTest

#endif

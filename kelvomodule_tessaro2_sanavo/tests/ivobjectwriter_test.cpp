// The intermediate Inventor files: their names and where they go.
#include "ivobjectwriter.h"

#include "brephandlingfixtures.h"
#include "ivreader.h"
#include "repairrecords.h"
#include "sanavobuilding.h"
#include "healresult.h"
#include "sanavoclass.h"
#include "scratchdirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

using namespace Kelvo;
using namespace KelvoTest;
namespace fs = std::filesystem;

namespace {

// A name is building, letters, round and step joined by underscores, then one more underscore and
// the suffix if there is one. In the fourth row the step is empty and the suffix has its own
// leading underscore, so three underscores follow the 3.
TEST(IVObjectWriterNames, TagsRoundStepAndAOneTimeSuffix) {
    struct Step { const char* tag; int round; int step; const char* suffix; const char* name; };
    // Each step changes the writer as given (a null tag or suffix, or -2,
    // leaves that part alone) and then names the next file of building B.
    const Step steps[] = {
        {nullptr, -2, -2, nullptr, "B___"},
        {"p", -2, -2, nullptr, "B_p__"},
        {"m", -2, -2, nullptr, "B_pm__"},
        {"rs", 3, -2, "_1(sweep)", "B_pmrs_3___1(sweep)"},
        {nullptr, -2, -2, nullptr, "B_pmrs_3_"},
        {nullptr, 7, 2, nullptr, "B_pmrs_7_2"},
        {nullptr, -1, 0, nullptr, "B_pmrs__0"},
    };
    // One writer serves all rows, so each expected name depends on the rows before it: p, m and rs
    // add up to pmrs, and round 3 is still there in the fifth row while the suffix is gone.
    IVObjectWriter w;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        if (s.tag) w.appendTag(s.tag);
        // The marker for no change is -2 because -1 is a value under test: it empties the round,
        // which turns B_pmrs_7_2 into B_pmrs__0.
        if (s.round != -2) w.setRound(s.round);
        if (s.step != -2) w.setStep(s.step);
        if (s.suffix) w.suffix = s.suffix;
        EXPECT_EQ(w.takeFileName("B"), s.name);
    }

    w.suffix = "kept";
    EXPECT_EQ(w.getLabel(), "_pmrs__0");
    EXPECT_EQ(w.suffix, "kept") << "the label leaves the suffix";
    // The suffix set before getLabel is still there to be used here. In the building's name the
    // leading dot and the slash each become an underscore, the second dot stays.
    EXPECT_EQ(w.takeFileName("../x"), "_._x_pmrs__0_kept") << "the host's name is made a safe component";
}

// A name of 252 bytes and ".iv" are the system's 255: one letter more and
// the oldest letters ('o') go; building, round, step and suffix stay.
TEST(IVObjectWriterNames, NamesPastTheLimitLoseTheirOldestLetters) {
    const std::string building(200, 'B');
    const auto letters = [](std::size_t oldest, std::size_t newest) {
        return std::string(oldest, 'o') + std::string(newest, 'p');
    };
    struct Case {
        const char* what;
        std::string base;
        std::string tags;
        std::string suffix;
        std::string name;
    };
    // Each expected name is exactly 252 bytes. With a suffix, for example, 2 for the building, 237
    // letters, 3 for the round and empty step, 1 for the joining underscore and 9 for the suffix.
    const Case cases[] = {
        {"at the limit", "B", letters(1, 246), "", "B_" + letters(1, 246) + "_3_"},
        {"one letter over", "B", letters(1, 247), "", "B_" + letters(0, 247) + "_3_"},
        {"many rounds over", "B", letters(753, 247), "", "B_" + letters(0, 247) + "_3_"},
        {"with a suffix", "B", letters(63, 237), "_1(sweep)", "B_" + letters(0, 237) + "_3___1(sweep)"},
        {"a long building name", building, letters(52, 48), "", building + "_" + letters(0, 48) + "_3_"},
        // Only here does the building's name give way, from its end.
        {"no room for letters", building, letters(10, 0), std::string(60, 's'),
         std::string(187, 'B') + "__3__" + std::string(60, 's')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IVObjectWriter w;
        w.tags = c.tags;
        w.setRound(3);
        w.suffix = c.suffix;
        const std::string name = w.takeFileName(c.base);
        EXPECT_LE(name.size() + 3, 255u);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(w.tags, c.tags) << "only the name is shortened";
        // The label is not cut: it still carries all the letters, even where the file name lost
        // some.
        EXPECT_EQ(w.getLabel(), "_" + c.tags + "_3_");
    }
}

class IVObjectWriterFiles : public LeakCheckedTest {
protected:
    void SetUp() override {
        startBrepHandlingLibrary();
        SanavoBuilding::initClass();
        LeakCheckedTest::SetUp();
        scratch = std::make_unique<ScratchDirectory>(std::initializer_list<const char*>{"_ivFiles"});
    }
    void TearDown() override {
        // The directory is released before the base teardown, the reverse of the order in SetUp.
        scratch.reset();
        LeakCheckedTest::TearDown();
    }

    std::unique_ptr<ScratchDirectory> scratch;
};

TEST_F(IVObjectWriterFiles, EveryPresentBuildingIsWrittenInsideTheDirectory) {
    SanavoClass repair;
    std::vector<std::unique_ptr<HalvorFeature>> features;
    const char* const names[] = {"B", "../x", "GONE", "INVALID"};
    for (const char* name : names) {
        features.push_back(makeFeature(unitCubeGeometry(), name));
        // The repair gets a plain pointer; the vector keeps ownership of the feature.
        repair.addFeature(features.back().get());
    }
    RepairRecords records;
    records.sweep.usePlanarity = true;
    records.exportSettings.writeIntermediateIV = true;
    records.attachTo(repair.getSettings());
    // The planarity pass writes the files of the present buildings.
    repair.methods.planarity = [](SanavoBuilding* building, SanavoSettings*, IVObjectWriter*) {
        if (building->getName() == "GONE") building->setWorkingBody(nullptr);
    };
    MaskedCapture capture;
    ASSERT_EQ(repair.startSanavoMethod(), 0);
    EXPECT_NE(capture.out().find("   -> writeIVObject (new) : B_p__\n"), std::string::npos);
    EXPECT_NE(capture.out().find("   -> writeIVObject (new) : _._x_p__\n"), std::string::npos);
    EXPECT_EQ(capture.out().find("GONE_p__"), std::string::npos) << "a removed building is not written";

    EXPECT_TRUE(fs::exists("_ivFiles/B_p__.iv"));
    EXPECT_TRUE(fs::exists("_ivFiles/_._x_p__.iv"));
    // Unchanged, the name ../x would lead out of _ivFiles into the working directory, which is
    // where this looks.
    EXPECT_FALSE(fs::exists("x_p__.iv")) << "nothing outside the directory";
    const InventorReadResult read = readInventorFile("_ivFiles/B_p__.iv");
    EXPECT_TRUE(read.ok) << read.errors;
    ASSERT_TRUE(read.hasBox);
    EXPECT_NEAR(read.max[0], 1.0, 1e-6) << "the building's working body";

    // An invalid building is still present: the writer writes it.
    SanavoBuilding* invalid = repair.getBuildings()[3];
    // Index 3 follows the order of the names above: GONE keeps its place in the list without a
    // body, so INVALID is still the fourth, with id text 3.
    invalid->setValid(false);
    // A fresh writer does not carry the letter p of the run, so these names cannot match files
    // written earlier.
    IVObjectWriter w;
    w.appendTag("x");
    w.writeIVObjectForAllBuildings(&repair);
    EXPECT_TRUE(fs::exists("_ivFiles/INVALID_x__.iv"));
    EXPECT_FALSE(fs::exists("_ivFiles/GONE_x__.iv"));
    EXPECT_EQ(getBuildingIdText(invalid), "3");

    for (HalvorFeature* f : repair.getFeatures())
        if (HealResult* r = repair.getHealResult(f)) {
            // The repair is told first, while the pointer is still valid; the test then frees the
            // result itself.
            repair.healResultDeleted(r);
            delete r;
        }
}

// Round after round the letters grow; every file is still written, the
// longest at the system's limit.
TEST_F(IVObjectWriterFiles, FilesOfLongRunsAreStillWritten) {
    // "randomBuilding_" + letters + "__" + ".iv": 235 letters make 255 bytes.
    for (std::size_t letters : {235u, 236u, 600u}) {
        SCOPED_TRACE(letters);
        IVObjectWriter w;
        w.tags = std::string(letters, 'r');
        MaskedCapture capture;
        // The null body has no building to name it, so the file name starts with randomBuilding.
        // The cast picks the overload that takes a body.
        w.writeIVObject(static_cast<Body*>(nullptr), {}, {}, {});
        EXPECT_EQ(capture.err(), "") << "no file lost";
        const std::string file = "randomBuilding_" + std::string(235, 'r') + "__.iv";
        EXPECT_EQ(file.size(), 255u);
        EXPECT_TRUE(fs::exists("_ivFiles/" + file));
        // All three lengths end in the same file name, since 236 and 600 letters are cut to 235.
        // Without the removal, a file left by one round would satisfy the next.
        fs::remove("_ivFiles/" + file);
    }
}

} // namespace

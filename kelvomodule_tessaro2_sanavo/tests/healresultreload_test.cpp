// Heal results that the host applies to its own geometry and loads again:
// of a repair and of the healing that closes holes, on a building whose
// host polygons repeat a point and on the real city files.
#include "sanavoclass.h"

#include "cityfiles.h"
#include "healingclass.h"
#include "healresult.h"
#include "healresultapply.h"
#include "repairblock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace Kelvo;
using namespace KelvoTest;

namespace {

// The unit cube with a wall 207 that repeats a point (101 102 102) and a
// hole 109 110 110 in its top 202, as cities publish them: the host loads
// both, the body keeps two vertices of each.
FeatureGeometry cubeWithRepeatedPoints() {
    FeatureGeometry g = unitCubeGeometry();
    g.coordinates.insert(g.coordinates.end(), {0.3, 0.3, 1, 0.6, 0.6, 1});
    g.pointIds.insert(g.pointIds.end(), {109, 110});
    for (std::size_t i = 0, q = 0; i < g.stream.size(); ++i) {
        if (g.stream[i] != -1) continue;
        if (g.polygonIds[q++] != 202) continue;
        g.stream.insert(g.stream.begin() + static_cast<std::ptrdiff_t>(i) + 5, {-2, 109, 110, 110});
        break;
    }
    g.stream.insert(g.stream.end(), {-1, 101, 102, 102});
    g.polygonIds.push_back(207);
    return g;
}

bool lists(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// The host heals its feature (closing holes) and applies the result; the
// errors of loading it again, empty when it loads.
std::string healAndReload(const FeatureGeometry& geometry, const std::string& name) {
    std::unique_ptr<HalvorFeature> feature;
    HealingOutcome outcome;
    {
        MaskedCapture quiet;
        feature = makeFeature(geometry, name);
        outcome = runHealingRequest(feature.get(), HealingMethodFixHole, {});
    }
    if (!outcome.result) return "no heal result\n";
    return loadErrors(applyHealResult(geometry, *outcome.result), name);
}

class HealResultReloadTest : public RepairTest {
protected:
    // A repair with every method off of the features, each result applied
    // to its feature's geometry and loaded again, then healed as loaded and
    // loaded again; the features that do not load, with their errors.
    std::string repairHealAndReload(const std::vector<CityFeature>& city) {
        for (const CityFeature& f : city) {
            MaskedCapture quiet;
            addFeature(f.geometry, f.name);
        }
        EXPECT_EQ(run(), 0);
        std::string refused;
        for (std::size_t i = 0; i < city.size(); ++i) {
            HealResult* result = repair->findHealResult(features[i].get());
            if (!result) {
                refused += city[i].name + ": no heal result\n";
                continue;
            }
            const FeatureGeometry repaired = applyHealResult(city[i].geometry, *result);
            std::string errors = loadErrors(repaired, city[i].name);
            if (errors.empty()) errors = healAndReload(repaired, city[i].name);
            if (!errors.empty()) refused += city[i].name + ": " + errors;
        }
        return refused;
    }
};

TEST_F(HealResultReloadTest, RepairThenHealingOfRepeatedPointsLoadsAgain) {
    const FeatureGeometry g = cubeWithRepeatedPoints();
    ASSERT_EQ(loadErrors(g), "");
    EXPECT_EQ(repairHealAndReload({{"cube", g}}), "");

    HealResult* result = repair->findHealResult(features[0].get());
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(lists(result->getChangedOrAddedPolygonIds(), 207));
    EXPECT_TRUE(result->getChangedOrAddedPolygon(207).empty()) << "reported deleted";
    EXPECT_EQ(result->getChangedOrAddedPolygon(202), (PolygonStream{-1, 105, 106, 107, 108})) << "hole left out";
    EXPECT_NE(out.find("  delete Polygon : \n     Polygon ID : 207\n"), std::string::npos);
    EXPECT_EQ(healAndReload(g, "cube"), "") << "healed as the host loaded it first";
}

// Rotterdam's terraced street repeats points in its rings; Zürich's
// building parts have holes and open shells.
TEST_F(HealResultReloadTest, RealCityFilesLoadAgainAfterRepairAndHealing) {
    for (const char* file : {"rotterdam_lod2.features", "zurich_lod2.features"}) {
        SCOPED_TRACE(file);
        const std::vector<CityFeature> city = readCityFeatures(cityDataPath(file));
        freshRepair();
        EXPECT_EQ(repairHealAndReload(city), "");
    }
}

} // namespace

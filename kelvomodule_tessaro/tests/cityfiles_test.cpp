// The real city models the repair tests and benchmarks read: every file is
// complete, and every feature loads as the host would load it.
#include "cityfiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace {

using namespace KelvoTest;

class CityFilesTest : public ::testing::Test {
protected:
    // Runs ahead of the fixture's test, which builds features; the reader test below only parses
    // files and does without the fixture.
    void SetUp() override { startCityFeatureLibrary(); }
};

TEST_F(CityFilesTest, EveryFileIsCompleteAndEveryFeatureLoads) {
    struct Case {
        const char* file;
        std::size_t features;
        std::size_t polygons;
    };
    // Expected number of features, then of polygons summed over them; a file that lost some of
    // either fails here.
    const Case cases[] = {{"zurich_lod2.features", 161, 2039},
                          {"denhaag_lod2.features", 9, 70},
                          {"rotterdam_lod2.features", 16, 248},
                          {"delft_lod1_buildings.features", 160, 5563},
                          {"delft_lod1_terrain.features", 410, 30708}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::vector<CityFeature> features = readCityFeatures(cityDataPath(c.file));
        ASSERT_EQ(features.size(), c.features);
        std::size_t polygons = 0;
        for (const CityFeature& f : features) {
            SCOPED_TRACE(f.name);
            // A -1 opens each polygon in the stream while holes open with another value, so
            // counting -1 counts polygons: -1 1 2 3 -1 3 2 4 gives 2.
            const auto rings = std::count(f.geometry.stream.begin(), f.geometry.stream.end(), -1);
            ASSERT_EQ(static_cast<std::size_t>(rings), f.geometry.polygonIds.size());
            polygons += f.geometry.polygonIds.size();
            MaskedCapture quiet;
            EXPECT_NE(makeFeature(f.geometry, f.name)->getMesh(), nullptr);
        }
        EXPECT_EQ(polygons, c.polygons);
    }
}

TEST(CityFilesReadTest, UnreadableFilesNameTheirLine) {
    EXPECT_THROW(readCityFeatures(cityDataPath("no_such_file.features")), std::runtime_error);
    const std::string path = ::testing::TempDir() + "cityfiles_test.features";
    struct Case {
        const char* text;
        const char* where;
    };
    const Case cases[] = {{"feature a\ncoords 0 0\npoints 1\nend\n", ":4: coords and points"},
                          {"feature a\nfeature b\n", ":2: feature without end"},
                          {"points 1\n", ":1: \"points\" outside"},
                          {"feature a\nwhat 1\n", ":2: unknown line"},
                          {"feature a\ncoords 0 0 0\n", ":2: last feature without end"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The stream is a temporary, closed at the end of this statement, so the text is in the
        // file before it is read; opening it also discards the previous case's text.
        std::ofstream(path) << c.text;
        try {
            readCityFeatures(path);
            // Reached only when the reader accepts the text. An exception that is not a
            // std::runtime_error passes the handler and fails the test too.
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.where), std::string::npos) << e.what();
        }
    }
}

} // namespace

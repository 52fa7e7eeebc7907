// Repairs of real buildings given the small defects city models carry: two
// corners snapped together, a point repeated in a ring, corners jittered
// by a few millimetres. Each run takes six neighbouring features of one
// city file, gives each up to two defects and repairs them with every
// method on, the union off and then on. The series is seeded and the same
// on every platform (mt19937's sequence is fixed; no library
// distributions), so a failing run is named by its number.
#ifndef KELVO_DEFECTSERIES_H
#define KELVO_DEFECTSERIES_H

#include "cityfiles.h"
#include "healresult.h"
#include "repairblock.h"
#include "repairrecords.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace KelvoTest {

// The settings of a district repair, the union as asked.
inline void setDistrictRepair(RepairRecords& r, bool useUnion) {
    r.useCityModelRepair();
    r.boolSettings.useUnion = useUnion;
}

class DefectRandom {
public:
    explicit DefectRandom(std::uint32_t seed) : engine(seed) {}
    // In [0, n); n > 0.
    std::size_t below(std::size_t n) { return static_cast<std::size_t>(engine() % n); }
    // In [-amplitude, amplitude].
    double jitter(double amplitude) { return amplitude * (2.0 * engine() / 4294967295.0 - 1.0); }

private:
    std::mt19937 engine;
};

// One run's buildings and what was done to them.
struct DefectCase {
    std::vector<CityFeature> buildings;
    std::string text;
};

// The rings of a polygon stream as [begin, end) ranges of point entries.
inline std::vector<std::pair<std::size_t, std::size_t>> streamRings(const std::vector<int>& stream) {
    std::vector<std::pair<std::size_t, std::size_t>> rings;
    for (std::size_t i = 0; i < stream.size();) {
        std::size_t end = i + 1;
        while (end < stream.size() && stream[end] >= 0) ++end;
        if (stream[i] < 0 && end > i + 1) rings.emplace_back(i + 1, end);
        i = end;
    }
    return rings;
}

// Gives the building one defect and says which in `text`.
inline void addDefect(CityFeature& building, DefectRandom& random, std::ostream& text) {
    FeatureGeometry& g = building.geometry;
    const auto rings = streamRings(g.stream);
    if (rings.empty() || g.pointIds.empty()) return;
    auto coordinatesOf = [&g](int id) -> double* {
        for (std::size_t i = 0; i < g.pointIds.size(); ++i)
            if (g.pointIds[i] == id) return &g.coordinates[3 * i];
        return nullptr;
    };
    const auto ring = rings[random.below(rings.size())];
    const std::size_t at = ring.first + random.below(ring.second - ring.first);
    switch (random.below(3)) {
    case 0: {
        // The ring's next corner moves onto this one.
        const std::size_t next = at + 1 == ring.second ? ring.first : at + 1;
        double* to = coordinatesOf(g.stream[at]);
        double* moved = coordinatesOf(g.stream[next]);
        if (!to || !moved || to == moved) return;
        for (int c = 0; c < 3; ++c) moved[c] = to[c];
        text << " snap " << g.stream[next] << " onto " << g.stream[at] << ";";
        break;
    }
    case 1:
        text << " repeat " << g.stream[at] << ";";
        g.stream.insert(g.stream.begin() + static_cast<std::ptrdiff_t>(at), g.stream[at]);
        break;
    default: {
        const std::size_t corners = 1 + random.below(4);
        text << " jitter";
        for (std::size_t k = 0; k < corners; ++k) {
            const std::size_t p = random.below(g.pointIds.size());
            for (int c = 0; c < 3; ++c) g.coordinates[3 * p + c] += random.jitter(0.005);
            text << " " << g.pointIds[p];
        }
        text << ";";
    }
    }
}

// Six neighbouring features of `features` (fewer when the file has fewer),
// each with up to two defects.
inline DefectCase makeDefectCase(const std::vector<CityFeature>& features, const std::string& file,
                                 DefectRandom& random) {
    DefectCase c;
    const std::size_t size = features.size() < 6 ? features.size() : 6;
    const std::size_t first = random.below(features.size() - size + 1);
    std::ostringstream text;
    text << file << " from feature " << first << ":";
    for (std::size_t i = first; i < first + size; ++i) {
        c.buildings.push_back(features[i]);
        const std::size_t defects = random.below(3);
        if (defects > 0) text << " [" << features[i].name << "]";
        for (std::size_t d = 0; d < defects; ++d) addDefect(c.buildings.back(), random, text);
    }
    c.text = text.str();
    return c;
}

// Fixture: the series over the project's city files, Den Haag (whose
// solids the union joins) every second run.
class DefectSeriesTest : public RepairTest {
protected:
    // Runs `runs` cases of the series of `seed`. Each run must end with a
    // heal result for every feature that has a mesh; the union must catch
    // nothing from CGAL, having kept every building that bounds no solid
    // out of it. A crash or sanitizer
    // report ends the binary after the line naming the case.
    void runSeries(std::uint32_t seed, int runs) {
        static const char* const files[] = {"denhaag_lod2.features", "rotterdam_lod2.features",
                                            "denhaag_lod2.features", "zurich_lod2.features",
                                            "denhaag_lod2.features", "delft_lod1_buildings.features"};
        DefectRandom random(seed);
        for (int k = 0; k < runs; ++k) {
            const std::string file = files[k % (sizeof files / sizeof files[0])];
            const DefectCase c = makeDefectCase(cityFile(file), file, random);
            for (bool useUnion : {false, true}) {
                std::cout << "seed " << seed << " run " << k << (useUnion ? " with" : " without") << " union: "
                          << c.text << std::endl;
                SCOPED_TRACE("run " + std::to_string(k) + (useUnion ? " with" : " without") + " union: " + c.text);
                setDistrictRepair(settings, useUnion);
                freshRepair();
                {
                    // Snapped corners make the mesh warn of edges without length.
                    MaskedCapture quiet;
                    for (const CityFeature& b : c.buildings) addFeature(b.geometry, b.name);
                }
                ASSERT_EQ(run(), 0);
                for (auto& f : features) {
                    if (!f->getMesh()) continue;
                    HealResult* result = repair->getHealResult(f.get());
                    EXPECT_NE(result, nullptr) << f->getName();
                    if (!result) continue;
                    repair->healResultDeleted(result);
                    delete result;
                }
                EXPECT_EQ(err.find("CGAL failure"), std::string::npos) << err;
                EXPECT_EQ(err.find("union stopped"), std::string::npos) << err;
            }
        }
    }

private:
    // Each file read once per test.
    const std::vector<CityFeature>& cityFile(const std::string& file) {
        auto found = read.find(file);
        if (found == read.end()) found = read.emplace(file, readCityFeatures(cityDataPath(file))).first;
        return found->second;
    }
    std::map<std::string, std::vector<CityFeature>> read;
};

} // namespace KelvoTest

#endif

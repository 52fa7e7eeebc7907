/*
 * Reads city features from a line-based text file. The first word of a line selects the step:
 * "feature" starts a fresh record, data lines fill it, and "end" checks it and appends it to the
 * result. The `open` flag enforces that order, so a record can neither nest nor stay unfinished.
 */
#include "cityfiles.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace KelvoTest {

namespace {

template <class T>
std::vector<T> readValues(std::istringstream& in) {
    // Reading stops at the end of the line or at the first word that is no T; a key alone gives an
    // empty vector.
    std::vector<T> values;
    T value;
    while (in >> value) values.push_back(value);
    return values;
}

} // namespace

std::string cityDataPath(const std::string& fileName) { return std::string(KELVO_CITY_DATA_DIR) + "/" + fileName; }

std::vector<CityFeature> readCityFeatures(const std::string& path) {
    std::ifstream file(path);
    if (!file) throw std::runtime_error("cannot open " + path);
    std::vector<CityFeature> features;
    CityFeature current;
    bool open = false;
    std::string text;
    int lineNumber = 0;
    // Throws on every call, so the code after a failed check is not reached.
    auto fail = [&](const std::string& why) {
        throw std::runtime_error(path + ":" + std::to_string(lineNumber) + ": " + why);
    };
    while (std::getline(file, text)) {
        // Blank lines count too, so the number in an error matches the file.
        ++lineNumber;
        std::istringstream in(text);
        std::string key;
        if (!(in >> key)) continue;
        if (key == "feature") {
            if (open) fail("feature without end");
            current = CityFeature();
            in >> current.name;
            open = true;
            continue;
        }
        if (!open) fail("\"" + key + "\" outside a feature");
        FeatureGeometry& g = current.geometry;
        if (key == "coords")
            g.coordinates = readValues<double>(in);
        else if (key == "points")
            g.pointIds = readValues<int>(in);
        else if (key == "stream")
            g.stream = readValues<int>(in);
        else if (key == "polygons")
            g.polygonIds = readValues<int>(in);
        else if (key == "end") {
            if (g.coordinates.size() != 3 * g.pointIds.size()) fail("coords and points differ in length");
            features.push_back(std::move(current));
            open = false;
        } else
            fail("unknown line \"" + key + "\"");
    }
    if (open) fail("last feature without end");
    return features;
}

} // namespace KelvoTest

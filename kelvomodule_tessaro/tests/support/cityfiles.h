// Real city models in the host's own arrays: the files under testdata/cities,
// one feature after another as "feature", "coords", "points", "stream",
// "polygons" lines and "end".
#ifndef KELVO_CITYFILES_H
#define KELVO_CITYFILES_H

#include "cityfeaturefixtures.h"

#include <string>
#include <vector>

namespace KelvoTest {

struct CityFeature {
    std::string name;
    FeatureGeometry geometry;
};

// The path of `fileName` in the project's city data folder.
std::string cityDataPath(const std::string& fileName);

// Every feature of the file at `path`, in file order. Throws
// std::runtime_error naming the file and line when it cannot be read.
std::vector<CityFeature> readCityFeatures(const std::string& path);

} // namespace KelvoTest

#endif

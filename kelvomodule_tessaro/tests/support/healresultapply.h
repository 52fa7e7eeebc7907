// The host's side of a heal result: the feature's arrays with the result
// applied as the host applies it, ready to be loaded again.
#ifndef KELVO_HEALRESULTAPPLY_H
#define KELVO_HEALRESULTAPPLY_H

#include "cityfeaturefixtures.h"

#include <string>

class HealResult;

namespace KelvoTest {

// Each vertex identifier of the result moves its point to the values beside
// it (a new identifier adds a point); each polygon identifier takes its
// stream (an empty one deletes the polygon, a new identifier adds one).
// Polygons keep their order, added ones go last.
FeatureGeometry applyHealResult(const FeatureGeometry& geometry, HealResult& result);

// Loads `geometry` as `setGeometry` does: empty when it loads, otherwise the
// build's error lines.
std::string loadErrors(const FeatureGeometry& geometry, const std::string& name = "feature");

} // namespace KelvoTest

#endif

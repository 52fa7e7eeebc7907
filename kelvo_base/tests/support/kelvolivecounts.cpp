/*
 * Keeps one process-wide list of named counters and compares their values between two moments. A
 * snapshot copies each entry with its current value, so classes registered later do not enter it.
 */
#include "kelvolivecounts.h"

#include "attribute.h"
#include "baseentity.h"
#include "coordinate3d.h"
#include "entity.h"

#include <sstream>

namespace KelvoTest {

namespace {
std::vector<LiveCounter>& tracked() {
    // Built on the first call, so registration works whatever the order of static initialisation.
    static std::vector<LiveCounter> counters = {
        {"BaseEntity", &Kelvo::BaseEntity::liveCount},
        {"Entity", &Kelvo::Entity::liveCount},
        {"Attribute", &Kelvo::Attribute::liveCount},
        {"AttributeContainer", &Kelvo::AttributeContainer::liveCount},
        {"TemplateAttribute<int>", &Kelvo::TemplateAttribute<int>::liveCount},
        {"TemplateAttribute<BoundarySurfaceType>",
         &Kelvo::TemplateAttribute<Kelvo::BoundarySurfaceType>::liveCount},
        {"Geometry", &Kelvo::Geometry::liveCount},
        {"Coordinate3d", &Kelvo::Coordinate3d::liveCount},
    };
    return counters;
}
} // namespace

void trackLiveCount(const std::string& name, const int* counter) {
    // The first registration of a name wins; fixtures register again in every `SetUp`, and a
    // repeat would report each change twice.
    for (const LiveCounter& c : tracked())
        if (c.first == name) return;
    tracked().emplace_back(name, counter);
}

LiveCounts::LiveCounts() {
    for (const LiveCounter& c : tracked()) counts.emplace_back(c, *c.second);
}

std::string LiveCounts::changes() const {
    std::ostringstream s;
    for (const auto& c : counts) {
        // Reads the live counter through the stored pointer, while `c.second` is the old value.
        const int now = *c.first.second;
        if (now != c.second) s << c.first.first << ": " << c.second << " -> " << now << "\n";
    }
    return s.str();
}

} // namespace KelvoTest

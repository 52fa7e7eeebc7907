#include "sweepcandidates.h"

#include "brepobject_navigate.h"
#include "settings.h"

#include <algorithm>
#include <utility>

namespace Kelvo {

namespace {

// Ascending merge sort of the list by key: an element moves before another
// only when its key is strictly smaller, so equal keys keep their order; a
// key that compares with nothing (NaN) cannot break the sort. Each key is
// computed once: the body does not change while a list is sorted.
template <class T, class Key>
void sortByKey(std::vector<std::unique_ptr<T>>& list, Key key) {
    using Entry = std::pair<double, std::unique_ptr<T>>;
    std::vector<Entry> entries;
    entries.reserve(list.size());
    for (std::unique_ptr<T>& item : list) {
        const double k = key(*item);
        entries.emplace_back(k, std::move(item));
    }
    std::vector<Entry> merged(entries.size());
    for (std::size_t width = 1; width < entries.size(); width *= 2) {
        for (std::size_t left = 0; left < entries.size(); left += 2 * width) {
            const std::size_t middle = std::min(left + width, entries.size());
            const std::size_t right = std::min(left + 2 * width, entries.size());
            std::size_t i = left, j = middle, out = left;
            while (i < middle && j < right) {
                const bool rightFirst = entries[j].first < entries[i].first;
                merged[out++] = std::move(rightFirst ? entries[j++] : entries[i++]);
            }
            while (i < middle) merged[out++] = std::move(entries[i++]);
            while (j < right) merged[out++] = std::move(entries[j++]);
        }
        entries.swap(merged);
    }
    for (std::size_t i = 0; i < list.size(); ++i) list[i] = std::move(entries[i].second);
}

} // namespace

void sortSweepPlaneStructs(SweepPlaneDistanceList& candidates, const SanavoSettings_AdvancedSweep& settings) {
    if (settings.sortPlaneByDistance) sortByKey(candidates, [](const SweepPlaneDistanceStruct& c) { return c.dist; });
    if (settings.sortPlaneByMinEdgeLength)
        sortByKey(candidates, [](const SweepPlaneDistanceStruct& c) { return c.minEdgeLength; });
    if (settings.sortPlaneByFaceArea)
        sortByKey(candidates, [](const SweepPlaneDistanceStruct& c) { return calculateAreaOfFace(c.face); });
}

void sortSweepRotateStructs(SweepRotateDistanceList& candidates, const SanavoSettings_AdvancedSweep& settings) {
    if (settings.sortRotateByMovementDistance)
        sortByKey(candidates, [](const SweepRotateDistanceStruct& c) { return c.dist; });
    if (settings.sortRotateByAngle) sortByKey(candidates, [](const SweepRotateDistanceStruct& c) { return c.angle; });
    if (settings.sortRotateByFaceArea)
        sortByKey(candidates, [](const SweepRotateDistanceStruct& c) { return calculateAreaOfFace(c.face); });
}

} // namespace Kelvo

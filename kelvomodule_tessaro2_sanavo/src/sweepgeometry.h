// Small geometry reads shared by the two sweeps.
#ifndef KELVO_SWEEPGEOMETRY_H
#define KELVO_SWEEPGEOMETRY_H

#include "edge.h"
#include "gmplane.h"
#include "kelvoface.h"
#include "kelvolog.h"
#include "straight.h"
#include "surface.h"
#include "vertex.h"

#include <algorithm>
#include <iostream>
#include <limits>
#include <memory>
#include <vector>

namespace Kelvo {
namespace sweepgeometry {

constexpr double largest = std::numeric_limits<double>::max();
// Directions closer than this to parallel count as parallel.
constexpr double parallelEpsilon = 1.1102230246251565e-15;

inline const Plane* planeOf(const Face* face) {
    Surface* surface = face ? face->getSurface() : nullptr;
    return surface && surface->isOfType(Plane::classType) ? static_cast<const Plane*>(surface) : nullptr;
}

inline const Straight* straightOf(const Edge* edge) {
    Curve3d* curve = edge ? edge->getGeometry() : nullptr;
    return curve && curve->isOfType(Straight::classType) ? static_cast<const Straight*>(curve) : nullptr;
}

inline Point3d pointOf(const Vertex* v) { return v ? v->getLabelPoint() : Point3d(); }

// Drops, in list order, every candidate the predicate marks; `trace` sees
// each one before it goes.
template <class T, class Pred, class Trace>
void dropIf(std::vector<std::unique_ptr<T>>& list, Pred marked, Trace trace) {
    std::vector<std::unique_ptr<T>> kept;
    kept.reserve(list.size());
    for (std::unique_ptr<T>& c : list) {
        if (marked(*c)) {
            trace(*c);
            continue;
        }
        kept.push_back(std::move(c));
    }
    list.swap(kept);
}

// While a candidate's `dist` lies below `limit`, every candidate of the
// first such one's face is dropped (traced).
template <class T, class Trace>
void dropFacesCloseToZero(std::vector<std::unique_ptr<T>>& list, double limit, Trace trace) {
    for (;;) {
        auto first = std::find_if(list.begin(), list.end(), [limit](const auto& c) { return c->dist < limit; });
        if (first == list.end()) return;
        const Face* face = (*first)->face;
        dropIf(list, [face](const T& c) { return c.face == face; }, trace);
    }
}

// The first of the sorted survivors (the rest released), after listing them
// all when `print` is set; false for an empty list.
template <class T, class Print>
bool takeFirst(std::vector<std::unique_ptr<T>>& list, bool print, Print printOne, std::unique_ptr<T>& chosen) {
    if (print) {
        std::cout << " remaining SweepPlaneStructs : ";
        endLine(std::cout);
        for (const auto& c : list) printOne(c.get());
    }
    if (list.empty()) return false;
    chosen = std::move(list.front());
    return true;
}

} // namespace sweepgeometry
} // namespace Kelvo

#endif

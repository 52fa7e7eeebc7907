// Buildings of a repair as the driver makes them, without running it: a
// feature, its body and a repair building per geometry, for tests of what
// reads the buildings (comparison, output files).
#ifndef KELVO_REPAIRBLOCK_H
#define KELVO_REPAIRBLOCK_H

#include "brephandlingfixtures.h"
#include "sanavobuilding.h"

#include <memory>
#include <string>
#include <vector>

namespace KelvoTest {

// The geometry moved by (dx, dy, dz), its identifiers raised by `idOffset`.
inline FeatureGeometry movedGeometry(FeatureGeometry g, double dx, double dy, double dz, int idOffset) {
    for (std::size_t i = 0; i + 2 < g.coordinates.size(); i += 3) {
        g.coordinates[i] += dx;
        g.coordinates[i + 1] += dy;
        g.coordinates[i + 2] += dz;
    }
    for (int& id : g.pointIds) id += idOffset;
    for (int& id : g.stream)
        if (id >= 0) id += idOffset;
    for (int& id : g.polygonIds) id += idOffset;
    return g;
}

// Owns: the features with their bodies and one reference of each building.
// Buildings start valid and present.
class RepairBlock {
public:
    RepairBlock() = default;
    ~RepairBlock() {
        for (Kelvo::SanavoBuilding* b : buildings) b->unref();
    }
    RepairBlock(const RepairBlock&) = delete;
    RepairBlock& operator=(const RepairBlock&) = delete;

    Kelvo::SanavoBuilding* add(const FeatureGeometry& g, const std::string& name) {
        bodies.push_back(std::make_unique<FeatureBody>(g, name));
        Kelvo::SanavoBuilding* b =
            new Kelvo::SanavoBuilding(bodies.back()->feature.get(), bodies.back()->body, bodies.back()->changes.get());
        b->ref();
        b->setValid(true);
        buildings.push_back(b);
        return b;
    }
    // `from` is absorbed by `into` as the union leaves them: `into` lists
    // the other's features and original bodies too, `from` is removed.
    static void absorb(Kelvo::SanavoBuilding* into, Kelvo::SanavoBuilding* from) {
        into->features.insert(into->features.end(), from->features.begin(), from->features.end());
        into->originalBodies.insert(into->originalBodies.end(), from->originalBodies.begin(),
                                    from->originalBodies.end());
        from->setRemoved();
    }

    std::vector<std::unique_ptr<FeatureBody>> bodies;
    std::vector<Kelvo::SanavoBuilding*> buildings;
};

} // namespace KelvoTest

#endif

// Change tracking of a body built from a feature, in the host's point and
// polygon identifiers, and the small operations on the identifier
// attributes "PointID" (vertices) and "PolygonID" (faces).
#ifndef KELVO_TRACKCHANGES_H
#define KELVO_TRACKCHANGES_H

#include "baseentity.h"
#include "kelvobase.h"

#include <cstddef>
#include <iterator>
#include <list>
#include <unordered_map>
#include <vector>

namespace Kelvo {

class Body;
class Coordinate3d;
class Entity;
class Face;
class HalvorFeature;
class Vertex;

// Entities in the order they were listed, each entry holding one reference,
// with the entries of each entity indexed beside the order: membership tests
// and removals cost the same on a district as on one building.
template <class T>
class TrackedEntityList {
public:
    TrackedEntityList() = default;
    TrackedEntityList(const TrackedEntityList&) = delete;
    TrackedEntityList& operator=(const TrackedEntityList&) = delete;
    ~TrackedEntityList() { clear(); }

    bool contains(const T* entity) const { return positions.count(entity) != 0; }
    std::size_t size() const { return order.size(); }

    // Appends one entry and takes one reference.
    void append(T* entity) {
        order.push_back(entity);
        try {
            const auto [found, fresh] = positions.try_emplace(entity);
            if (fresh)
                found->second.first = std::prev(order.end());
            else
                found->second.more.push_back(std::prev(order.end()));
        } catch (...) {
            order.pop_back();
            throw;
        }
        entity->ref();
    }

    // Takes every entry of the entity out and gives their references back;
    // that may destroy the entity.
    void removeAll(T* entity) {
        auto found = positions.find(entity);
        if (found == positions.end()) return;
        const Entries entries = std::move(found->second);
        positions.erase(found);
        order.erase(entries.first);
        for (auto it : entries.more) order.erase(it);
        for (std::size_t i = 0; i <= entries.more.size(); ++i) entity->unref();
    }

    // The entries in listing order.
    std::vector<T*> entries() const { return std::vector<T*>(order.begin(), order.end()); }

    void clear() {
        std::list<T*> held;
        held.swap(order);
        positions.clear();
        for (T* entity : held) entity->unref();
    }

private:
    using Position = typename std::list<T*>::iterator;
    // Where the entity stands in `order`: nearly always once, so the first
    // entry needs no vector of its own.
    struct Entries {
        Position first;
        std::vector<Position> more;
    };
    std::list<T*> order;
    std::unordered_map<const T*, Entries> positions;
};

// The changed, new and deleted vertices and faces of one body, in the host's
// identifiers, read once when the heal result is made. A new vertex or face
// gets the next identifier above the largest one the feature knows; handed
// out identifiers are never reused.
// Owns: one reference of every vertex and face in its four lists, so a
// report never reads a freed entity; the lists of deleted identifiers.
// Refers to: the tracked feature (not owned).
// When it dies it gives back the references of its lists.
class TrackChanges : public Base {
    KELVO_CLASS(TrackChanges)

    // Both maxima come from the feature; a feature without a mesh gives an
    // ERROR line and leaves them at -1.
    explicit TrackChanges(HalvorFeature* feature);
    ~TrackChanges() override;
    TrackChanges(const TrackChanges&) = delete;
    TrackChanges& operator=(const TrackChanges&) = delete;

    // The integer attribute "PointID" ("PolygonID") of any entity; -1
    // without it.
    static int getPointID(const Entity* entity);
    static int getPolygonID(const Entity* entity);
    // Replaces the attribute by a new one with the value (other entities
    // that share the old attribute object keep it).
    static void setPointID(int value, Entity* entity);
    static void setPolygonID(int value, Entity* entity);

    // Stamps the host's identifier of the coordinate (-1 when unknown) on a
    // vertex being built; an existing "PointID" is not removed.
    void setJavaPointID(Coordinate3d* coordinate, Vertex* vertex);

    // A vertex without identifier gets the next point identifier and is
    // listed as new; one with an identifier is left alone.
    void addVertex(Vertex* vertex);
    // The same for every face without identifier of the body's first shell,
    // with polygon identifiers.
    void addFaces(Body* body);

    // Lists the entity as changed, once (ERROR when it has no identifier;
    // it is listed all the same).
    void changeVertex(Vertex* vertex);
    void changeFace(Face* face);

    // Records the identifier as deleted, clears it on the entity and takes
    // the entity out of the new and changed lists; an entity without
    // identifier changes nothing. Giving back the lists' references may
    // destroy the entity.
    void deleteVertex(Vertex* vertex);
    void deleteFace(Face* face);

    HalvorFeature* getFeature() const { return feature; }
    std::vector<Vertex*> getChangedVertices() const { return changedVertices.entries(); }
    std::vector<Face*> getChangedFaces() const { return changedFaces.entries(); }
    std::vector<Vertex*> getNewVertices() const { return newVertices.entries(); }
    std::vector<Face*> getNewFaces() const { return newFaces.entries(); }
    int getMaxPointID() const { return maxPointID; }
    int getMaxPolygonID() const { return maxPolygonID; }
    const std::vector<int>& getDeletedPointIDs() const { return deletedPointIDs; }
    const std::vector<int>& getDeletedPolygonIDs() const { return deletedPolygonIDs; }

private:
    HalvorFeature* feature = nullptr;
    TrackedEntityList<Vertex> changedVertices;
    TrackedEntityList<Face> changedFaces;
    TrackedEntityList<Vertex> newVertices;
    TrackedEntityList<Face> newFaces;
    int maxPointID = -1;
    int maxPolygonID = -1;
    std::vector<int> deletedPointIDs;
    std::vector<int> deletedPolygonIDs;
};

} // namespace Kelvo

#endif

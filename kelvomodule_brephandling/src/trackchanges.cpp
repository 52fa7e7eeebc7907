// Gives vertices and faces integer identifiers, kept as attributes on the entities themselves, and
// notes which were added, changed or deleted. The constructor finds the highest identifiers the
// host already uses, and new ones are counted up from there. Vertices and faces share the
// recording code through templates and a small table of texts and accessors. An identifier of -1
// means none, and the order of calls rests on it: a vertex from the host needs setJavaPointID
// before addVertex, or it is numbered as new.
#define KELVO_SOURCE "trackchanges"

#include "trackchanges.h"

#include "attribute.h"
#include "body.h"
#include "coordinate3d.h"
#include "gmbase.h"
#include "halvorfeature.h"
#include "kelvoface.h"
#include "kelvolog.h"
#include "kelvomoduletypes.h"
#include "lump.h"
#include "shell.h"
#include "tsmeshsurfacens.h"
#include "vertex.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstring>
#include <iostream>

namespace Kelvo {

// A reference, so classType and HealingType::TrackChanges are one object.
Type& TrackChanges::classType = HealingType::TrackChanges;
int TrackChanges::identCounter = 0;
int TrackChanges::liveCount = 0;
void TrackChanges::initClass() { registerClass(classType, "TrackChanges", "Base", &Base::initClass); }

namespace {

const char* const kPointID = "PointID";
const char* const kPolygonID = "PolygonID";

// Gives -1 for a null entity, for a missing attribute and for one of the name that is not an
// integer attribute, so callers cannot tell these cases apart.
int readID(const Entity* entity, const char* name) {
    if (!entity) return -1;
    const auto* attribute = dynamic_cast<const IntAttribute*>(entity->findAttribute(name));
    return attribute ? attribute->value : -1;
}

void writeID(int value, Entity* entity, const char* name, const char* operation) {
    if (!entity) {
        KLOG_ERROR(operation, "no entity given");
        return;
    }
    // Every integer attribute of the name goes, so that the new one is the
    // one found afterwards.
    if (const AttributeContainer* container = entity->getAttributeContainer()) {
        // Gathered first and removed in a second loop, so that no removal happens while the
        // container's attributes are being walked.
        std::vector<Attribute*> old;
        for (Attribute* attribute : container->getAttributes())
            if (attribute->getName() == name && dynamic_cast<IntAttribute*>(attribute)) old.push_back(attribute);
        for (Attribute* attribute : old) entity->removeAttribute(attribute);
    }
    auto* attribute = new IntAttribute(name, value);
    EntityRef hold(attribute);
    entity->addAttribute(attribute);
}

// The next identifier above `max`, raising it; false when none is left.
bool nextID(int& max, const char* operation, const char* what) {
    // Tested before the increment, because raising INT_MAX would be signed overflow, which is
    // undefined. With max at 41 the caller gets 42; at INT_MAX the maximum stays as it is.
    if (max == INT_MAX) {
        KLOG_ERROR(operation, "no " << what << " identifier left above " << max);
        return false;
    }
    ++max;
    return true;
}

// What differs between the vertex and the face form of an operation.
struct Kind {
    const char* changeOperation;
    const char* nullMessage;
    const char* noIdMessage;
    const char* traceText;
    int (*getID)(const Entity*);
    void (*setID)(int, Entity*);
};

const Kind kVertex = {"Kelvo::TrackChanges::changeVertex", "no vertex given", " Vertex has no Java ID !",
                      "   track changes : change Vertex ", &TrackChanges::getPointID, &TrackChanges::setPointID};
const Kind kFace = {"Kelvo::TrackChanges::changeFace", "no face given", " Face has no Java ID !",
                    "   track changes : change Face ", &TrackChanges::getPolygonID, &TrackChanges::setPolygonID};

// "<text><address> ( <id> ) ": in the plain stream state formatted here, as
// the stream would (the entity is never null, so "0x" and lower-case hex).
void traceLine(const char* text, const void* entity, int id) {
    char line[160];
    char* const end = line + sizeof line;
    const std::size_t length = std::strlen(text);
    // Reserves 40 bytes behind the text. With 64-bit addresses the rest needs at most 35: 18 for
    // "0x" and 16 digits, 3 for " ( ", 11 for the longest int and 3 for " ) ". A longer text, or a
    // stream with other number settings, goes through the stream operators.
    if (!plainNumberFormat(std::cout) || length > sizeof line - 40) {
        std::cout << text << entity << " ( " << id << " ) ";
        endLine(std::cout);
        return;
    }
    std::memcpy(line, text, length);
    char* at = line + length;
    at = formatAddress(at, end, entity);
    std::memcpy(at, " ( ", 3);
    at = std::to_chars(at + 3, end, id).ptr;
    std::memcpy(at, " ) ", 3);
    std::cout.write(line, at + 3 - line);
    endLine(std::cout);
}

// Lists the entity once as changed, with the trace line of the first time.
template <class T>
void recordChange(const Kind& kind, TrackedEntityList<T>& changed, T* entity) {
    const char* const operation = kind.changeOperation;
    if (!entity) {
        KLOG_ERROR(operation, kind.nullMessage);
        return;
    }
    const int id = kind.getID(entity);
    // Only reports: an entity without an identifier is still traced and listed.
    if (id == -1) KLOG_ERROR(operation, kind.noIdMessage);
    if (changed.contains(entity)) return;
    traceLine(kind.traceText, entity, id);
    changed.append(entity);
}

// Records the identifier as deleted, clears it and takes the entity out of
// both lists; it stays alive until both are done.
template <class T>
void recordDeletion(const Kind& kind, std::vector<int>& deleted, TrackedEntityList<T>& listed,
                    TrackedEntityList<T>& changed, T* entity) {
    // Read before it is cleared below. A second deletion of the same entity then finds -1 and
    // returns, so its identifier is not recorded twice.
    const int id = kind.getID(entity);
    if (id == -1) return;
    deleted.push_back(id);
    kind.setID(-1, entity);
    if (!listed.contains(entity) && !changed.contains(entity)) return;
    EntityRef keep(entity);
    listed.removeAll(entity);
    changed.removeAll(entity);
}

} // namespace

TrackChanges::TrackChanges(HalvorFeature* tracked) : feature(tracked) {
    if (!feature || !feature->getMesh()) {
        KLOG_ERROR("Kelvo::TrackChanges::TrackChanges", (feature ? "feature has no mesh" : "no feature given"));
        return;
    }
    // Every host point counts, also one that no polygon uses, so that a new
    // vertex never takes the identifier of a host point.
    for (const auto& entry : feature->getJavaToCppPointIdMap()) maxPointID = std::max(maxPointID, entry.first);
    for (const Polygon* polygon : feature->getMesh()->getPolygons()) {
        // Stays -1 if the lookup sets nothing, and std::max then leaves the maximum unchanged.
        int javaId = -1;
        feature->getJavaPolygonId(polygon->getIdent(), javaId);
        maxPolygonID = std::max(maxPolygonID, javaId);
    }
}

TrackChanges::~TrackChanges() = default;

int TrackChanges::getPointID(const Entity* entity) { return readID(entity, kPointID); }

int TrackChanges::getPolygonID(const Entity* entity) { return readID(entity, kPolygonID); }

void TrackChanges::setPointID(int value, Entity* entity) {
    writeID(value, entity, kPointID, "Kelvo::TrackChanges::setPointID");
}

void TrackChanges::setPolygonID(int value, Entity* entity) {
    writeID(value, entity, kPolygonID, "Kelvo::TrackChanges::setPolygonID");
}

void TrackChanges::setJavaPointID(Coordinate3d* coordinate, Vertex* vertex) {
    if (!vertex) {
        KLOG_ERROR("Kelvo::TrackChanges::setJavaPointID", "no vertex given");
        return;
    }
    // Without a feature, a coordinate or a host identifier the vertex gets -1, which addVertex
    // treats as not yet numbered.
    int javaId = -1;
    if (feature && coordinate) feature->getJavaPointId(coordinate->getIdent(), javaId);
    auto* attribute = new IntAttribute(kPointID, javaId);
    EntityRef hold(attribute);
    vertex->addAttribute(attribute);
}

void TrackChanges::addVertex(Vertex* vertex) {
    const char* const operation = "Kelvo::TrackChanges::addVertex";
    if (!vertex) {
        KLOG_ERROR(operation, "no vertex given");
        return;
    }
    // A vertex that has an identifier is not new, so repeated calls change nothing. A vertex
    // numbered 12 and then deleted reads -1 and would get a fresh number here, not 12 again, since
    // the maximum is never lowered.
    if (getPointID(vertex) != -1) return;
    if (!nextID(maxPointID, operation, "point")) return;
    setPointID(maxPointID, vertex);
    newVertices.append(vertex);
}

void TrackChanges::addFaces(Body* body) {
    const char* const operation = "Kelvo::TrackChanges::addFaces";
    if (!body) {
        KLOG_ERROR(operation, "no body given");
        return;
    }
    const Lump* lump = body->getLump();
    const Shell* shell = lump ? lump->getShell() : nullptr;
    if (!shell) return;
    // The visitor does not end the walk, so this flag makes the remaining faces pass without
    // effect and the error is logged once instead of for each face.
    bool exhausted = false;
    walkLinks(shell->getFace(), [](Face* f) { return f->getNext(); }, [&](Face* face) {
        if (exhausted || getPolygonID(face) != -1) return;
        if (!nextID(maxPolygonID, operation, "polygon")) {
            exhausted = true;
            return;
        }
        setPolygonID(maxPolygonID, face);
        newFaces.append(face);
    });
}

void TrackChanges::changeVertex(Vertex* vertex) { recordChange(kVertex, changedVertices, vertex); }

void TrackChanges::changeFace(Face* face) { recordChange(kFace, changedFaces, face); }

// The identifier is recorded even for a vertex that addVertex numbered earlier; that vertex also
// leaves newVertices.
void TrackChanges::deleteVertex(Vertex* vertex) {
    recordDeletion(kVertex, deletedPointIDs, newVertices, changedVertices, vertex);
}

void TrackChanges::deleteFace(Face* face) { recordDeletion(kFace, deletedPolygonIDs, newFaces, changedFaces, face); }

} // namespace Kelvo

// Keeps a list of polygons as one surface and writes it out as Inventor or VRML text. The
// constructor and both add methods filter out null and pass each polygon to adoptPolygon, which
// sets the list entry, the child relation and the polygon's back pointer together. The writers
// call numberPoints to give the corner coordinates their indices, then hand that numbering to the
// helpers for the point and index lists. The numbering is a snapshot, so the polygons must not
// change between those steps.
#define KELVO_SOURCE "meshsurface"

#include "meshsurface.h"

#include "doubleattribute.h"
#include "kelvokerneltypes.h"
#include "kelvolog.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <ostream>

namespace Kelvo {

KELVO_KERNEL_CLASS_DEF(MeshSurface)

namespace {
bool legendNoticeWritten = false;
// Colour of an indexed point that carries no value: every point needs one
// for the per-vertex binding to stay within the colour list.
const char* const noValueColour = "0.5 0.5 0.5, ";
} // namespace

MeshSurface::MeshSurface(const PolygonList& list) {
    for (Polygon* p : list)
        if (p) adoptPolygon(p);
}

MeshSurface::~MeshSurface() = default;

// Checks neither for null nor for duplicates. A polygon adopted twice has two list entries and two
// addChild calls, which removal undoes one pair at a time.
void MeshSurface::adoptPolygon(Polygon* p) {
    addChild(p);
    p->setMeshSurface(this);
    polygons.push_back(p);
}

void MeshSurface::print(std::ostream& os) const {
    printEntityHeader(os, "MeshSurface", ident.value(), this, getRefCount());
    {
        IndentGuard guard;
        os << indentation() << " - polygons = ";
        printPolygonList(os, polygons);
        endLine(os);
    }
    printClose(os);
}

std::ostream& printPolygonList(std::ostream& os, const PolygonList& list) {
    return printPointerList(os, "PolygonList", "Polygon( NULL)", list);
}

bool MeshSurface::addPolygon(Polygon* p) {
    if (!p) {
        KLOG_ERROR("Kelvo::MeshSurface::addPolygon", "no polygon given");
        return false;
    }
    adoptPolygon(p);
    return true;
}

// Null entries do not stop the loop: the other polygons are still adopted, and the false result
// tells that something was skipped.
bool MeshSurface::addPolygons(const PolygonList& list) {
    if (list.empty()) {
        KLOG_ERROR("Kelvo::MeshSurface::addPolygons", "no polygons given");
        return false;
    }
    bool allGiven = true;
    for (Polygon* p : list) {
        if (!p) {
            KLOG_ERROR("Kelvo::MeshSurface::addPolygons", "no polygon given");
            allGiven = false;
            continue;
        }
        adoptPolygon(p);
    }
    return allGiven;
}

bool MeshSurface::removePolygon(Polygon* p) {
    if (!p) {
        KLOG_ERROR("Kelvo::MeshSurface::removePolygon", "no polygon given");
        return false;
    }
    auto it = std::find(polygons.begin(), polygons.end(), p);
    if (it == polygons.end()) return false;
    // The entry goes before removeChild, which may destroy p, so the list is not left with a
    // dangling pointer. Of several equal entries the first is taken.
    polygons.erase(it);
    removeChild(p);
    return true;
}

// Marks the entries to drop, then closes the gaps in one pass instead of erasing from the middle
// each time. With entries A, B, A, C and the request A, C, positions 0 and 3 are marked and B, A
// remain.
bool MeshSurface::removePolygons(const PolygonList& list) {
    if (list.empty()) {
        KLOG_ERROR("Kelvo::MeshSurface::removePolygons", "no polygons given");
        return false;
    }
    // Positions of each polygon's entries, earliest first, so every removal
    // takes the first remaining entry without scanning the list.
    std::unordered_map<const Polygon*, std::deque<std::size_t>> entries;
    entries.reserve(polygons.size());
    for (std::size_t i = 0; i < polygons.size(); ++i) entries[polygons[i]].push_back(i);
    std::vector<bool> removed(polygons.size(), false);
    bool ok = true;
    for (Polygon* p : list) {
        auto it = entries.find(p);
        if (it == entries.end() || it->second.empty()) {
            KLOG_ERROR("Kelvo::MeshSurface::removePolygons", "polygon not found");
            ok = false;
            // Reached for an unknown or null polygon, or one requested more often than it is held.
            // Earlier removals stand, so the compaction below still has to run.
            break;
        }
        removed[it->second.front()] = true;
        it->second.pop_front();
        // May destroy p; only its address is used from here on.
        removeChild(p);
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < polygons.size(); ++i)
        if (!removed[i]) polygons[kept++] = polygons[i];
    polygons.resize(kept);
    return ok;
}

// The base Polygon::reverse always fails, so this needs polygons whose class overrides it. The
// first failure ends the loop, and the polygons before it stay reversed.
bool MeshSurface::reverse() {
    if (polygons.empty()) {
        KLOG_ERROR("Kelvo::MeshSurface::reverse", "object is empty");
        return false;
    }
    for (Polygon* p : polygons) {
        if (!p->reverse()) {
            KLOG_ERROR("Kelvo::MeshSurface::reverse", "Polygon::reverse() : failed");
            return false;
        }
    }
    return true;
}

Box3d MeshSurface::getBoundingBox() const {
    if (polygons.empty()) return Box3d();
    Box3d box = polygons.front()->getBoundingBox();
    for (std::size_t i = 1; i < polygons.size(); ++i) box.extend(polygons[i]->getBoundingBox());
    return box;
}

// Numbers coordinates by object, not by position: polygons sharing a coordinate share its index,
// while separate coordinates at the same place get one each. Half-edges without a start are left
// out.
MeshSurface::PointNumbering MeshSurface::numberPoints() const {
    PointNumbering numbering;
    for (const Polygon* p : polygons)
        for (const HalfEdge* h : p->getHalfEdges()) {
            Coordinate3d* c = h ? h->getStart() : nullptr;
            // The 0 is a placeholder, as emplace serves here to detect a first sighting; the final
            // numbers need the sorted order.
            if (c && numbering.number.emplace(c, 0).second) numbering.points.push_back(c);
        }
    // Sorting by creation keeps the output independent of memory addresses. Each number then
    // equals the position in points, the order in which writePointLines writes.
    std::sort(numbering.points.begin(), numbering.points.end(), ByCreation());
    for (std::size_t i = 0; i < numbering.points.size(); ++i)
        numbering.number[numbering.points[i]] = static_cast<int>(i);
    return numbering;
}

void MeshSurface::writePointLines(std::ostream& os, const PointNumbering& numbering) {
    os << "point [";
    endLine(os);
    for (const Coordinate3d* c : numbering.points) {
        os << c->point.x << " " << c->point.y << " " << c->point.z << ",";
        endLine(os);
    }
    os << "]";
    endLine(os);
}

// Writes one line per polygon, ended by -1; a triangle on points 0, 1 and 2 becomes "0, 1, 2,
// -1,". The at() lookup throws for a coordinate the numbering lacks, so the numbering must come
// from this surface in its present state.
void MeshSurface::writeIndexLines(std::ostream& os, const PointNumbering& numbering) const {
    for (const Polygon* p : polygons) {
        for (const HalfEdge* h : p->getHalfEdges()) {
            const Coordinate3d* c = h ? h->getStart() : nullptr;
            if (c) os << numbering.number.at(c) << ", ";
        }
        os << "-1,";
        endLine(os);
    }
}

void MeshSurface::writeShadedCoordinates(std::ostream& os, const PointNumbering& numbering) {
    os << "ShapeHints {\nvertexOrdering COUNTERCLOCKWISE\n}";
    endLine(os);
    os << "Coordinate3 {";
    endLine(os);
    writePointLines(os, numbering);
    os << "}";
    endLine(os);
}

void MeshSurface::writeIndexBlock(std::ostream& os, const char* name, const PointNumbering& numbering) const {
    os << name << " [";
    endLine(os);
    writeIndexLines(os, numbering);
    os << "]";
    endLine(os);
}

bool MeshSurface::writeToInventor(std::ostream& os) const {
    const PointNumbering numbering = numberPoints();
    writeDefName(os, "MeshSurface", ident.value());
    writeShadedCoordinates(os, numbering);
    os << "IndexedFaceSet {";
    endLine(os);
    writeIndexBlock(os, "coordIndex", numbering);
    os << "}";
    endLine(os);
    os << "}";
    endLine(os);
    return true;
}

bool MeshSurface::writeToVRML(std::ostream& os) const {
    const PointNumbering numbering = numberPoints();
    for (const char* line : {"Shape {", "geometry IndexedFaceSet {", "coord Coordinate {"}) {
        os << line;
        endLine(os);
    }
    writePointLines(os, numbering);
    // Closes the coord node alone. The index list belongs to the face set, so the two outer braces
    // follow after it.
    os << "}";
    endLine(os);
    writeIndexBlock(os, "coordIndex", numbering);
    for (const char* line : {"}", "}"}) {
        os << line;
        endLine(os);
    }
    return true;
}

namespace {
// Null stands for three cases alike: no container, no attribute of that name, or an attribute of
// another type.
const DoubleAttribute* findDoubleAttribute(const Coordinate3d* c, const std::string& name) {
    const AttributeContainer* container = c->getAttributeContainer();
    if (!container) return nullptr;
    return dynamic_cast<const DoubleAttribute*>(container->getAttribute(name));
}
} // namespace

// The start of the first polygon's first side decides whether the attribute exists and has the
// right type. These checks come before any output, so a false result leaves nothing written; later
// points may lack the value and get a neutral colour.
bool MeshSurface::writeWithDoubleToInventor(std::ostream& os, const std::string& attributeName) const {
    IndentGuard guard;
    static const char* const op = "Kelvo::MeshSurface::writeWithDoubleToInventor";
    if (polygons.empty()) return false;
    const HalfEdge* first = polygons.front()->getHalfEdge(0);
    if (!first) return false;
    const AttributeContainer* container =
        first->getStart() ? first->getStart()->getAttributeContainer() : nullptr;
    if (!container) {
        KLOG_ERROR(op, "No attribute container given");
        return false;
    }
    const Attribute* attribute = container->getAttribute(attributeName);
    if (!attribute) {
        KLOG_ERROR(op, "No attribute with name\"" << attributeName << "\" present.");
        return false;
    }
    if (!dynamic_cast<const DoubleAttribute*>(attribute)) {
        KLOG_ERROR(op, "Given attribute \"" << attributeName << "\" is not a double attribute.");
        return false;
    }

    const PointNumbering numbering = numberPoints();
    writeDefName(os, "MeshSurface", ident.value());
    writeShadedCoordinates(os, numbering);

    // Runs parallel to numbering.points, so the colour at position i belongs to point i and
    // coordIndex can select both.
    std::vector<const DoubleAttribute*> values;
    values.reserve(numbering.points.size());
    bool anyValue = false;
    double min = 0.0;
    double max = 0.0;
    for (const Coordinate3d* c : numbering.points) {
        const DoubleAttribute* a = findDoubleAttribute(c, attributeName);
        values.push_back(a);
        if (!a) continue;
        // The first value sets both ends; starting from 0 instead would stretch a range such as 5
        // to 9.
        if (!anyValue || a->value < min) min = a->value;
        if (!anyValue || a->value > max) max = a->value;
        anyValue = true;
    }
    // Guards the division by max - min below. The faces are still written, without a material, and
    // the call succeeds.
    if (std::fabs(max - min) < kernelEpsilon) {
        KLOG_WARNING(op, "Range of values is 0, not writing colours");
    } else {
        os << "Material {";
        endLine(os);
        os << "diffuseColor [";
        endLine(os);
        for (const DoubleAttribute* a : values) {
            if (!a) {
                os << noValueColour;
                endLine(os);
                continue;
            }
            // t runs from 0 at the minimum to 1 at the maximum. Values 2, 4 and 10 give t = 0,
            // 0.25 and 1, written as "1 0 0", "0.75 0 0" and "0 0 1": red fades up to the middle,
            // then blue takes over.
            const double t = (a->value - min) / (max - min);
            if (t > 0.5)
                os << "0 0 " << t << ", ";
            else
                os << (t < kernelEpsilon ? 1.0 : 1.0 - t) << " 0 0, ";
            endLine(os);
        }
        for (const char* line : {"]", "}", "MaterialBinding {", "value PER_VERTEX_INDEXED", "}"}) {
            os << line;
            endLine(os);
        }
    }
    os << "IndexedFaceSet {";
    endLine(os);
    writeIndexBlock(os, "coordIndex", numbering);
    os << "}";
    endLine(os);
    os << "}";
    endLine(os);
    if (!legendNoticeWritten) {
        legendNoticeWritten = true;
        KLOG_TODO(op, "legend is buggy");
    }
    return true;
}

} // namespace Kelvo

// Adds smooth-shaded output and deep copying to a polygon surface. The smooth writer numbers the
// points once and writes one normal per point in that same order, while the other writer lets each
// polygon write itself. copy fills a recipe with the log names, the expected polygon type and two
// factory functions, and copyDeep works from it, so the choice of polygon and surface class stays
// outside that routine.
#define KELVO_SOURCE "meshsurfacens"

#include "meshsurfacens.h"

#include "calculatecoordinatenormal.h"
#include "kelvokerneltypes.h"
#include "kelvolog.h"

#include <algorithm>
#include <ostream>
#include <unordered_map>

namespace Kelvo {

KELVO_KERNEL_CLASS_DEF(MeshSurfaceNs)

namespace {
bool shallowCopyNoticeWritten = false;

PolygonNs* makePolygonNs(const Coordinate3dList& corners) { return new PolygonNs(corners); }
MeshSurfaceNs* makeMeshSurfaceNs(const PolygonList& polygons) { return new MeshSurfaceNs(polygons); }

// Destroys an entity nothing holds yet.
void discard(BaseEntity* e) {
    // The count goes from 0 to 1 and back to 0, and that drop is what destroys the entity.
    e->ref();
    e->unref();
}
} // namespace

MeshSurfaceNs::MeshSurfaceNs(const PolygonList& list) {
    if (list.empty()) {
        KLOG_WARNING("Kelvo::MeshSurfaceNs::MeshSurfaceNs", "No polygons given");
        return;
    }
    for (Polygon* p : list)
        if (p) adoptPolygon(p);
}

MeshSurfaceNs::~MeshSurfaceNs() = default;

void MeshSurfaceNs::printAs(std::ostream& os, const char* className, int number) const {
    os << indentation();
    printEntityHeader(os, className, number, this, getRefCount());
    {
        IndentGuard guard;
        os << indentation() << "- polygons = ";
        printPolygonList(os, polygons);
        endLine(os);
    }
    printClose(os);
}

void MeshSurfaceNs::print(std::ostream& os) const { printAs(os, "MeshSurfaceNs", ident.value()); }

bool MeshSurfaceNs::writePolygonsSeparately(std::ostream& os, const std::string& className, int number) const {
    writeDefName(os, className, number);
    for (const Polygon* p : polygons) p->writeToInventor(os);
    os << "}";
    endLine(os);
    return true;
}

bool MeshSurfaceNs::writePolygonsToInventor(std::ostream& os) const {
    return writePolygonsSeparately(os, classType.getName(), ident.value());
}

bool MeshSurfaceNs::writeSmoothShaded(std::ostream& os, const std::string& className, int number) const {
    writeDefName(os, className, number);
    const PointNumbering numbering = numberPoints();
    writeShadedCoordinates(os, numbering);
    os << "Normal {";
    endLine(os);
    os << "vector [";
    endLine(os);
    for (const Coordinate3d* c : numbering.points) {
        // A new calculator for each point starts from its initial normal, so a failed point cannot
        // take over the result of the one before.
        CalculateCoordinateNormal coordinateNormal(this);
        // A failed apply leaves the initial (0, 0, 1), which is written too.
        coordinateNormal.apply(c);
        const UnitVector3d& n = coordinateNormal.normal;
        os << n.x << " " << n.y << " " << n.z << ",";
        endLine(os);
    }
    os << "]";
    endLine(os);
    os << "}";
    endLine(os);
    os << "IndexedFaceSet {";
    endLine(os);
    writeIndexBlock(os, "coordIndex", numbering);
    // The normals stand in point order, so the same numbers index both lists and each corner gets
    // the normal of its own point.
    writeIndexBlock(os, "normalIndex", numbering);
    os << "}";
    endLine(os);
    os << "}";
    endLine(os);
    return true;
}

bool MeshSurfaceNs::writeToInventor(std::ostream& os) const {
    return writeSmoothShaded(os, classType.getName(), ident.value());
}

Coordinate3dList MeshSurfaceNs::getCoordinates() const {
    Coordinate3dList result;
    for (const Polygon* p : polygons)
        for (const HalfEdge* h : p->getHalfEdges())
            if (h && h->getStart()) result.push_back(h->getStart());
    // unique drops only adjacent repeats, so the sort must come first. A cube of six quads gives
    // 24 starts, of which 8 remain when its corners are shared.
    std::sort(result.begin(), result.end(), ByCreation());
    result.erase(std::unique(result.begin(), result.end()), result.end());
    return result;
}

// Callers must check for null: a shallow copy is refused, and a deep copy fails on a polygon of an
// unexpected type.
MeshSurfaceNs* MeshSurfaceNs::copy(bool deep) const {
    if (!deep) {
        if (!shallowCopyNoticeWritten) {
            shallowCopyNoticeWritten = true;
            KLOG_TODO("Kelvo::MeshSurfaceNs::copy",
                      "RK: Non deep-copy of a MeshSurfaceNs is not implemented. "
                      "See MeshSurface3s::copy(bool) for the reason");
        }
        return nullptr;
    }
    // The polygon type is read at each call: a copy made before the classes
    // were registered must not freeze type 0.
    const DeepCopyRecipe recipe = {KELVO_SOURCE, "Kelvo::MeshSurfaceNs::copy", KernelType::PolygonNs,
                                   &makePolygonNs, &makeMeshSurfaceNs};
    return copyDeep(recipe);
}

// Copies each distinct coordinate once and looks it up for later corners, so polygons that share a
// corner in the source share its copy too. With the recipe from copy, an empty surface yields an
// empty surface and the constructor's warning, not null.
MeshSurfaceNs* MeshSurfaceNs::copyDeep(const DeepCopyRecipe& recipe) const {
    // Set before the first polygon is made; the value stays after the return.
    polygonNsAutoPartner = 1;
    // Each copied coordinate is held here until the copied polygons hold it,
    // so a copy given up half-way leaves nothing behind.
    std::unordered_map<const Coordinate3d*, Coordinate3d*> copies;
    std::vector<Coordinate3d*> heldCopies;
    PolygonList newPolygons;
    newPolygons.reserve(polygons.size());
    auto releaseHeld = [&heldCopies]() {
        for (Coordinate3d* c : heldCopies) c->unref();
        heldCopies.clear();
    };

    for (const Polygon* p : polygons) {
        if (!p->isOfType(recipe.polygonType)) {
            logError(recipe.source, recipe.operation, __LINE__, "Expected PolygonNs");
            // The polygons go first, while heldCopies still keeps their coordinates alive;
            // releaseHeld then gives those up.
            for (Polygon* made : newPolygons) discard(made);
            releaseHeld();
            return nullptr;
        }
        Coordinate3dList corners = Polygon::getCoordinates(p);
        // The reference lets each corner be replaced in place by its copy; a null corner stays
        // null.
        for (Coordinate3d*& c : corners) {
            if (!c) continue;
            auto found = copies.find(c);
            if (found == copies.end()) {
                Coordinate3d* fresh = new Coordinate3d(c->point);
                fresh->ref();
                heldCopies.push_back(fresh);
                found = copies.emplace(c, fresh).first;
            }
            c = found->second;
        }
        PolygonNs* copied = recipe.makePolygon(corners);
        newPolygons.push_back(copied);

        if (const AttributeContainer* container = p->getAttributeContainer()) {
            for (const Attribute* a : container->getAttributes()) {
                // The result may be null or of another type. Such a result is logged and, when not
                // null, destroyed here because nothing holds it; the surface copy goes on without
                // that attribute.
                BaseEntity* duplicate = a->copy(false);
                Attribute* attribute = dynamic_cast<Attribute*>(duplicate);
                if (!attribute) {
                    logWarning(recipe.source, recipe.operation, __LINE__,
                               "Couldn't cast attribute after copying");
                    if (duplicate) discard(duplicate);
                    continue;
                }
                copied->addAttribute(attribute);
            }
        }
    }
    MeshSurfaceNs* result = recipe.makeSurface(newPolygons);
    // The new polygons hold the coordinates by now, so dropping these holds does not destroy them.
    releaseHeld();
    return result;
}

} // namespace Kelvo

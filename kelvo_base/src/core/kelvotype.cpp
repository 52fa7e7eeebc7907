/*
 * Keeps the runtime type system: a fixed-size table whose index is the type's id and whose entries
 * name their parent. Class slots are global Type variables that start null and receive their id on
 * registration. initTypes creates the table and registers the kernel classes, parents before
 * children; other classes join through registerClass. Type queries then look up entries by id and
 * climb the parent links. Nothing can be registered before the table exists.
 */
#include "kelvotype.h"

#include "kelvokerneltypes.h"
#include "kelvolog.h"

#include <cstring>
#include <iostream>

namespace Kelvo {

TypeEntry* typeTable = nullptr;
int typeTableUsed = 0;

namespace KernelType {
Type Action, Attribute, AttributeContainer, Base, BaseEntity, BlendingEntity, Body, BoolAttribute,
    BoundedStraight, CalculateCoordinateNormal, CalculatePolygonNormal, CoEdge, Cone, Coordinate2d,
    Coordinate3d, Coordinate3dOnBRep, Curve, Curve2d, Curve3d, CurveCurveInt, Cylinder,
    DoubleAttribute, Edge, Entity, Face, Geometry, Geometry2d, HalfEdge, HalfEdge2d, HalfEdgeOnBRep,
    IntCurve, IntegerAttribute, IntersContainer, Intersection, IntPoint, IntSide, Loop, Lump,
    MeshBodyOnBRep, MeshMeshInt, MeshShellOnBRep, MeshSurface, MeshSurface3s, MeshSurface3sOnBRep,
    MeshSurface4s, MeshSurfaceNs, NurbsCurve2d, NurbsCurve3d, NurbsSurface, OffsetMeshSurface,
    OffsetPolygon, ParCurve, Plane, PointSet, PointSet2d, Polygon, Polygon2d, Polygon2d3s,
    Polygon2dNs, Polygon3s, Polygon3sOnBRep, Polygon4s, PolygonEdge, PolygonNs, PolyLine,
    PolyLine2d, PolyLineBase, PolyLineOnSurf, PolyLineSegment, PolyLineSegment2d,
    PolyLineSegOnPolygon, SearchAction, SharpPolygonEdge, Shell, Sphere, SSIntersContainer,
    Straight, Straight2d, StringAttribute, Surface, SurfSurfInt, Topology, Vector3dContainer,
    Vertex, Wire;
} // namespace KernelType

namespace {

// One row of the kernel class list: the class and parent are given by name, and the slot is the
// global variable that receives the id. A null parent marks a root.
struct KernelClass {
    const char* name;
    const char* parent;
    Type* slot;
};

const KernelClass kKernelClasses[] = {
#include "kelvokerneltypes.inc"
};

bool typesInitialized = false;

const KernelClass* kernelClassByName(const char* name) {
    for (const KernelClass& k : kKernelClasses)
        if (std::strcmp(k.name, name) == 0) return &k;
    return nullptr;
}

// Climbs to unregistered ancestors first, so the rows may stand in any order. With C under B under
// A and nothing registered, a call for C creates A, then B, then C.
void registerKernelEntry(const KernelClass& k) {
    if (k.parent) {
        const KernelClass* parent = kernelClassByName(k.parent);
        if (parent && parent->slot->isNull()) registerKernelEntry(*parent);
    }
    // Makes repeated calls harmless: a class keeps its first id and gets no second entry.
    if (!k.slot->isNull()) return;
    Type parent = k.parent ? findTypeByName(k.parent) : Type();
    *k.slot = Type::createType(k.name, parent);
}

// Checks against the entries in use, not the table size, so an id that was never given out yields
// null.
const TypeEntry* entryOf(int id) {
    if (!typeTable || id < 0 || id >= typeTableUsed) return nullptr;
    return &typeTable[id];
}

} // namespace

Type Type::createType(const char* name, Type parent) {
    // With no table or no room left the caller gets a null type, and its slot remains
    // unregistered.
    if (!typeTable || typeTableUsed >= typeTableSize) return Type();
    const std::size_t len = std::strlen(name);
    // The table keeps its own copy, so the caller's string need not outlive the call.
    char* copy = new char[len + 1];
    std::memcpy(copy, name, len + 1);
    const int index = typeTableUsed;
    typeTable[index].name = copy;
    typeTable[index].type = Type(index);
    typeTable[index].parent = parent;
    ++typeTableUsed;
    // Reported as the last slot is taken: this type is still valid, while later calls get a null
    // type.
    if (typeTableUsed == typeTableSize) {
        std::cerr << "ERROR : Type::createType() : "
                  << "nr of available types exceeded";
        endLine(std::cerr);
    }
    return Type(index);
}

// Never returns null, so the result can be streamed directly; an unknown id gives an empty string.
const char* Type::getName() const {
    if (!typeTable) {
        logShort(Severity::Error, "ERROR : Type::getName() : type is not initialized");
        return "";
    }
    const TypeEntry* e = entryOf(id);
    return (e && e->name) ? e->name : "";
}

Type Type::getParent() const {
    const TypeEntry* e = entryOf(id);
    return e ? e->parent : Type();
}

// A type counts as derived from itself. With type 7 under 3 and 3 under 1, asking for 1 compares
// 7, 3 and 1 and returns true. The null type is nobody's ancestor, not even its own.
bool Type::isDerivedFrom(Type other) const {
    if (other.id == 0) return false;
    // Bounded by the table size, so a corrupt parent chain cannot loop.
    Type t = *this;
    for (int steps = 0; steps <= typeTableSize && t.id != 0; ++steps) {
        if (t.id == other.id) return true;
        t = t.getParent();
    }
    return false;
}

void printType(std::ostream& os, const Type* type) {
    if (!type) return;
    os << "Type( " << static_cast<const void*>(type) << ") {";
    endLine(os);
    os << "  index  = " << type->getId();
    endLine(os);
    os << "  name   = " << type->getName();
    endLine(os);
    Type parent = type->getParent();
    os << "  parent = " << parent.getId() << " : " << parent.getName();
    endLine(os);
    os << "}";
}

Type findTypeByName(const char* name) {
    if (!typeTable || !name) return Type();
    // Starts at 1 because entry 0 is the placeholder for the null type. If a name occurs twice,
    // the earlier entry wins.
    for (int i = 1; i < typeTableUsed; ++i) {
        if (typeTable[i].name && std::strcmp(typeTable[i].name, name) == 0)
            return typeTable[i].type;
    }
    return Type();
}

void registerClass(Type& slot, const char* name, const char* parentName, void (*registerParent)()) {
    // Must come before the name lookup below, which would otherwise find no parent and make this
    // class a root for good.
    if (registerParent) registerParent();
    if (!slot.isNull()) return;
    Type parent = parentName ? findTypeByName(parentName) : Type();
    slot = Type::createType(name, parent);
}

// Finds the row by the slot's address, so the global variable itself has to be passed, not a copy.
// A slot outside the kernel list is ignored.
void registerKernelClass(Type& slot) {
    for (const KernelClass& k : kKernelClasses) {
        if (k.slot == &slot) {
            registerKernelEntry(k);
            return;
        }
    }
}

void initTypes() {
    if (typesInitialized) return;
    if (!typeTable) typeTable = new TypeEntry[typeTableSize]();
    // Id 0 is reserved before any class is registered, so that no real class can be mistaken for
    // the null type.
    if (typeTableUsed == 0) {
        typeTable[0].name = "BadType";
        typeTable[0].type = Type(0);
        typeTable[0].parent = Type(0);
        typeTableUsed = 1;
    }
    // Rows already registered as another row's parent are skipped by registerKernelEntry.
    for (const KernelClass& k : kKernelClasses) registerKernelEntry(k);
    typesInitialized = true;
}

} // namespace Kelvo

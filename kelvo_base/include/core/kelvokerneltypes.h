// Class types of the kernel's registered classes, one per registry name.
// They live here so that the registration block can run before, and without,
// the classes behind them; each class binds its `classType` to its slot.
#ifndef KELVO_KELVOKERNELTYPES_H
#define KELVO_KELVOKERNELTYPES_H

#include "kelvotype.h"

namespace Kelvo {
namespace KernelType {
// KELVO_KERNEL_CLASS_DEF pastes the class name into `KernelType::Name`, so a slot must be spelled
// exactly like its class. The order here sets no identifier: that is the table index taken at
// registration.
extern Type Action;
extern Type Attribute;
extern Type AttributeContainer;
// Inside this namespace `Base` means the Type object and hides the class `Kelvo::Base`; the same
// holds for the other slots named after classes.
extern Type Base;
extern Type BaseEntity;
extern Type BlendingEntity;
extern Type Body;
extern Type BoolAttribute;
extern Type BoundedStraight;
extern Type CalculateCoordinateNormal;
extern Type CalculatePolygonNormal;
extern Type CoEdge;
extern Type Cone;
extern Type Coordinate2d;
extern Type Coordinate3d;
extern Type Coordinate3dOnBRep;
extern Type Curve;
// A slot still at 0 fails every `isDerivedFrom`, even against itself, yet two such slots compare
// equal with ==. A copy taken before registration keeps its 0.
extern Type Curve2d;
extern Type Curve3d;
extern Type CurveCurveInt;
extern Type Cylinder;
extern Type DoubleAttribute;
extern Type Edge;
extern Type Entity;
extern Type Face;
extern Type Geometry;
extern Type Geometry2d;
extern Type HalfEdge;
extern Type HalfEdge2d;
extern Type HalfEdgeOnBRep;
extern Type IntCurve;
extern Type IntegerAttribute;
extern Type IntersContainer;
extern Type Intersection;
extern Type IntPoint;
extern Type IntSide;
extern Type Loop;
extern Type Lump;
extern Type MeshBodyOnBRep;
extern Type MeshMeshInt;
extern Type MeshShellOnBRep;
extern Type MeshSurface;
extern Type MeshSurface3s;
extern Type MeshSurface3sOnBRep;
extern Type MeshSurface4s;
extern Type MeshSurfaceNs;
extern Type NurbsCurve2d;
extern Type NurbsCurve3d;
extern Type NurbsSurface;
extern Type OffsetMeshSurface;
extern Type OffsetPolygon;
extern Type ParCurve;
extern Type Plane;
extern Type PointSet;
extern Type PointSet2d;
extern Type Polygon;
extern Type Polygon2d;
extern Type Polygon2d3s;
extern Type Polygon2dNs;
extern Type Polygon3s;
extern Type Polygon3sOnBRep;
extern Type Polygon4s;
extern Type PolygonEdge;
extern Type PolygonNs;
// `findTypeByName` compares whole names, so "PolyLine" finds neither `PolyLineBase` nor
// `PolyLine2d`.
extern Type PolyLine;
extern Type PolyLine2d;
extern Type PolyLineBase;
extern Type PolyLineOnSurf;
extern Type PolyLineSegment;
extern Type PolyLineSegment2d;
extern Type PolyLineSegOnPolygon;
extern Type SearchAction;
extern Type SharpPolygonEdge;
extern Type Shell;
extern Type Sphere;
extern Type SSIntersContainer;
extern Type Straight;
extern Type Straight2d;
extern Type StringAttribute;
extern Type Surface;
extern Type SurfSurfInt;
extern Type Topology;
extern Type Vector3dContainer;
extern Type Vertex;
// With "BadType" at index 0, the 85 kernel names take 86 of the table's 2000 entries.
extern Type Wire;
} // namespace KernelType
} // namespace Kelvo

#endif

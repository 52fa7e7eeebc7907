// The kernel and city-feature services that the B-rep operations, the
// healing, the repair and the Java bridge call: each one named under the
// name the code gives it, with the result those callers rely on. A service
// that goes missing or is renamed breaks the build of this file.
#include "cityfeaturefixtures.h"
#include "brepfixtures.h"
#include "nurbssurfacebuilder.h"

#include "action.h"
#include "attribute.h"
#include "body.h"
#include "cityfeaturemoduletypes.h"
#include "coedge.h"
#include "coordinate2d.h"
#include "coordinate3d.h"
#include "edge.h"
#include "entity.h"
#include "fittoplane.h"
#include "gmbase.h"
#include "gmnurbscurve2d.h"
#include "gmnurbscurve3d.h"
#include "gmplane.h"
#include "gmstraight.h"
#include "halfedge.h"
#include "halfedge2d.h"
#include "halvorfeature.h"
#include "healresult.h"
#include "intcurve.h"
#include "kelvobase.h"
#include "kelvoface.h"
#include "kelvokerneltypes.h"
#include "kelvolog.h"
#include "kelvotype.h"
#include "loop.h"
#include "lump.h"
#include "net.h"
#include "nurbsbase.h"
#include "nurbscurve2d.h"
#include "nurbscurve3d.h"
#include "nurbssurface.h"
#include "parcurve.h"
#include "polygon.h"
#include "polygon2d.h"
#include "polygon2dns.h"
#include "polygonns.h"
#include "polygonstream.h"
#include "polyline.h"
#include "polyline2d.h"
#include "polylinebase.h"
#include "polylinesegment2d.h"
#include "result.h"
#include "shell.h"
#include "straight.h"
#include "topology.h"
#include "tsmeshsurfacens.h"
#include "tspolygonns.h"
#include "vertex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using namespace Kelvo;
using KelvoTest::MaskedCapture;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Counts occurrences that do not overlap, since each search resumes behind the last match. The
// searched part must not be empty, because the position would then never advance.
int countOf(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

// Compares the three coordinates separately. Calls that pass a tolerance of 0 demand exact values,
// which suits points that are stored and read back without arithmetic.
void expectPoint(const Point3d& p, double x, double y, double z, double tol = 1e-12) {
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
    EXPECT_NEAR(p.z, z, tol);
}

// The library started (kernel, polygon module and feature classes
// registered, partner rings on); every class these services make is
// leak-checked.
class ServicesTest : public KelvoTest::CityFeatureTest {
protected:
    // The live counts are put under watch first and the base set-up runs last, so the list is
    // complete when the library starts. A test that begins to create a further counted class needs
    // its class named here, unless the B-rep call already covers it.
    void SetUp() override {
        KelvoTest::trackBrepLiveCounts();
        KelvoTest::trackLiveCount<Coordinate2d>("Coordinate2d");
        KelvoTest::trackLiveCount<HalfEdge2d>("HalfEdge2d");
        KelvoTest::trackLiveCount<Polygon2d>("Polygon2d");
        KelvoTest::trackLiveCount<PolyLineSegment>("PolyLineSegment");
        KelvoTest::trackLiveCount<PolyLineBase>("PolyLineBase");
        KelvoTest::trackLiveCount<PolyLineSegment2d>("PolyLineSegment2d");
        KelvoTest::trackLiveCount<PolyLine2d>("PolyLine2d");
        KelvoTest::trackLiveCount<Attribute>("Attribute");
        KelvoTest::trackLiveCount<AttributeContainer>("AttributeContainer");
        KelvoTest::trackLiveCount<NurbsSurface>("NurbsSurface");
        KelvoTest::trackLiveCount<BaseEntity>("BaseEntity");
        KelvoTest::CityFeatureTest::SetUp();
    }
};

// A concrete operation object over the default `apply`.
class ProbeAction : public Action {
public:
    // The override makes the class instantiable and leaves the inherited apply in place, whose
    // refusal the test of actions reads.
    void reset() override {}
};

// A square of side 1 in z = 0, counter-clockwise seen from +z.
Coordinate3dList unitSquareCorners() {
    // The corners come back with no holder. The caller has to hand them to half-edges or a
    // polygon, or hold them itself, or they count as leaked at the end of the test.
    return {new Coordinate3d(0, 0, 0), new Coordinate3d(1, 0, 0), new Coordinate3d(1, 1, 0), new Coordinate3d(0, 1, 0)};
}

// A closed ring of half-edges over the corners, linked next/previous.
HalfEdgeList linkedRing(const Coordinate3dList& corners) {
    // Half-edge i runs from corner i to corner i + 1, and the modulo closes the ring: with four
    // corners the last one runs from 3 back to 0. Corners are shared, not copied, so neighbouring
    // half-edges meet in the same object.
    HalfEdgeList ring;
    for (std::size_t i = 0; i < corners.size(); ++i)
        ring.push_back(new HalfEdge(corners[i], corners[(i + 1) % corners.size()]));
    // The constructor sets just the two ends of a half-edge. The links between neighbours come
    // from this call, and a polygon built from the ring needs them to walk it.
    Polygon::connect(ring);
    return ring;
}

// A loop of straight co-edges (FORWARD) through the points in order.
Loop* makeLoop(const std::vector<Point3d>& points) {
    // Vertices are made before the edges so that two neighbouring edges meet in one vertex object
    // rather than in two vertices at the same place.
    std::vector<Vertex*> vertices;
    for (const Point3d& p : points) vertices.push_back(new Vertex(p));
    std::vector<CoEdge*> ring;
    for (std::size_t i = 0; i < vertices.size(); ++i)
        ring.push_back(new CoEdge(KelvoTest::makeStraightEdge(vertices[i], vertices[(i + 1) % vertices.size()]),
                                  Sense::FORWARD));
    // The ring has to be linked before the loop is made, because the loop is given the first
    // co-edge alone and reaches the others through their next links. The list of points must not
    // be empty.
    KelvoTest::linkRing(ring);
    return new Loop(ring[0]);
}

// ---------------------------------------------------------------------------
// Type registry, classes and diagnostics

TEST_F(ServicesTest, TypeRegistryCreatesFindsAndNamesClasses) {
    // The table's fill count doubles as the next id: with n entries in use, the new type gets id n
    // and the count becomes n + 1.
    const int used = typeTableUsed;
    const Type probe = Type::createType("ServicesProbeClass", KernelType::Topology);
    EXPECT_EQ(probe.getId(), used);
    EXPECT_EQ(typeTableUsed, used + 1);
    EXPECT_EQ(findTypeByName("ServicesProbeClass"), probe);
    EXPECT_EQ(probe.getParent(), KernelType::Topology);
    EXPECT_TRUE(findTypeByName("NoSuchClassAnywhere").isNull());

    // A module class: parent first, once only.
    static Type moduleSlot;
    registerClass(moduleSlot, "ServicesModuleClass", "Topology", &Topology::initClass);
    // Read after the first call instead of being computed as one more than before, since that call
    // may have to register the parent as well. The repeat with the same slot must then leave the
    // count alone.
    const int afterFirst = typeTableUsed;
    registerClass(moduleSlot, "ServicesModuleClass", "Topology", &Topology::initClass);
    EXPECT_EQ(typeTableUsed, afterFirst);
    EXPECT_EQ(moduleSlot.getParent(), Topology::classType);

    // The kernel block ran once; the placeholder is entry 0.
    initTypes();
    Base::initClass();
    Topology::initClass();
    Action::initClass();
    registerKernelClass(KernelType::Intersection);
    registerKernelClass(KernelType::SSIntersContainer);
    // The calls above name classes that the start of the library has already registered, so each
    // has to find its entry and add nothing. Start-up code can therefore be run again without
    // shifting any id.
    EXPECT_EQ(typeTableUsed, afterFirst);
    EXPECT_STREQ(typeTable[0].name, "BadType");
    EXPECT_EQ(KernelType::Intersection.getParent(), KernelType::Geometry);
    EXPECT_FALSE(KernelType::SSIntersContainer.isNull());

    const struct {
        Type type;
        const char* name;
    } names[] = {{Body::classType, "Body"},         {Lump::classType, "Lump"},
                 {Shell::classType, "Shell"},       {Face::classType, "Face"},
                 {Loop::classType, "Loop"},         {CoEdge::classType, "CoEdge"},
                 {Edge::classType, "Edge"},         {Vertex::classType, "Vertex"},
                 {Straight::classType, "Straight"}, {NurbsCurve3d::classType, "NurbsCurve3d"},
                 {Plane::classType, "Plane"},       {MeshSurfaceNs::classType, "MeshSurfaceNs"},
                 {PolyLine::classType, "PolyLine"}};
    for (const auto& n : names) {
        SCOPED_TRACE(n.name);
        EXPECT_STREQ(n.type.getName(), n.name);
    }

    std::ostringstream os;
    printType(os, &Face::classType);
    std::ostringstream expected;
    // The address and the ids differ from run to run, so the expected text is put together from
    // the live values. The parent appears as its id followed by its name.
    expected << "Type( " << static_cast<const void*>(&Face::classType) << ") {\n  index  = " << Face::classType.getId()
             << "\n  name   = Face\n  parent = " << Topology::classType.getId() << " : Topology\n}";
    EXPECT_EQ(os.str(), expected.str());
    // A null type prints nothing at all, not even an empty block, and does not fail.
    std::ostringstream none;
    printType(none, nullptr);
    EXPECT_EQ(none.str(), "");
}

TEST_F(ServicesTest, BaseNumbersLevelsAndTestsTypes) {
    const int vertexLive = Vertex::liveCount;
    Vertex* a = new Vertex(Point3d(0, 0, 0));
    Vertex* b = new Vertex(Point3d(1, 0, 0));
    // A new entity has a reference count of 0 and nobody to free it. The holder takes the first
    // reference and gives it up at the end of the scope, which destroys the object; without it the
    // leak check would fail.
    EntityRef holdA(a), holdB(b);
    // Each vertex built from a point also makes a coordinate, yet the two idents are consecutive,
    // so coordinates do not draw from the vertex numbering.
    EXPECT_EQ(b->getIdent(), a->getIdent() + 1);
    EXPECT_EQ(Vertex::liveCount, vertexLive + 2);
    EXPECT_EQ(a->getType(), Vertex::classType);

    // The test follows the registered parents upwards, so a vertex answers to its own class, to
    // Topology and to Base. Edge has the same ancestor but lies on another branch, and the null
    // type matches nothing.
    const Base* base = a;
    EXPECT_TRUE(base->isOfType(Vertex::classType));
    EXPECT_TRUE(base->isOfType(Topology::classType));
    EXPECT_TRUE(base->isOfType(KernelType::Base));
    EXPECT_FALSE(base->isOfType(Edge::classType));
    EXPECT_FALSE(base->isOfType(Type()));
    // An attribute template has type 0: never of any type.
    IntAttribute* unregistered = new IntAttribute("PointID", 1);
    // Held before it is queried, as it is attached to no entity that would free it.
    EntityRef holdAttr(unregistered);
    EXPECT_FALSE(unregistered->isOfType(Attribute::classType));
    EXPECT_TRUE(unregistered->getType().isNull());

    // An intersection curve is no NURBS curve.
    MaskedCapture quiet;
    // All parts are missing, which makes the constructor complain; the capture above swallows
    // that. The object still exists with its proper type, and that is what matters here: it is a
    // 3-D curve, but code that asks for a NURBS curve must not take it for one.
    IntCurve* empty = new IntCurve(nullptr, 0.0, nullptr, nullptr, nullptr, nullptr);
    EntityRef holdCurve(empty);
    EXPECT_TRUE(empty->isOfType(IntCurve::classType));
    EXPECT_TRUE(empty->isOfType(Curve3d::classType));
    EXPECT_FALSE(empty->isOfType(NurbsCurve3d::classType));
    EXPECT_EQ(getLabel(a), "Vertex_" + std::to_string(a->getIdent()));
    EXPECT_EQ(getLabel(nullptr), "NULL");
    static_assert(std::has_virtual_destructor<Base>::value, "objects are deleted through Base");
}

TEST_F(ServicesTest, LogHelpersAndPrintBlocksKeepTheLineFormat) {
    MaskedCapture capture;
    logError("services", "Kelvo::Probe::run", 17, "bad " + std::to_string(1));
    logWarning("services", "Kelvo::Probe::run", 18, "odd");
    logTodo("services", "Kelvo::Probe::run", 19, "later");
    logTrace("services", "Kelvo::Probe::run", 20, "step");
    {
        // The guard raises the level by two and lowers it again when the block ends, so an early
        // return cannot leave later messages indented.
        IndentGuard guard;
        EXPECT_EQ(indentLevel, 2);
        logWarning("services", "Kelvo::Probe::run", 21, "nested");
    }
    EXPECT_EQ(indentLevel, 0);
    // Errors and warnings go to the error stream, while the two other kinds go to standard output.
    // The capture replaces the line numbers 17 to 21 by the word LINE, and the caller gives the
    // method name without brackets, since the helper adds them.
    EXPECT_EQ(capture.err(), "ERROR : services::Kelvo::Probe::run() : LINE : bad 1\n"
                             "WARNING : services::Kelvo::Probe::run() : LINE : odd\n"
                             "  WARNING : services::Kelvo::Probe::run() : LINE : nested\n");
    EXPECT_EQ(capture.out(), "TODO : services::Kelvo::Probe::run() : LINE : later\n"
                             "services : Kelvo::Probe::run() : LINE : step\n");

    // An entity's print block: label, address, reference count; the level
    // is back where it was afterwards.
    Vertex* v = new Vertex(Point3d(1, 2, 3));
    // Taken before printing because the block shows the reference count: the 1 in the expected
    // text is this holder.
    EntityRef hold(v);
    std::ostringstream os;
    v->print(os);
    EXPECT_EQ(indentLevel, 0);
    std::ostringstream head;
    head << "Vertex_" << v->getIdent() << " : " << static_cast<const void*>(v) << " : 1 {\n";
    // Just the opening line is compared, as the body depends on the geometry below the vertex. The
    // check on the last character shows that the block ends without a line break.
    EXPECT_EQ(os.str().substr(0, head.str().size()), head.str());
    EXPECT_EQ(os.str().back(), '}');
}

// ---------------------------------------------------------------------------
// Entity graph and attributes

TEST_F(ServicesTest, ReferenceCountsChildrenAndParents) {
    Coordinate3d* c = new Coordinate3d(Point3d(1, 1, 1));
    EXPECT_EQ(c->getRefCount(), 0);
    Vertex* v1 = new Vertex(c);
    Vertex* v2 = new Vertex(Point3d(2, 2, 2));
    EXPECT_EQ(c->getRefCount(), 1);
    // A second parent adds a reference to the same coordinate, so the count follows the number of
    // parents: one after the first vertex, two after this one.
    v2->addChild(c);
    EXPECT_EQ(c->getRefCount(), 2);
    // Parents come back in the order in which they were attached. The type filter picks among
    // direct parents, which is why asking for edges gives nothing even later, when an edge lies
    // two levels up.
    EXPECT_EQ(c->getParents(Vertex::classType), (BaseEntityList{v1, v2}));
    EXPECT_EQ(c->getParentList().size(), 2u);
    EXPECT_TRUE(c->getParents(Edge::classType).empty());
    // The coordinate survives because the first vertex still holds it; the count falls back to 1.
    EXPECT_TRUE(v2->removeChild(c));
    EXPECT_EQ(c->getRefCount(), 1);

    Edge* edge = KelvoTest::makeStraightEdge(v1, v2);
    // The coordinate's ancestors of class Edge, through the vertex.
    EXPECT_EQ(c->getAllParents(Edge::classType), (BaseEntityList{edge}));

    // Releasing the top releases the whole chain down to the coordinates.
    const int coordinates = Coordinate3d::liveCount;
    // The edge starts at 0, so taking and returning one reference destroys it. That frees both
    // vertices, whose sole holder it was, and then their two coordinates, hence the 2 below. The
    // pointers to the edge, the vertices and the shared coordinate are dead from here on.
    edge->ref();
    edge->unref();
    EXPECT_EQ(Coordinate3d::liveCount, coordinates - 2);
}

TEST_F(ServicesTest, EntityDefaultsAndVertexLabelPoint) {
    Entity* plain = new Entity;
    EntityRef hold(plain);
    std::ostringstream os;
    MaskedCapture capture;
    // A class that does not supply its own copy gets the base version, which reports an error and
    // returns null. A caller has to check the result before using it.
    EXPECT_EQ(plain->copy(true), nullptr);
    EXPECT_TRUE(contains(capture.err(), "ERROR : baseentity::Kelvo::BaseEntity::copy()"));
    EXPECT_FALSE(plain->writeToInventor(os));
    EXPECT_FALSE(plain->writeToVRML(os));
    EXPECT_TRUE(contains(capture.out(), "TODO : baseentity::Kelvo::BaseEntity::writeToInventor()"));
    EXPECT_TRUE(contains(capture.out(), "TODO : baseentity::Kelvo::BaseEntity::writeToVRML()"));
    expectPoint(plain->getLabelPoint(), 0, 0, 0, 0);
    // Emptied so that the next search can match just the message of the bounding box call.
    capture.clear();
    EXPECT_TRUE(plain->getBoundingBox().isEmpty());
    EXPECT_TRUE(contains(capture.err(), "ERROR : baseentity::Kelvo::BaseEntity::getBoundingBox()"));
    // In contrast to the two node writers above, the label writer succeeds on a plain entity,
    // which has the origin as its label point.
    EXPECT_TRUE(plain->writeLabelToInventor(os));

    Vertex* v = new Vertex(Point3d(4, 5, 6));
    // The cast picks the constructor that takes a coordinate pointer. Such a vertex has no
    // geometry, and its label point falls back to the origin further down.
    Vertex* bare = new Vertex(static_cast<Coordinate3d*>(nullptr));
    EntityRef holdV(v), holdBare(bare);
    Point3d label = v->getLabelPoint();
    label.x = 99; // by value: the coordinate stays
    expectPoint(v->getGeometry()->point, 4, 5, 6, 0);
    expectPoint(v->getLabelPoint(), 4, 5, 6, 0);
    expectPoint(bare->getLabelPoint(), 0, 0, 0, 0);
}

TEST_F(ServicesTest, AttributesAttachByNameAndShare) {
    Vertex* a = new Vertex(Point3d(0, 0, 0));
    Vertex* b = new Vertex(Point3d(1, 0, 0));
    EntityRef holdA(a), holdB(b);
    IntAttribute* pointId = new IntAttribute("PointID", 42);
    IntAttribute* polygonId = new IntAttribute("PolygonID", 7);
    IntAttribute* secondPolygonId = new IntAttribute("PolygonID", 8);
    EXPECT_EQ(polygonId->getIdent(), pointId->getIdent() + 1);
    // The container is created with the first attribute, so code that reads it directly must
    // expect null on an entity that never had one.
    EXPECT_EQ(a->getAttributeContainer(), nullptr);
    EXPECT_TRUE(a->addAttribute(pointId));
    ASSERT_NE(a->getAttributeContainer(), nullptr);
    EXPECT_TRUE(a->addAttributes({polygonId, secondPolygonId}));
    EXPECT_TRUE(b->addAttribute(pointId)); // one object on two entities
    // Each of the two containers holds a reference, so the shared attribute lives until both
    // entities have let it go.
    EXPECT_EQ(pointId->getRefCount(), 2);

    AttributeContainer* container = a->getAttributeContainer();
    EXPECT_EQ(container->getAttribute("PointID"), pointId);
    // Names need not be unique. The look-up goes through the attributes in the order they were
    // added and stops at the first match, and the next check shows that case matters.
    EXPECT_EQ(container->getAttribute("PolygonID"), polygonId); // the first of that name
    EXPECT_EQ(container->getAttribute("pointid"), nullptr);
    EXPECT_EQ(container->getAttributes(), (AttributeList{pointId, polygonId, secondPolygonId}));
    // The plain cast is correct because every attribute added to this entity is an IntAttribute;
    // the base class has no typed value to read.
    EXPECT_EQ(static_cast<IntAttribute*>(container->getAttribute("PolygonID"))->value, 7);

    // This container was the attribute's one holder, so it must not be touched after the call. The
    // later attribute of the same name then becomes visible.
    EXPECT_TRUE(a->removeAttribute(polygonId));
    EXPECT_EQ(container->getAttribute("PolygonID"), secondPolygonId);

    MaskedCapture capture;
    // A null attribute and an empty list are both refused with false and a message of their own,
    // so a caller can tell which call went wrong.
    EXPECT_FALSE(a->addAttribute(nullptr));
    EXPECT_FALSE(a->addAttributes({}));
    EXPECT_EQ(capture.err(), "ERROR : entity::Kelvo::Entity::addAttribute() : LINE : no attribute given\n"
                             "ERROR : entity::Kelvo::Entity::addAttributes() : LINE : no attributes given\n");

    // "SurfaceType" is found by name and recognised by a run-time class test.
    SurfaceTypeAttribute* surfaceType = new SurfaceTypeAttribute("SurfaceType", BoundarySurfaceType(0));
    EXPECT_TRUE(b->addAttribute(surfaceType));
    Attribute* found = b->findAttribute("SurfaceType");
    // A name says nothing about the value's type, and an attribute template may have no registered
    // type to ask for. The language's own class test settles it, and the check against
    // IntAttribute shows that it does tell the two apart.
    ASSERT_NE(dynamic_cast<SurfaceTypeAttribute*>(found), nullptr);
    EXPECT_EQ(dynamic_cast<IntAttribute*>(found), nullptr);
    EXPECT_EQ(static_cast<int>(dynamic_cast<SurfaceTypeAttribute*>(found)->value), 0);
}

// ---------------------------------------------------------------------------
// Results, actions, intervals

TEST_F(ServicesTest, ResultCodesActionDefaultsAndInterval) {
    // The numbers are pinned because inserting an enumerator would shift those behind it. ERROR is
    // 0 while SUCCESSFUL is 12 and UNSUCCESSFUL 13, so a non-zero code does not mean success;
    // compare with the named value.
    const struct {
        ResultValue value;
        int code;
    } codes[] = {{ERROR, 0}, {PARAMETER_IS_BAD, 7}, {PARAMETER_IS_NULL, 9}, {SUCCESSFUL, 12}, {UNSUCCESSFUL, 13}};
    for (const auto& c : codes) EXPECT_EQ(static_cast<int>(c.value), c.code);
    const Result r(PARAMETER_IS_BAD, "why");
    EXPECT_EQ(r.value, PARAMETER_IS_BAD);
    EXPECT_EQ(r.message, "why");

    ProbeAction first, second;
    EXPECT_EQ(second.getIdent(), first.getIdent() + 1);
    MaskedCapture capture;
    // The inherited apply refuses any argument with false. Its message has a shorter form than
    // those of the log helpers, with neither source name nor line.
    EXPECT_FALSE(first.apply(nullptr));
    first.reset();
    EXPECT_EQ(capture.err(), "ERROR : Action::apply() : not implemented\n");

    const Interval range(1.5, 2.5);
    EXPECT_EQ(range.min, 1.5);
    EXPECT_EQ(range.max, 2.5);
}

// ---------------------------------------------------------------------------
// Value classes

TEST_F(ServicesTest, PointsVectorsAndTheirStreamForms) {
    const Vector3d a(1, 2, 3), b(4, 5, 6);
    // 1 x 4 + 2 x 5 + 3 x 6 = 32. The cross product below is (12 - 15, 12 - 6, 5 - 8) = (-3, 6,
    // -3), and both are exact in doubles, so plain equality will do.
    EXPECT_EQ(a.dot(b), 32.0);
    EXPECT_EQ(a.cross(b), Vector3d(-3, 6, -3));
    EXPECT_TRUE(Vector3d(1, 0, 0).isParallel(Vector3d(2, 0, 0), 1e-12));
    // Parallel means the same direction here; opposite vectors have a test of their own. A caller
    // to whom direction does not matter has to ask both.
    EXPECT_FALSE(Vector3d(1, 0, 0).isParallel(Vector3d(-2, 0, 0), 1e-12));
    EXPECT_TRUE(Vector3d(1, 0, 0).isAntiParallel(Vector3d(-2, 0, 0), 1e-12));
    // Vectors at a right angle stay outside even a tolerance as wide as 0.5.
    EXPECT_FALSE(Vector3d(1, 0, 0).isAntiParallel(Vector3d(0, 1, 0), 0.5));

    // The length is 5, so the components become 3 / 5 and 4 / 5.
    const UnitVector3d fromDoubles(3, 4, 0);
    EXPECT_DOUBLE_EQ(fromDoubles.x, 0.6);
    EXPECT_DOUBLE_EQ(fromDoubles.y, 0.8);
    const UnitVector3d fromVector(Vector3d(0, -5, 0));
    EXPECT_EQ(fromVector, Vector3d(0, -1, 0));
    const UnitVector3d fromPoints(Point3d(1, 1, 1) - Point3d(1, 1, -1));
    EXPECT_EQ(fromPoints, Vector3d(0, 0, 1));
    UnitVector3d tiny;
    // Set directly on the member, since the constructors would normalise the value first. A length
    // this close to zero is returned as measured, and the vector becomes zero instead of being
    // divided into noise.
    tiny.x = 1e-16;
    EXPECT_EQ(tiny.normalize(), 1e-16);
    EXPECT_EQ(tiny, Vector3d(0, 0, 0));
    UnitVector3d tooLong;
    // Rounding can leave a unit vector slightly too long. The cosine is cut to the range -1 to 1,
    // because an arc cosine of 1.000000000001 would give not-a-number.
    tooLong.x = 1.0 + 1e-12;
    EXPECT_EQ(tooLong.cosAngle(Vector3d(1, 0, 0)), 1.0);
    EXPECT_EQ(UnitVector3d(-1, 0, 0).cosAngle(Vector3d(1, 0, 0)), -1.0);

    std::ostringstream os;
    // Tiny components print as a plain 0, without an exponent or a minus sign, which keeps printed
    // blocks comparable. The null pointer that follows adds nothing, so the stream still holds one
    // point.
    const Point3d small(1e-11, -5e-11, 2);
    printPoint3d(os, &small);
    printPoint3d(os, nullptr);
    EXPECT_EQ(os.str(), "( 0, 0, 2)");
    std::ostringstream unit;
    printUnitVector3d(unit, UnitVector3d(0, 0, 1));
    EXPECT_EQ(unit.str(), "( 0, 0, 1)");
    // This form uses the stream's default of six significant digits, so it is fit for messages but
    // not for storing a point without loss.
    EXPECT_EQ(Point3d(1, 2.5, 1.0 / 3.0).toString(), "1 2.5 0.333333");

    Vertex* v = new Vertex(Point3d(0, 0, 0));
    EntityRef hold(v);
    std::ostringstream viaEntity, viaVoid;
    // Streaming an entity pointer gives its address, the same as for an untyped pointer; the
    // readable block comes from print instead.
    viaEntity << v;
    viaVoid << static_cast<const void*>(v);
    EXPECT_EQ(viaEntity.str(), viaVoid.str());
}

TEST_F(ServicesTest, PlanesProjectAndIntersect) {
    const GmPlane xy;
    expectPoint(xy.root, 0, 0, 0, 0);
    EXPECT_EQ(xy.dir1, Vector3d(1, 0, 0));
    EXPECT_EQ(xy.dir2, Vector3d(0, 1, 0));
    EXPECT_EQ(xy.norm, Vector3d(0, 0, 1));
    EXPECT_TRUE(xy.extent.isEmpty());

    const GmPlane raised(Point3d(1, 2, 3), UnitVector3d(0, 0, 1));
    // The distance is root times normal: 1 x 0 + 2 x 0 + 3 x 1 = 3.
    EXPECT_DOUBLE_EQ(raised.dist, 3.0);
    // With just a point and a normal given, the plane picks its own in-plane axes. The checks ask
    // for right angles and leave the choice of axes open, so no caller should count on a certain
    // direction.
    EXPECT_NEAR(raised.dir1.dot(raised.norm), 0.0, 1e-15);
    EXPECT_NEAR(raised.dir2.dot(raised.norm), 0.0, 1e-15);
    EXPECT_NEAR(raised.dir1.dot(raised.dir2), 0.0, 1e-15);
    GmPlane copied;
    // Assignment has to carry the derived distance and axes along with the root and the normal, or
    // 2-D coordinates taken from the copy would not match.
    copied = raised;
    EXPECT_EQ(copied.root, raised.root);
    EXPECT_EQ(copied.dir1, raised.dir1);
    EXPECT_EQ(copied.dist, raised.dist);
    expectPoint(raised.projectPoint(Point3d(5, 6, 10)), 5, 6, 3);

    // A straight along dir1 through root: 2-D origin (0, 0), direction (1, 0).
    const GmStraight alongDir1(raised.root, raised.root + raised.dir1);
    // 2-D coordinates count from the plane's root along dir1 and dir2, so a line that starts at
    // the root along dir1 lands on the first axis whatever axes the plane chose.
    const GmStraight2d line2d = raised.projectStraight(alongDir1);
    EXPECT_NEAR(line2d.origin.x, 0, 1e-12);
    EXPECT_NEAR(line2d.direction.x, 1, 1e-12);
    EXPECT_NEAR(line2d.direction.y, 0, 1e-12);
    // The ends lie one and three units along dir2, which gives second coordinates 1 and 3 and a
    // length of 2.
    const GmBoundedStraight segment(raised.root + raised.dir2, raised.root + raised.dir2 * 3.0);
    const GmBoundedStraight2d segment2d = raised.projectBoundedStraight(segment);
    EXPECT_NEAR(segment2d.origin.y, 1, 1e-12);
    EXPECT_NEAR(segment2d.end.y, 3, 1e-12);
    EXPECT_NEAR(segment2d.length, 2, 1e-12);

    GmStraight line;
    bool found = true;
    // The return value tells that the calculation ran, and the last argument whether there is a
    // line. Parallel planes are a valid question with no line as the answer, so a caller must look
    // at both.
    EXPECT_TRUE(plane_plane_int(raised, GmPlane(Point3d(0, 0, -4), UnitVector3d(0, 0, -1)), line, found));
    EXPECT_FALSE(found);
    EXPECT_TRUE(plane_plane_int(raised, GmPlane(Point3d(2, 0, 0), UnitVector3d(1, 0, 0)), line, found));
    EXPECT_TRUE(found);
    // (0, 0, 1) x (1, 0, 0) = (0, 1, 0). Swapping the two planes would turn the line round.
    EXPECT_EQ(line.direction, Vector3d(0, 1, 0)); // n1 x n2
    // Of the points on the line x = 2, z = 3 this is the one nearest the origin, as the zero
    // product below confirms. The choice makes the result independent of where the planes have
    // their roots.
    expectPoint(line.origin, 2, 0, 3);
    EXPECT_NEAR(Vector3d(line.origin).dot(line.direction), 0.0, 1e-12);
}

TEST_F(ServicesTest, StraightsMeasureProjectAndCompare) {
    const GmStraight unset;
    expectPoint(unset.origin, 0, 0, 0, 0);
    EXPECT_EQ(unset.direction, Vector3d(0, 0, 1));
    // The default direction looks usable, so the flag is the way to tell an unset straight from a
    // real one along z.
    EXPECT_FALSE(unset.valid);
    EXPECT_EQ(unset.form, CurveForm::UNKNOWN); // the integer member

    const GmStraight z(Point3d(0, 0, 0), Point3d(0, 0, 2));
    EXPECT_TRUE(z.valid);
    EXPECT_EQ(z.direction, Vector3d(0, 0, 1));
    double t = -1;
    // The parameter is the signed distance from the origin along the direction. The sideways
    // offset of 1 does not count, and a point behind the start gives a negative value.
    z.getParameter(Point3d(1, 0, -5), t);
    EXPECT_DOUBLE_EQ(t, -5.0);
    // The point lies about 0.0007 from the origin, near enough to be taken as the origin itself:
    // the result is exactly 0 and not 0.0005. The closest point is snapped in the same way below.
    z.getParameter(Point3d(0.0005, 0, 0.0005), t);
    EXPECT_EQ(t, 0.0);
    expectPoint(z.getClosestPoint(Point3d(1, 1, 3)), 0, 0, 3);
    expectPoint(z.getClosestPoint(Point3d(0.0005, 0, 0)), 0, 0, 0, 0);
    Point3d foot;
    z.projectPoint(Point3d(2, 0, 4), foot, t);
    expectPoint(foot, 0, 0, 4);
    EXPECT_DOUBLE_EQ(t, 4.0);

    // The offset of 0.0005 is inside the distance tolerance of 0.001, whereas 0.1 in the next
    // check is not. This second line runs downwards, so opposite directions still count as the
    // same line.
    EXPECT_TRUE(z.areColinear(GmStraight(Point3d(0.0005, 0, 7), Point3d(0.0005, 0, 1)), 1e-9, 0.001));
    EXPECT_FALSE(z.areColinear(GmStraight(Point3d(0.1, 0, 7), Point3d(0.1, 0, 1)), 1e-9, 0.001));
    MaskedCapture capture;
    // An unset straight on either side gives false with a message that names the side, so the
    // default direction along z never passes for a match.
    EXPECT_FALSE(unset.areColinear(z, 1e-9, 0.001));
    EXPECT_FALSE(z.areColinear(unset, 1e-9, 0.001));
    EXPECT_TRUE(contains(capture.err(), "GmStraight::areColinear() : straight 1 is not valid"));
    EXPECT_TRUE(contains(capture.err(), "GmStraight::areColinear() : straight 2 is not valid"));

    const GmBoundedStraight bounded(Point3d(1, 0, 0), Point3d(4, 4, 0));
    expectPoint(bounded.origin, 1, 0, 0, 0);
    expectPoint(bounded.end, 4, 4, 0, 0);
    // The sides 3 and 4 give length 5, and the direction starts with 3 / 5 = 0.6.
    EXPECT_DOUBLE_EQ(bounded.length, 5.0);
    EXPECT_DOUBLE_EQ(bounded.direction.x, 0.6);

    const GmBoundedStraight2d bounded2d(Point2d(1, 1), Point2d(1, 4));
    EXPECT_EQ(bounded2d.origin, Point2d(1, 1));
    EXPECT_EQ(bounded2d.direction, Vector2d(0, 1));
    EXPECT_EQ(bounded2d.end, Point2d(1, 4));
    EXPECT_DOUBLE_EQ(bounded2d.length, 3.0);
    // Seen as an unbounded line, the segment keeps its start as the origin, so it can be passed
    // wherever a straight is expected.
    const GmStraight2d& asLine = bounded2d;
    EXPECT_EQ(asLine.origin, Point2d(1, 1));
}

TEST_F(ServicesTest, PlaneFitThroughPoints) {
    GmPlane plane;
    const Result fitted =
        fitToPlaneOrthogonal({Point3d(0, 0, 2), Point3d(2, 0, 2), Point3d(2, 2, 2), Point3d(0, 2, 2)}, plane);
    EXPECT_EQ(fitted.value, SUCCESSFUL);
    // The fitted plane passes through the mean of the points, here (1, 1, 2).
    expectPoint(plane.root, 1, 1, 2);
    // The fit settles the normal up to its sign, so callers that need a certain side have to
    // orient it themselves.
    EXPECT_NEAR(std::fabs(plane.norm.z), 1.0, 1e-12);

    GmPlane untouched(Point3d(5, 5, 5), UnitVector3d(1, 0, 0));
    MaskedCapture capture;
    // Two points do not fix a plane. On failure the output argument keeps its old value, which the
    // checks on the plane at (5, 5, 5) confirm.
    const Result tooFew = fitToPlaneOrthogonal({Point3d(0, 0, 0), Point3d(1, 0, 0)}, untouched);
    EXPECT_EQ(tooFew.value, PARAMETER_IS_BAD);
    EXPECT_TRUE(contains(capture.err(), "ERROR : fittoplane::Kelvo::fitToPlaneOrthogonal()"));
    expectPoint(untouched.root, 5, 5, 5, 0);
    EXPECT_EQ(untouched.norm, Vector3d(1, 0, 0));
}

// ---------------------------------------------------------------------------
// Meshes and polylines

TEST_F(ServicesTest, CoordinatesHalfEdgesAndPartnerModes) {
    Coordinate3d* a = new Coordinate3d(Point3d(0, 0, 0));
    Coordinate3d* b = new Coordinate3d(1, 0, 0);
    // Both coordinates are held for the whole test, as the half-edges in the two blocks below come
    // and go and would otherwise take them along.
    EntityRef holdA(a), holdB(b);
    a->point = Point3d(0, 0, 1); // moved in place
    expectPoint(a->point, 0, 0, 1, 0);
    EXPECT_TRUE(a->getPolygons().empty());

    {
        // The partner mode is a global switch. The guard puts the old value back at the end of the
        // block, even after a failed assertion, so the next block and other tests start from the
        // usual setting.
        PartnerSwitchGuard switches;
        allowPartnerChains = 0;
        MaskedCapture quiet;
        HalfEdge* ab = new HalfEdge(a, b);
        // Constructing the opposite half-edge is enough to pair the two, because it is found
        // through the shared coordinates. Equal positions in separate coordinate objects would not
        // do.
        HalfEdge* ba = new HalfEdge(b, a);
        HalfEdge* third = new HalfEdge(b, a);
        EntityRef h1(ab), h2(ba), h3(third);
        EXPECT_EQ(ab->getStart(), a);
        EXPECT_EQ(ab->getEnd(), b);
        EXPECT_EQ(ab->getPartner(), ba);
        EXPECT_EQ(ba->getPartner(), ab);
        // The one candidate is already paired, so the third half-edge stays alone. Asking for the
        // link explicitly is refused too and leaves the existing pair untouched.
        EXPECT_EQ(third->getPartner(), nullptr); // pairs only
        EXPECT_EQ(third->setPartner(ab), nullptr);
        EXPECT_EQ(ab->getPartner(), ba);
        EXPECT_EQ(ab->getPolygon(), nullptr);
    }
    {
        PartnerSwitchGuard switches;
        allowPartnerChains = 1;
        // The half-edges of the block above have been released with their holders, so the
        // coordinates carry none when this ring is built.
        HalfEdge* ab = new HalfEdge(a, b);
        HalfEdge* ba = new HalfEdge(b, a);
        HalfEdge* third = new HalfEdge(b, a);
        EntityRef h1(ab), h2(ba), h3(third);
        // In chain mode a third half-edge on the same two points joins the existing pair, so one
        // side of a mesh can belong to more than two polygons.
        EXPECT_EQ(ab->getPartnerRing().size(), 3u);
        EXPECT_NE(third->getPartner(), nullptr);
        HalfEdge* fourth = new HalfEdge(b, a);
        EntityRef h4(fourth);
        third->setPartner(nullptr);
        EXPECT_EQ(third->getPartner(), nullptr);
        // The ring had grown to four with the last half-edge; taking one out closes the gap and
        // leaves three. Linking from the fourth then brings the removed one back in.
        EXPECT_EQ(ab->getPartnerRing().size(), 3u);
        EXPECT_EQ(fourth->setPartner(third), third);
        EXPECT_EQ(ab->getPartnerRing().size(), 4u);
    }

    Coordinate2d* p = new Coordinate2d(Point2d(0, 0));
    Coordinate2d* q = new Coordinate2d(Point2d(1, 0));
    HalfEdge2d* pq = new HalfEdge2d(p, q, true);
    HalfEdge2d* qp = new HalfEdge2d(q, p, true);
    EntityRef h1(pq), h2(qp);
    // The planar classes follow the same scheme: the second half-edge finds the first through the
    // shared end points, and the link is set on both sides.
    EXPECT_EQ(qp->getPartner(), pq);
    EXPECT_EQ(pq->getPartner(), qp);
    EXPECT_EQ(pq->getPolygon(), nullptr);
    EXPECT_EQ(p->getPoint(), Point2d(0, 0));
}

TEST_F(ServicesTest, PolygonsOverSharedCoordinates) {
    const Coordinate3dList corners = unitSquareCorners();
    // The square shares the given corners and becomes their owner, so the later comparison is
    // between pointers and not between positions.
    PolygonNs* square = new PolygonNs(corners);
    EntityRef hold(square);
    EXPECT_EQ(Polygon::getCoordinates(square), corners);
    const HalfEdgeList sides = square->getHalfEdges();
    ASSERT_EQ(sides.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(sides[i]->getStart(), corners[i]);
        EXPECT_EQ(sides[i]->getNext(), sides[(i + 1) % 4]);
        EXPECT_EQ(sides[i]->getPolygon(), square);
    }
    // A coordinate finds its polygons through the half-edges that use it, so nothing has to be
    // registered apart from them.
    EXPECT_EQ(corners[0]->getPolygons(), (std::vector<Polygon*>{square}));

    const GmPlane plane = square->getPlane();
    // The plane passes through the mean of the corners, and the counter-clockwise order makes the
    // normal point to +z. Reversed corners would turn it round.
    expectPoint(plane.root, 0.5, 0.5, 0);
    EXPECT_EQ(plane.norm, Vector3d(0, 0, 1));

    const struct {
        Point3d p;
        // The border belongs to the polygon: the middle of a side and a corner both count as
        // inside, so a point on a side shared by two polygons is inside both.
        bool inside;
    } probes[] = {{Point3d(0.5, 0.5, 0), true}, {Point3d(1, 0.5, 0), true}, {Point3d(0, 0, 0), true},
                  {Point3d(1.5, 0.5, 0), false}, {Point3d(0.5, 2, 0), false}};
    for (const auto& probe : probes) {
        SCOPED_TRACE(probe.p.toString());
        EXPECT_EQ(square->isPointInside(probe.p, 1e-9), probe.inside);
    }

    std::ostringstream iv, printed;
    EXPECT_TRUE(square->writeToInventor(iv));
    EXPECT_TRUE(contains(iv.str(), "DEF PolygonNs_" + std::to_string(square->getIdent()) + "+"));
    EXPECT_TRUE(contains(iv.str(), "numVertices 4"));
    square->print(printed);
    EXPECT_TRUE(contains(printed.str(), "PolygonNs_" + std::to_string(square->getIdent())));

    MaskedCapture capture;
    // These are held separately because the rejected constructor may not take them over.
    Coordinate3d* lonely = new Coordinate3d(0, 0, 0);
    Coordinate3d* other = new Coordinate3d(1, 0, 0);
    EntityRef l(lonely), o(other);
    PolygonNs* degenerate = new PolygonNs(Coordinate3dList{lonely, other});
    EntityRef holdDegenerate(degenerate);
    // Two points make no ring. The constructor cannot return a failure, so it reports the error
    // and leaves a polygon without sides that still has to be released; callers recognise it by
    // the count of 0.
    EXPECT_EQ(degenerate->getNumberOfHalfEdges(), 0);
    EXPECT_TRUE(contains(capture.err(), "ERROR : polygonns::Kelvo::PolygonNs::PolygonNs()"));
}

TEST_F(ServicesTest, TwoDimensionalPolygons) {
    const Coordinate2dList corners = {new Coordinate2d(Point2d(0, 0)), new Coordinate2d(Point2d(2, 0)),
                                      new Coordinate2d(Point2d(2, 2)), new Coordinate2d(Point2d(0, 2))};
    Polygon2dNs* square = new Polygon2dNs(corners);
    EntityRef hold(square);
    EXPECT_EQ(Polygon2d::getCoordinates(square), corners);
    const HalfEdge2dList sides = square->getHalfEdges();
    ASSERT_EQ(sides.size(), 4u);
    // The ring starts at the side that leaves the first given corner, so indices into the side
    // list match indices into the corner list.
    EXPECT_EQ(square->getFirstHalfEdge(), sides[0]);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(sides[i]->getStart(), corners[i]);
        EXPECT_EQ(sides[i]->getNext(), sides[(i + 1) % 4]);
        EXPECT_EQ(sides[i]->getPolygon(), square);
    }
    EXPECT_EQ(square->getCentroid(), Point2d(1, 1));

    const struct {
        Point2d p;
        bool inside;
    } probes[] = {{Point2d(1, 1), true}, {Point2d(0, 0), true}, {Point2d(2, 1), true},
                  {Point2d(3, 1), false}, {Point2d(1, -0.5), false}};
    for (const auto& probe : probes) {
        SCOPED_TRACE(probe.p.x);
        // As in space, corners and sides count as inside; the probes at (0, 0) and (2, 1) cover
        // both.
        EXPECT_EQ(square->isPointInside(probe.p, kernelEpsilon), probe.inside);
    }

    // A neighbour on the shared side gets partners through the shared corners.
    Polygon2dNs* neighbour =
        new Polygon2dNs(Coordinate2dList{corners[2], corners[1], new Coordinate2d(Point2d(4, 1))});
    EntityRef holdNeighbour(neighbour);
    // The first side of the triangle runs from corner 2 to corner 1, against side 1 of the square,
    // which runs from 1 to 2. Opposite directions over the same two objects are what makes them
    // partners; the same direction would mean that the polygons overlap or are wound differently.
    EXPECT_EQ(neighbour->getHalfEdges()[0]->getPartner(), sides[1]);

    std::ostringstream iv, printed;
    EXPECT_TRUE(square->writeToInventor(iv));
    EXPECT_TRUE(contains(iv.str(), "FaceSet"));
    square->print(printed);
    EXPECT_TRUE(contains(printed.str(), "Polygon2d"));

    MaskedCapture capture;
    // The first corner is given twice. This is reported as a warning and not as an error, and the
    // object is still made and needs its holder.
    Polygon2dNs* repeated = new Polygon2dNs(Coordinate2dList{corners[0], corners[1], corners[0]});
    EntityRef holdRepeated(repeated);
    EXPECT_TRUE(contains(capture.err(), "WARNING : polygon2dns::Kelvo::Polygon2dNs::Polygon2dNs() : LINE : "
                                        "Some coordinates are identical"));
}

TEST_F(ServicesTest, PolyLinesInSpace) {
    PolyLine* line = new PolyLine(std::vector<Point3d>{Point3d(0, 0, 0), Point3d(1, 0, 0), Point3d(1, 1, 0)});
    EntityRef hold(line);
    const Coordinate3dList points = line->getCoordinates();
    ASSERT_EQ(points.size(), 3u);
    // Three points give two segments that meet in the same middle coordinate.
    EXPECT_EQ(line->getNumberOfSegments(), 2u);
    EXPECT_EQ(points[0], line->getFirstSegment()->getStart());
    EXPECT_EQ(points[2], line->getLastSegment()->getEnd());
    expectPoint(points[1]->point, 1, 0, 0, 0);

    // Read before writing, because the node name uses the current value and the counter moves on
    // afterwards.
    const int counter = inventorDefCounter;
    std::ostringstream iv;
    EXPECT_TRUE(line->writeToInventor(iv));
    EXPECT_EQ(iv.str(), "DEF PolyLine_" + std::to_string(line->getIdent()) + "+" + std::to_string(counter) +
                            " Separator {\nCoordinate3 {\npoint [\n0 0 0,\n1 0 0,\n1 1 0,\n]\n}\n"
                            "LineSet {\nstartIndex 0\nnumVertices 3\n}\n}\n");
    EXPECT_EQ(inventorDefCounter, counter + 1);

    std::ostringstream printed;
    printPolyLine(printed, line);
    EXPECT_TRUE(contains(printed.str(), "PolyLine_" + std::to_string(line->getIdent()) + " : "));
    EXPECT_TRUE(contains(printed.str(), "nrPoints = 3"));
    EXPECT_TRUE(contains(printed.str(), "0. = ( 0, 0, 0)"));
    EXPECT_TRUE(contains(printed.str(), "2. = ( 1, 1, 0)"));

    Coordinate3d* a = new Coordinate3d(0, 0, 0);
    Coordinate3d* b = new Coordinate3d(0, 0, 1);
    PolyLine* pair = new PolyLine(a, b);
    EntityRef holdPair(pair);
    // This constructor uses the given coordinates themselves, so moving one of them later moves
    // the line with it.
    EXPECT_EQ(pair->getCoordinates(), (Coordinate3dList{a, b}));
    PolyLineBase* base = new PolyLineBase(Coordinate3dList{a, b, new Coordinate3d(1, 1, 1)}, false);
    EntityRef holdBase(base);
    EXPECT_EQ(base->getNumberOfSegments(), 2u);

    MaskedCapture capture;
    PolyLine* single = new PolyLine(std::vector<Point3d>{Point3d(0, 0, 0)});
    // Two separate points at one place would be another matter: the message is about the same
    // coordinate object being given for both ends. The pair above still holds it, so the rejected
    // line cannot take it away.
    PolyLine* same = new PolyLine(a, a);
    EntityRef h1(single), h2(same);
    EXPECT_TRUE(single->isEmpty());
    EXPECT_TRUE(same->isEmpty());
    EXPECT_TRUE(contains(capture.err(), "list is empty"));
    EXPECT_TRUE(contains(capture.err(), "vertex 1 and vertex 2 are identical"));
    std::ostringstream nothing;
    // An empty polyline writes not even a node header, so the output stays well formed when the
    // caller ignores the false.
    EXPECT_FALSE(single->writeToInventor(nothing));
    EXPECT_EQ(nothing.str(), "");
}

TEST_F(ServicesTest, PolyLinesInThePlane) {
    Coordinate2d* a = new Coordinate2d(Point2d(0, 0));
    Coordinate2d* b = new Coordinate2d(Point2d(1, 0));
    Coordinate2d* c = new Coordinate2d(Point2d(2, 0));
    Coordinate2d* d = new Coordinate2d(Point2d(3, 0));
    PolyLineSegment2d* first = new PolyLineSegment2d(a, b);
    PolyLineSegment2d* second = new PolyLineSegment2d(b, c);
    EXPECT_EQ(first->getStart(), a);
    EXPECT_EQ(first->getEnd(), b);
    // The segments are chained first, since the polyline is given just the first of them and
    // follows the next links to find the rest.
    first->setNext(second);
    PolyLine2d* line = new PolyLine2d(first);
    EntityRef hold(line);
    EXPECT_EQ(line->getSegments(), (std::vector<PolyLineSegment2d*>{first, second}));
    EXPECT_EQ(line->getCoordinates(), (Coordinate2dList{a, b, c}));
    // Appending needs a single new point, because the new segment starts at the present end: c to
    // d.
    line->append(d);
    EXPECT_EQ(line->getCoordinates(), (Coordinate2dList{a, b, c, d}));

    // The split point ends the first part and starts the second, so b is in both lists. The
    // returned part has no holder yet and belongs to the caller.
    PolyLine2d* tail = line->split(b);
    ASSERT_NE(tail, nullptr);
    EntityRef holdTail(tail);
    EXPECT_EQ(line->getCoordinates(), (Coordinate2dList{a, b}));
    EXPECT_EQ(tail->getCoordinates(), (Coordinate2dList{b, c, d}));
    // Cutting at the end would leave a part without a segment, so there is nothing to return and
    // the line stays whole.
    EXPECT_EQ(tail->split(d), nullptr); // the last point: no tail

    std::ostringstream printed;
    line->print(printed);
    EXPECT_FALSE(printed.str().empty());

    MaskedCapture capture;
    // After the split c belongs to the other line. Null comes back here too, but with an error
    // message, which sets it apart from the cut at the last point.
    EXPECT_EQ(line->split(c), nullptr);
    line->append(static_cast<Coordinate2d*>(nullptr));
    EXPECT_TRUE(contains(capture.err(), "ERROR : ERROR in PolyLine2d::split : vertex is not part of polyline"));
    EXPECT_TRUE(contains(capture.err(), "no pVertex given"));
    EXPECT_EQ(line->getCoordinates(), (Coordinate2dList{a, b}));

    capture.clear();
    PolyLine2d* empty = new PolyLine2d(Coordinate2dList{});
    EntityRef holdEmpty(empty);
    // An empty line has no end from which the new segment could start, so one point is not enough
    // to begin it. The call reports this and changes nothing.
    empty->append(d);
    EXPECT_TRUE(contains(capture.err(), "line is empty"));
    EXPECT_TRUE(empty->getSegments().empty());

    PolyLineSegment2d* loose = new PolyLineSegment2d(c, d);
    EntityRef holdLoose(loose);
    // Reversing swaps the two ends of this one segment; with no neighbour there is no link to
    // turn.
    EXPECT_TRUE(loose->reverse());
    EXPECT_EQ(loose->getStart(), d);
    EXPECT_EQ(loose->getEnd(), c);
    EXPECT_EQ(loose->getNext(), nullptr);
    PolyLineSegment2d* broken = new PolyLineSegment2d(c, nullptr);
    EntityRef holdBroken(broken);
    capture.clear();
    // With one end missing there is nothing to swap, and the call says so instead of storing a
    // segment that starts nowhere.
    EXPECT_FALSE(broken->reverse());
    EXPECT_TRUE(contains(capture.err(), "segment is empty"));
}

// ---------------------------------------------------------------------------
// B-rep topology

TEST_F(ServicesTest, ContainmentChainsOfABody) {
    KelvoTest::UnitCube cube;
    // The numbers are pinned because a change to them would be silent in code that stores or
    // passes a sense as an integer. UNKNOWN is negative, so it is not one of the two directions.
    EXPECT_EQ(static_cast<int>(Sense::FORWARD), 0);
    EXPECT_EQ(static_cast<int>(Sense::REVERSED), 1);
    EXPECT_EQ(static_cast<int>(Sense::UNKNOWN), -1);

    EXPECT_EQ(cube.body->getLump(), cube.lump);
    EXPECT_EQ(cube.lump->getShell(), cube.shell);
    EXPECT_EQ(cube.lump->getNext(), nullptr);
    EXPECT_EQ(cube.shell->getNext(), nullptr);
    int faces = 0;
    // Faces form a chain that ends in null, unlike the co-edges below, which form a closed ring
    // and must be walked until the start comes round again.
    for (Face* f = cube.shell->getFace(); f; f = f->getNext()) {
        EXPECT_EQ(f->getShell(), cube.shell);
        EXPECT_TRUE(f->getSurface()->isOfType(Plane::classType));
        EXPECT_EQ(f->getLoop()->getFace(), f);
        EXPECT_EQ(f->getLoop()->getNext(), nullptr);
        ++faces;
    }
    EXPECT_EQ(faces, 6);

    Loop* loop = cube.loops[0];
    // The count also limits the walk: a ring that is wrongly linked and never returns to its start
    // would otherwise keep the test running for ever.
    int members = 0;
    CoEdge* c = loop->getStart();
    do {
        EXPECT_EQ(c->getLoop(), loop);
        EXPECT_EQ(c->getNext()->getPrevious(), c);
        // Asserted rather than expected because the next lines go through the pointer. In a closed
        // body each edge borders two faces, so a co-edge has exactly one partner, on the same
        // edge.
        ASSERT_NE(c->getPartner(), nullptr);
        EXPECT_EQ(c->getPartner()->getEdge(), c->getEdge());
        EXPECT_EQ(c->getPartner()->getPartner(), c);
        // The co-edge runs from its start to its end vertex by its sense.
        Edge* e = c->getEdge();
        // A reversed co-edge starts where its edge ends. The next line checks the consequence for
        // the ring: each co-edge ends at the vertex where its successor starts.
        EXPECT_EQ(c->getStartVertex(), c->getSense() == Sense::FORWARD ? e->getStart() : e->getEnd());
        EXPECT_EQ(c->getEndVertex(), c->getNext()->getStartVertex());
        EXPECT_TRUE(e->getGeometry()->isOfType(Straight::classType));
        EXPECT_EQ(e->getCoEdges().size(), 2u);
        c = c->getNext();
        ++members;
    } while (c != loop->getStart() && members < 10);
    EXPECT_EQ(members, 4);

    MaskedCapture quiet;
    // A body without a lump is reported but still usable as an object; its getter gives null,
    // which code that walks downwards has to expect.
    Body* hollow = new Body(nullptr);
    Shell* bare = new Shell(static_cast<Face*>(nullptr));
    EntityRef h1(hollow), h2(bare);
    EXPECT_EQ(hollow->getLump(), nullptr);
    EXPECT_EQ(bare->getFace(), nullptr);
}

TEST_F(ServicesTest, BuildingFacesFromVerticesUp) {
    Vertex* v0 = new Vertex(Point3d(0, 0, 0));
    Vertex* v1 = new Vertex(new Coordinate3d(1, 0, 0));
    Vertex* v2 = new Vertex(Point3d(1, 1, 0));
    EXPECT_TRUE(v0->getAttributeContainer() == nullptr);
    EXPECT_EQ(v0->getParentList().size(), 0u);

    Edge* e01 = KelvoTest::makeStraightEdge(v0, v1);
    // Edges hold their vertices, so a vertex used by an edge needs no holder of its own.
    EXPECT_EQ(v0->getRefCount(), 1);
    // Without given parameters the ends are marked as unset. A value of 0 would be a valid
    // parameter, so the flag has to be asked first.
    EXPECT_FALSE(e01->getStartParameter().isSet);
    EXPECT_FALSE(e01->getEndParameter().isSet);
    EXPECT_EQ(e01->getSense(), Sense::FORWARD);
    Edge* e12 = KelvoTest::makeStraightEdge(v1, v2);
    // The straight starts at (1, 1, 0) and its parameter is the distance travelled, so the end at
    // the origin has the square root of 2, about 1.414.
    Edge* e20 = new Edge(new Straight(GmStraight(v2->getGeometry()->point, v0->getGeometry()->point)), Sense::FORWARD,
                         v2, Parameter(0.0), v0, Parameter(std::sqrt(2.0)));
    EXPECT_TRUE(e20->getEndParameter().isSet);

    // A closed edge holds its one vertex once.
    Vertex* apex = new Vertex(Point3d(5, 5, 5));
    Edge* closed = new Edge(new Straight(GmStraight(Point3d(5, 5, 5), Point3d(6, 5, 5))), Sense::FORWARD, apex, apex);
    EntityRef holdClosed(closed);
    // Start and end are the same vertex, and counting it twice would leave a reference behind when
    // the edge is released.
    EXPECT_EQ(apex->getRefCount(), 1);

    CoEdge* c0 = new CoEdge(e01, Sense::FORWARD);
    CoEdge* c1 = new CoEdge(e12, Sense::FORWARD);
    CoEdge* c2 = new CoEdge(e20, Sense::FORWARD);
    // Creating the co-edge is what enters it with its edge; next, partner and loop stay empty
    // until someone links them.
    EXPECT_EQ(e01->getCoEdges(), (std::vector<CoEdge*>{c0}));
    EXPECT_EQ(c0->getNext(), nullptr);
    EXPECT_EQ(c0->getPartner(), nullptr);
    EXPECT_EQ(c0->getLoop(), nullptr);

    // Relinking clears the back link of the co-edge linked before.
    c0->setNext(c2);
    EXPECT_EQ(c2->getPrevious(), c0);
    // The old successor must forget this co-edge at the same moment, or a backward walk from it
    // would enter a ring that no longer contains it.
    c0->setNext(c1);
    EXPECT_EQ(c2->getPrevious(), nullptr);
    EXPECT_EQ(c1->getPrevious(), c0);
    c1->setNext(c2);
    // Linking from either side sets both directions: giving the previous co-edge also sets that
    // one's next, which closes the ring of three.
    c0->setPrevious(c2);
    EXPECT_EQ(c2->getNext(), c0);

    ParCurve* pc = new ParCurve(new NurbsCurve2d(GmNurbsCurve2d(Point2d(0, 0), Point2d(1, 0))), false);
    // Read while the first curve is alive. Replacing it adds one and removes one, so an equal
    // count afterwards shows that the old curve was freed; its pointer must not be used after
    // that.
    const int parCurves = ParCurve::liveCount;
    EXPECT_EQ(c0->setParCurve(pc), pc);
    EXPECT_EQ(pc->getRefCount(), 1);
    c0->setParCurve(new ParCurve(new NurbsCurve2d(GmNurbsCurve2d(Point2d(0, 0), Point2d(2, 0))), false));
    EXPECT_EQ(ParCurve::liveCount, parCurves); // the old one went
    c0->setParCurve(nullptr);
    EXPECT_EQ(c0->getParCurve(), nullptr);

    Loop* loop = new Loop(c0);
    EXPECT_EQ(loop->getStart(), c0);
    // The loop was given the first co-edge only, so finding it set on the last one shows that the
    // whole ring was walked.
    EXPECT_EQ(c2->getLoop(), loop);
    // The single reference is the loop's. Links to neighbours do not count, since a closed ring of
    // counted references would keep itself alive.
    EXPECT_EQ(c1->getRefCount(), 1);

    Face* face = new Face(KelvoTest::makePlane(Point3d(0, 0, 0), Vector3d(0, 0, 1)), loop, Sense::FORWARD);
    EXPECT_EQ(loop->getFace(), face);
    EXPECT_EQ(face->getSense(), Sense::FORWARD);
    EXPECT_EQ(face->getSurface()->getRefCount(), 1);

    Shell* shell = nullptr;
    {
        // A shell without a face complains when it is made, although here the face is added right
        // after. The capture ends with this block, so later messages are not hidden.
        MaskedCapture quiet;
        shell = new Shell(static_cast<Face*>(nullptr));
    }
    EXPECT_EQ(shell->addFace(face), face);
    EXPECT_EQ(face->getShell(), shell);
    // From here one holder on the body is enough: releasing it frees the lump, shell, face, loop
    // and co-edges in turn.
    Body* body = new Body(new Lump(shell));
    EntityRef holdBody(body);
    EXPECT_EQ(body->getLump()->getShell()->getFace(), face);

    // Moving a co-edge onto another edge.
    Edge* spare = KelvoTest::makeStraightEdge(new Vertex(Point3d(0, 0, 0)), new Vertex(Point3d(1, 0, 0)));
    // The co-edge leaves the list of its former edge and enters that of the new one. It was the
    // former edge's sole co-edge, so that edge is not read again below.
    EXPECT_EQ(c0->setEdge(spare), spare);
    EXPECT_EQ(spare->getCoEdges(), (std::vector<CoEdge*>{c0}));
    MaskedCapture capture;
    // An edge cannot be taken away by passing null. The call reports it and returns null, so the
    // result shows whether the move took place.
    EXPECT_EQ(c0->setEdge(nullptr), nullptr);
    EXPECT_TRUE(contains(capture.err(), "ERROR : coedge::Kelvo::CoEdge::setEdge() : LINE : given edge is NULL"));

    // Constructors without their parts.
    capture.clear();
    // Constructors cannot refuse, so each of the objects below is made, reports what it lacks and
    // answers null for the missing part. Each one still needs a holder.
    Edge* noCurve = new Edge(nullptr, Sense::FORWARD, nullptr, nullptr);
    EntityRef holdNoCurve(noCurve);
    EXPECT_EQ(noCurve->getGeometry(), nullptr);
    std::ostringstream address;
    address << static_cast<const void*>(noCurve);
    EXPECT_TRUE(contains(capture.err(), "no curve given for Edge "));
    Loop* empty = new Loop(nullptr);
    EntityRef holdEmpty(empty);
    EXPECT_TRUE(contains(capture.err(), "ERROR : loop::Kelvo::Loop::Loop() : LINE : no pStart given"));
    Plane* lonelySurface = KelvoTest::makePlane(Point3d(0, 0, 0), Vector3d(0, 0, 1));
    // The surface has its own holder, so it is freed whether or not the incomplete face took a
    // reference to it.
    EntityRef holdSurface(lonelySurface);
    Face* noLoop = new Face(lonelySurface, nullptr, Sense::FORWARD);
    EntityRef holdNoLoop(noLoop);
    EXPECT_EQ(noLoop->getLoop(), nullptr);
    EXPECT_TRUE(contains(capture.err(), "ERROR : kelvoface::Kelvo::Face::Face() : LINE : no loop given"));
    Face* noSurface = new Face(nullptr, empty, Sense::FORWARD);
    EntityRef holdNoSurface(noSurface);
    EXPECT_EQ(noSurface->getSurface(), nullptr);
    // A face that fails for want of a surface does not claim the loop it was given, so the loop
    // can still go to another face.
    EXPECT_EQ(empty->getFace(), nullptr);
    EXPECT_TRUE(contains(capture.err(), "ERROR : kelvoface::Kelvo::Face::Face() : LINE : no surface given"));
}

TEST_F(ServicesTest, FacesAdoptTheirLoopChain) {
    Loop* outer = makeLoop({Point3d(0, 0, 0), Point3d(4, 0, 0), Point3d(4, 4, 0), Point3d(0, 4, 0)});
    Loop* hole = makeLoop({Point3d(1, 1, 0), Point3d(1, 2, 0), Point3d(2, 2, 0)});
    // The hole is chained before the face is made, because the face is given the outer loop alone
    // and adopts whatever hangs behind it.
    outer->setNext(hole);
    Face* face = new Face(KelvoTest::makePlane(Point3d(0, 0, 0), Vector3d(0, 0, 1)), outer, Sense::REVERSED);
    EntityRef hold(face);
    EXPECT_EQ(face->getLoop(), outer);
    EXPECT_EQ(outer->getFace(), face);
    EXPECT_EQ(hole->getFace(), face);
    EXPECT_EQ(hole->getRefCount(), 1);
    EXPECT_EQ(face->getSense(), Sense::REVERSED);

    const int coEdges = CoEdge::liveCount;
    // The face was the hole's one holder, so the removal destroys it with its three co-edges, as
    // the count shows. The returned pointer tells that something was removed and is good for
    // comparing only.
    EXPECT_EQ(face->removeLoop(hole), hole);
    EXPECT_EQ(outer->getNext(), nullptr);
    EXPECT_EQ(CoEdge::liveCount, coEdges - 3);
}

TEST_F(ServicesTest, EditingShellsFacesAndLoops) {
    KelvoTest::UnitCube cube;
    Shell* shell = cube.shell;
    Face* top = cube.faces[1];
    const int faceLive = Face::liveCount;
    // As with loops, the removed face is destroyed when the shell was its last holder, so the
    // local pointer is dead although the call returns it. To keep a face, take a reference first.
    EXPECT_EQ(shell->removeFace(top), top);
    EXPECT_EQ(Face::liveCount, faceLive - 1);
    int faces = 0;
    for (Face* f = shell->getFace(); f; f = f->getNext()) ++faces;
    EXPECT_EQ(faces, 5);

    // An empty loop takes its first co-edge as start; removing the start
    // moves it to the next; the last reference takes the co-edge off its edge.
    Face* bottom = cube.faces[0];
    Loop* ring = bottom->getLoop();
    CoEdge* start = ring->getStart();
    CoEdge* after = start->getNext();
    Edge* edge = start->getEdge();
    EXPECT_EQ(ring->removeCoEdge(start), start);
    EXPECT_EQ(ring->getStart(), after);
    // The ring is open now: the new start has nothing before it, and a walk that waits to come
    // back to the start would run into null.
    EXPECT_EQ(after->getPrevious(), nullptr);
    // The co-edge of the neighbouring face remains and keeps the edge alive.
    EXPECT_EQ(edge->getCoEdges().size(), 1u);

    Loop* empty = nullptr;
    {
        MaskedCapture quiet;
        empty = new Loop(nullptr);
    }
    EntityRef holdEmpty(empty);
    CoEdge* added = new CoEdge(KelvoTest::makeStraightEdge(new Vertex(Point3d(0, 0, 0)), new Vertex(Point3d(0, 0, 1))),
                               Sense::REVERSED);
    // The loop held nothing, so this co-edge becomes its start; the same call also sets the way
    // back from co-edge to loop.
    EXPECT_EQ(empty->addCoEdge(added), added);
    EXPECT_EQ(empty->getStart(), added);
    EXPECT_EQ(added->getLoop(), empty);

    const int loopLive = Loop::liveCount;
    // Removing the last loop leaves a face that still belongs to its shell but has no border, so
    // code that walks faces must be ready for a null loop.
    EXPECT_EQ(bottom->removeLoop(ring), ring);
    EXPECT_EQ(bottom->getLoop(), nullptr);
    EXPECT_EQ(Loop::liveCount, loopLive - 1);

    MaskedCapture capture;
    EXPECT_EQ(empty->addCoEdge(nullptr), nullptr);
    bottom->removeLoop(empty);
    // A face that still has its loop is used here, since the bottom one is empty by now and has
    // just been tested for that case.
    cube.faces[2]->removeLoop(nullptr);
    shell->removeFace(nullptr);
    Shell* bare = new Shell(static_cast<Face*>(nullptr));
    EntityRef holdBare(bare);
    bare->removeFace(bottom);
    // Read once after all the calls, so the checks show that each message appeared but not in
    // which order.
    const std::string err = capture.err();
    EXPECT_TRUE(contains(err, "no valid coEdge"));
    EXPECT_TRUE(contains(err, "face is already empty"));
    EXPECT_TRUE(contains(err, "no loop given"));
    EXPECT_TRUE(contains(err, "no face given"));
    EXPECT_TRUE(contains(err, "shell is already empty"));
}

// ---------------------------------------------------------------------------
// Curves and surfaces

TEST_F(ServicesTest, CurveAndSurfaceEntities) {
    const GmPlane raised(Point3d(0, 0, 2), UnitVector3d(0, 0, 1));
    Plane* plane = new Plane(raised);
    EntityRef holdPlane(plane);
    EXPECT_EQ(plane->getPlane().root, raised.root);
    EXPECT_EQ(plane->getPlane().norm, raised.norm);

    // The editing code moves a straight in place.
    Straight* straight = new Straight(GmStraight(Point3d(0, 0, 0), Point3d(1, 0, 0)));
    EntityRef holdStraight(straight);
    // The getter returns a reference, so this changes the entity itself. Position 2 is then (0, 3,
    // 0) + 2 x (0, 1, 0) = (0, 5, 0). Origin and direction have to be set together, or the line is
    // a mix of old and new.
    straight->getCurve().origin = Point3d(0, 3, 0);
    straight->getCurve().direction = UnitVector3d(0, 1, 0);
    expectPoint(straight->evaluatePosition(2.0), 0, 5, 0);

    // Degree 1 with two control points needs 2 + 1 + 1 = 4 knots; the doubled end knots make the
    // curve start and end in its control points.
    const GmNurbsCurve3d line(1, {ControlPoint3d(0, 0, 0, 1), ControlPoint3d(2, 0, 0, 1)},
                              KnotVector(std::vector<double>{0, 0, 1, 1}), CurveForm::OPEN);
    NurbsCurve3d* nurbs = new NurbsCurve3d(line);
    EntityRef holdNurbs(nurbs);
    EXPECT_EQ(nurbs->getCurve().getDegree(), 1u);
    expectPoint(line.evaluate(0.5), 1, 0, 0);
    // A parameter just past the end is pulled back to it: running on would give 2.0000002, which
    // the tolerance of 1e-12 would not accept.
    expectPoint(line.evaluate(1.0 + 1e-7), 2, 0, 0);
    {
        MaskedCapture capture;
        // Half the range beyond the end is no rounding matter and must not pass in silence. The
        // check accepts a message on either stream and leaves the returned point open.
        line.evaluate(1.5);
        EXPECT_FALSE(capture.err().empty() && capture.out().empty());
    }

    NurbsSurface* surface = new NurbsSurface(KelvoTest::buildNurbsSurface(KelvoTest::bilinearPatch(0.0)));
    EntityRef holdSurface(surface);
    EXPECT_EQ(surface->surface.getDegreeU(), 1u);
    const Net<ControlPoint3d>& net = surface->surface.getNet();
    EXPECT_EQ(net.nrU, 2u);
    // The first index of the net runs along u and the second along v: (1, 0) is one step in x and
    // (0, 1) one step in y. Swapped indices would mirror the surface without any error.
    EXPECT_EQ(net.get(1, 0).x, 1.0);
    EXPECT_EQ(net.get(0, 1).y, 1.0);
    EXPECT_TRUE(surface->isOfType(NurbsSurface::classType));
    EXPECT_TRUE(surface->isOfType(Surface::classType));
    EXPECT_FALSE(surface->isOfType(Plane::classType));

    std::vector<double> values;
    std::vector<std::uint64_t> multiplicities;
    // Equal neighbours are gathered into one value with a count. Here 0 occurs three times, 0.5
    // once and 1 three times, and the counts add up to the seven knots.
    EXPECT_TRUE(NurbsBase::evalNrOfAppear({0, 0, 0, 0.5, 1, 1, 1}, 1e-6, values, multiplicities));
    EXPECT_EQ(values, (std::vector<double>{0, 0.5, 1}));
    EXPECT_EQ(multiplicities, (std::vector<std::uint64_t>{3, 1, 3}));
    {
        MaskedCapture capture;
        EXPECT_FALSE(NurbsBase::evalNrOfAppear({}, 1e-6, values, multiplicities));
        EXPECT_TRUE(contains(capture.err(), "given array is empty"));
    }

    const GmNurbsCurve2d chord(Point2d(1, 2), Point2d(3, 4));
    EXPECT_EQ(chord.getDegree(), 1u);
    ASSERT_EQ(chord.getControlPoints().size(), 2u);
    EXPECT_EQ(chord.getControlPoints()[1].x, 3.0);
    EXPECT_EQ(chord.getControlPoints()[1].w, 1.0);
    // Two points become a curve of degree 1 with weights of 1 and knots from 0 to 1, so the
    // parameter is the share of the way and not the distance.
    EXPECT_EQ(chord.getKnots(), (std::vector<double>{0, 0, 1, 1}));

    // Parameter curves: their own 2-D curve or one of an intersection curve's.
    NurbsCurve2d* own = new NurbsCurve2d(chord);
    ParCurve* ownCurve = new ParCurve(own, false);
    EntityRef holdOwn(ownCurve);
    EXPECT_EQ(ownCurve->getParCurve(), own);
    NurbsCurve2d* first = new NurbsCurve2d(chord);
    NurbsCurve2d* second = new NurbsCurve2d(chord);
    IntCurve* intersection = new IntCurve(new NurbsCurve3d(line), 0.25, new Plane(raised), new Plane(GmPlane()),
                                          first, second);
    // No 2-D curve is passed in; the index selects one that the intersection curve holds, and -2
    // leads to the second. The curve refers to the intersection curve, which has to exist as long
    // as it does.
    ParCurve* referring = new ParCurve(intersection, -2, true);
    EntityRef holdReferring(referring);
    EXPECT_EQ(referring->getParCurve(), second);
    EXPECT_EQ(intersection->getCurve2d1(), first);
    EXPECT_EQ(intersection->getValue(), 0.25);
    EXPECT_TRUE(intersection->getSurface1()->isOfType(Plane::classType));
    EXPECT_EQ(referring->getReferencedCurve(), intersection);
    EXPECT_EQ(referring->getIndex(), -2);
    EXPECT_TRUE(referring->isReversed());
    // A curve that has its own 2-D geometry reports index 0, which separates the two kinds.
    EXPECT_EQ(ownCurve->getIndex(), 0);

    MaskedCapture capture;
    IntCurve* noCurve = new IntCurve(nullptr, 0, nullptr, nullptr, nullptr, nullptr);
    NurbsCurve2d* unused = new NurbsCurve2d(chord);
    // The parts are held one by one because the incomplete intersection curves below cannot be
    // relied on to free them.
    EntityRef holdUnused(unused);
    Plane* loneSurface = new Plane(raised);
    EntityRef holdLone(loneSurface);
    NurbsCurve3d* loneCurve = new NurbsCurve3d(line);
    EntityRef holdLoneCurve(loneCurve);
    IntCurve* noParCurve = new IntCurve(loneCurve, 0, loneSurface, nullptr, nullptr, nullptr);
    EntityRef h1(noCurve), h2(noParCurve);
    // The 3-D curve was given, yet the missing first 2-D curve stops the constructor before
    // anything is stored. The parts are taken together or not at all.
    EXPECT_EQ(noParCurve->getCurve3d(), nullptr);
    EXPECT_TRUE(contains(capture.err(), "no NurbsCurve3d given"));
    EXPECT_TRUE(contains(capture.err(), "no NurbsCurve2d 1 present"));
}

TEST_F(ServicesTest, EveryInventorHeaderTakesTheSharedCounter) {
    Vertex* v = new Vertex(Point3d(1, 2, 3));
    EntityRef hold(v);
    // The counter is shared by the whole program, so the test compares with the value found here
    // and never with a fixed number. It keeps node names unique even when one entity is written
    // twice.
    const int before = inventorDefCounter;
    std::ostringstream os;
    EXPECT_TRUE(v->writeToInventor(os));
    EXPECT_EQ(inventorDefCounter, before + 1);
    EXPECT_TRUE(contains(os.str(), "DEF Vertex_" + std::to_string(v->getIdent()) + "+" + std::to_string(before) +
                                       " Separator {"));
    // The helper takes its number from the same counter, so names made by hand cannot collide with
    // those of the entities.
    writeDefName(os, "Probe", 3);
    EXPECT_EQ(inventorDefCounter, before + 2);
}

// ---------------------------------------------------------------------------
// City features

TEST_F(ServicesTest, RegistrationBlockRunsOnce) {
    // The fixture has already started the library, so this call is the second one and has to leave
    // the table as it is.
    const int used = typeTableUsed;
    initCityFeatureModuleTypes();
    EXPECT_EQ(typeTableUsed, used);
    const Type solid = findTypeByName("HalvorSolidChecks");
    EXPECT_EQ(solid.getParent(), findTypeByName("HalvorChecks"));
    EXPECT_TRUE(solid.isDerivedFrom(KernelType::Base));
    EXPECT_EQ(TSPolygonNs::classType.getParent(), PolygonNs::classType);
    EXPECT_EQ(TSMeshSurfaceNs::classType.getParent(), MeshSurfaceNs::classType);
    EXPECT_EQ(HalvorFeature::classType.getParent(), KernelType::Base);
    EXPECT_FALSE(findTypeByName("IntersectPlanarPolygons").isNull()); // the polygon module's
    // Starting the module leaves chains switched on, which meshes with more than two polygons on a
    // side depend on. Tests that change the switch use a guard to restore it.
    EXPECT_EQ(allowPartnerChains, 1);
}

TEST_F(ServicesTest, FeatureFieldsMapsAndLookUps) {
    static_assert(std::has_virtual_destructor<HalvorFeature>::value, "features are deleted through Base");
    static_assert(std::is_same<decltype(std::declval<HalvorFeature&>().getRunIndex()), int>::value,
                  "a 32-bit signed run index");
    HalvorFeature fresh("building/7");
    HalvorFeature next("building/8");
    EXPECT_EQ(next.getIdent(), fresh.getIdent() + 1);
    EXPECT_EQ(fresh.getName(), "building/7");
    EXPECT_EQ(fresh.getMesh(), nullptr);
    // -1 stands for not set here and for the level below, so 0 remains free as a real value.
    EXPECT_EQ(fresh.getGeometryInfo(), -1);
    EXPECT_EQ(fresh.getLod(), -1);
    EXPECT_TRUE(fresh.getJavaToCppPointIdMap().empty());
    EXPECT_TRUE(fresh.getCppToJavaPointIdMap().empty());
    EXPECT_TRUE(fresh.getJavaToCppPolygonIdMap().empty());
    EXPECT_TRUE(fresh.getCppToJavaPolygonIdMap().empty());
    fresh.setRunIndex(3);
    fresh.setLod(2);
    EXPECT_EQ(fresh.getRunIndex(), 3);
    EXPECT_EQ(fresh.getLod(), 2);
    // Filled with a value no look-up would give, so the -1 afterwards proves that a failing call
    // overwrites the argument. A caller that ignores the code then holds -1 and not a stale id.
    int out = 99;
    EXPECT_EQ(fresh.getCppPointId(101, out), FeatureErrorCode::NoMesh);
    EXPECT_EQ(out, -1);
    out = 99;
    EXPECT_EQ(fresh.getJavaPolygonId(0, out), FeatureErrorCode::NoMesh);
    EXPECT_EQ(out, -1);

    // The codes are pinned with their gaps (0, 2, 3, 5), so the enumeration must not be renumbered
    // to close them.
    const struct {
        FeatureErrorCode code;
        int value;
    } codes[] = {{FeatureErrorCode::Found, 0},
                 {FeatureErrorCode::FeaturePointerNull, 2},
                 {FeatureErrorCode::NoMesh, 3},
                 {FeatureErrorCode::UnknownId, 5}};
    for (const auto& c : codes) EXPECT_EQ(static_cast<int>(c.code), c.value);

    auto cube = KelvoTest::makeFeature(KelvoTest::unitCubeGeometry(), "cube");
    TSMeshSurfaceNs* mesh = cube->getMesh();
    ASSERT_NE(mesh, nullptr);
    // The single reference belongs to the feature. The test borrows the pointer and must not use
    // it after the feature is gone unless it takes a reference.
    EXPECT_EQ(mesh->getRefCount(), 1);
    EXPECT_EQ(cube->getGeometryInfo(), 0);
    ASSERT_EQ(mesh->getPolygons().size(), 6u);

    const Coordinate3dList points = mesh->getCoordinates();
    ASSERT_EQ(points.size(), 8u);
    int cpp = -1, java = -1;
    EXPECT_EQ(cube->getCppPointId(101, cpp), FeatureErrorCode::Found);
    // The host's point ids follow the order of the coordinates, so 101 is the first. The two maps
    // have to agree: going from 101 to the ident and back ends at 101.
    EXPECT_EQ(cpp, points[0]->getIdent());
    EXPECT_EQ(cube->getJavaPointId(cpp, java), FeatureErrorCode::Found);
    EXPECT_EQ(java, 101);
    EXPECT_EQ(cube->getCppPointId(999, cpp), FeatureErrorCode::UnknownId);
    // The earlier successful value is overwritten, so reusing one variable for several look-ups
    // cannot carry an old id along.
    EXPECT_EQ(cpp, -1);
    Polygon* top = mesh->getPolygons()[1];
    EXPECT_EQ(cube->getJavaPolygonId(top->getIdent(), java), FeatureErrorCode::Found);
    // The polygons are numbered from 201 in order: the one at place 1 has 202, and 206 below is
    // the one at place 5.
    EXPECT_EQ(java, 202);
    EXPECT_EQ(cube->getCppPolygonId(206, cpp), FeatureErrorCode::Found);
    EXPECT_EQ(cpp, mesh->getPolygons()[5]->getIdent());
    EXPECT_EQ(cube->getJavaPolygonId(-7, java), FeatureErrorCode::UnknownId);

    // The feature's reference goes with it; a second holder keeps the mesh.
    mesh->ref();
    cube.reset();
    EXPECT_EQ(mesh->getRefCount(), 1);
    EXPECT_EQ(mesh->getPolygons().size(), 6u);
    // Gives back the reference taken by hand above; it is the last one, so the mesh is destroyed
    // here.
    mesh->unref();
}

TEST_F(ServicesTest, MeshBuildingFromTheHostArrays) {
    HalvorFeature feature("two triangles");
    const KelvoTest::FeatureGeometry two = KelvoTest::twoTrianglesGeometry();
    // A pointer and a length describe each array, and the length of the coordinates counts
    // doubles, three to a point. The four maps are filled by the call and have to belong to the
    // same feature, since they are read together later.
    TSMeshSurfaceNs* mesh = HalvorFeature::buildMeshSurface(
        two.coordinates.data(), static_cast<int>(two.coordinates.size()), two.pointIds.data(),
        static_cast<int>(two.pointIds.size()), two.stream.data(), static_cast<int>(two.stream.size()),
        two.polygonIds.data(), static_cast<int>(two.polygonIds.size()), feature.getJavaToCppPointIdMap(),
        feature.getCppToJavaPointIdMap(), feature.getJavaToCppPolygonIdMap(), feature.getCppToJavaPolygonIdMap());
    ASSERT_NE(mesh, nullptr);
    EntityRef hold(mesh);
    // The holder above is the only reference, so the mesh comes back unowned and the caller has to
    // take it.
    EXPECT_EQ(mesh->getRefCount(), 1);
    ASSERT_EQ(mesh->getPolygons().size(), 2u);
    EXPECT_EQ(feature.getJavaToCppPolygonIdMap().at(11), mesh->getPolygons()[0]->getIdent());
    EXPECT_EQ(feature.getCppToJavaPolygonIdMap().at(mesh->getPolygons()[1]->getIdent()), 12);
    // The triangles have six corners but share a side, so four points are enough and each is
    // entered once.
    EXPECT_EQ(feature.getJavaToCppPointIdMap().size(), 4u);

    const struct {
        const char* name;
        std::vector<int> stream;
        const char* message;
    } broken[] = {{"no leading -1", {1, 2, 3}, "Polygons should be devided by a \"-1\", but I got a 1 at place 0"},
                  {"unknown point", {-1, 1, 2, 9}, "Undefined point id: 9"},
                  {"short ring", {-1, 1, 2}, "Not enough points for polygon loop."}};
    for (const auto& b : broken) {
        SCOPED_TRACE(b.name);
        KelvoTest::FeatureGeometry g = KelvoTest::twoTrianglesGeometry();
        g.stream = b.stream;
        // Each broken stream describes at most one polygon, so a single id goes with it and the
        // stream itself is left as the reason for the failure.
        g.polygonIds = {11};
        HalvorFeature other("broken");
        MaskedCapture capture;
        EXPECT_EQ(KelvoTest::buildMesh(g, other), nullptr);
        EXPECT_TRUE(contains(capture.err(), b.message)) << capture.err();
        // A failed build leaves the maps empty as well. Ids entered before the fault was found
        // would otherwise lead to points of a mesh that does not exist.
        EXPECT_TRUE(other.getJavaToCppPointIdMap().empty());
        EXPECT_TRUE(other.getCppToJavaPolygonIdMap().empty());
    }
}

TEST_F(ServicesTest, FeaturePolygonsRingsPlaneAndAttributes) {
    auto feature = KelvoTest::makeFeature(KelvoTest::twoTrianglesGeometry());
    TSMeshSurfaceNs* mesh = feature->getMesh();
    ASSERT_NE(mesh, nullptr);
    // The mesh lists its members as plain polygons; loops and the way back to the mesh need the
    // derived class. The assertion below guards the uses that follow.
    auto* first = dynamic_cast<TSPolygonNs*>(mesh->getPolygons()[0]);
    auto* second = dynamic_cast<TSPolygonNs*>(mesh->getPolygons()[1]);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->getMeshSurface(), mesh);
    EXPECT_EQ(second->getIdent(), first->getIdent() + 1);
    const std::vector<HalfEdgeList> loops = first->getLoops();
    ASSERT_EQ(loops.size(), 1u);
    ASSERT_EQ(loops[0].size(), 3u);
    // Side 2-3 of the first triangle partners side 3-2 of the second.
    HalfEdge* shared = loops[0][1];
    ASSERT_NE(shared->getPartner(), nullptr);
    EXPECT_EQ(shared->getPartner()->getPolygon(), second);
    // Partners run in opposite directions, so one starts where the other ends. Both triangles are
    // wound the same way, or this link could not arise.
    EXPECT_EQ(shared->getPartner()->getStart(), shared->getEnd());
    EXPECT_EQ(first->findAttribute("SurfaceType"), nullptr);
    EXPECT_TRUE(first->isOfType(Polygon::classType));

    const int counter = inventorDefCounter;
    std::ostringstream iv;
    EXPECT_TRUE(first->writeToInventor(iv));
    // A polygon with one ring is written as a plain face set with its points in order. The holed
    // one further down needs triangles and therefore another node.
    EXPECT_EQ(iv.str(), "DEF TSPolygonNs_" + std::to_string(first->getIdent()) + "+" + std::to_string(counter) +
                            " Separator {\nShapeHints {\nvertexOrdering COUNTERCLOCKWISE\n}\nCoordinate3 {\n"
                            "point [\n0 0 0,\n1 0 0,\n0 1 0,\n]\n}\nFaceSet {\nstartIndex 0\nnumVertices 3\n}\n}\n");

    // The coordinate constructor shares the given points.
    const Coordinate3dList corners = unitSquareCorners();
    TSPolygonNs* square = new TSPolygonNs(corners);
    EntityRef holdSquare(square);
    EXPECT_EQ(Polygon::getCoordinates(square), corners);
    // Numbering goes on from the mesh's last polygon, as no other was made in between.
    EXPECT_EQ(square->getIdent(), second->getIdent() + 1);
    SurfaceTypeAttribute* kind = new SurfaceTypeAttribute("SurfaceType", BoundarySurfaceType(0));
    square->addAttribute(kind);
    EXPECT_NE(dynamic_cast<SurfaceTypeAttribute*>(square->findAttribute("SurfaceType")), nullptr);

    // A polygon with an off-centre hole: its plane passes through the mean
    // of the corners of all rings.
    const Coordinate3dList outer = {new Coordinate3d(0, 0, 0), new Coordinate3d(4, 0, 0), new Coordinate3d(4, 4, 0),
                                    new Coordinate3d(0, 4, 0)};
    const Coordinate3dList hole = {new Coordinate3d(1, 1, 0), new Coordinate3d(1, 2, 0), new Coordinate3d(2, 2, 0),
                                   new Coordinate3d(2, 1, 0)};
    // The outer ring comes first and the hole second. The hole's corners run the other way round,
    // so it does not turn the normal.
    TSPolygonNs* holed = new TSPolygonNs(std::vector<HalfEdgeList>{linkedRing(outer), linkedRing(hole)});
    EntityRef holdHoled(holed);
    ASSERT_EQ(holed->getLoops().size(), 2u);
    // This getter gives the outer ring alone. Code that has to see every side, holes included,
    // must go through the loops.
    EXPECT_EQ(holed->getHalfEdges().size(), 4u);
    const GmPlane plane = holed->getPlane();
    // The corner sums are 8 for the outer ring and 6 for the hole, in x as in y, so the mean is 14
    // / 8 = 1.75. The outer ring alone would give 2.
    expectPoint(plane.root, 1.75, 1.75, 0);
    EXPECT_EQ(plane.norm, Vector3d(0, 0, 1));
    std::ostringstream triangulated;
    EXPECT_TRUE(holed->writeToInventor(triangulated));
    EXPECT_TRUE(contains(triangulated.str(), "IndexedFaceSet  {"));
    // Each triangle ends in a -1. Eight points and one hole need 8 + 2 - 2 = 8 triangles, so the
    // hole is cut out and not filled.
    EXPECT_EQ(countOf(triangulated.str(), ", -1, \n"), 8);
}

TEST_F(ServicesTest, FeatureMeshesAdoptListAndWrite) {
    HalvorFeature feature("holed");
    TSMeshSurfaceNs* mesh = KelvoTest::buildMesh(KelvoTest::squareWithHoleGeometry(), feature);
    ASSERT_NE(mesh, nullptr);
    // The helper returns the mesh without giving it to the feature, so the test has to hold it.
    EntityRef hold(mesh);
    EXPECT_EQ(mesh->getCoordinates().size(), 8u); // inner ring included

    // One node of outer rings, or one node per polygon.
    MaskedCapture traces;
    std::ostringstream whole, perPolygon;
    // The whole mesh is one node under its own name, whereas the second writer names each polygon.
    // The holed polygon appears there as triangles, which is how the hole becomes visible.
    EXPECT_TRUE(mesh->writeToInventor(whole));
    EXPECT_TRUE(contains(whole.str(), "DEF TSMeshSurfaceNs_" + std::to_string(mesh->getIdent()) + "+"));
    EXPECT_TRUE(mesh->writePolygonsToInventor(perPolygon));
    EXPECT_TRUE(contains(perPolygon.str(), "DEF TSPolygonNs_" + std::to_string(mesh->getPolygons()[0]->getIdent())));
    EXPECT_TRUE(contains(perPolygon.str(), "IndexedFaceSet  {"));

    const Coordinate3dList corners = unitSquareCorners();
    TSPolygonNs* a = new TSPolygonNs(corners);
    // Corners 2 and 1 in this order run against the square's side from 1 to 2, so both polygons
    // can be neighbours in one mesh.
    TSPolygonNs* b = new TSPolygonNs(Coordinate3dList{corners[2], corners[1], new Coordinate3d(2, 0.5, 0)});
    TSMeshSurfaceNs* built = new TSMeshSurfaceNs(PolygonList{b, a});
    EntityRef holdBuilt(built);
    // The list was given in the reverse of the order of creation, which shows that the mesh keeps
    // the caller's order and does not sort by ident.
    EXPECT_EQ(built->getPolygons(), (PolygonList{b, a}));
    EXPECT_EQ(a->getMeshSurface(), built);
    EXPECT_EQ(b->getMeshSurface(), built);

    MaskedCapture capture;
    // A mesh without polygons is allowed: it draws a warning, not an error, and can be used as an
    // empty list.
    TSMeshSurfaceNs* empty = new TSMeshSurfaceNs(PolygonList{});
    EntityRef holdEmpty(empty);
    EXPECT_TRUE(empty->getPolygons().empty());
    EXPECT_EQ(capture.err(),
              "WARNING : tsmeshsurfacens::Kelvo::TSMeshSurfaceNs::TSMeshSurfaceNs() : LINE : No polygons given\n");
}

TEST_F(ServicesTest, HealResultKeepsInsertionOrder) {
    static_assert(std::has_virtual_destructor<HealResult>::value, "heal results are deleted through a handle");
    // Made on the heap and freed by hand at the end, as this class has no reference count; a plain
    // delete by the owner is its whole life cycle.
    HealResult* result = new HealResult;
    EXPECT_TRUE(result->getChangedOrAddedVertexIds().empty());
    EXPECT_TRUE(result->getChangedOrAddedVertexValues().empty());
    EXPECT_TRUE(result->getChangedOrAddedPolygonIds().empty());
    result->addChangedOrAddedVertex(7, 1.5, 2.5, 3.5);
    result->addChangedOrAddedVertex(3, 0, 0, 1);
    EXPECT_EQ(result->getChangedOrAddedVertexIds(), (std::vector<int>{7, 3}));
    EXPECT_EQ(result->getChangedOrAddedVertexValues(), (std::vector<double>{1.5, 2.5, 3.5, 0, 0, 1}));

    const PolygonStream triangle = {polygonStreamStart, 1, 2, 3};
    // One stream can carry several rings: the start mark opens the outer ring and the hole mark
    // each inner one, with point ids between them.
    const PolygonStream holed = {polygonStreamStart, 1, 2, 3, 4, polygonStreamHole, 5, 6, 7};
    result->addChangedOrAddedPolygon(4, triangle);
    result->addChangedOrAddedPolygon(4, holed);
    result->addChangedOrAddedPolygon(6, PolygonStream{});
    EXPECT_EQ(result->getChangedOrAddedPolygonIds(), (std::vector<int>{4, 4, 6}));
    EXPECT_EQ(result->getChangedOrAddedPolygon(4), holed);
    // A recorded deletion and an id that was never added both give an empty stream. A caller that
    // has to tell them apart must look in the id list, where 6 is present and 9 is not.
    EXPECT_TRUE(result->getChangedOrAddedPolygon(6).empty());
    EXPECT_TRUE(result->getChangedOrAddedPolygon(9).empty());
    // Asking for 9 must not create an entry as a side effect, so the list still has the three ids
    // of the three adds.
    EXPECT_EQ(result->getChangedOrAddedPolygonIds().size(), 3u);
    delete result;
}

} // namespace

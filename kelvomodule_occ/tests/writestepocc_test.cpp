// The STEP writer: files read back with OpenCASCADE's STEP reader (entity
// counts of the model, never bytes: the header has a time stamp), and the
// orientation and validity of the shapes the conversion builds.
#include "writestepocc.h"

#include "brepfixtures.h"
#include "kelvotestsupport.h"
#include "nurbssurfacebuilder.h"

#include "coordinate3d.h"
#include "gmnurbscurve3d.h"
#include "intcurve.h"
#include "kelvolog.h"
#include "kelvotype.h"
#include "nurbscurve3d.h"
#include "nurbssurface.h"
#include "polylinebase.h"
#include "straight.h"

#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <Geom_BSplineSurface.hxx>
#include <STEPControl_Reader.hxx>
#include <StepData_StepModel.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Wire.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace Kelvo;
using KelvoTest::StreamCapture;
using KelvoTest::UnitCube;

namespace fs = std::filesystem;

// One directory per test process for the written files, removed at its end.
class StepFiles : public ::testing::Environment {
public:
    // The path is computed from the process id on each call instead of being stored, so SetUp(),
    // TearDown() and StepWriterTest::file() agree on it without shared state, and test processes
    // running at the same time do not write into each other's directory.
    static fs::path dir() { return fs::temp_directory_path() / ("kelvo_step_" + std::to_string(getpid())); }
    void SetUp() override { fs::create_directories(dir()); }
    void TearDown() override { fs::remove_all(dir()); }
};
::testing::Environment* const stepFiles = ::testing::AddGlobalTestEnvironment(new StepFiles);

// Entity counts of a STEP file's model, by OpenCASCADE class name; empty
// when the file cannot be read.
using Counts = std::map<std::string, int>;
// Loads the file without transferring it into shapes, so the numbers are those of the STEP
// entities themselves: a vertex point that several edges refer to is one entity and counts once.
Counts countEntities(const fs::path& file) {
    STEPControl_Reader reader;
    // An unreadable file gives an empty map, from which count() answers 0 for any name. An
    // expected count of 0 therefore proves nothing unless something else shows that the file was
    // read.
    if (reader.ReadFile(file.c_str()) != IFSelect_RetDone) return {};
    const Handle(StepData_StepModel) model = reader.StepModel();
    Counts counts;
    // The model numbers its entities from 1. The name is that of the exact class, so a derived
    // entity is not counted under its base: a StepShape_BrepWithVoids adds nothing to
    // StepShape_ManifoldSolidBrep.
    for (int i = 1; i <= model->NbEntities(); ++i) ++counts[model->Value(i)->DynamicType()->Name()];
    return counts;
}
// Looks the name up with find(), since operator[] would insert a missing name and cannot be used
// on a const map.
int count(const Counts& counts, const std::string& name) {
    const auto found = counts.find(name);
    return found == counts.end() ? 0 : found->second;
}

int countShapes(const TopoDS_Shape& shape, TopAbs_ShapeEnum kind) {
    // The map takes shapes that differ only in orientation as one. An edge shared by two faces
    // counts once, so a cube with shared edges gives 12, while walking its faces would meet 24.
    TopTools_IndexedMapOfShape map;
    TopExp::MapShapes(shape, kind, map);
    return map.Extent();
}
std::vector<TopoDS_Face> facesOf(const TopoDS_Shape& shape) {
    std::vector<TopoDS_Face> faces;
    for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) faces.push_back(TopoDS::Face(it.Current()));
    return faces;
}
// The volume is signed by the orientation of the faces: a closed unit cube gives 1 with its faces
// outward and -1 with them inward. That makes it a test of orientation as well as of size.
double volumeOf(const TopoDS_Shape& shape) {
    GProp_GProps props;
    BRepGProp::VolumeProperties(shape, props);
    return props.Mass();
}
// Integrates over the trimmed faces, so a hole takes its area away when its wire runs the right
// way round.
double areaOf(const TopoDS_Shape& shape) {
    GProp_GProps props;
    BRepGProp::SurfaceProperties(shape, props);
    return props.Mass();
}
// Adds up the lengths of the edges; for a single closed wire this is its perimeter.
double lengthOf(const TopoDS_Shape& shape) {
    GProp_GProps props;
    BRepGProp::LinearProperties(shape, props);
    return props.Mass();
}

// Whether `text` holds `part`; the failure shows the whole text.
::testing::AssertionResult holds(const std::string& text, const std::string& part) {
    if (text.find(part) != std::string::npos) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\"" << part << "\" not in:\n" << text;
}

// Takes a Cartesian point and its weight and gives the homogeneous form, in which the coordinates
// are already multiplied by the weight. For example (1, 1, 0) with weight 0.5 becomes (0.5, 0.5,
// 0, 0.5), and dividing by the last value restores the point.
ControlPoint3d weighted(double x, double y, double z, double w) { return ControlPoint3d(w * x, w * y, w * z, w); }

// The writing operations by name, for tables over them.
using Operation = bool (WriteStepOCC::*)();
struct NamedOperation {
    const char* name;
    Operation run;
};
// Tests pick entries by index, so the order matters: 0 and 1 read `shell`, 2 and 3 read `shells`.
// As the class also brings in Action::apply, `&WriteStepOCC::apply` names several functions; the
// type Operation selects the one without arguments.
const NamedOperation operations[] = {{"apply", &WriteStepOCC::apply},
                                     {"applyAsSolid", &WriteStepOCC::applyAsSolid},
                                     {"applyAllAsOneSolid", &WriteStepOCC::applyAllAsOneSolid},
                                     {"applyEachAsSolid", &WriteStepOCC::applyEachAsSolid}};

// Builds small B-reps from the bottom up: vertices into a ring of co-edges, the ring into a Loop,
// loops into a Face, faces into a Shell. The test then either converts the shell directly with
// onlyFace() or writes it through writer() and counts the entities of the file.
class StepWriterTest : public KelvoTest::BrepTest {
protected:
    void SetUp() override {
        initTypes();
        BrepTest::SetUp();
        // Kept for TearDown(), which compares the level after each test. An operation that raises
        // the log indentation must lower it again on its failing paths too, or the messages that
        // follow would be shifted.
        indentBefore = indentLevel;
    }
    void TearDown() override {
        EXPECT_EQ(indentLevel, indentBefore);
        BrepTest::TearDown();
    }

    static fs::path file(const std::string& name) { return StepFiles::dir() / name; }

    // A writer for `shells` (the first also as `shell`) into a new file.
    std::unique_ptr<WriteStepOCC> writer(const std::vector<Shell*>& shells, const std::string& name) {
        auto w = std::make_unique<WriteStepOCC>();
        w->fileName = file(name).string();
        // Removes a file left under the same name, so that a later read or existence check can
        // only see what this writer produced.
        fs::remove(w->fileName);
        w->shells = shells;
        // Sets both inputs, so one writer serves the operations that read `shell` and those that
        // read `shells`. An empty list leaves `shell` null.
        w->shell = shells.empty() ? nullptr : shells.front();
        return w;
    }

    Vertex* vertex(const Point3d& p) { return new Vertex(p); }

    // A ring of FORWARD co-edges on new straight edges through the vertices.
    Loop* ring(const std::vector<Vertex*>& corners) {
        std::vector<CoEdge*> coEdges;
        // The modulo closes the ring: four corners give the edges 0-1, 1-2, 2-3 and 3-0.
        // Neighbouring edges share the Vertex object itself, not just its position. At least one
        // corner is needed, because front() is taken below.
        for (std::size_t i = 0; i < corners.size(); ++i)
            coEdges.push_back(new CoEdge(KelvoTest::makeStraightEdge(corners[i], corners[(i + 1) % corners.size()]),
                                         Sense::FORWARD));
        KelvoTest::linkRing(coEdges);
        return new Loop(coEdges.front());
    }
    Loop* ring(const std::vector<Point3d>& corners) {
        std::vector<Vertex*> vertices;
        // Equal points still get separate vertices, so a corner listed twice yields an edge of
        // length zero between two distinct vertices. MakerFailuresGiveTheirErrorNumber depends on
        // this.
        for (const Point3d& p : corners) vertices.push_back(vertex(p));
        return ring(vertices);
    }
    // A face of z = 0 with the normal +z, the first ring its outer boundary.
    Face* face(const std::vector<Loop*>& loops, Surface* surface = nullptr) {
        // Chains the loops in list order, which makes the first one the face's first loop.
        // Comparing i + 1 with the size avoids size() - 1, which would wrap around for an empty
        // list.
        for (std::size_t i = 0; i + 1 < loops.size(); ++i) loops[i]->setNext(loops[i + 1]);
        if (!surface) surface = KelvoTest::makePlane(Point3d(0, 0, 0), Vector3d(0, 0, 1));
        return new Face(surface, loops.front(), Sense::FORWARD);
    }
    Shell* shellOf(const std::vector<Face*>& faces) {
        // Chains the faces in list order, so a test decides which face the conversion meets first.
        // The list must not be empty.
        for (std::size_t i = 0; i + 1 < faces.size(); ++i) faces[i]->setNext(faces[i + 1]);
        return hold(new Shell(faces.front()));
    }
    Loop* unitSquare() { return ring(std::vector<Point3d>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}); }

    // The 3 x 3 square with the hole [1, 2]^2: outer ring counter-clockwise
    // about +z, hole clockwise.
    Shell* holedSquare() {
        return shellOf({face({ring(std::vector<Point3d>{{0, 0, 0}, {3, 0, 0}, {3, 3, 0}, {0, 3, 0}}),
                              ring(std::vector<Point3d>{{1, 1, 0}, {1, 2, 0}, {2, 2, 0}, {2, 1, 0}})})});
    }

    // The triangle (0, 0), (1, 0), (0, 1) whose edge from (1, 0) to (0, 1)
    // is made by `middle`; the other two are straight.
    Shell* triangle(const std::function<Edge*(Vertex*, Vertex*)>& middle) {
        // The three vertices are shared by the neighbouring edges. `middle` receives the two it
        // should join, but may return an edge that ignores them, which gives a ring that is linked
        // yet has a gap in space.
        Vertex* o = vertex(Point3d(0, 0, 0));
        Vertex* a = vertex(Point3d(1, 0, 0));
        Vertex* b = vertex(Point3d(0, 1, 0));
        std::vector<CoEdge*> coEdges{new CoEdge(KelvoTest::makeStraightEdge(o, a), Sense::FORWARD),
                                     new CoEdge(middle(a, b), Sense::FORWARD),
                                     new CoEdge(KelvoTest::makeStraightEdge(b, o), Sense::FORWARD)};
        KelvoTest::linkRing(coEdges);
        return shellOf({face({new Loop(coEdges.front())})});
    }
    // A triangle whose middle edge lies on `curve`.
    Shell* triangle(Curve3d* curve) {
        return triangle([curve](Vertex* a, Vertex* b) { return new Edge(curve, Sense::FORWARD, a, b); });
    }

    // The quarter of the unit disc: the middle edge is the rational arc from
    // (1, 0) to (0, 1), as a NURBS curve or an intersection curve.
    Shell* quarterDisc(double middleWeight, bool asIntCurve = false) {
        // A conic with end weights of 1 is a circular arc here when the middle weight is cos 45° =
        // sqrt(0.5). At the parameter 0.5 the x value is (0.25 + 0.5 * 0.7071) / (0.5 + 0.5 *
        // 0.7071) = 0.7071, which is on the unit circle. Other weights give other curves between
        // the same end points.
        const GmNurbsCurve3d arc(2, {weighted(1, 0, 0, 1), weighted(1, 1, 0, middleWeight), weighted(0, 1, 0, 1)},
                                 KnotVector(std::vector<double>{0, 0, 0, 1, 1, 1}), CurveForm::OPEN);
        NurbsCurve3d* nurbs = new NurbsCurve3d(arc);
        if (!asIntCurve) return triangle(nurbs);
        return triangle(new IntCurve(nurbs, 0.0, nullptr, nullptr, nullptr, nullptr));
    }

    // The only face of the shell's conversion, which reports nothing; a null
    // face (and a failure) otherwise.
    static TopoDS_Face onlyFace(Shell* shell) {
        // Calls the conversion directly, so neither `fileName` nor `shell` has to be set. A caller
        // must test the result with IsNull() before using it, since a wrong number of faces is
        // recorded as a failure without stopping the test.
        WriteStepOCC w;
        StreamCapture capture;
        const std::vector<TopoDS_Face> faces = facesOf(w.createOCCShell(shell));
        EXPECT_EQ(capture.err(), "");
        if (faces.size() == 1) return faces.front();
        ADD_FAILURE() << faces.size() << " faces";
        return TopoDS_Face();
    }

    int indentBefore = 0;
};

// ------------------------------------------------------------ the class

TEST_F(StepWriterTest, IsAnUnregisteredActionWhoseResetKeepsTheShellList) {
    UnitCube cube;
    WriteStepOCC w;
    EXPECT_EQ(w.getType().getId(), 0);
    // The test answers false even for the class's own bases, so code that selects actions by type
    // will not find this one.
    EXPECT_FALSE(w.isOfType(Action::classType));
    EXPECT_FALSE(w.isOfType(Base::classType));
    EXPECT_TRUE(w.fileName.empty());
    EXPECT_EQ(w.shell, nullptr);
    EXPECT_TRUE(w.shells.empty());

    w.fileName = "x.stp";
    w.shell = cube.shell;
    w.shells = {cube.shell, cube.shell};
    w.reset();
    EXPECT_TRUE(w.fileName.empty());
    EXPECT_EQ(w.shell, nullptr);
    // The same shell was entered twice and both entries remain: the list is neither emptied nor
    // cleared of duplicates.
    EXPECT_EQ(w.shells.size(), 2u);

    StreamCapture capture;
    // The overload with an argument comes from Action and is visible only through the using
    // declaration, because the class's own apply() would otherwise hide it. It refuses the call
    // and reports without the two leading blanks that the writer's own messages have.
    EXPECT_FALSE(w.apply(cube.body));
    EXPECT_EQ(capture.err(), "ERROR : Action::apply() : not implemented\n");
}

// ------------------------------------------------------------ the cube

TEST_F(StepWriterTest, CubeShellIsValidOutwardAndSharesVerticesAndEdges) {
    UnitCube cube;
    WriteStepOCC w;
    StreamCapture capture;
    const TopoDS_Shell shell = w.createOCCShell(cube.shell);
    EXPECT_EQ(capture.err(), "");
    EXPECT_EQ(countShapes(shell, TopAbs_FACE), 6);
    // The counts show the sharing: 8 corners and 12 edges, where six separate squares would have
    // 24 of each.
    EXPECT_EQ(countShapes(shell, TopAbs_VERTEX), 8);
    EXPECT_EQ(countShapes(shell, TopAbs_EDGE), 12);
    EXPECT_TRUE(BRepCheck_Analyzer(shell).IsValid());
    // The positive sign shows that the faces point outward; the area below would be 6 with either
    // orientation.
    EXPECT_NEAR(volumeOf(shell), 1.0, 1e-9);
    EXPECT_NEAR(areaOf(shell), 6.0, 1e-9);
}

TEST_F(StepWriterTest, CubeInEveryFormReadsBackAsItsSolidOrShell) {
    struct Case {
        NamedOperation op;
        int solids;
        int shellModels;
        int closedShells;
        int openShells;
        int vertexPoints;
    };
    // apply and applyAsSolid give each edge vertices of its own; a shell
    // written as is goes out open.
    const Case cases[] = {{operations[0], 0, 1, 0, 1, 24},
                          {operations[1], 1, 0, 1, 0, 24},
                          {operations[2], 1, 0, 1, 0, 8},
                          {operations[3], 1, 0, 1, 0, 8}};
    UnitCube cube;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op.name);
        auto w = writer({cube.shell}, std::string(c.op.name) + ".stp");
        StreamCapture capture;
        // The extra parentheses are needed because a call binds tighter than `.*`. The pointer is
        // dereferenced first since unique_ptr has no `->*` operator.
        EXPECT_TRUE(((*w).*c.op.run)());
        EXPECT_EQ(capture.err(), "");
        const Counts counts = countEntities(w->fileName);
        EXPECT_EQ(count(counts, "StepShape_ManifoldSolidBrep"), c.solids);
        EXPECT_EQ(count(counts, "StepShape_ShellBasedSurfaceModel"), c.shellModels);
        EXPECT_EQ(count(counts, "StepShape_ClosedShell"), c.closedShells);
        EXPECT_EQ(count(counts, "StepShape_OpenShell"), c.openShells);
        EXPECT_EQ(count(counts, "StepShape_AdvancedFace"), 6);
        EXPECT_EQ(count(counts, "StepShape_VertexPoint"), c.vertexPoints);
    }
}

// ------------------------------------------------------------ several shells

TEST_F(StepWriterTest, ThreeShellsGiveThreeSolidsOrOneSolidWithVoids) {
    struct Case {
        NamedOperation op;
        int solids;
        int solidsWithVoids;
    };
    // Three solids of one shell each, against one solid whose further shells become voids. The
    // latter is an entity class of its own, so the count of plain manifold solids is then 0.
    const Case cases[] = {{operations[3], 3, 0}, {operations[2], 0, 1}};
    UnitCube a, b, c;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.op.name);
        auto w = writer({a.shell, b.shell, c.shell}, std::string("three_") + k.op.name + ".stp");
        EXPECT_TRUE(((*w).*k.op.run)());
        const Counts counts = countEntities(w->fileName);
        EXPECT_EQ(count(counts, "StepShape_ManifoldSolidBrep"), k.solids);
        EXPECT_EQ(count(counts, "StepShape_BrepWithVoids"), k.solidsWithVoids);
        // Three cubes of six faces give 18 in both forms, so grouping the shells differently loses
        // no face.
        EXPECT_EQ(count(counts, "StepShape_AdvancedFace"), 18);
    }
}

TEST_F(StepWriterTest, OpenCascadeKeepsItsTransferReportsOffStandardOutput) {
    // Standard output is the host's log; OpenCASCADE's own statistics would
    // fill it with every file.
    UnitCube a, b;
    for (const NamedOperation& op : operations) {
        SCOPED_TRACE(op.name);
        auto w = writer({a.shell, b.shell}, std::string("quiet_") + op.name + ".stp");
        // Starts after writer() has prepared the file, so the capture covers the operation alone.
        // Both streams must stay empty: no statistics on standard output, no messages on standard
        // error.
        StreamCapture capture;
        EXPECT_TRUE(((*w).*op.run)());
        EXPECT_EQ(capture.out(), "");
        EXPECT_EQ(capture.err(), "");
    }
}

TEST_F(StepWriterTest, EmptyShellListGivesOneEmptySolidOrNothingToWrite) {
    auto all = writer({}, "empty_all.stp");
    // With no shells the solid is still made and transferred, so there is something to write and
    // the operation succeeds. applyEachAsSolid() makes one solid per shell, hence none here.
    EXPECT_TRUE(all->applyAllAsOneSolid());
    const Counts counts = countEntities(all->fileName);
    // Shows that the file was read at all; without it the count of 0 below would also hold for a
    // missing file.
    EXPECT_FALSE(counts.empty());
    EXPECT_EQ(count(counts, "StepShape_AdvancedFace"), 0);

    // No solid transferred: the writer has nothing to write (status void).
    auto each = writer({}, "empty_each.stp");
    StreamCapture capture;
    EXPECT_FALSE(each->applyEachAsSolid());
    EXPECT_EQ(KelvoTest::maskLineNumbers(capture.err()),
              "  ERROR : writestepocc::Kelvo::WriteStepOCC::applyEachAsSolid() : LINE : writing \"" + each->fileName +
                  "\" failed with status 0\n");
    // writer() removed any earlier file of this name, so its absence means that the failed write
    // created none.
    EXPECT_FALSE(fs::exists(each->fileName));
}

// ------------------------------------------------------------ holes and short co-edges

TEST_F(StepWriterTest, HoledFaceKeepsItsOuterWireFirstAndItsArea) {
    const TopoDS_Face f = onlyFace(holedSquare());
    ASSERT_FALSE(f.IsNull());
    EXPECT_TRUE(BRepCheck_Analyzer(f).IsValid());
    // The outer square less the hole: 9 - 1 = 8. A hole wire running the wrong way would not be
    // subtracted.
    EXPECT_NEAR(areaOf(f), 8.0, 1e-9);
    std::vector<TopoDS_Shape> wires;
    // TopoDS_Iterator returns the direct children in the order they were added, which is the order
    // under test.
    for (TopoDS_Iterator it(f); it.More(); it.Next()) wires.push_back(it.Value());
    ASSERT_EQ(wires.size(), 2u);
    // OuterWire() finds the outer boundary from the extent of the wires on the surface, not from
    // their position in the face, so it is an independent check of which wire came first. The
    // perimeter of 4 * 3 = 12 confirms it; the hole's would be 4.
    EXPECT_TRUE(wires.front().IsSame(BRepTools::OuterWire(f)));
    EXPECT_NEAR(lengthOf(wires.front()), 12.0, 1e-9);
}

TEST_F(StepWriterTest, HoledFaceIsWrittenWithTwoBounds) {
    Shell* shell = holedSquare();
    for (const NamedOperation& op : operations) {
        SCOPED_TRACE(op.name);
        auto w = writer({shell}, std::string("holed_") + op.name + ".stp");
        EXPECT_TRUE(((*w).*op.run)());
        const Counts counts = countEntities(w->fileName);
        EXPECT_EQ(count(counts, "StepShape_AdvancedFace"), 1);
        // An outer bound is a class derived from the plain bound and is counted under its own
        // name. The sum therefore holds whichever of the two the STEP writer uses for the outer
        // boundary.
        EXPECT_EQ(count(counts, "StepShape_FaceBound") + count(counts, "StepShape_FaceOuterBound"), 2);
    }
}

TEST_F(StepWriterTest, ShortCoEdgesAreDroppedAndCountForNothing) {
    // A corner doubled 5e-5 away, and a hole of two short co-edges and one
    // of 1.5e-4: the hole has a single counted co-edge and adds no wire.
    Loop* outer = ring(std::vector<Point3d>{{0, 0, 0}, {1, 0, 0}, {1 + 5e-5, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    Loop* hole = ring(std::vector<Point3d>{{0.5, 0.5, 0}, {0.5, 0.5 + 0.75e-4, 0}, {0.5, 0.5 + 1.5e-4, 0}});
    const TopoDS_Face f = onlyFace(shellOf({face({outer, hole})}));
    ASSERT_FALSE(f.IsNull());
    EXPECT_EQ(countShapes(f, TopAbs_WIRE), 1);
    EXPECT_EQ(countShapes(f, TopAbs_EDGE), 4);
    // The tolerance is wide because the outline is not an exact square: the doubled corner alone
    // adds a sliver of about 0.5 * 5e-5 * 1 = 2.5e-5.
    EXPECT_NEAR(areaOf(f), 1.0, 1e-3);
}

// ------------------------------------------------------------ NURBS

TEST_F(StepWriterTest, RationalArcIsDividedByItsWeights) {
    for (const bool asIntCurve : {false, true}) {
        SCOPED_TRACE(asIntCurve ? "IntCurve" : "NurbsCurve3d");
        const TopoDS_Face f = onlyFace(quarterDisc(std::sqrt(0.5), asIntCurve));
        ASSERT_FALSE(f.IsNull());
        EXPECT_EQ(countShapes(f, TopAbs_EDGE), 3);
        EXPECT_TRUE(BRepCheck_Analyzer(f).IsValid());
        // The area reveals a missing division. If the middle pole stayed at (0.7071, 0.7071) with
        // its weight kept, the arc's midpoint would lie at 0.5858 instead of 0.7071 in x and y,
        // and the area would fall short of pi / 4.
        EXPECT_NEAR(areaOf(f), M_PI / 4, 1e-9);
    }
}

TEST_F(StepWriterTest, RationalSurfaceGetsCartesianPolesAndItsWeights) {
    KelvoTest::NurbsSurfaceData data = KelvoTest::bilinearPatch(0.0);
    // The four weights all differ, so exchanging the two pole directions in the conversion would
    // show up as 2 and 3 swapped.
    const double weights[2][2] = {{1.0, 2.0}, {3.0, 0.5}};
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) data.poles[i][j].w = weights[i][j];
    const TopoDS_Face f =
        onlyFace(shellOf({face({unitSquare()}, new NurbsSurface(KelvoTest::buildNurbsSurface(data)))}));
    ASSERT_FALSE(f.IsNull());
    // DownCast gives a null handle when the surface is of another class, which the next line turns
    // into a failure before it is used.
    const Handle(Geom_BSplineSurface) surface = Handle(Geom_BSplineSurface)::DownCast(BRep_Tool::Surface(f));
    ASSERT_FALSE(surface.IsNull());
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
            SCOPED_TRACE(testing::Message() << i << ", " << j);
            const KelvoTest::WeightedPoint& p = data.poles[i][j];
            // OpenCASCADE counts poles from 1, the test data from 0. The pole must equal the plain
            // Cartesian point, with the weight held separately; a pole still multiplied would be
            // off by the factor of its weight.
            EXPECT_TRUE(surface->Pole(i + 1, j + 1).IsEqual(gp_Pnt(p.x, p.y, p.z), 1e-12));
            EXPECT_DOUBLE_EQ(surface->Weight(i + 1, j + 1), p.w);
        }
    EXPECT_TRUE(BRepCheck_Analyzer(f).IsValid());
    EXPECT_NEAR(areaOf(f), 1.0, 1e-5);
}

TEST_F(StepWriterTest, WeightsOfZeroOrBelowAreRefused) {
    KelvoTest::NurbsSurfaceData data = KelvoTest::bilinearPatch(0.0);
    data.poles[1][1].w = 0.0;
    Face* badSurface = face({unitSquare()}, new NurbsSurface(KelvoTest::buildNurbsSurface(data)));
    Face* plane = face({unitSquare()});
    // The refused face stands first, so the plane is written only if the conversion goes on along
    // the chain after leaving a face out.
    Shell* twoFaces = shellOf({badSurface, plane});
    Shell* badArc = quarterDisc(-1.0);

    auto w = writer({twoFaces, badArc}, "weights.stp");
    StreamCapture capture;
    // Parts left out do not make the operation fail; true means that the transfer and the write
    // succeeded, not that the model is complete.
    EXPECT_TRUE(w->applyAllAsOneSolid());
    const std::string err = KelvoTest::maskLineNumbers(capture.err());
    EXPECT_TRUE(holds(err, "  ERROR : writestepocc::Kelvo::WriteStepOCC::createOCCShell() : LINE : "
                           "control point weight 0 is not positive. Omitting the current surface.\n"));
    EXPECT_TRUE(holds(err, "  ERROR : writestepocc::Kelvo::WriteStepOCC::createOCCShell() : LINE : "
                           "control point weight -1 is not positive. Omitting the current curve.\n"));
    // The plane face and the disc without its arc are still written.
    const Counts counts = countEntities(w->fileName);
    EXPECT_EQ(count(counts, "StepShape_AdvancedFace"), 2);
}

// ------------------------------------------------------------ what cannot be converted

TEST_F(StepWriterTest, UnsupportedSurfaceAndCurveAreLeftOutWithAWarning) {
    Face* odd = face({unitSquare()}, new Surface());
    Shell* polyline = triangle(new PolyLineBase({new Coordinate3d(1, 0, 0), new Coordinate3d(0, 1, 0)}, false));
    Shell* shell = shellOf({odd, face({unitSquare()})});

    auto w = writer({shell, polyline}, "unsupported.stp");
    StreamCapture capture;
    EXPECT_TRUE(w->applyAllAsOneSolid());
    // The type's text contains an address, which changes from run to run, so this masks more than
    // the line number. The whole text is compared afterwards, which also fixes the number of
    // messages and their order: first the shell with the odd surface, then the polyline.
    const std::string err = KelvoTest::maskVolatile(capture.err());
    EXPECT_EQ(err,
              "  WARNING : writestepocc::Kelvo::WriteStepOCC::createOCCShell() : LINE : Type \"NurbsSurface\" or "
              "\"Plane\" expected. Got: \"Type( ADDR) {\n"
              "  index  = " + std::to_string(Surface::classType.getId()) + "\n"
              "  name   = Surface\n"
              "  parent = " + std::to_string(Surface::classType.getParent().getId()) + " : Geometry\n"
              "}\". Omitting the current surface.\n"
              "  WARNING : writestepocc::Kelvo::WriteStepOCC::createOCCShell() : LINE : Type \"IntCurve\" or "
              "\"NurbsCurve3d\" or \"Straight\" expected. Got: \"Type( ADDR) {\n"
              "  index  = " + std::to_string(PolyLineBase::classType.getId()) + "\n"
              "  name   = PolyLineBase\n"
              "  parent = " + std::to_string(PolyLineBase::classType.getParent().getId()) + " : Curve3d\n"
              "}\". Omitting the current curve.\n");
    // The face that lost its curve and the square are written.
    EXPECT_EQ(count(countEntities(w->fileName), "StepShape_AdvancedFace"), 2);
}

TEST_F(StepWriterTest, OpenCascadeRefusalsDropTheFaceOrCoEdgeAndTheRestIsWritten) {
    // A zero plane normal (gp_Dir throws) and a cubic on two poles (the
    // B-spline constructor throws).
    Face* flat = face({unitSquare()}, KelvoTest::makePlane(Point3d(0, 0, 0), Vector3d(0, 0, 0)));
    Shell* shell = shellOf({flat, face({unitSquare()})});
    NurbsCurve3d* cubic = nullptr;
    {
        StreamCapture quiet; // the curve reports its own misfit
        // A cubic needs at least four poles. The knot vector of four values would fit two poles of
        // degree 1 (2 + 1 + 1 = 4), but degree 3 would need six.
        cubic = new NurbsCurve3d(GmNurbsCurve3d(3, {weighted(1, 0, 0, 1), weighted(0, 1, 0, 1)},
                                                KnotVector(std::vector<double>{0, 0, 1, 1}), CurveForm::OPEN));
    }
    Shell* misfit = triangle(cubic);

    auto w = writer({shell, misfit}, "refused.stp");
    StreamCapture capture;
    EXPECT_TRUE(w->applyAllAsOneSolid());
    const std::string err = KelvoTest::maskLineNumbers(capture.err());
    // The text is checked in two parts because OpenCASCADE's own wording of the exception may
    // stand between them. A refused face is a WARNING, a refused curve an ERROR.
    EXPECT_TRUE(holds(err, "  WARNING : writestepocc::Kelvo::WriteStepOCC::createOCCShell() : LINE : "
                           "OpenCASCADE refused the face: Standard_ConstructionError"));
    EXPECT_TRUE(holds(err, " Omitting the current face.\n"));
    EXPECT_TRUE(holds(err, "  ERROR : writestepocc::Kelvo::WriteStepOCC::createOCCShell() : LINE : "
                           "OpenCASCADE refused the curve: Standard_ConstructionError"));
    EXPECT_TRUE(holds(err, " Omitting the current curve.\n"));
    // Of three faces the one with the zero normal is gone. The triangle stays, since losing a
    // curve costs it one co-edge and not the face.
    EXPECT_EQ(count(countEntities(w->fileName), "StepShape_AdvancedFace"), 2);
}

TEST_F(StepWriterTest, MakerFailuresGiveTheirErrorNumber) {
    // A corner doubled at the same point: a line through identical points
    // for the form whose edges take points (BRepBuilderAPI_EdgeError 6).
    Shell* doubled =
        shellOf({face({ring(std::vector<Point3d>{{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}})})});
    // A middle edge far from the other two: a disconnected wire
    // (BRepBuilderAPI_WireError 2).
    Shell* apart = triangle([this](Vertex*, Vertex*) {
        // Ignores the vertices it is given: the co-edges are linked into a ring, but this edge
        // touches neither neighbour.
        return KelvoTest::makeStraightEdge(vertex(Point3d(5, 5, 0)), vertex(Point3d(6, 6, 0)));
    });
    const struct {
        Shell* shell;
        NamedOperation op;
        const char* error;
    } cases[] = {{doubled, operations[0], "  ERROR : writestepocc::Kelvo::WriteStepOCC::apply() : LINE : 6\n"},
                 {apart, operations[2], "  ERROR : writestepocc::Kelvo::WriteStepOCC::createOCCShell() : LINE : 2\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.op.name);
        auto w = writer({c.shell}, std::string("maker_") + c.op.name + ".stp");
        StreamCapture capture;
        EXPECT_TRUE(((*w).*c.op.run)());
        // Compares the whole text, so the maker's error number is the one message of the write.
        // The method named in it tells where the edge or wire was made: in apply() itself, or in
        // createOCCShell() for the form with shared vertices.
        EXPECT_EQ(KelvoTest::maskLineNumbers(capture.err()), c.error);
        EXPECT_EQ(count(countEntities(w->fileName), "StepShape_AdvancedFace"), 1);
    }
}

TEST_F(StepWriterTest, StraightWithoutEdgeParentDropsItsCoEdge) {
    BaseEntity* line = nullptr;
    Shell* shell = triangle([&](Vertex* a, Vertex* b) {
        Edge* detached = KelvoTest::makeStraightEdge(a, b);
        // The edge keeps pointing at its line but no longer holds it.
        line = hold(detached->getGeometry());
        detached->removeChild(line);
        return detached;
    });

    // All four operations run on the same shell, so a conversion that altered the kernel's objects
    // would disturb the next round.
    for (const NamedOperation& op : operations) {
        SCOPED_TRACE(op.name);
        auto w = writer({shell}, std::string("detached_") + op.name + ".stp");
        StreamCapture capture;
        EXPECT_TRUE(((*w).*op.run)());
        // The expected text begins after the method's name, because the reporting method is not
        // the same for all operations.
        EXPECT_TRUE(holds(KelvoTest::maskLineNumbers(capture.err()),
                          "() : LINE : the straight belongs to no edge. Omitting the current curve.\n"));
    }
}

// ------------------------------------------------------------ failures of the file

TEST_F(StepWriterTest, UnwritableFileReturnsFalseWithAnError) {
    UnitCube cube;
    // The suite creates its own directory but not "missing" below it. The writer does not create
    // directories, so opening the file fails after a successful conversion.
    const std::string path = (StepFiles::dir() / "missing" / "cube.stp").string();
    for (const NamedOperation& op : operations) {
        SCOPED_TRACE(op.name);
        WriteStepOCC w;
        w.fileName = path;
        w.shell = cube.shell;
        w.shells = {cube.shell};
        StreamCapture capture;
        EXPECT_FALSE((w.*op.run)());
        // The path and the status are the whole output: the cube itself converts without a
        // message, and the failure is reported once under the name of the operation called.
        EXPECT_EQ(KelvoTest::maskLineNumbers(capture.err()),
                  std::string("  ERROR : writestepocc::Kelvo::WriteStepOCC::") + op.name + "() : LINE : writing \"" +
                      path + "\" failed with status 4\n");
        EXPECT_FALSE(fs::exists(path));
    }
}

TEST_F(StepWriterTest, MissingShellIsRefused) {
    WriteStepOCC w;
    w.fileName = file("none.stp").string();
    // These two read `shell`, which is null in a new writer. The other two read the list, where
    // being empty is a case of its own.
    for (const NamedOperation& op : {operations[0], operations[1]}) {
        SCOPED_TRACE(op.name);
        StreamCapture capture;
        EXPECT_FALSE((w.*op.run)());
        EXPECT_EQ(KelvoTest::maskLineNumbers(capture.err()),
                  std::string("  ERROR : writestepocc::Kelvo::WriteStepOCC::") + op.name +
                      "() : LINE : no shell given\n");
    }
    // The refusal comes before anything is written, so no empty file is left behind.
    EXPECT_FALSE(fs::exists(w.fileName));
}

} // namespace

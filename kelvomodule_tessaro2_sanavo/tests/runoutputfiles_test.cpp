// The run's output files: the meshes, and the bodies before and after the
// repair as Inventor and STEP files, with their progress lines, names and
// what each file holds, also for real buildings.
#include "sanavoclass.h"

#include "brephandlingfixtures.h"
#include "cityfiles.h"
#include "ivreader.h"
#include "repairblock.h"
#include "repairrecords.h"
#include "scratchdirectory.h"
#include "sanavobuilding.h"
#include "tsmeshsurfacens.h"

#include <STEPControl_Reader.hxx>
#include <StepData_StepModel.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS_Shape.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace Kelvo;
using namespace KelvoTest;
namespace fs = std::filesystem;

namespace {

// Reads the whole file into memory. A file that cannot be opened gives an empty string rather than
// a failure, so a count taken from it is zero and the caller's expected number is what reveals the
// missing file.
std::string contents(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    // The search goes on one character behind each hit, not behind the whole match, so overlapping
    // matches count too: "aa" is found twice in "aaa".
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Entity counts of a STEP file's model by OpenCASCADE class name; empty
// when it cannot be read.
std::map<std::string, int> stepEntities(const fs::path& file) {
    STEPControl_Reader reader;
    // The failure is not reported here. stepSolids turns the empty map into zeros, and a caller
    // that uses at() on it gets an exception, so either way the test fails further on.
    if (reader.ReadFile(file.c_str()) != IFSelect_RetDone) return {};
    const Handle(StepData_StepModel) model = reader.StepModel();
    std::map<std::string, int> counts;
    // The model numbers its entities from 1 to NbEntities inclusive. The key is the exact dynamic
    // class, so an entity of a derived class counts under its own name only: a solid with voids
    // does not also raise the count of its base class, the manifold solid.
    for (int i = 1; i <= model->NbEntities(); ++i) ++counts[model->Value(i)->DynamicType()->Name()];
    return counts;
}

// Solids of a STEP file: each a manifold solid, or one solid with voids.
struct StepSolids {
    int manifold = 0;
    int withVoids = 0;
    int faces = 0;
    // EXPECT_EQ compares two of these with this operator, and the stream operator below prints
    // both sides when they differ.
    bool operator==(const StepSolids& o) const {
        return manifold == o.manifold && withVoids == o.withVoids && faces == o.faces;
    }
};
std::ostream& operator<<(std::ostream& os, const StepSolids& s) {
    return os << "{" << s.manifold << " manifold, " << s.withVoids << " with voids, " << s.faces << " faces}";
}
StepSolids stepSolids(const fs::path& file) {
    // A copy that is not const, because operator[] has to insert a zero for a class the file does
    // not hold. A file with only manifold solids thus gives 0 for withVoids instead of an
    // exception.
    std::map<std::string, int> counts = stepEntities(file);
    return {counts["StepShape_ManifoldSolidBrep"], counts["StepShape_BrepWithVoids"],
            counts["StepShape_AdvancedFace"]};
}

// One transferred root of a STEP file: its solids, shells and faces.
struct RootShapes {
    int solids = 0;
    int shells = 0;
    int faces = 0;
    bool operator==(const RootShapes& o) const { return solids == o.solids && shells == o.shells && faces == o.faces; }
};
std::ostream& operator<<(std::ostream& os, const RootShapes& r) {
    return os << "{" << r.solids << ", " << r.shells << ", " << r.faces << "}";
}

// The indexed map keeps each shape once, whatever its orientation, so a face or shell reached by
// several paths through the shape is counted a single time. A plain walk with an explorer would
// count it once per path.
int countShapes(const TopoDS_Shape& shape, TopAbs_ShapeEnum kind) {
    TopTools_IndexedMapOfShape map;
    TopExp::MapShapes(shape, kind, map);
    return map.Extent();
}

// The roots of the file in file order, as the STEP reader transfers them.
std::vector<RootShapes> stepRoots(const fs::path& file) {
    STEPControl_Reader reader;
    if (reader.ReadFile(file.c_str()) != IFSelect_RetDone) {
        // Unlike stepEntities, this reports the unreadable file itself. An empty list alone would
        // show up only as a mismatch of the roots, without naming the cause.
        ADD_FAILURE() << "cannot read " << file;
        return {};
    }
    // The shapes exist only after the transfer; before it NbShapes is zero and the loop below
    // would return an empty list.
    reader.TransferRoots();
    std::vector<RootShapes> roots;
    for (int i = 1; i <= reader.NbShapes(); ++i) {
        const TopoDS_Shape shape = reader.Shape(i);
        roots.push_back({countShapes(shape, TopAbs_SOLID), countShapes(shape, TopAbs_SHELL),
                         countShapes(shape, TopAbs_FACE)});
    }
    return roots;
}

// The sum over all classes is the size of the whole model. It catches entities written twice or
// left over in classes that the tests do not name one by one.
int total(const std::map<std::string, int>& counts) {
    int n = 0;
    for (const auto& entry : counts) n += entry.second;
    return n;
}

// An Inventor file as Coin3D reads it: its bounding box in x, and how many
// filled faces (plane nodes) it holds.
struct InventorFile {
    // True only when the file was read without error and also has a bounding box; minX and maxX
    // mean something only then.
    bool ok = false;
    double minX = 0, maxX = 0;
    std::size_t planes = 0;
};
InventorFile readIV(const fs::path& file) {
    // The checks here are EXPECTs, so a bad file is reported with its name and the caller still
    // gets a value to go on with. The planes are counted in the file's text, one definition per
    // filled face, and not in the scene that was read.
    const InventorReadResult read = readInventorFile(file.string());
    EXPECT_TRUE(read.ok) << file << ": " << read.errors;
    EXPECT_TRUE(read.hasBox) << file;
    return {read.ok && read.hasBox, read.min[0], read.max[0], occurrences(contents(file), "DEF Plane_")};
}

// The offset is added to the ids of points and polygons, so that cubes in one run do not share
// ids. An offset of 1000 turns point 101 into 1101 and polygon 201 into 1201.
FeatureGeometry cubeAt(double dx, int idOffset) { return movedGeometry(unitCubeGeometry(), dx, 0, 0, idOffset); }

// Gives each test a scratch directory with the three default output directories already in it. The
// tests name their files relative to the working directory, and files() lists what a run left
// there.
class RunOutputTest : public RepairTest {
protected:
    void SetUp() override {
        RepairTest::SetUp();
        scratch = std::make_unique<ScratchDirectory>(
            std::initializer_list<const char*>{"_meshFiles", "_ivFiles", "_stepFiles"});
    }
    void TearDown() override {
        // Taken down in the reverse order of SetUp: the scratch directory goes first, while the
        // base fixture is still set up.
        scratch.reset();
        RepairTest::TearDown();
    }

    void allFiles() {
        settings.exportSettings.writeMesh = settings.exportSettings.writeIV = settings.exportSettings.writeStep = true;
    }
    // Every file below the working directory, as relative paths.
    std::vector<std::string> files() const {
        // Only regular files are listed, so the empty output directories made in SetUp do not
        // count. The list is sorted because a directory iterator gives no fixed order, and the
        // tests compare it with a literal list.
        std::vector<std::string> found;
        for (const auto& entry : fs::recursive_directory_iterator("."))
            if (entry.is_regular_file()) found.push_back(fs::relative(entry.path(), ".").string());
        std::sort(found.begin(), found.end());
        return found;
    }

    std::unique_ptr<ScratchDirectory> scratch;
};

TEST_F(RunOutputTest, WithEverySwitchOffNoFileAndNoLine) {
    addFeature(unitCubeGeometry(), "A");
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(out.find("WRITE"), std::string::npos) << out;
    EXPECT_TRUE(files().empty());
}

TEST_F(RunOutputTest, TheDefaultNamesGiveFiveFilesInTheirDirectoriesBetweenTheirLines) {
    addFeature(unitCubeGeometry(), "A");
    addFeature(cubeAt(3, 1000), "B");
    allFiles();
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(err, "");
    EXPECT_EQ(files(), (std::vector<std::string>{"_ivFiles/IVObject_End.iv", "_ivFiles/IVObject_Start.iv",
                                                 "_meshFiles/MeshObject.iv", "_stepFiles/STEPObject_End.stp",
                                                 "_stepFiles/STEPObject_Start.stp"}));
    // The lines, in order; OpenCASCADE adds nothing between the STEP lines.
    const std::size_t mesh = out.find("\nWRITE MESH START\nWRITE MESH END\nWRITE IV START\n");
    // Each search text spans several lines, so one line printed between a STEP or mesh START and
    // its END would make it fail. What the run prints between the IV lines is left open, since the
    // two texts meet there.
    const std::size_t iv = out.find("\nWRITE IV END\nWRITE STEP START\nWRITE STEP END\n");
    EXPECT_NE(mesh, std::string::npos) << out;
    EXPECT_NE(iv, std::string::npos) << out;
    EXPECT_LT(mesh, iv);
    // A missing line gives npos, the largest value, so this comparison also fails when the move
    // back was not reported.
    EXPECT_LT(out.find("MOVE BUILDING BLOCK BACK"), mesh) << "after the move back";
    EXPECT_LT(iv, out.find(" setTrackChanges for Building A")) << "before the tracked changes";

    for (const char* name : {"_ivFiles/IVObject_Start.iv", "_ivFiles/IVObject_End.iv"}) {
        SCOPED_TRACE(name);
        const InventorFile f = readIV(name);
        // Two cubes of six faces each. The second stands from 3 to 4 in x, hence the box from 0 to
        // 4 below.
        EXPECT_EQ(f.planes, 12u) << "both cubes";
        EXPECT_NEAR(f.minX, 0.0, 1e-9);
        EXPECT_NEAR(f.maxX, 4.0, 1e-9);
    }
    const std::string meshText = contents("_meshFiles/MeshObject.iv");
    // The polygons of both features are written under one common mesh: one mesh definition, 2 x 6
    // = 12 polygons.
    EXPECT_EQ(occurrences(meshText, "DEF MeshSurfaceNs_"), 1u);
    EXPECT_EQ(occurrences(meshText, "DEF TSPolygonNs_"), 12u);
    EXPECT_TRUE(readIV("_meshFiles/MeshObject.iv").ok);
    for (const char* name : {"_stepFiles/STEPObject_Start.stp", "_stepFiles/STEPObject_End.stp"})
        EXPECT_EQ(stepSolids(name), (StepSolids{0, 1, 12})) << name << ": all shells in one solid";

    // The second run writes the same names again, so the checks below see the files of this run.
    // The same twelve faces now have to come as two manifold solids instead of one solid with
    // voids.
    settings.exportSettings.stepSolidPerBuilding = true;
    ASSERT_EQ(run(), 0);
    for (const char* name : {"_stepFiles/STEPObject_Start.stp", "_stepFiles/STEPObject_End.stp"})
        EXPECT_EQ(stepSolids(name), (StepSolids{2, 0, 12})) << name << ": a solid per building";
}

TEST_F(RunOutputTest, AbsorbedAndInvalidBuildingsInEachFile) {
    addFeature(unitCubeGeometry(), "A");
    addFeature(cubeAt(1, 1000), "B");
    addFeature(cubeAt(3, 2000), "C");
    allFiles();
    settings.exportSettings.stepSolidPerBuilding = true;
    // These two switches bring the planarity and union steps into the run, and with them the fakes
    // set below.
    settings.sweep.usePlanarity = true;
    settings.boolSettings.useUnion = true;
    // C fails a check of the run; the union takes B into A.
    repair->methods.planarity = [](SanavoBuilding* b, SanavoSettings*, IVObjectWriter*) {
        if (b->getName() == "C") b->setValid(false);
    };
    repair->methods.unite = [](SanavoClass* r, SanavoSettings*, IVObjectWriter*) {
        RepairBlock::absorb(r->getBuildings()[0], r->getBuildings()[1]);
    };
    struct Case {
        bool onlyValid;
        StepSolids start, end;
    };
    // A, B and C have six faces each. With every building the start file holds all three (18
    // faces) and the end file A and C (12), B being absorbed. With only valid ones C drops out of
    // both: A and B at the start (12), A at the end (6).
    const Case cases[] = {{false, {3, 0, 18}, {2, 0, 12}}, {true, {2, 0, 12}, {1, 0, 6}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.onlyValid ? "only valid buildings" : "every building");
        settings.exportSettings.onlyValidBuildings = c.onlyValid;
        // Both cases run on the same repair. Each run builds its buildings anew, so B is there
        // again to be absorbed and C is valid until the fake marks it.
        ASSERT_EQ(run(), 0);
        // Each original body once, though A lists B's too.
        const InventorFile start = readIV("_ivFiles/IVObject_Start.iv");
        // 3 x 6 faces. Had B's original body been written for B and once more through A's list,
        // there would be 24. The switch for valid buildings does not change the Inventor files, so
        // the numbers are the same in both cases.
        EXPECT_EQ(start.planes, 18u);
        EXPECT_NEAR(start.maxX, 4.0, 1e-9) << "the invalid building too";
        const InventorFile end = readIV("_ivFiles/IVObject_End.iv");
        EXPECT_EQ(end.planes, 6u) << "A alone";
        EXPECT_NEAR(end.maxX, 1.0, 1e-9);
        EXPECT_EQ(stepSolids("_stepFiles/STEPObject_Start.stp"), c.start);
        EXPECT_EQ(stepSolids("_stepFiles/STEPObject_End.stp"), c.end);
    }
}

TEST_F(RunOutputTest, TheStartFilesKeepTheInputPlaceAndTheEndFilesMoveBack) {
    addFeature(unitCubeGeometry(), "A");
    settings.exportSettings.writeMesh = settings.exportSettings.writeIV = true;
    // The translation is applied when the block is moved back. The cube starts at x = 0, so files
    // written from the input show 0 and the file of the repaired bodies shows 10.
    settings.exportSettings.translation = Vector3d(10, 0, 0);
    ASSERT_EQ(run(), 0);
    EXPECT_NEAR(readIV("_meshFiles/MeshObject.iv").minX, 0.0, 1e-9);
    EXPECT_NEAR(readIV("_ivFiles/IVObject_Start.iv").minX, 0.0, 1e-9);
    EXPECT_NEAR(readIV("_ivFiles/IVObject_End.iv").minX, 10.0, 1e-9);
}

TEST_F(RunOutputTest, TheMeshFileLeavesTheFeaturesMeshesAsTheyWere) {
    HalvorFeature* a = addFeature(unitCubeGeometry(), "A");
    addFeatureWithoutMesh("NO_MESH");
    HalvorFeature* b = addFeature(cubeAt(3, 1000), "B");
    // What a polygon looked like before the run. Writing the mesh file puts the polygons of all
    // features under one temporary mesh, so the mesh they point to and their reference counts are
    // the values at risk.
    struct Before {
        Polygon* polygon;
        MeshSurface* mesh;
        int references;
    };
    std::vector<Before> before;
    for (HalvorFeature* f : {a, b})
        for (Polygon* p : f->getMesh()->getPolygons()) before.push_back({p, p->getMeshSurface(), p->getRefCount()});
    settings.exportSettings.writeMesh = true;
    // Taken after the features were built and before the run, so that only objects made by the run
    // can show as changes.
    const LiveCounts counts;
    ASSERT_EQ(run(), 0);
    for (const Before& p : before) {
        EXPECT_EQ(p.polygon->getMeshSurface(), p.mesh) << "back at its own mesh";
        EXPECT_EQ(p.polygon->getRefCount(), p.references);
    }
    EXPECT_EQ(a->getMesh()->getPolygons().size(), 6u);
    const std::string text = contents("_meshFiles/MeshObject.iv");
    EXPECT_EQ(occurrences(text, "DEF TSPolygonNs_"), 12u) << "the feature without a mesh adds nothing";
    EXPECT_EQ(occurrences(text, "DEF MeshSurfaceNs_"), 1u);
    // The run's own bodies and buildings live on after run() returns; they have to be released
    // before the counts can be compared.
    repair->releaseRunState();
    EXPECT_EQ(counts.changes(), "") << "the temporary mesh is gone with the run";
}

TEST_F(RunOutputTest, HostNamesAreJoinedAsGivenAndOnlyControlCharactersAreRefused) {
    addFeature(unitCubeGeometry(), "A");
    allFiles();
    // Only this directory is made. "missing/" is left out on purpose, so that opening the mesh
    // file fails. The Inventor path is put together from directory, name and suffix: "out/" +
    // "sub/iv" + "_Start.iv".
    fs::create_directories("out/sub");
    SanavoSettings_Export& e = settings.exportSettings;
    e.meshDirectory = "missing/";
    e.ivDirectory = "out/";
    e.ivFileName = "sub/iv";
    e.stepFileName = "bad\nname";
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(files(), (std::vector<std::string>{"out/sub/iv_End.iv", "out/sub/iv_Start.iv"}));
    // The whole error text is compared, so there are exactly three warnings: one for the mesh and
    // one for each STEP file. The line break in the refused name is printed as a backslash and an
    // n, which keeps each warning on one line.
    EXPECT_EQ(err,
              "  WARNING : writetoinventor::Kelvo::openInventorFile() : LINE : cannot open missing/MeshObject.iv "
              "for writing; its output is lost\n"
              "  WARNING : sanavoclass::Kelvo::SanavoClass::writeStartStep() : LINE : the output path "
              "./_stepFiles/bad\\nname_Start.stp holds control characters; its output is lost\n"
              "  WARNING : sanavoclass::Kelvo::SanavoClass::writeEndStep() : LINE : the output path "
              "./_stepFiles/bad\\nname_End.stp holds control characters; its output is lost\n");
    EXPECT_NE(out.find("WRITE STEP END\n"), std::string::npos) << "the run goes on";
    EXPECT_NE(repair->findHealResult(features[0].get()), nullptr);

    // A STEP file that cannot be opened has the writer's own ERROR.
    e.stepFileName = "STEPObject";
    e.stepDirectory = "missing/";
    e.writeMesh = e.writeIV = false;
    ASSERT_EQ(run(), 0);
    // Searched for and not compared as a whole, since the end file goes to the same missing
    // directory. Mesh and Inventor output are off here so that the STEP writer's message stands
    // without theirs.
    EXPECT_NE(err.find("ERROR : writestepocc::Kelvo::WriteStepOCC::applyAllAsOneSolid() : LINE : writing "
                       "\"missing/STEPObject_Start.stp\" failed"),
              std::string::npos)
        << err;
}

TEST_F(RunOutputTest, RealBuildingsReadBackOneSolidEachWithTheirShellsAndFaces) {
    // Closed and open shells, holes, T-junctions and repeated points, as the
    // cities publish them; the counts are those of the writer that recomputed
    // the model's graph after every building.
    struct Pick {
        const char* file;
        // Positions in the file's list of features. They are read with at(), so a position past
        // the end throws instead of taking some other building.
        std::vector<std::size_t> features;
    };
    const Pick picks[] = {{"denhaag_lod2.features", {0}},
                          {"rotterdam_lod2.features", {0, 1}},
                          {"zurich_lod2.features", {1, 2, 4}}};
    for (const Pick& pick : picks) {
        const std::vector<CityFeature> city = readCityFeatures(cityDataPath(pick.file));
        for (std::size_t i : pick.features) {
            // Keeps what is printed while the feature is built out of the test's output; it ends
            // with each pass of the loop, before run() is called.
            MaskedCapture quiet;
            addFeature(city.at(i).geometry, city.at(i).name);
        }
    }
    // One root per building: solids, shells, faces (the reader makes no
    // solid of an open shell).
    const std::vector<RootShapes> expected = {{1, 1, 6}, {0, 1, 20}, {0, 1, 13}, {0, 3, 14}, {1, 1, 6}, {0, 3, 24}};
    settings.exportSettings.writeStep = true;
    settings.exportSettings.stepSolidPerBuilding = true;
    ASSERT_EQ(run(), 0);
    for (const char* file : {"_stepFiles/STEPObject_Start.stp", "_stepFiles/STEPObject_End.stp"}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(stepRoots(file), expected);
        const std::map<std::string, int> entities = stepEntities(file);
        // The size of the whole model, so entities written twice would show even if the roots read
        // back correctly.
        EXPECT_EQ(total(entities), 5634);
        EXPECT_EQ(entities.at("StepBasic_Product"), 6);
        // One solid entity for each of the six buildings, though the reader makes a solid of only
        // two of them: the open ones are written as solids too and come back as shells.
        EXPECT_EQ(entities.at("StepShape_ManifoldSolidBrep"), 6);
        // The sum of the faces of the expected roots: 6 + 20 + 13 + 14 + 6 + 24 = 83.
        EXPECT_EQ(entities.at("StepShape_AdvancedFace"), 83);
        EXPECT_EQ(entities.at("StepShape_EdgeCurve"), 239);
        EXPECT_EQ(entities.at("StepShape_VertexPoint"), 154);
    }
}

} // namespace

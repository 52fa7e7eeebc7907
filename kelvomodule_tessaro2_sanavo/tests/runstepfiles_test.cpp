// The run's STEP files of real buildings, one solid per building: what the
// STEP reader finds in them, building by building.
#include "sanavoclass.h"

#include "cityfiles.h"
#include "repairblock.h"
#include "repairrecords.h"
#include "scratchdirectory.h"

#include <STEPControl_Reader.hxx>
#include <StepData_StepModel.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS_Shape.hxx>

#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <string>
#include <vector>

using namespace Kelvo;
using namespace KelvoTest;

namespace {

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

int countShapes(const TopoDS_Shape& shape, TopAbs_ShapeEnum kind) {
    TopTools_IndexedMapOfShape map;
    TopExp::MapShapes(shape, kind, map);
    return map.Extent();
}

// The roots of the file in file order, as the STEP reader transfers them.
std::vector<RootShapes> readRoots(const std::string& file) {
    STEPControl_Reader reader;
    if (reader.ReadFile(file.c_str()) != IFSelect_RetDone) {
        ADD_FAILURE() << "cannot read " << file;
        return {};
    }
    reader.TransferRoots();
    std::vector<RootShapes> roots;
    for (int i = 1; i <= reader.NbShapes(); ++i) {
        const TopoDS_Shape shape = reader.Shape(i);
        roots.push_back({countShapes(shape, TopAbs_SOLID), countShapes(shape, TopAbs_SHELL),
                         countShapes(shape, TopAbs_FACE)});
    }
    return roots;
}

// Entity counts of a STEP file's model by OpenCASCADE class name.
std::map<std::string, int> stepEntities(const std::string& file) {
    STEPControl_Reader reader;
    if (reader.ReadFile(file.c_str()) != IFSelect_RetDone) return {};
    const Handle(StepData_StepModel) model = reader.StepModel();
    std::map<std::string, int> counts;
    for (int i = 1; i <= model->NbEntities(); ++i) ++counts[model->Value(i)->DynamicType()->Name()];
    return counts;
}
int total(const std::map<std::string, int>& counts) {
    int n = 0;
    for (const auto& entry : counts) n += entry.second;
    return n;
}

class RunStepFilesTest : public RepairTest {};

TEST_F(RunStepFilesTest, RealBuildingsReadBackOneSolidEachWithTheirShellsAndFaces) {
    // Closed and open shells, holes, T-junctions and repeated points, as the
    // cities publish them; the counts are those of the writer that recomputed
    // the model's graph after every building.
    struct Pick {
        const char* file;
        std::vector<std::size_t> features;
    };
    const Pick picks[] = {{"denhaag_lod2.features", {0, 1, 2}},
                          {"rotterdam_lod2.features", {0, 1, 2, 3}},
                          {"zurich_lod2.features", {0, 1, 2, 3, 4}}};
    for (const Pick& pick : picks) {
        const std::vector<CityFeature> city = readCityFeatures(cityDataPath(pick.file));
        for (std::size_t i : pick.features) {
            MaskedCapture quiet;
            addFeature(city.at(i).geometry, city.at(i).name);
        }
    }
    // One root per building: solids, shells, faces (the reader makes no
    // solid of an open shell).
    const std::vector<RootShapes> expected = {{1, 1, 6},  {1, 1, 9},  {1, 1, 9},  {0, 1, 20}, {0, 1, 13}, {0, 1, 14},
                                              {0, 1, 19}, {0, 1, 18}, {0, 3, 14}, {1, 1, 6},  {0, 1, 4},  {0, 3, 24}};

    ScratchDirectory scratch({"_stepFiles"});
    settings.exportSettings.writeStep = true;
    settings.exportSettings.stepSolidPerBuilding = true;
    ASSERT_EQ(run(), 0);
    for (const char* file : {"_stepFiles/STEPObject_Start.stp", "_stepFiles/STEPObject_End.stp"}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(readRoots(file), expected);
        const std::map<std::string, int> entities = stepEntities(file);
        EXPECT_EQ(total(entities), 10328);
        EXPECT_EQ(entities.at("StepBasic_Product"), 12);
        EXPECT_EQ(entities.at("StepShape_ManifoldSolidBrep"), 12);
        EXPECT_EQ(entities.at("StepShape_AdvancedFace"), 156);
        EXPECT_EQ(entities.at("StepShape_EdgeCurve"), 436);
        EXPECT_EQ(entities.at("StepShape_VertexPoint"), 281);
    }
}

} // namespace

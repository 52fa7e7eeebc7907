// Fixture of the shared-coordinate mesh suites: the mesh fixture with the
// live counts of the surface, PolygonNs and normal classes tracked too, and
// helpers that hold the test's own entities until TearDown.
#ifndef KELVO_MESHSURFACEFIXTURE_H
#define KELVO_MESHSURFACEFIXTURE_H

#include "action.h"
#include "calculatecoordinatenormal.h"
#include "calculatepolygonnormal.h"
#include "doubleattribute.h"
#include "kelvomeshfixture.h"
#include "meshsurface.h"
#include "meshsurfacens.h"
#include "polygonns.h"
#include "surface.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace KelvoTest {

class MeshSurfaceTest : public MeshTest {
protected:
    void SetUp() override {
        Kelvo::initTypes();
        trackLiveCount<Kelvo::PolygonNs>("PolygonNs");
        trackLiveCount<Kelvo::Surface>("Surface");
        trackLiveCount<Kelvo::MeshSurface>("MeshSurface");
        trackLiveCount<Kelvo::MeshSurfaceNs>("MeshSurfaceNs");
        trackLiveCount<Kelvo::DoubleAttribute>("DoubleAttribute");
        trackLiveCount<Kelvo::Action>("Action");
        trackLiveCount<Kelvo::CalculatePolygonNormal>("CalculatePolygonNormal");
        trackLiveCount<Kelvo::CalculateCoordinateNormal>("CalculateCoordinateNormal");
        MeshTest::SetUp();
    }
    void TearDown() override {
        releaseHeld();
        for (const std::string& path : written) std::remove(path.c_str());
        MeshTest::TearDown();
    }
    Kelvo::Coordinate3d* corner(double x, double y, double z) { return hold(new Kelvo::Coordinate3d(x, y, z)); }

    // Writes text to a temporary .iv file and returns its path.
    std::string writeTempFile(const std::string& text) {
        // The process id keeps suites running side by side apart.
        const std::string path = ::testing::TempDir() + "kelvo_mesh_" + std::to_string(::getpid()) + "_" +
                                 std::to_string(fileCounter++) + ".iv";
        std::ofstream f(path);
        f << text;
        written.push_back(path);
        return path;
    }

private:
    int fileCounter = 0;
    std::vector<std::string> written;
};

} // namespace KelvoTest

#endif

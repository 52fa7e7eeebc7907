// Deep copies of meshes made before and after the classes are registered:
// the polygon type a copy checks against is read at each call. A process of
// its own, since registration is process-wide.
#include "cityfeaturefixtures.h"
#include "meshsurfacens.h"
#include "polygonns.h"
#include "tsmeshsurfacens.h"

#include <gtest/gtest.h>

namespace {

using namespace Kelvo;

TEST(MeshCopyBeforeRegistration, LaterCopiesSeeTheRegisteredTypes) {
    {
        // Before the library start: empty meshes, copied.
        KelvoTest::StreamCapture capture;  // the empty mesh's notices
        MeshSurfaceNs* plain = new MeshSurfaceNs();
        TSMeshSurfaceNs* feature = new TSMeshSurfaceNs(PolygonList{});
        EntityRef holdPlain(plain), holdFeature(feature);
        for (BaseEntity* copy : {static_cast<BaseEntity*>(plain->copy(true)),
                                 static_cast<BaseEntity*>(feature->copy(true))})
            if (copy) {
                copy->ref();
                copy->unref();
            }
    }
    KelvoTest::startCityFeatureLibrary();

    auto built = KelvoTest::makeFeature(KelvoTest::twoTrianglesGeometry());
    ASSERT_NE(built->getMesh(), nullptr);
    TSMeshSurfaceNs* featureCopy = built->getMesh()->copy(true);
    EntityRef holdFeatureCopy(featureCopy);
    EXPECT_NE(featureCopy, nullptr);
    if (featureCopy) EXPECT_EQ(featureCopy->getPolygons().size(), 2u);

    Coordinate3dList corners = {new Coordinate3d(0, 0, 0), new Coordinate3d(1, 0, 0), new Coordinate3d(0, 1, 0)};
    PolygonNs* triangle = new PolygonNs(corners);
    MeshSurfaceNs* plain = new MeshSurfaceNs(PolygonList{triangle});
    EntityRef holdPlain(plain);
    MeshSurfaceNs* plainCopy = plain->copy(true);
    EntityRef holdPlainCopy(plainCopy);
    EXPECT_NE(plainCopy, nullptr);
    if (plainCopy) EXPECT_EQ(plainCopy->getPolygons().size(), 1u);
}

} // namespace

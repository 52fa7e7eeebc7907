// A feature's body copied as the drivers copy it: the copy carries the very
// identifier attributes of the source until change tracking replaces one,
// and both bodies pass the integrity check.
#include "brephandlingfixtures.h"

#include "bodyintegritycheck.h"
#include "brepobject_navigate.h"
#include "copyentity.h"
#include "parcurve.h"
#include "trackchanges.h"

#include <gtest/gtest.h>

namespace {

using namespace Kelvo;

class CopyFeatureBodyTest : public KelvoTest::BrepHandlingTest {};

TEST_F(CopyFeatureBodyTest, CopySharesIdentifiersUntilOneIsSet) {
    // The source is built and checked for null first, since every later comparison reads from it.
    KelvoTest::FeatureBody source(KelvoTest::unitCubeGeometry());
    ASSERT_NE(source.body, nullptr);
    Body* copy = nullptr;
    {
        // The copy is passed to hold inside this block, while the copier still exists, and every
        // check below runs after the copier has gone. The ASSERT lines guard the front() call and
        // the cast, which would be undefined on an empty output list or another entity type.
        CopyEntity copier;
        copier.copySurfaces = true;
        copier.apply(source.body);
        ASSERT_FALSE(copier.outputs.empty());
        ASSERT_TRUE(copier.outputs.front()->isOfType(Body::classType));
        copy = hold(static_cast<Body*>(copier.outputs.front()));
    }

    const FaceList sourceFaces = getAllFacesForBody(source.body);
    const FaceList copiedFaces = getAllFacesForBody(copy);
    ASSERT_EQ(copiedFaces.size(), 6u);
    // Faces are matched by index, so the test also relies on both lists coming back in the same
    // order. The topology must be new while the identifiers compare equal.
    for (std::size_t f = 0; f < 6; ++f) {
        EXPECT_NE(copiedFaces[f], sourceFaces[f]);
        EXPECT_EQ(copiedFaces[f]->findAttribute("PolygonID"), sourceFaces[f]->findAttribute("PolygonID"));
        EXPECT_EQ(copiedFaces[f]->findAttribute("SurfaceType"), sourceFaces[f]->findAttribute("SurfaceType"));
        // Own 2-D curves are shared, the parameter curves are new.
        const CoEdge* c = copiedFaces[f]->getLoop()->getStart();
        const CoEdge* s = sourceFaces[f]->getLoop()->getStart();
        ASSERT_NE(c->getParCurve(), nullptr);
        EXPECT_NE(c->getParCurve(), s->getParCurve());
        EXPECT_EQ(c->getParCurve()->getCurve2d(), s->getParCurve()->getCurve2d());
    }
    const VertexList sourceVertices = getAllVerticesForBody(source.body);
    const VertexList copiedVertices = getAllVerticesForBody(copy);
    ASSERT_EQ(copiedVertices.size(), 8u);
    // A cube has 8 distinct corners but 24 face corners, so the size check above also shows that
    // neighbouring faces of the copy still share their vertices.
    for (std::size_t v = 0; v < 8; ++v) {
        EXPECT_NE(copiedVertices[v]->getGeometry(), sourceVertices[v]->getGeometry());
        EXPECT_EQ(copiedVertices[v]->findAttribute("PointID"), sourceVertices[v]->findAttribute("PointID"));
    }

    // The source value is read before the copy is touched. As both vertices start with the same
    // attribute, a setter that wrote 999 into it in place would change the source too, and the
    // comparison with this value would fail.
    const int before = TrackChanges::getPointID(sourceVertices[0]);
    EXPECT_NE(before, -1);
    TrackChanges::setPointID(999, copiedVertices[0]);
    EXPECT_EQ(TrackChanges::getPointID(copiedVertices[0]), 999);
    EXPECT_EQ(TrackChanges::getPointID(sourceVertices[0]), before);
    TrackChanges::setPolygonID(998, copiedFaces[0]);
    EXPECT_NE(TrackChanges::getPolygonID(sourceFaces[0]), 998);

    // The check runs last on purpose: it sees the copy after two of its identifiers were replaced,
    // and the source after its copy was edited.
    BodyIntegrityCheck check;
    EXPECT_TRUE(check.checkBody(source.body));
    EXPECT_TRUE(check.checkBody(copy));
    EXPECT_EQ(check.countFaces(copy), 6u);
    EXPECT_EQ(check.countVertices(copy), 8u);
}

} // namespace

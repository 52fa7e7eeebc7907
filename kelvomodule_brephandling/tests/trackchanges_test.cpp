/*
 * Checks how TrackChanges numbers new vertices and faces, lists changed ones and records the
 * identifiers of deleted ones. The tests start from features whose identifiers are known, call the
 * tracking as an editing step would, and compare lists, identifiers, reference counts and the text
 * written to the standard streams. New numbers go on from the largest identifier found in the
 * feature, so the expected values follow from the fixture: the two triangles have points up to 4
 * and polygons 11 and 12, the cube points up to 108 and polygons up to 206.
 */
#include "brephandlingfixtures.h"

#include "attribute.h"
#include "brepobject_create.h"
#include "coordinate3d.h"
#include "kelvomoduletypes.h"
#include "trackchanges.h"
#include "tsmeshsurfacens.h"

#include <gtest/gtest.h>

#include <climits>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

using namespace Kelvo;
using KelvoTest::FeatureBody;
using KelvoTest::FeatureGeometry;
using KelvoTest::bodyFaces;

namespace {

class TrackChangesTest : public KelvoTest::BrepHandlingTest {};

// The common start of the expected error texts; the method name and the masked line number follow
// it.
const std::string kError = "ERROR : trackchanges::Kelvo::TrackChanges::";

// The two triangles with point 4 renamed and an extra point that no polygon
// uses.
FeatureGeometry trianglesWithUnusedPoint(int fourthId, int unusedId) {
    FeatureGeometry g = KelvoTest::twoTrianglesGeometry();
    // The identifier is changed in the point list and in the stream alike, or the polygons would
    // name a point that is not there. The extra point is left out of the stream, which is what
    // makes it unused.
    g.pointIds[3] = fourthId;
    for (int& entry : g.stream)
        if (entry == 4) entry = fourthId;
    g.coordinates.insert(g.coordinates.end(), {9, 9, 9});
    g.pointIds.push_back(unusedId);
    return g;
}

TEST_F(TrackChangesTest, MaximaComeFromEveryHostIdentifierOfTheFeature) {
    auto cube = KelvoTest::makeFeature(KelvoTest::unitCubeGeometry());
    auto unused = KelvoTest::makeFeature(trianglesWithUnusedPoint(4, 99));
    auto renamed = KelvoTest::makeFeature(trianglesWithUnusedPoint(41, 7));
    auto unknown = KelvoTest::makeFeature(KelvoTest::twoTrianglesGeometry());
    // Both directions of both maps are emptied while the mesh stays. That separates a feature
    // without identifiers, which is accepted silently, from one without a mesh, which is reported.
    unknown->getJavaToCppPointIdMap().clear();
    unknown->getCppToJavaPointIdMap().clear();
    unknown->getJavaToCppPolygonIdMap().clear();
    unknown->getCppToJavaPolygonIdMap().clear();
    HalvorFeature noMesh("no mesh");

    struct Case {
        const char* name;
        HalvorFeature* feature;
        int maxPoint, maxPolygon;
        std::string err;
    };
    const Case cases[] = {
        {"cube", cube.get(), 108, 206, ""},
        {"largest point used by no polygon", unused.get(), 99, 12, ""},
        {"largest point used", renamed.get(), 41, 12, ""},
        {"no identifiers known", unknown.get(), -1, -1, ""},
        {"feature without mesh", &noMesh, -1, -1, kError + "TrackChanges() : LINE : feature has no mesh\n"},
        {"no feature", nullptr, -1, -1, kError + "TrackChanges() : LINE : no feature given\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KelvoTest::MaskedCapture capture;
        // Constructed inside the capture, because the messages under test come from the
        // constructor.
        TrackChanges changes(c.feature);
        EXPECT_EQ(changes.getFeature(), c.feature);
        EXPECT_EQ(changes.getMaxPointID(), c.maxPoint);
        EXPECT_EQ(changes.getMaxPolygonID(), c.maxPolygon);
        EXPECT_EQ(capture.err(), c.err);
        EXPECT_TRUE(changes.getNewVertices().empty());
        EXPECT_TRUE(changes.getChangedFaces().empty());
        EXPECT_TRUE(changes.getDeletedPointIDs().empty());
    }
}

TEST_F(TrackChangesTest, NewVerticesGetTheNextIdentifiersAndKnownOnesAreLeftAlone) {
    // The largest identifier is 41, although the point listed last has 7, so the new vertices must
    // get 42 and 43.
    auto feature = KelvoTest::makeFeature(trianglesWithUnusedPoint(41, 7));
    TrackChanges changes(feature.get());
    Vertex* first = hold(new Vertex(Point3d(5, 0, 0)));
    Vertex* second = hold(new Vertex(Point3d(6, 0, 0)));
    Vertex* known = hold(new Vertex(Point3d(7, 0, 0)));
    TrackChanges::setPointID(3, known);

    KelvoTest::MaskedCapture capture;
    changes.addVertex(first);
    changes.addVertex(second);
    changes.addVertex(known);
    // The second call finds an identifier and leaves the vertex alone. A second entry would show
    // in the list and in the reference count, a renumbering as 44.
    changes.addVertex(first); // has 42 now
    EXPECT_EQ(TrackChanges::getPointID(first), 42);
    EXPECT_EQ(TrackChanges::getPointID(second), 43);
    EXPECT_EQ(TrackChanges::getPointID(known), 3);
    EXPECT_EQ(changes.getMaxPointID(), 43);
    EXPECT_EQ(changes.getNewVertices(), (std::vector<Vertex*>{first, second}));
    EXPECT_EQ(first->getRefCount(), 2); // the test's and the list's
    EXPECT_EQ(known->getRefCount(), 1);
    EXPECT_EQ(capture.out() + capture.err(), "");

    // Without any identifier in the feature the first one is 0.
    auto bare = KelvoTest::makeFeature(KelvoTest::twoTrianglesGeometry());
    bare->getJavaToCppPointIdMap().clear();
    bare->getCppToJavaPointIdMap().clear();
    // The maximum is -1 when nothing is known, and the next number after it is 0.
    TrackChanges fromNothing(bare.get());
    Vertex* zero = hold(new Vertex(Point3d(8, 0, 0)));
    fromNothing.addVertex(zero);
    EXPECT_EQ(TrackChanges::getPointID(zero), 0);
}

TEST_F(TrackChangesTest, AddFacesNumbersTheFacesWithoutIdentifierInChainOrder) {
    FeatureBody built(KelvoTest::unitCubeGeometry());
    const std::vector<Face*> faces = bodyFaces(built.body);
    ASSERT_EQ(faces.size(), 6u);
    // Two ways of having no identifier: face 4 carries the value -1, face 1 has no attribute. Both
    // must be numbered from 206 on, and face 1 gets 207 because it comes first in the chain.
    TrackChanges::setPolygonID(-1, faces[4]);
    faces[1]->removeAttribute(faces[1]->findAttribute("PolygonID"));
    built.changes->addFaces(built.body);
    EXPECT_EQ(TrackChanges::getPolygonID(faces[1]), 207);
    EXPECT_EQ(TrackChanges::getPolygonID(faces[4]), 208);
    EXPECT_EQ(TrackChanges::getPolygonID(faces[0]), 201);
    EXPECT_EQ(built.changes->getNewFaces(), (std::vector<Face*>{faces[1], faces[4]}));
    EXPECT_EQ(built.changes->getMaxPolygonID(), 208);

    // A body from a bare mesh has no identifiers at all.
    Body* bare = hold(createBodyFromMesh(built.feature->getMesh()));
    built.changes->addFaces(bare);
    std::vector<int> ids;
    for (const Face* f : bodyFaces(bare)) ids.push_back(TrackChanges::getPolygonID(f));
    EXPECT_EQ(ids, (std::vector<int>{209, 210, 211, 212, 213, 214}));
    // The two faces of the first body and the six of this one: the list goes on across calls and
    // bodies.
    EXPECT_EQ(built.changes->getNewFaces().size(), 8u);
    releaseHeld();
}

// The trace line is formatted by hand in the plain stream state; it must
// read as the stream would write it, and a reshaped stream keeps its own form.
TEST_F(TrackChangesTest, TraceLineReadsAsTheStreamWritesIt) {
    FeatureBody built(KelvoTest::twoTrianglesGeometry());
    TrackChanges& changes = *built.changes;
    Vertex* v = KelvoTest::vertexAt(built.body, 0, 1, 0); // point 3
    Face* f = bodyFaces(built.body)[1];
    std::ostringstream plain, reshaped;
    // The expected line is made by plain stream insertion with the real address, so the capture
    // below must not be a masking one.
    plain << "   track changes : change Vertex " << static_cast<const void*>(v) << " ( " << 3 << " ) \n";
    reshaped << std::showpos << "   track changes : change Face " << static_cast<const void*>(f) << " ( " << 12
             << " ) \n";

    KelvoTest::StreamCapture capture;
    changes.changeVertex(v);
    EXPECT_EQ(capture.out(), plain.str());
    capture.clear();
    // With showpos the stream writes +12, so a line formatted by hand without regard to the
    // stream's flags would differ here. The flag is taken back at once because std::cout is shared
    // by the whole process.
    std::cout << std::showpos;
    changes.changeFace(f);
    std::cout << std::noshowpos;
    EXPECT_EQ(capture.out(), reshaped.str());
    releaseHeld();
}

TEST_F(TrackChangesTest, ChangesAreListedOnceWithOneTraceLine) {
    FeatureBody built(KelvoTest::twoTrianglesGeometry());
    TrackChanges& changes = *built.changes;
    Vertex* v = KelvoTest::vertexAt(built.body, 0, 1, 0); // point 3
    Face* f = bodyFaces(built.body)[1];
    Vertex* loose = hold(new Vertex(Point3d(3, 3, 3)));

    KelvoTest::MaskedCapture capture;
    changes.changeVertex(v);
    changes.changeVertex(v);
    changes.changeFace(f);
    changes.changeFace(f);
    EXPECT_EQ(capture.out(),
              "   track changes : change Vertex ADDR ( 3 ) \n"
              "   track changes : change Face ADDR ( 12 ) \n");
    EXPECT_EQ(capture.err(), "");
    EXPECT_EQ(changes.getChangedVertices(), std::vector<Vertex*>{v});
    EXPECT_EQ(changes.getChangedFaces(), std::vector<Face*>{f});

    capture.clear();
    changes.changeVertex(loose);
    changes.changeVertex(loose);
    EXPECT_EQ(capture.out(), "   track changes : change Vertex ADDR ( -1 ) \n");
    const std::string noId = kError + "changeVertex() : LINE :  Vertex has no Java ID !\n";
    // The missing identifier is reported on both calls, but the vertex is traced and listed on the
    // first one only.
    EXPECT_EQ(capture.err(), noId + noId);
    EXPECT_EQ(changes.getChangedVertices(), (std::vector<Vertex*>{v, loose}));

    capture.clear();
    changes.changeVertex(nullptr);
    changes.changeFace(nullptr);
    EXPECT_EQ(capture.err(), kError + "changeVertex() : LINE : no vertex given\n" + kError +
                                 "changeFace() : LINE : no face given\n");
    // The null calls added nothing: still v and loose.
    EXPECT_EQ(changes.getChangedVertices().size(), 2u);
    releaseHeld();
}

TEST_F(TrackChangesTest, DeletingRecordsTheIdentifierAndForgetsTheEntity) {
    FeatureBody built(KelvoTest::twoTrianglesGeometry());
    TrackChanges& changes = *built.changes;
    Vertex* fresh = hold(new Vertex(Point3d(2, 2, 2)));
    KelvoTest::MaskedCapture capture;
    changes.addVertex(fresh); // 5
    changes.changeVertex(fresh);
    Vertex* old = KelvoTest::vertexAt(built.body, 1, 0, 0); // point 2
    changes.changeVertex(old);
    Face* face = bodyFaces(built.body)[0];
    changes.changeFace(face);
    // One reference is the test's, one belongs to the list of new vertices and one to the list of
    // changed ones. Deleting must give back the last two.
    ASSERT_EQ(fresh->getRefCount(), 3);
    capture.clear();
    changes.deleteVertex(fresh);
    EXPECT_TRUE(changes.getNewVertices().empty());
    EXPECT_EQ(changes.getChangedVertices(), std::vector<Vertex*>{old});
    EXPECT_EQ(changes.getDeletedPointIDs(), std::vector<int>{5});
    EXPECT_EQ(TrackChanges::getPointID(fresh), -1);
    // The attribute stays on the vertex with the value -1 instead of being removed. That value is
    // what makes the second deletion below do nothing, so 5 is recorded once.
    ASSERT_NE(fresh->findAttribute("PointID"), nullptr);
    EXPECT_EQ(fresh->getRefCount(), 1);

    changes.deleteVertex(fresh); // no identifier any more: nothing
    changes.deleteVertex(old);
    changes.deleteFace(face);
    EXPECT_TRUE(changes.getChangedVertices().empty());
    EXPECT_EQ(changes.getDeletedPointIDs(), (std::vector<int>{5, 2}));
    EXPECT_TRUE(changes.getChangedFaces().empty());
    EXPECT_EQ(changes.getDeletedPolygonIDs(), std::vector<int>{11});
    EXPECT_EQ(TrackChanges::getPolygonID(face), -1);
    EXPECT_EQ(capture.out() + capture.err(), "");
    // A new identifier is never one handed out before.
    changes.addVertex(fresh);
    // Deleting 5 does not lower the maximum, so the same vertex comes back as 6.
    EXPECT_EQ(TrackChanges::getPointID(fresh), 6);
    releaseHeld();
}

TEST_F(TrackChangesTest, ListedEntitiesOutliveTheirBodyUntilTheTrackingGoes) {
    auto feature = KelvoTest::makeFeature(KelvoTest::twoTrianglesGeometry());
    {
        // The tracking lives in an inner block so that its destructor has run before the final
        // count.
        TrackChanges changes(feature.get());
        Body* body = createBodyFromFeature(feature.get(), &changes);
        body->ref();
        Vertex* v = KelvoTest::vertexAt(body, 1, 1, 0);
        Face* f = bodyFaces(body)[1];
        KelvoTest::MaskedCapture quiet;
        changes.changeVertex(v);
        changes.changeFace(f);
        // Not held by the test: the list's reference is the only one, and the vertex must go with
        // the tracking.
        changes.addVertex(new Vertex(Point3d(4, 4, 4)));
        body->unref();
        // The report still reads them.
        EXPECT_EQ(TrackChanges::getPointID(changes.getChangedVertices().at(0)), 4);
        EXPECT_EQ(TrackChanges::getPolygonID(changes.getChangedFaces().at(0)), 12);
        EXPECT_EQ(TrackChanges::getPointID(changes.getNewVertices().at(0)), 5);
        // Of the body's two faces only the listed one is left. Its link to the shell must be null
        // by now, since the shell went with the body.
        EXPECT_EQ(Face::liveCount, 1);
        EXPECT_EQ(f->getShell(), nullptr);
    }
    EXPECT_EQ(Face::liveCount + Vertex::liveCount, 0);
}

TEST_F(TrackChangesTest, IdentifierAttributesAreReplacedNotRewritten) {
    Vertex* a = hold(new Vertex(Point3d(0, 0, 0)));
    Vertex* b = hold(new Vertex(Point3d(1, 0, 0)));
    Face* unused = nullptr;
    EXPECT_EQ(TrackChanges::getPointID(a), -1); // no attributes
    EXPECT_EQ(TrackChanges::getPolygonID(unused), -1);
    a->addAttribute(new SurfaceTypeAttribute("SurfaceType", BoundarySurfaceType(1)));
    EXPECT_EQ(TrackChanges::getPointID(a), -1); // other attributes only
    // The name alone does not make an identifier; an attribute of another type under "PointID" is
    // read as none.
    a->addAttribute(new SurfaceTypeAttribute("PointID", BoundarySurfaceType(8)));
    EXPECT_EQ(TrackChanges::getPointID(a), -1); // not an integer attribute

    // One attribute object on two vertices: replacing it on one keeps the
    // other's value.
    auto* shared = new IntAttribute("PointID", 17);
    b->addAttribute(shared);
    Vertex* c = hold(new Vertex(Point3d(2, 0, 0)));
    c->addAttribute(shared);
    TrackChanges::setPointID(18, b);
    EXPECT_EQ(TrackChanges::getPointID(b), 18);
    EXPECT_EQ(TrackChanges::getPointID(c), 17);
    EXPECT_EQ(shared->getRefCount(), 1);

    // A second "PointID" left by an earlier stamp goes as well.
    c->addAttribute(new IntAttribute("PointID", 19));
    TrackChanges::setPointID(20, c);
    EXPECT_EQ(TrackChanges::getPointID(c), 20);
    // Both old attributes, 17 and 19, are gone and only 20 is left, so a lookup by name cannot
    // meet a stale one.
    EXPECT_EQ(c->getAttributeContainer()->getAttributes().size(), 1u);

    // Point and polygon identifiers are kept under separate names, so stamping one twice leaves
    // the other at 18.
    TrackChanges::setPolygonID(30, b);
    TrackChanges::setPolygonID(31, b);
    EXPECT_EQ(TrackChanges::getPolygonID(b), 31);
    EXPECT_EQ(TrackChanges::getPointID(b), 18);

    KelvoTest::MaskedCapture capture;
    TrackChanges::setPointID(1, nullptr);
    EXPECT_EQ(capture.err(), kError + "setPointID() : LINE : no entity given\n");
    releaseHeld();
}

TEST_F(TrackChangesTest, IdentifierAtTheTopOfTheRangeIsNotOverrun) {
    // The next number would be INT_MAX + 1, a signed overflow. The vertex must be refused with an
    // error and stay unnumbered and unlisted.
    auto feature = KelvoTest::makeFeature(trianglesWithUnusedPoint(4, INT_MAX));
    TrackChanges changes(feature.get());
    ASSERT_EQ(changes.getMaxPointID(), INT_MAX);
    Vertex* v = hold(new Vertex(Point3d(5, 5, 5)));
    KelvoTest::MaskedCapture capture;
    changes.addVertex(v);
    EXPECT_EQ(capture.err(), kError + "addVertex() : LINE : no point identifier left above 2147483647\n");
    EXPECT_EQ(TrackChanges::getPointID(v), -1);
    EXPECT_TRUE(changes.getNewVertices().empty());
    releaseHeld();
}

TEST_F(TrackChangesTest, RegisteredAsTrackChangesUnderBase) {
    // Repeated calls must leave the registered type as it is.
    TrackChanges::initClass();
    TrackChanges::initClass();
    ASSERT_FALSE(TrackChanges::classType.isNull());
    EXPECT_EQ(TrackChanges::classType, HealingType::TrackChanges);
    EXPECT_STREQ(TrackChanges::classType.getName(), "TrackChanges");
    EXPECT_EQ(TrackChanges::classType.getParent(), Base::classType);
    KelvoTest::MaskedCapture quiet; // their "no feature given"
    TrackChanges first(nullptr), second(nullptr);
    EXPECT_EQ(first.getType(), TrackChanges::classType);
    EXPECT_TRUE(first.isOfType(Base::classType));
    EXPECT_FALSE(first.isOfType(Vertex::classType));
    EXPECT_EQ(second.getIdent(), first.getIdent() + 1);
}

} // namespace

// Fixture of the mesh suites: sets the process-wide partner switches for
// each test and restores them after, and checks the live counts of the mesh
// classes (every test is a leak test). Streams are captured.
#ifndef KELVO_MESHFIXTURE_H
#define KELVO_MESHFIXTURE_H

#include "coordinate2d.h"
#include "coordinate3d.h"
#include "halfedge.h"
#include "halfedge2d.h"
#include "kelvolivecounts.h"
#include "kelvotestsupport.h"
#include "polygon.h"
#include "polygon2d.h"
#include "polygon2dns.h"

#include <memory>

namespace KelvoTest {

class MeshTest : public LeakCheckedTest {
protected:
    // Pair mode by default; tests switch to rings where they need them.
    void SetUp() override {
        Kelvo::initTypes();
        trackLiveCount<Kelvo::Geometry>("Geometry");
        trackLiveCount<Kelvo::Coordinate3d>("Coordinate3d");
        trackLiveCount<Kelvo::HalfEdge>("HalfEdge");
        trackLiveCount<Kelvo::Polygon>("Polygon");
        trackLiveCount<Kelvo::Geometry2d>("Geometry2d");
        trackLiveCount<Kelvo::Coordinate2d>("Coordinate2d");
        trackLiveCount<Kelvo::HalfEdge2d>("HalfEdge2d");
        trackLiveCount<Kelvo::Polygon2d>("Polygon2d");
        trackLiveCount<Kelvo::Polygon2dNs>("Polygon2dNs");
        switches.reset(new Kelvo::PartnerSwitchGuard);
        Kelvo::halfEdgeAutoPartner = 1;
        Kelvo::allowPartnerChains = 0;
        Kelvo::polygonNsAutoPartner = 1;
        LeakCheckedTest::SetUp();
        capture.reset(new StreamCapture);
    }
    void TearDown() override {
        // Released while the streams are still captured.
        releaseHeld();
        capture.reset();
        LeakCheckedTest::TearDown();
        switches.reset();
    }

    std::string err() const { return capture->err(); }
    std::string out() const { return capture->out(); }
    void clearStreams() { capture->clear(); }

    std::unique_ptr<StreamCapture> capture;

private:
    std::unique_ptr<Kelvo::PartnerSwitchGuard> switches;
};

} // namespace KelvoTest

#endif

// Own process: the notices of the default writers come once per process.
#include "attribute.h"
#include "baseentity.h"
#include "entity.h"
#include "kelvotestsupport.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace Kelvo;
using KelvoTest::maskVolatile;
using KelvoTest::StreamCapture;

namespace {

TEST(DefaultWritersTest, NoticeOncePerProcessAcrossClasses) {
    initTypes();
    BaseEntity plain;
    Entity entity;
    IntAttribute attribute("PointID", 1);
    std::ostringstream os;
    // The capture has to start before the first writer call: a notice comes once, so one printed
    // earlier would be missing from the text compared below.
    StreamCapture capture;
    EXPECT_FALSE(plain.writeToInventor(os));
    EXPECT_FALSE(entity.writeToInventor(os));
    EXPECT_FALSE(attribute.writeToVRML(os));
    EXPECT_FALSE(plain.writeToVRML(os));
    EXPECT_FALSE(entity.writeToInventor(os));
    EXPECT_EQ(os.str(), "");
    // Five calls leave two lines, one per method rather than per class: the first Inventor call
    // and the attribute's VRML call print, and the other three stay silent.
    EXPECT_EQ(maskVolatile(capture.out()),
              "TODO : baseentity::Kelvo::BaseEntity::writeToInventor() : LINE : "
              "BaseEntity::writeToInventor() : not implemented\n"
              "TODO : baseentity::Kelvo::BaseEntity::writeToVRML() : LINE : "
              "BaseEntity::writeToVRML() : not implemented\n");
    EXPECT_EQ(capture.err(), "");
}

} // namespace

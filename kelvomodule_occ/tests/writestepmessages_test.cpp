// The STEP writer and OpenCASCADE's default messenger, which other users in
// the host's process share: quiet while a file is written, its printers back
// as they were afterwards, however the write ended. A process of its own, so
// that the first write of the process is among those checked.
#include "writestepocc.h"

#include "brepfixtures.h"
#include "kelvotestsupport.h"

#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <Standard_Failure.hxx>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace Kelvo;
using KelvoTest::StreamCapture;
using KelvoTest::UnitCube;

namespace fs = std::filesystem;

// A conversion that OpenCASCADE refuses with an exception.
class ThrowingWriter : public WriteStepOCC {
public:
    TopoDS_Shell createOCCShell(Shell*) override { throw Standard_Failure("refused"); }
};

std::vector<Handle(Message_Printer)> printersNow() {
    std::vector<Handle(Message_Printer)> printers;
    for (const Handle(Message_Printer)& p : Message::DefaultMessenger()->Printers()) printers.push_back(p);
    return printers;
}

class StepMessagesTest : public KelvoTest::BrepTest {
protected:
    void SetUp() override {
        initTypes();
        BrepTest::SetUp();
        dir = fs::temp_directory_path() / ("kelvo_stepmessages_" + std::to_string(getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        fs::remove_all(dir);
        BrepTest::TearDown();
    }
    fs::path dir;
};

TEST_F(StepMessagesTest, EveryWriteGivesTheMessengerItsPrintersBack) {
    const Handle(Message_Messenger)& messenger = Message::DefaultMessenger();
    // Another user's printer of standard output, beside the messenger's own.
    Handle(Message_PrinterOStream) other = new Message_PrinterOStream(Message_Info);
    messenger->AddPrinter(other);
    const std::vector<Handle(Message_Printer)> before = printersNow();

    UnitCube cube;
    struct Case {
        const char* what;
        std::function<bool(WriteStepOCC&)> run;
        bool throwing;
        const char* file; // null: a directory that does not exist
        bool written;
    };
    const Case cases[] = {
        {"each as solid", [](WriteStepOCC& w) { return w.applyEachAsSolid(); }, false, "each.stp", true},
        {"all as one solid", [](WriteStepOCC& w) { return w.applyAllAsOneSolid(); }, false, "all.stp", true},
        {"one shell", [](WriteStepOCC& w) { return w.apply(); }, false, "shell.stp", true},
        {"one shell as solid", [](WriteStepOCC& w) { return w.applyAsSolid(); }, false, "solid.stp", true},
        {"a file that cannot be written", [](WriteStepOCC& w) { return w.applyEachAsSolid(); }, false, nullptr, false},
        {"a conversion that throws", [](WriteStepOCC& w) { return w.applyEachAsSolid(); }, true, "thrown.stp", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ThrowingWriter throwing;
        WriteStepOCC plain;
        WriteStepOCC& w = c.throwing ? throwing : plain;
        w.fileName = c.file ? (dir / c.file).string() : (dir / "missing" / "x.stp").string();
        w.shell = cube.shell;
        w.shells = {cube.shell};
        StreamCapture capture;
        EXPECT_EQ(c.run(w), c.written);
        EXPECT_EQ(capture.out(), "") << "the write itself is quiet";
        EXPECT_EQ(printersNow(), before);
        messenger->Send("a message of another user", Message_Warning);
        EXPECT_NE(capture.out().find("a message of another user"), std::string::npos) << capture.out();
    }
    messenger->RemovePrinter(other);
}

} // namespace

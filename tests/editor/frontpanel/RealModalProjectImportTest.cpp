// A project import's progress dialog as a person meets it: the real import with its real dialog, which must be
// on the desktop, mapped, in front of the main window, holding the focus and wholly on the screen; its
// "Cancel" is clicked through the X server, and the library stays as it was.
#include <gtest/gtest.h>

#include "tests/editor/LibraryTestSupport.h"
#include "tests/editor/RealDialogDriver.h"
#include "tests/editor/frontpanel/ProjectImportTestSupport.h"
#include "tests/presets/ProjectSectionsTestSupport.h"
#include "tests/support/FakeGui.h"

namespace corvex {
namespace {

// The real modal calls, but for the file chooser, which the test answers, and the alerts, which it records.
class ImportCalls : public JuceModalCalls {
public:
    juce::File file;
    juce::StringArray alerts;

    std::optional<juce::File> chooseFileToOpen(const juce::String&, const juce::File&, const juce::String&) override {
        return file;
    }
    void showInfo(const juce::String& title, const juce::String&) override { alerts.add(title); }
    void showWarning(const juce::String& title, const juce::String&) override { alerts.add(title); }
};

// The library whose patch payload checks the test can hold.
struct GatedLibrary : Library {
    using FilterTest::multi;
};

TEST(RealModalProjectImport, TheProgressDialogIsUsableAndItsCancelLeavesTheLibraryAsItWas) {
    if (!xwindow::available()) GTEST_SKIP() << "no X server";
    juce::DocumentWindow mainWindow{"Corvex2", juce::Colours::black, 0, true};
    mainWindow.setBounds(0, 0, 1014, 790);
    mainWindow.setVisible(true);
    waitForTheLogoToGo(mainWindow);

    GatedLibrary library;
    library.program("Factory/Default.cvp", "Default", "Default");
    library.patch("Factory/Default.cvm", "Default", "Default", "Default", "Default", "Whole");
    library.start();
    testing::TempFolder elsewhere;
    ImportCalls calls;
    calls.file = elsewhere.root().getChildFile("Big.cve");
    testing::writeBytes(calls.file, testing::largeProject(200, 10));
    const auto files = filesUnder(library.settings());

    // The worker waits at its first patch until the click has been seen, so the dialog is surely up.
    testing::CheckGate gate;
    library.multi.onCheck = [&gate] { gate.hold(); };
    FakeGui gui;
    DialogSeen seen;
    {
        RealDialogDriver driver(Answer::cancel, &mainWindow);
        const std::unique_ptr<ProjectImportRun> run = projecttransfer::importProject(calls, library.patches(), gui);
        ASSERT_TRUE(gate.waitUntilReached());
        EXPECT_TRUE(testing::pumpUntil([&] { return run->getTask()->wasCancelled(); })) << "Cancel never arrived";
        gate.open();
        EXPECT_EQ(testing::waitFor(*run), projecttransfer::Outcome::kCancelled);
        seen = driver.seen();
    }
    library.multi.onCheck = nullptr;

    ASSERT_TRUE(seen.appeared) << "no dialog was modal";
    EXPECT_EQ(seen.title, ProjectImportRun::kTitle);
    EXPECT_TRUE(seen.onDesktop) << "not on the desktop";
    EXPECT_TRUE(seen.viewable) << "not mapped by the X server";
    EXPECT_TRUE(seen.inFront) << "behind the main window";
    EXPECT_TRUE(seen.focused) << "without the keyboard focus (focus on " << seen.focusedName << ")";
    EXPECT_TRUE(seen.onScreen) << "partly off the screen";
    EXPECT_TRUE(seen.answered) << "the click was not sent";
    EXPECT_EQ(seen.unexpected, 0);
    EXPECT_TRUE(calls.alerts.isEmpty());
    EXPECT_EQ(filesUnder(library.settings()), files);
    EXPECT_EQ(juce::Component::getCurrentlyModalComponent(), nullptr);
}

} // namespace
} // namespace corvex

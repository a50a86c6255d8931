// A project import as the front panel runs it: on a worker, in its progress dialog, with the message thread
// answering throughout; what Cancel leaves at every moment; what the window says of patches whose programs
// nobody holds; and a project exported from a patch edited since its last save.
#include <gtest/gtest.h>

#include "editor/frontpanel/CorvanExportPanel.h"
#include "editor/frontpanel/ProjectImportRun.h"
#include "presets/PresetPayload.h"
#include "presets/ProjectSection.h"
#include "tests/editor/LibraryTestSupport.h"
#include "tests/editor/ScriptedModalCalls.h"
#include "tests/editor/frontpanel/ProjectImportTestSupport.h"
#include "tests/presets/ProjectSectionsTestSupport.h"
#include "tests/support/FakeGui.h"
#include "tests/support/MessageThreadSilence.h"

namespace corvex {
namespace {

using projecttransfer::Outcome;
using testing::Bytes;
using testing::deliverPostedMessages;

constexpr int kLargePatchCount = 2000;
constexpr int kLargeProgramCount = 40;

class ProjectImportRunTest : public Library {
protected:
    ProjectImportRunTest() {
        writeSmallLibrary();
        start();
    }
    juce::File projectFile(const juce::String& name, const Bytes& bytes) {
        const juce::File file = elsewhere.root().getChildFile(name);
        testing::writeBytes(file, bytes);
        return file;
    }
    std::unique_ptr<ProjectImportRun> startImport(const juce::File& file) {
        calls.answerFileToOpen(file);
        std::unique_ptr<ProjectImportRun> run = projecttransfer::importProject(calls, patches(), gui);
        EXPECT_TRUE(run->isRunning());
        return run;
    }
    size_t presetCount() { return programManager().getPresets().size() + patchManager().getPresets().size(); }

    ScriptedModalCalls calls;
    FakeGui gui;
    testing::TempFolder elsewhere;
};

TEST_F(ProjectImportRunTest, ALargeImportRunsInItsModalProgressDialogWhileTheMessageThreadAnswers) {
    const juce::File file = projectFile("Big.cve", testing::largeProject(kLargePatchCount, kLargeProgramCount));
    // The program's window is up before an import starts.
    juce::DocumentWindow mainWindow{"Corvex2", juce::Colours::black, 0, true};
    mainWindow.setBounds(0, 0, 1014, 790);
    mainWindow.setVisible(true);
    deliverPostedMessages();

    // Measured while the work runs, from its start to the alert that ends it; the dialog's appearance before it
    // costs what any dialog's does.
    const std::unique_ptr<ProjectImportRun> run = startImport(file);
    testing::MessageThreadSilence meter;
    MVBackgroundTask* task = run->getTask();
    ASSERT_NE(task, nullptr);
    MVModalDialog* window = task->getWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getName(), ProjectImportRun::kTitle);
    EXPECT_TRUE(window->isOnDesktop());
    EXPECT_TRUE(window->isCurrentlyModal()) << "the library cannot be edited while it is being added to";
    EXPECT_TRUE(task->getCancelButton().isEnabled());
    // The bar follows the shown value on a timer of its own.
    testing::pumpUntil([&] { return task->getShownProgress() > 0.7 || !run->isRunning(); });
    if (run->isRunning())
        keepSnapshot(snapshotOf(*window), "editor-project-import-progress.png");

    EXPECT_EQ(testing::waitFor(*run), Outcome::kDone);
    EXPECT_LT(meter.longestBusyMs(), 100.0) << "the message thread worked that long without answering";
    EXPECT_LT(meter.longestGapMs(), 2000.0) << "the message thread waited on the import";
    RecordProperty("longest_busy_ms", static_cast<int>(meter.longestBusyMs()));
    RecordProperty("longest_gap_ms", static_cast<int>(meter.longestGapMs()));
    EXPECT_GT(meter.ticks(), 0);
    EXPECT_EQ(task->getWindow(), nullptr) << "the dialog is gone";
    EXPECT_DOUBLE_EQ(task->getShownProgress(), 1.0);
    ASSERT_EQ(calls.alerts.size(), 1u);
    EXPECT_FALSE(calls.alerts[0].warning);
    EXPECT_EQ(calls.alerts[0].title, "Import Done");

    // Every patch arrived, each naming programs that arrived with it.
    deliverPostedMessages();
    std::set<juce::String> imported;
    patchManager().findPresetsWithAttribute("Project", "Big", imported);
    ASSERT_EQ(imported.size(), static_cast<size_t>(kLargePatchCount));
    for (const juce::String& id : imported)
        for (const char* key : {"Program1", "Program2"}) {
            const MorvanePreset* program = findProgram(findPatch(id)->getAttribute(key));
            ASSERT_NE(program, nullptr) << id << " " << key;
            EXPECT_EQ(program->getFile().getParentDirectory(), bank("User/Big")) << id;
        }
    EXPECT_EQ(patches().getNumPresets(), kLargePatchCount + 2) << "the list heard of the import";
}

TEST_F(ProjectImportRunTest, CancelAtAnyMomentBeforeTheHandOverLeavesTheLibraryAsItWas) {
    const juce::File file = projectFile("Big.cve", testing::largeProject(kLargePatchCount, kLargeProgramCount));
    // Cancel during the writing is met deterministically by the import's own tests, which stop it before each file.
    enum class When { atOnce, whileChecking };
    const struct {
        const char* what;
        When when;
        std::function<void(MVBackgroundTask&)> cancel;
    } cases[] = {
        {"Cancel as soon as the dialog shows", When::atOnce,
         [](MVBackgroundTask& t) { t.getCancelButton().triggerClick(); }},
        {"Cancel while checking", When::whileChecking, [](MVBackgroundTask& t) { t.getCancelButton().triggerClick(); }},
        {"the close button while checking", When::whileChecking,
         [](MVBackgroundTask& t) { t.getWindow()->closeButtonPressed(); }},
        {"Escape while checking", When::whileChecking,
         [](MVBackgroundTask& t) { t.getWindow()->escapeKeyPressed(); }},
    };
    const auto files = filesUnder(settings());
    const size_t count = presetCount();
    const int listed = patches().getNumPresets();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing::CheckGate gate;
        if (c.when == When::whileChecking)
            multi.onCheck = [&gate] { gate.hold(); };
        const std::unique_ptr<ProjectImportRun> run = startImport(file);
        MVBackgroundTask& task = *run->getTask();
        if (c.when == When::whileChecking) {
            ASSERT_TRUE(gate.waitUntilReached());
        }
        c.cancel(task);
        EXPECT_TRUE(testing::pumpUntil([&] { return task.wasCancelled(); }));
        EXPECT_FALSE(task.getCancelButton().isEnabled());
        gate.open();
        EXPECT_EQ(testing::waitFor(*run), Outcome::kCancelled);
        multi.onCheck = nullptr;

        EXPECT_TRUE(calls.alerts.empty()) << "Cancel says nothing";
        EXPECT_EQ(filesUnder(settings()), files) << "no file of the import is left";
        EXPECT_EQ(presetCount(), count);
        deliverPostedMessages();
        EXPECT_EQ(patches().getNumPresets(), listed);
        EXPECT_EQ(juce::Component::getCurrentlyModalComponent(), nullptr);
    }
}

TEST_F(ProjectImportRunTest, AnImportStillUnderWayWhenItsPanelGoesLeavesTheLibraryAsItWas) {
    const juce::File file = projectFile("Big.cve", testing::largeProject(kLargePatchCount, kLargeProgramCount));
    const auto files = filesUnder(settings());
    const size_t count = presetCount();
    std::unique_ptr<ProjectImportRun> run = startImport(file);
    // The worker is somewhere in the file; the import's own tests stop it before each record and file.
    run.reset();
    deliverPostedMessages();
    EXPECT_TRUE(calls.alerts.empty());
    EXPECT_EQ(filesUnder(settings()), files);
    EXPECT_EQ(presetCount(), count);
    EXPECT_EQ(juce::Component::getCurrentlyModalComponent(), nullptr);
}

TEST_F(ProjectImportRunTest, APatchNamingAProgramNobodyHoldsIsImportedAndNamedInTheWindow) {
    using testing::patchRecord;
    using testing::programRecord;
    // K1's Upper program travels in no file and no library; FP is a factory program, PA one of the library's
    // own, Q0 travels with the project.
    const Bytes sections = testing::projectSections(
        {patchRecord("K1", "PX", "FP"), patchRecord("K2", "Q0", "PA"), patchRecord("K3", "Q0", "Q0")},
        {programRecord("Q0")});
    const juce::File file = projectFile("Tour.cve", testing::zlibDeflate(sections));
    EXPECT_EQ(testing::waitFor(*startImport(file)), Outcome::kDone);

    ASSERT_EQ(calls.alerts.size(), 1u);
    EXPECT_TRUE(calls.alerts[0].warning);
    EXPECT_EQ(calls.alerts[0].title, "Import Done");
    EXPECT_TRUE(calls.alerts[0].message.contains("Patch \"K1\": program \"PX\"")) << calls.alerts[0].message;
    EXPECT_FALSE(calls.alerts[0].message.contains("K2")) << calls.alerts[0].message;
    EXPECT_FALSE(calls.alerts[0].message.contains("K3")) << calls.alerts[0].message;
    std::set<juce::String> imported;
    patchManager().findPresetsWithAttribute("Project", "Tour", imported);
    EXPECT_EQ(imported.size(), 3u);

    // A long list names the first ten and counts the rest.
    std::vector<ProjectImport::MissingProgram> missing;
    for (int n = 0; n < 12; ++n)
        missing.push_back({"P" + juce::String(n), "X" + juce::String(n)});
    const juce::String text = ProjectImportRun::missingProgramsText(missing);
    EXPECT_TRUE(text.contains("Patch \"P9\": program \"X9\""));
    EXPECT_FALSE(text.contains("P10"));
    EXPECT_TRUE(text.contains("and 2 more."));
}

// The library that exports: the Upper layer's Program Save As is reached too.
struct ExportingLibrary : Library {
    using FilterTest::upperPrograms;
};

TEST(ProjectExportConsistency, APatchEditedSinceItsSaveTravelsAsSavedWithEveryProgramItsFileNames) {
    ExportingLibrary from;
    from.program("Factory/Default.cvp", "Default", "Default");
    from.patch("Factory/Default.cvm", "Default", "Default", "Default", "Default", "Whole");
    from.program("User/Live/PA.cvp", "PA", "Prog A");
    from.patch("User/Live/la.cvm", "LA", "Live A", "PA", "PA", "Split", {{"Project", "Live"}});
    from.start();
    from.patches().setCurrentPreset(from.findPatch("LA"), true);
    deliverPostedMessages();
    // Program Save As on the Upper layer: program B, which the patch now names without having been saved.
    const MorvanePreset* programB = from.upperPrograms().saveCurrentAsNewPreset("Prog B");
    deliverPostedMessages();
    ASSERT_NE(programB, nullptr);
    MorvanePreset* patchA = from.findPatch("LA");
    ASSERT_EQ(patchA->getAttribute("Program1"), programB->getIdentifier());
    EXPECT_TRUE(patchA->isModified()) << "the patch shows \"*\"";

    ScriptedModalCalls calls;
    FakeGui gui;
    testing::TempFolder carried;
    const juce::File file = carried.root().getChildFile("Live.cve");
    calls.answerDialog([](MVModalDialogPanel& panel) {
        findNamed<juce::ComboBox>(panel, "Project")->setText("Live", juce::dontSendNotification);
        click(panel, "OK");
    });
    calls.answerFileToSave(file);
    ASSERT_EQ(projecttransfer::exportProject(calls, from.patches(), gui), Outcome::kDone);

    // The patch as its file holds it, with the program that file names.
    const Bytes packed = testing::readBytes(file);
    const std::optional<Bytes> plain = decompressPayload(packed.data(), packed.size());
    ASSERT_TRUE(plain.has_value());
    juce::MemoryInputStream in(plain->data(), plain->size(), false);
    const auto patchRecords = projectsection::read(in, MorvanePresetFilterManager::kPatches);
    const auto programRecords = projectsection::read(in, MorvanePresetFilterManager::kUpperPrograms);
    ASSERT_TRUE(patchRecords && programRecords);
    ASSERT_EQ(patchRecords->size(), 1u);
    const auto& bytes = (*patchRecords)[0].bytes;
    const auto* first = static_cast<const uint8_t*>(bytes.getData());
    EXPECT_EQ(Bytes(first, first + bytes.getSize()), testing::readBytes(patchA->getFile()));
    ASSERT_EQ(programRecords->size(), 1u);
    EXPECT_EQ((*programRecords)[0].identifier, "PA");

    // In a fresh library every patch finds its programs, and plays what was saved.
    Library to;
    to.program("Factory/Default.cvp", "Default", "Default");
    to.patch("Factory/Default.cvm", "Default", "Default", "Default", "Default", "Whole");
    to.start();
    ASSERT_EQ(testing::importFrom(calls, to.patches(), gui, file), Outcome::kDone);
    ASSERT_EQ(calls.alerts.size(), 2u);
    EXPECT_FALSE(calls.alerts[1].warning) << calls.alerts[1].message;
    std::set<juce::String> imported;
    to.patchManager().findPresetsWithAttribute("Project", "Live", imported);
    ASSERT_EQ(imported.size(), 1u);
    for (const juce::String& id : imported)
        for (const char* key : {"Program1", "Program2"})
            EXPECT_NE(to.findProgram(to.findPatch(id)->getAttribute(key)), nullptr) << key;
    to.patches().setCurrentPreset(to.findPatch(*imported.begin()), true);
    EXPECT_EQ(to.log, (std::vector<std::string>{"Lower:prog PA", "Upper:prog PA", "Multi:multi LA"}));
}

} // namespace
} // namespace corvex

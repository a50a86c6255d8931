// Saves that cannot be written, on a full disk and in a folder nobody may write to: every save path of the
// preset pages tells the user in the window, in words, which preset was not saved and why; the "*" stays and
// not one byte on disk changes.
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "editor/presets/CorvanProgramPanel.h"
#include "editor/presets/properties/PropertyEdits.h"
#include "editor/SaveReport.h"
#include "tests/editor/PresetPageTestSupport.h"
#include "tests/presets/PresetTestSupport.h"

namespace corvex {
namespace {

using testing::deliverPostedMessages;

// The user patch "Alpha" current, playing the user programs "Warm Lead" (Upper) and "Deep Bass" (Lower).
class SaveFailures : public BoundPages {
public:
    // Starts every test from the user patch with its messages delivered and an empty log.
    SaveFailures() {
        patches().setCurrentPreset(findPatch("P1"), true);
        deliverPostedMessages();
        log.clear();
    }
};

// Each failure reason gives its own sentence after the quoted preset name.
TEST(SaveReport, TheMessageNamesThePresetAndTheReason) {
    const struct {
        WriteFailure failure;
        const char* message;
    } cases[] = {
        {WriteFailure::diskFull, "Could not save \"My Pad\": the disk is full."},
        {WriteFailure::readOnly, "Could not save \"My Pad\": the disk is read-only."},
        {WriteFailure::permissionDenied, "Could not save \"My Pad\": permission to write there was denied."},
        {WriteFailure::other, "Could not save \"My Pad\": the file could not be written."},
    };
    for (const auto& c : cases) {
        SaveOutcome outcome;
        outcome.kind = SaveOutcome::kFailed;
        outcome.name = "My Pad";
        outcome.reason = c.failure;
        EXPECT_EQ(savereport::message(outcome), c.message);
    }
    ScriptedModalCalls calls;
    // A default outcome and a cancelled one both return true and raise no alert.
    EXPECT_TRUE(savereport::tell(calls, SaveOutcome{}));
    EXPECT_TRUE(savereport::tell(calls, SaveOutcome::cancelled()));
    EXPECT_TRUE(calls.alerts.empty()) << "a save that worked, or was cancelled, says nothing";
}

TEST(SaveFailure, EverySavePathTellsWhyAndChangesNothing) {
    struct Path {
        const char* what;
        // Makes the edits a save would keep; the "*" is asked of the preset returned.
        std::function<MorvanePreset*(SaveFailures&)> edit;
        std::function<void(SaveFailures&)> save;
        const char* name;
    };
    const auto modifiedPatch = [](SaveFailures& f) {
        MorvanePreset* patch = f.findPatch("P1");
        f.patches().setPresetModified(patch, true, true);
        return patch;
    };
    const auto modifiedProgram = [](SaveFailures& f) {
        MorvanePreset* program = f.findProgram("U1");
        f.upperPrograms().setPresetModified(program, true, true);
        return program;
    };
    // For the Save As paths the dialog's answer is scripted before the button press, because the
    // dialog runs inside that press. After a rename through the properties, the message names the
    // new name, "My Pad".
    const Path paths[] = {
        {"patch Save", modifiedPatch, [](SaveFailures& f) { press(f.patchPage, "Save Patch"); }, "Alpha"},
        {"patch Save As", modifiedPatch,
         [](SaveFailures& f) {
             f.calls.answerDialog([](MVModalDialogPanel& panel) {
                 findNamed<juce::TextEditor>(panel, "Patch Name")->setText("My Pad");
                 click(panel, "OK");
             });
             press(f.patchPage, "Save Patch As ...");
         },
         "My Pad"},
        {"properties edit, then Save",
         [](SaveFailures& f) {
             MorvanePreset* patch = f.findPatch("P1");
             EXPECT_TRUE(propertyedits::rename(*patch, "My Pad"));
             return patch;
         },
         [](SaveFailures& f) { press(f.patchPage, "Save Patch"); }, "My Pad"},
        {"program Save", modifiedProgram, [](SaveFailures& f) { press(f.upperPage, "Save Program"); }, "Warm Lead"},
        {"program Save As", modifiedProgram,
         [](SaveFailures& f) {
             f.calls.answerDialog([](MVModalDialogPanel& panel) {
                 findNamed<juce::TextEditor>(panel, "Name")->setText("My Lead");
                 click(panel, "OK");
             });
             press(f.upperPage, "Save Program As ...");
         },
         "My Lead"},
    };
    // Every obstacle is tried with every path, each on a fresh fixture.
    for (const testing::WriteObstacle& obstacle : testing::writeObstacles())
        for (const Path& path : paths) {
            SCOPED_TRACE(std::string(path.what) + " on a " + obstacle.what);
            SaveFailures f;
            MorvanePreset* edited = path.edit(f);
            deliverPostedMessages();
            // The current presets, files and preset counts are taken before the save, so every
            // check afterwards compares against them.
            MorvanePreset* patch = f.patches().getCurrentPreset();
            MorvanePreset* program = f.upperPrograms().getCurrentPreset();
            const auto before = testing::filesUnder(f.settings());
            const size_t patchCount = f.patchManager().getPresets().size();
            const size_t programCount = f.programManager().getPresets().size();
            {
                // The obstacle is held only for the save and the messages it posts.
                const std::shared_ptr<void> blocked = obstacle.block(f.settings());
                path.save(f);
                deliverPostedMessages();
            }
            ASSERT_EQ(f.calls.alerts.size(), 1u);
            EXPECT_TRUE(f.calls.alerts[0].warning);
            EXPECT_EQ(f.calls.alerts[0].title, savereport::kTitle);
            // For instance, on a full disk the message is "Could not save \"Alpha\": the disk is
            // full." for the patch Save.
            EXPECT_EQ(f.calls.alerts[0].message,
                      juce::String("Could not save \"") + path.name + "\": " + obstacle.reason + ".");
            EXPECT_TRUE(testing::filesUnder(f.settings()) == before) << "a file on disk changed";
            EXPECT_TRUE(edited->isModified()) << "the \"*\" went";
            EXPECT_EQ(f.patches().getCurrentPreset(), patch);
            EXPECT_EQ(f.upperPrograms().getCurrentPreset(), program);
            // The Save As copy that could not be written must not remain in the manager.
            EXPECT_EQ(f.patchManager().getPresets().size(), patchCount) << "a copy that was not written stays";
            EXPECT_EQ(f.programManager().getPresets().size(), programCount) << "a copy that was not written stays";
        }
}

// A new patch or program is a file of its own from the start: when it cannot be written, none is made and the
// window says why.
TEST(SaveFailure, ANewPresetThatCannotBeWrittenIsToldAndNotMade) {
    // "New_Patch" and "New_Prog" are the names that the new presets are expected to take.
    const struct {
        const char* button;
        bool onPatchPage;
        const char* name;
    } buttons[] = {{"New Patch", true, "New_Patch"}, {"New Program", false, "New_Prog"}};
    for (const testing::WriteObstacle& obstacle : testing::writeObstacles())
        for (const auto& button : buttons) {
            SCOPED_TRACE(std::string(button.button) + " on a " + obstacle.what);
            SaveFailures f;
            const auto before = testing::filesUnder(f.settings());
            const size_t patchCount = f.patchManager().getPresets().size();
            const size_t programCount = f.programManager().getPresets().size();
            {
                const std::shared_ptr<void> blocked = obstacle.block(f.settings());
                if (button.onPatchPage)
                    press(f.patchPage, button.button);
                else
                    press(f.upperPage, button.button);
                deliverPostedMessages();
            }
            ASSERT_EQ(f.calls.alerts.size(), 1u);
            EXPECT_EQ(f.calls.alerts[0].title, savereport::kTitle);
            EXPECT_EQ(f.calls.alerts[0].message,
                      juce::String("Could not save \"") + button.name + "\": " + obstacle.reason + ".");
            // Nothing is written on disk and both counts stay the same, so no new preset exists
            // even outside the file system.
            EXPECT_TRUE(testing::filesUnder(f.settings()) == before) << "a file on disk changed";
            EXPECT_EQ(f.patchManager().getPresets().size(), patchCount);
            EXPECT_EQ(f.programManager().getPresets().size(), programCount);
        }
}

} // namespace
} // namespace corvex

// The block that names a program and sets its type and characteristics, and the "Program Save As..." dialog
// around it: what they propose, what applying writes, and what OK, Cancel and a blank name do.
#include <gtest/gtest.h>

#include "editor/presets/properties/CorvanProgramPropertiesEditPanel.h"
#include "tests/editor/SaveDialogTestSupport.h"

namespace corvex::testing {
namespace {

// Collects every "Characteristics" value of the preset in the order it holds them, so the tests
// below compare whole lists, order and repeats included.
juce::StringArray characteristicsOf(const MorvanePreset& preset) {
    juce::StringArray values;
    preset.getAttributeValues("Characteristics", values);
    return values;
}

// Builds on the save-dialog fixture's library. Each test builds its block or panel only after
// choosing the current upper program, because the block fills itself from that program when it is
// constructed.
class ProgramCharacteristicsTest : public SaveDialogTest {
protected:
    // A user program with more characteristics than the block has boxes.
    void makeLibraryWithRich() {
        // Four characteristics against three boxes: "Hard" is the fourth, so it never appears in a
        // box.
        program("User/rich.cvp", "RICH", "Rich",
                {{"Type", "Pad"},
                 {"Characteristics", "Dark"},
                 {"Characteristics", "Soft"},
                 {"Characteristics", "Bright"},
                 {"Characteristics", "Hard"}});
        makeLibrary();
        // Must come after makeLibrary, since findProgram looks RICH up in the library that call
        // builds.
        upperPrograms().setCurrentPreset(findProgram("RICH"), false);
    }
    // Sets box i+1 to boxes[i] with a synchronous notification, so the block has reacted before
    // the next line runs; a shorter list leaves the later boxes as they were.
    static void choose(juce::Component& block, const juce::StringArray& boxes) {
        for (int i = 0; i < boxes.size(); ++i)
            findNamed<juce::ComboBox>(block, "Characteristics_" + juce::String(i + 1))
                ->setText(boxes[i], juce::sendNotificationSync);
    }
};

TEST_F(ProgramCharacteristicsTest, TheBlockIsFilledFromTheCurrentProgramWithAFreeName) {
    makeLibraryWithRich();
    CorvanProgramCharacteristicsPanel block(upperPrograms());
    const juce::String proposed = findNamed<juce::TextEditor>(block, "Name")->getText();
    // The proposal must differ from the name of every program in the manager. Since "Rich" itself
    // is taken, a name that only starts with "Rich" is expected.
    for (const auto& [id, preset] : programManager().getPresets())
        EXPECT_NE(preset->getName(), proposed);
    EXPECT_TRUE(proposed.startsWith("Rich")) << proposed;
    EXPECT_EQ(findNamed<juce::ComboBox>(block, "Type")->getText(), "Pad");
    const juce::StringArray shown{findNamed<juce::ComboBox>(block, "Characteristics_1")->getText(),
                                  findNamed<juce::ComboBox>(block, "Characteristics_2")->getText(),
                                  findNamed<juce::ComboBox>(block, "Characteristics_3")->getText()};
    EXPECT_EQ(shown, (juce::StringArray{"Dark", "Soft", "Bright"})) << "the first three of four";
    // Item 0 of a box is "None", the choice that clears that box.
    EXPECT_EQ(findNamed<juce::ComboBox>(block, "Characteristics_1")->getItemText(0), "None");
}

TEST_F(ProgramCharacteristicsTest, ApplyingStoresTheChosenCharacteristicsOnceEach) {
    struct Case {
        const char* name;
        juce::StringArray boxes; // as set, box by box; fewer leave the rest as shown
        juce::StringArray stored;
    };
    // Traces: with nothing chosen, the boxes show Dark, Soft and Bright, so the unseen "Hard" is
    // lost. Choosing Soft, Dark, None keeps the held Dark and Soft in their original order and
    // drops Bright.
    const Case cases[] = {
        {"left as shown drops the fourth", {}, {"Dark", "Soft", "Bright"}},
        {"all None removes every one", {"None", "None", "None"}, {}},
        {"a repeat, even in another case, is stored once", {"Acid", "Soft", "acid"}, {"Soft", "Acid"}},
        {"values kept stay in their place", {"Soft", "Dark", "None"}, {"Dark", "Soft"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case rebuilds the library from an empty folder, so no case sees the previous case's
        // edits; services.reset() below ends the previous services first.
        temp.root().deleteRecursively();
        makeLibraryWithRich();
        CorvanProgramCharacteristicsPanel block(upperPrograms());
        choose(block, c.boxes);
        EXPECT_EQ(block.getResultingCharacteristics(), c.stored) << "what a saved-as copy is given";
        MorvanePreset* rich = findProgram("RICH");
        // For a user program, applying edits that same preset in place and returns it.
        EXPECT_EQ(block.applyToPreset(rich), rich);
        EXPECT_EQ(characteristicsOf(*rich), c.stored);
        EXPECT_TRUE(rich->isModified());
        services.reset();
    }
}

TEST_F(ProgramCharacteristicsTest, ApplyingToAFactoryProgramEditsACurrentUserCopyAndLeavesTheFactoryFile) {
    makeLibrary();
    upperPrograms().setCurrentPreset(findProgram("FLEAD"), false);
    const auto before = files();
    CorvanProgramCharacteristicsPanel block(upperPrograms());
    findNamed<juce::TextEditor>(block, "Name")->setText("Thin Lead");
    // FLEAD holds Dark and Soft. Choosing Bright in box 1 replaces Dark, so the copy ends with the
    // kept Soft followed by the new Bright.
    choose(block, {"Bright"});
    MorvanePreset* factory = findProgram("FLEAD");
    MorvanePreset* edited = block.applyToPreset(factory);
    ASSERT_NE(edited, nullptr);
    EXPECT_NE(edited, factory);
    EXPECT_TRUE(edited->isUserPreset());
    EXPECT_EQ(upperPrograms().getCurrentPreset(), edited);
    EXPECT_EQ(edited->getName(), "Thin Lead");
    EXPECT_EQ(characteristicsOf(*edited), (juce::StringArray{"Soft", "Bright"}));
    EXPECT_EQ(factory->getName(), "Fat Lead");
    EXPECT_EQ(characteristicsOf(*factory), (juce::StringArray{"Dark", "Soft"}));
    // The support's report of changed files must list only the "+User" entry, so the factory file
    // stays untouched.
    EXPECT_EQ(changedFiles(before, files()), std::vector<std::string>{"+User"}) << "only the copy is written";
}

TEST_F(ProgramCharacteristicsTest, TheSaveAsDialogConfirmsOnlyOnOkWithAName) {
    struct Case {
        const char* name;
        // A name of spaces only counts as blank, so OK is refused.
        const char* typed; // nullptr keeps the proposal
        const char* button;
        bool confirmed;
        bool warned;
    };
    const Case cases[] = {
        {"OK", nullptr, "OK", true, false},
        {"Cancel", nullptr, "Cancel", false, false},
        {"blank name", "  ", "OK", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        temp.root().deleteRecursively();
        makeLibrary();
        upperPrograms().setCurrentPreset(findProgram("ULEAD"), false);
        const auto before = files();
        CorvanProgramPropertiesEditPanel panel(calls, upperPrograms());
        // The scripted answer runs when the dialog is shown: it types, if asked to, and then
        // presses the case's button.
        calls.answerDialog([&](MVModalDialogPanel& shown) {
            if (c.typed != nullptr)
                findNamed<juce::TextEditor>(shown, "Name")->setText(c.typed);
            click(shown, c.button);
        });
        calls.runDialog(panel, "Program Save As...", 200, 220);
        EXPECT_EQ(panel.isConfirmed(), c.confirmed);
        // A refused name shows one warning and leaves the dialog running, so the dialog is not
        // ended and the panel is not confirmed.
        EXPECT_EQ(calls.dialogs.back().ended, !c.warned) << "a refused name keeps the dialog open";
        EXPECT_EQ(calls.alerts.size(), c.warned ? 1u : 0u);
        EXPECT_TRUE(changedFiles(before, files()).empty()) << "the dialog itself writes nothing";
        calls.alerts.clear();
        services.reset();
    }
}

// The factory program is edited and then saved. OK with a blank copy name must leave the window
// modal, and Cancel then ends it. Nothing is written, and the program keeps its "*".
TEST_F(ProgramCharacteristicsTest, ABlankCopyNameInTheFactoryDialogIsRefused) {
    makeLibrary();
    edit("MINE", false, "FLEAD");
    const auto before = files();
    calls.answerDialog([](MVModalDialogPanel& panel) {
        findNamed<juce::TextEditor>(panel, "Name")->setText(" ");
        click(panel, "OK");
        EXPECT_TRUE(panel.dialogWindow->isCurrentlyModal());
        click(panel, "Cancel");
    });
    patches().savePatch();
    ASSERT_EQ(calls.alerts.size(), 1u);
    EXPECT_TRUE(calls.alerts[0].warning);
    EXPECT_TRUE(changedFiles(before, files()).empty());
    EXPECT_TRUE(findProgram("FLEAD")->isModified());
}

} // namespace
} // namespace corvex::testing

// The patch's and the programs' properties panels on the real library: what each filter-manager message
// shows again, when editors appear, what each edit writes into the preset, and what is refused.
#include <gtest/gtest.h>

#include "editor/presets/properties/CorvanMultiPropertiesPanel.h"
#include "editor/presets/properties/CorvanProgramPropertiesPanel.h"
#include "editor/presets/properties/PropertyEdits.h"
#include "tests/editor/LibraryTestSupport.h"
#include "tests/editor/ScriptedModalCalls.h"
#include "tests/support/Snapshots.h"
#include "widgets/CorvanLookAndFeel.h"

namespace corvex {
namespace {

using testing::deliverPostedMessages;

// Their places on the LCD's preset page.
constexpr int kPatchWidth = 380, kPatchHeight = 36;
constexpr int kProgramWidth = 185, kProgramHeight = 96;

// The LCD page behind the panels: its dark fill and the product look, which the patch panel takes from it.
struct LcdBackground : juce::Component {
    // The background takes the panel's size and shows it as its child; the panel itself belongs to
    // the fixture.
    explicit LcdBackground(juce::Component& panel) {
        setLookAndFeel(CorvanLookAndFeel::getInstance());
        setSize(panel.getWidth(), panel.getHeight());
        addAndMakeVisible(panel);
    }
    // Only detaches the panel, so it outlives this background and can be wrapped again in the next
    // snapshot. The look is cleared before the background goes.
    ~LcdBackground() override {
        removeAllChildren();
        setLookAndFeel(nullptr);
    }
    void paint(juce::Graphics& g) override { g.fillAll(CorvanLookAndFeel::getInstance()->darkColour); }
};

// Returns a marker naming the missing label instead of failing, so a broken expectation shows
// which label was absent.
juce::String labelText(juce::Component& panel, const juce::String& name) {
    juce::Label* label = findNamed<juce::Label>(panel, name);
    return label != nullptr ? label->getText() : "<no label " + name + ">";
}

juce::StringArray characteristicsOf(const MorvanePreset& program) {
    juce::StringArray values;
    program.getAttributeValues("Characteristics", values);
    return values;
}

// How many pixels of the padlock's place carry paint.
int paintedPixelsAt(juce::Component& panel, juce::Rectangle<int> area) {
    // Counts the pixels in the area whose alpha is not zero; an area with no paint at all gives 0.
    const juce::Image image = snapshotOf(panel);
    int painted = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            painted += image.getPixelAt(x, y).getAlpha() != 0;
    return painted;
}

// Two programs and a patch of the User bank beside factory ones, the user patch current.
class PanelLibrary : public Library {
protected:
    // U1 and U2 are the Upper and Lower programs of the user patch "UP". U2 has three
    // characteristics to fill every box, U3 has no Type, and FP is a factory program.
    PanelLibrary() {
        program("Factory/Default.cvp", "Default", "Default");
        program("Factory/fp.cvp", "FP", "Fact Prog", {{"Type", "Pad"}, {"Characteristics", "Bright"}});
        program("User/u1.cvp", "U1", "Warm Lead",
                {{"Type", "Lead"}, {"Characteristics", "Dark"}, {"Characteristics", "Soft"}});
        program("User/u2.cvp", "U2", "Deep Bass",
                {{"Type", "Bass"}, {"Characteristics", "Acid"}, {"Characteristics", "Bright"}, {"Characteristics", "Hard"}});
        program("User/u3.cvp", "U3", "Thin", {{"Characteristics", "Soft"}});
        patch("Factory/Default.cvm", "Default", "Default", "Default", "Default", "Whole");
        patch("Factory/fpatch.cvm", "FPatch", "Fact Patch", "FP", "FP", "Split", {{"Project", "Gala"}});
        patch("User/up.cvm", "UP", "My Patch", "U1", "U2", "Split", {{"Project", "Live"}});
        start();
        showPatch("UP");
    }
    // Delivers the messages posted by the change, so the panels have already updated when the next
    // line checks them.
    void showPatch(const juce::String& id) {
        patches().setCurrentPreset(findPatch(id), true);
        deliverPostedMessages();
    }
};

class PropertiesPanelTest : public PanelLibrary {
protected:
    // Without these refreshes the panels would stay empty until the next message arrives.
    PropertiesPanelTest() {
        patchPanel.setSize(kPatchWidth, kPatchHeight);
        upperPanel.setSize(kProgramWidth, kProgramHeight);
        lowerPanel.setSize(kProgramWidth, kProgramHeight);
        // The panels show nothing until a message comes; the first ones came before they listened.
        patchPanel.refresh(patches().getCurrentPreset());
        upperPanel.refresh(upperPrograms().getCurrentPreset());
        lowerPanel.refresh(lowerPrograms().getCurrentPreset());
    }

    // Declared before the panels because each panel takes it at construction, and members are
    // initialised in declaration order.
    ScriptedModalCalls calls;
    CorvanMultiPropertiesPanel patchPanel{&patches(), calls};
    CorvanProgramPropertiesPanel upperPanel{&upperPrograms(), calls};
    CorvanProgramPropertiesPanel lowerPanel{&lowerPrograms(), calls};
};

// For each message id: kNothing leaves both label and editor as they were, kName updates only the
// label, and kAll updates both. The "*" appears because setName marks the preset modified.
TEST_F(PropertiesPanelTest, EachMessageShowsAgainWhatItChanged) {
    enum Shown { kNothing, kName, kAll };
    const struct {
        int id;
        Shown patch, program;
    } cases[] = {
        {0, kNothing, kNothing}, {1, kNothing, kAll}, {2, kAll, kAll},         {3, kNothing, kNothing},
        {4, kAll, kAll},         {5, kNothing, kNothing}, {6, kNothing, kNothing}, {7, kName, kName},
        {8, kName, kName},       {9, kNothing, kNothing}, {12, kNothing, kNothing},
    };
    const struct {
        const char* what;
        PresetPropertiesPanel& panel;
        MorvanePreset* preset;
    } panels[] = {{"patch", patchPanel, findPatch("UP")}, {"program", upperPanel, findProgram("U1")}};
    for (const auto& c : cases) {
        for (size_t p = 0; p < std::size(panels); ++p) {
            const auto& [what, panel, preset] = panels[p];
            // Renames and delivers the resulting messages first, then refreshes, so label and
            // editor both start from "Before".
            preset->setName("Before");
            deliverPostedMessages();
            panel.refresh(preset);
            // Renamed behind the panel's back: only the message tells it.
            preset->setName("After");
            // The id is fed straight to the panel, so only this message can account for what
            // changes.
            panel.presetFilterChanged(c.id, 0, 0, nullptr);
            const Shown expected = p == 0 ? c.patch : c.program;
            EXPECT_EQ(labelText(panel, "Name"), expected == kNothing ? "Before*" : "After*") << what << " " << c.id;
            EXPECT_EQ(findNamed<CvnLcdTextEditor>(panel, "")->getText(), expected == kAll ? "After" : "Before")
                << what << " " << c.id;
            // Clears the messages posted by the "After" rename, so none of them reaches the next
            // round.
            deliverPostedMessages();
        }
    }
}

TEST_F(PropertiesPanelTest, EditorsShowOnlyOnTheActivePanelForAUserPresetAndAFactoryOneShowsItsPadlock) {
    // y = (36 - 14) / 2 = 11 for the patch, and (96 - 56) / 4 = 10 for the program, each with a 10
    // by 15 area at x 135.
    const juce::Rectangle<int> patchPadlock{135, (kPatchHeight - 14) / 2, 10, 15};
    const juce::Rectangle<int> programPadlock{135, (kProgramHeight - 56) / 4, 10, 15};
    const struct {
        const char* patch;
        bool active, editors, padlock;
    } cases[] = {
        {"UP", true, true, false},
        {"UP", false, false, false},
        {"FPatch", true, false, true},
        {"FPatch", false, false, true},
    };
    // Only an active panel on a user preset shows editors. A factory preset shows its padlock
    // whether or not the panel is active.
    for (const auto& c : cases) {
        showPatch(c.patch);
        patchPanel.setActive(c.active);
        upperPanel.setActive(c.active);
        // The casts give both panels their common base type, so they fit in one initializer list.
        for (PresetPropertiesPanel* panel : {static_cast<PresetPropertiesPanel*>(&patchPanel),
                                             static_cast<PresetPropertiesPanel*>(&upperPanel)}) {
            const bool isPatch = panel == &patchPanel;
            const juce::String what = juce::String(c.patch) + (isPatch ? " patch" : " program") +
                                      (c.active ? " active" : " inactive");
            EXPECT_EQ(panel->isShowingEditors(), c.editors) << what;
            EXPECT_EQ(findNamed<juce::Label>(*panel, "Name")->isVisible(), !c.editors) << what;
            const char* other = isPatch ? "Project" : "Type";
            EXPECT_EQ(findNamed<juce::ComboBox>(*panel, other)->isVisible(), c.editors) << what;
            EXPECT_EQ(findNamed<juce::Label>(*panel, other)->isVisible(), !c.editors) << what;
            // Any painted pixel in the padlock's area counts as a shown padlock.
            EXPECT_EQ(paintedPixelsAt(*panel, isPatch ? patchPadlock : programPadlock) > 0, c.padlock) << what;
        }
    }

    // The page turns from "Patch" to "Lower": the patch shows labels again, the Lower program its editors.
    showPatch("UP");
    // Follows the order of a page turn: the patch panel goes active and then inactive, while Lower
    // goes inactive and then active.
    patchPanel.setActive(true);
    lowerPanel.setActive(false);
    patchPanel.setActive(false);
    lowerPanel.setActive(true);
    EXPECT_FALSE(patchPanel.isShowingEditors());
    EXPECT_TRUE(lowerPanel.isShowingEditors());
    for (const char* name : {"Characteristics_1", "Characteristics_2", "Characteristics_3"})
        EXPECT_TRUE(findNamed<juce::ComboBox>(lowerPanel, name)->isVisible()) << name;
}

TEST_F(PropertiesPanelTest, EachEditWritesItsAttributeAtOnceAndMarksThePresetModifiedButNotItsFile) {
    patchPanel.setActive(true);
    upperPanel.setActive(true);
    // Taken before any edit, for comparison with the files after all the edits at the end.
    const auto files = filesUnder(settings());
    const auto choose = [](juce::Component& panel, const char* box, const juce::String& text) {
        findNamed<juce::ComboBox>(panel, box)->setText(text, juce::sendNotificationSync);
    };
    // Sets the text without notifying, then commits it by Return or by losing focus: the two ways
    // a name is committed.
    const auto type = [](PresetPropertiesPanel& panel, const juce::String& text, bool returnKey) {
        CvnLcdTextEditor* editor = findNamed<CvnLcdTextEditor>(panel, "");
        editor->setText(text, false);
        if (returnKey)
            panel.textEditorReturnKeyPressed(*editor);
        else
            panel.textEditorFocusLost(*editor);
    };
    // The cases run in order on the same presets. The None case leaves U1 with only "Dark", so
    // adding "Hard" in box 3 gives "Dark,Hard", and the label joins the values with ", ".
    const struct {
        const char* what;
        std::function<void()> edit;
        PresetPropertiesPanel& panel;
        MorvanePreset* preset;
        std::function<juce::String(const MorvanePreset&)> value;
        juce::String expected;
        const char* label;
        juce::String shown;
    } cases[] = {
        {"patch name, Return", [&] { type(patchPanel, "Night Set", true); }, patchPanel, findPatch("UP"),
         [](const MorvanePreset& p) { return p.getName(); }, "Night Set", "Name", "Night Set*"},
        {"program name, focus lost", [&] { type(upperPanel, "Bright Lead", false); }, upperPanel, findProgram("U1"),
         [](const MorvanePreset& p) { return p.getName(); }, "Bright Lead", "Name", "Bright Lead*"},
        {"patch project", [&] { choose(patchPanel, "Project", "Tour"); }, patchPanel, findPatch("UP"),
         [](const MorvanePreset& p) { return p.getAttribute("Project"); }, "Tour", "Project", "Tour"},
        {"program type", [&] { choose(upperPanel, "Type", "Pad"); }, upperPanel, findProgram("U1"),
         [](const MorvanePreset& p) { return p.getAttribute("Type"); }, "Pad", "Type", "Pad"},
        {"a characteristic set to None", [&] { choose(upperPanel, "Characteristics_2", "None"); }, upperPanel,
         findProgram("U1"), [](const MorvanePreset& p) { return characteristicsOf(p).joinIntoString(","); }, "Dark",
         "Characteristics", "Dark"},
        {"a characteristic added", [&] { choose(upperPanel, "Characteristics_3", "Hard"); }, upperPanel,
         findProgram("U1"), [](const MorvanePreset& p) { return characteristicsOf(p).joinIntoString(","); }, "Dark,Hard",
         "Characteristics", "Dark, Hard"},
    };
    for (const auto& c : cases) {
        // Cleared first, so the modified flag afterwards proves that this edit set it.
        c.preset->setModified(false);
        c.edit();
        EXPECT_EQ(c.value(*c.preset), c.expected) << c.what;
        EXPECT_TRUE(c.preset->isModified()) << c.what;
        EXPECT_EQ(labelText(c.panel, c.label), c.shown) << c.what;
        deliverPostedMessages();
    }
    EXPECT_TRUE(findNamed<juce::ComboBox>(patchPanel, "Project")->getText() == "Tour");
    EXPECT_EQ(filesUnder(settings()), files) << "nothing reaches a file before a save";
    EXPECT_TRUE(calls.alerts.empty());
}

TEST_F(PropertiesPanelTest, ABlankNameOrProjectIsRefusedWithAMessageAndTheOldOneStays) {
    patchPanel.setActive(true);
    upperPanel.setActive(true);
    MorvanePreset* patch = findPatch("UP");
    MorvanePreset* program = findProgram("U1");
    // Covers empty text, spaces, and a mix of tab, space and newline, each refused on both panels
    // and in the Project box.
    for (const juce::String blank : {"", "   ", "\t \n"}) {
        for (PresetPropertiesPanel* panel : {static_cast<PresetPropertiesPanel*>(&patchPanel),
                                             static_cast<PresetPropertiesPanel*>(&upperPanel)}) {
            calls.alerts.clear();
            CvnLcdTextEditor* editor = findNamed<CvnLcdTextEditor>(*panel, "");
            editor->setText(blank, false);
            panel->textEditorReturnKeyPressed(*editor);
            // Focus leaves after the alert: nothing more happens.
            panel->textEditorFocusLost(*editor);
            ASSERT_EQ(calls.alerts.size(), 1u);
            EXPECT_TRUE(calls.alerts[0].warning);
            // The editor goes back to the preset's current name.
            EXPECT_EQ(editor->getText(), panel == &patchPanel ? "My Patch" : "Warm Lead");
        }
        calls.alerts.clear();
        juce::ComboBox* project = findNamed<juce::ComboBox>(patchPanel, "Project");
        project->setText(blank, juce::sendNotificationSync);
        ASSERT_EQ(calls.alerts.size(), 1u) << "project";
        EXPECT_EQ(project->getText(), "Live");
    }
    EXPECT_EQ(patch->getName(), "My Patch");
    EXPECT_EQ(patch->getAttribute("Project"), "Live");
    EXPECT_EQ(program->getName(), "Warm Lead");
    // No refused edit leaves a "*".
    EXPECT_FALSE(patch->isModified());
    EXPECT_FALSE(program->isModified());
}

// Drives setCharacteristics directly. Repeats, whatever their case, are kept once in their first
// spelling: "Dark" with "dark" stores "Dark". A new spelling of a held value replaces it: held
// "Dark", chosen "dark", stores "dark". Text that is blank or "None" stores nothing.
TEST_F(PropertiesPanelTest, TheCharacteristicBoxesEndAsTheProgramsValuesEachOnce) {
    MorvanePreset& program = *findProgram("U1");
    const struct {
        const char* what;
        juce::StringArray held, chosen, expected;
        bool modified;
    } cases[] = {
        {"one set to None", {"Dark", "Soft"}, {"Dark", "None", "None"}, {"Dark"}, true},
        {"one chosen in two boxes", {}, {"Dark", "Dark", "None"}, {"Dark"}, true},
        {"two spellings of one", {}, {"Dark", "dark", "None"}, {"Dark"}, true},
        {"a new spelling", {"Dark"}, {"dark", "None", "None"}, {"dark"}, true},
        {"a value twice in the file", {"Dark", "Dark"}, {"Dark", "None", "None"}, {"Dark"}, true},
        {"more values than boxes", {"Acid", "Dark", "Hard", "Soft"}, {"Acid", "Dark", "Hard"}, {"Acid", "Dark", "Hard"}, true},
        {"nothing changed", {"Dark", "Soft"}, {"Dark", "Soft", "None"}, {"Dark", "Soft"}, false},
        {"blank text", {}, {" ", "None", ""}, {}, false},
    };
    for (const auto& c : cases) {
        // Each case rebuilds the held values and clears the flag, so the flag afterwards reflects
        // only the call under test.
        program.removeAttribute("Characteristics", {});
        for (const juce::String& value : c.held)
            program.setAttribute("Characteristics", value, true);
        program.setModified(false);
        propertyedits::setCharacteristics(program, c.chosen);
        EXPECT_EQ(characteristicsOf(program), c.expected) << c.what;
        EXPECT_EQ(program.isModified(), c.modified) << c.what;
    }
}

TEST_F(PropertiesPanelTest, BoxesFollowTheProgramShownAndNeverWriteIntoIt) {
    upperPanel.setActive(true);
    // From three characteristics to one, to one on a factory program, to two: no box carries a value over
    // into the program shown (leaving a program would undo it, so each is checked while shown).
    const struct {
        const char* id;
        juce::StringArray values;
    } shownInTurn[] = {{"U2", {"Acid", "Bright", "Hard"}}, {"U3", {"Soft"}}, {"FP", {"Bright"}}, {"U1", {"Dark", "Soft"}}};
    // Each program is checked while it is shown, because leaving a program would undo a stray
    // write into it.
    for (const auto& program : shownInTurn) {
        upperPrograms().setCurrentPreset(findProgram(program.id), true);
        deliverPostedMessages();
        EXPECT_EQ(characteristicsOf(*findProgram(program.id)), program.values) << program.id;
        EXPECT_FALSE(findProgram(program.id)->isModified()) << program.id;
    }
    MorvanePreset* u1 = findProgram("U1");
    juce::StringArray shown;
    for (const char* name : {"Characteristics_1", "Characteristics_2", "Characteristics_3"})
        shown.add(findNamed<juce::ComboBox>(upperPanel, name)->getText());
    // U1 holds two values, so its third box shows "None".
    EXPECT_EQ(shown, (juce::StringArray{"Dark", "Soft", "None"}));
    upperPanel.setActive(false);
    EXPECT_EQ(labelText(upperPanel, "Characteristics"), "Dark, Soft");

    // Two choices made before the panel hears of the first: each value stored once.
    upperPanel.setActive(true);
    // No messages are delivered between the two choices. The second choice must still see the
    // first, so Dark becomes Bright and Soft becomes Hard, each once.
    findNamed<juce::ComboBox>(upperPanel, "Characteristics_1")->setText("Bright", juce::sendNotificationSync);
    findNamed<juce::ComboBox>(upperPanel, "Characteristics_2")->setText("Hard", juce::sendNotificationSync);
    EXPECT_EQ(characteristicsOf(*u1), (juce::StringArray{"Bright", "Hard"}));
}

// A rename committed by Return shows a "*". After a successful save and its messages, the label
// drops the "*".
TEST_F(PropertiesPanelTest, ASaveDropsTheStarFromTheName) {
    upperPanel.setActive(true);
    CvnLcdTextEditor* editor = findNamed<CvnLcdTextEditor>(upperPanel, "");
    editor->setText("Bright Lead", false);
    upperPanel.textEditorReturnKeyPressed(*editor);
    deliverPostedMessages();
    EXPECT_EQ(labelText(upperPanel, "Name"), "Bright Lead*");
    ASSERT_TRUE(upperPrograms().savePreset(findProgram("U1")));
    deliverPostedMessages();
    EXPECT_EQ(labelText(upperPanel, "Name"), "Bright Lead");
}

// An edit of the sound marks the layer's program modified: its panel shows the "*" at once, as the small LCD.
TEST_F(PropertiesPanelTest, AProgramMarkedModifiedShowsItsStarAtOnce) {
    const struct {
        const char* what;
        bool lower;
        PresetPropertiesPanel& panel;
        const char* name;
    } cases[] = {{"Upper", false, upperPanel, "Warm Lead"}, {"Lower", true, lowerPanel, "Deep Bass"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(labelText(c.panel, "Name"), c.name);
        // An edit of the sound alone, with no properties edit, must show the "*". Clearing the
        // flag through the manager removes it again once messages are delivered.
        services->markLayerPresetModified(c.lower);
        deliverPostedMessages();
        EXPECT_EQ(labelText(c.panel, "Name"), juce::String(c.name) + "*");
        MorvanePresetFilterManager& programs = c.lower ? lowerPrograms() : upperPrograms();
        programs.setPresetModified(programs.getCurrentPreset(), false, true);
        deliverPostedMessages();
        EXPECT_EQ(labelText(c.panel, "Name"), c.name);
    }
}

TEST_F(PropertiesPanelTest, SnapshotsOnTheLcdAtTheirRealSizes) {
    const struct {
        const char* name;
        const char* patch;
        bool active;
    } shots[] = {{"factory", "FPatch", false}, {"user", "UP", true}};
    // The background lives only for this round, and its destruction detaches the panels so the
    // next round can wrap them again.
    for (const auto& shot : shots) {
        showPatch(shot.patch);
        patchPanel.setActive(shot.active);
        upperPanel.setActive(shot.active);
        LcdBackground patchLcd(patchPanel);
        keepSnapshot(snapshotOf(patchLcd), juce::String("editor-multi-properties-") + shot.name + ".png");
        LcdBackground programLcd(upperPanel);
        keepSnapshot(snapshotOf(programLcd), juce::String("editor-program-properties-") + shot.name + ".png");
        // Wrapping keeps the program panel at its place's width on the LCD.
        EXPECT_EQ(snapshotOf(programLcd).getWidth(), kProgramWidth);
    }
}

} // namespace
} // namespace corvex

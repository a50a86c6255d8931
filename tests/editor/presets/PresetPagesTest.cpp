// The LCD's "Presets" page and its browsing pages doing things: deleting patches, projects and programs,
// copying factory programs, making new presets, switching levels, and every list over the factory bank.
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "editor/presets/dialogs/CorvanMultiDeletePanel.h"
#include "editor/presets/CorvanPresetPanel.h"
#include "tests/editor/PresetPageTestSupport.h"
#include "tests/support/Snapshots.h"
#include "widgets/CorvanLookAndFeel.h"

namespace corvex {
namespace {

using testing::deliverPostedMessages;

// The LCD glass behind a page: what the screen paints where the page draws nothing.
struct LcdGlass : juce::Component {
    // The glass takes the page's size and adopts the page as a child, so a snapshot of the glass
    // covers exactly the page.
    explicit LcdGlass(juce::Component& page) {
        setSize(page.getWidth(), page.getHeight());
        addAndMakeVisible(page);
    }
    // The page has another owner, so it is detached before the glass goes.
    ~LcdGlass() override { removeAllChildren(); }
    // Filling with the look-and-feel's dark colour makes the areas a page leaves unpainted look
    // like the screen in snapshots.
    void paint(juce::Graphics& g) override { g.fillAll(CorvanLookAndFeel::getInstance()->darkColour); }
};

// A project that is empty or only spaces still gets its button, but the button is hidden and
// disabled. The project is never chosen at the start, and the warning text is checked only where a
// project is offered.
TEST(PatchDeletePanel, TextsNameThePatchAndTheProject) {
    const struct {
        const char* patch;
        const char* project;
        const char* patchText;
        const char* projectText;
        bool projectOffered;
    } cases[] = {
        {"Alpha", "Live", "Delete \"Alpha\" patch", "Delete the whole \"Live\" project", true},
        // No project: no choice that would delete nothing.
        {"Beta", "", "Delete \"Beta\" patch", "Delete the whole \"\" project", false},
        {"Gamma", "  ", "Delete \"Gamma\" patch", "Delete the whole \"  \" project", false},
    };
    for (const auto& c : cases) {
        CorvanMultiDeletePanel panel(nullptr, c.patch, c.project);
        EXPECT_NE(findButton(panel, c.patchText), nullptr) << c.patch;
        juce::Button* project = findButton(panel, c.projectText);
        ASSERT_NE(project, nullptr) << c.project;
        EXPECT_EQ(project->isVisible(), c.projectOffered) << c.patch;
        EXPECT_EQ(project->isEnabled(), c.projectOffered) << c.patch;
        EXPECT_FALSE(panel.isProjectChosen()) << c.patch;
        if (!c.projectOffered) continue;
        EXPECT_TRUE(findNamed<juce::Label>(panel, "Be Careful")->getText().contains(
            juce::String("linked to the \"") + c.project + "\" project.\nAll programs only used"));
    }
}

// Clicking the project choice twice keeps it chosen rather than toggling it off. Choosing the
// patch hides the warning again, and none of these clicks confirms the dialog.
TEST(PatchDeletePanel, TheWarningShowsWhileTheProjectIsChosen) {
    CorvanMultiDeletePanel panel(nullptr, "Alpha", "Live");
    const juce::String patchText = CorvanMultiDeletePanel::patchChoiceText("Alpha");
    const juce::String projectText = CorvanMultiDeletePanel::projectChoiceText("Live");
    const struct {
        const juce::String& clicked;
        bool project;
    } steps[] = {{projectText, true}, {projectText, true}, {patchText, false}, {patchText, false}, {projectText, true}};
    EXPECT_FALSE(panel.isProjectChosen());
    EXPECT_FALSE(panel.isWarningShown());
    for (const auto& s : steps) {
        click(panel, s.clicked);
        EXPECT_EQ(panel.isProjectChosen(), s.project) << s.clicked;
        EXPECT_EQ(panel.isWarningShown(), s.project) << s.clicked;
    }
    EXPECT_FALSE(panel.isConfirmed());
}

class PageCommands : public BoundPages {
public:
    // P1 is made current with a load, and then the log is cleared, so each test counts only the
    // loads it causes itself.
    PageCommands() {
        patches().setCurrentPreset(findPatch("P1"), true);
        deliverPostedMessages();
        log.clear();
    }
    // Paths are relative to the bank folder, for example "User/p1.cvm".
    bool exists(const char* path) { return bank(path).existsAsFile(); }
};

TEST_F(PageCommands, PatchDeleteRemovesWhatTheDialogChose) {
    const struct {
        const char* what;
        bool project, ok;
        bool p1, p2, p3, u2;
    } cases[] = {
        {"cancelled after choosing the project", true, false, true, true, true, true},
        {"the patch", false, true, false, true, true, true},
        {"the project", true, true, false, false, true, false},
    };
    // Each case builds its own library, because an accepted delete removes files on disk and would
    // spoil the next case. The scripted answer optionally picks the project and then presses OK or
    // Cancel.
    for (const auto& c : cases) {
        PageCommands library;
        library.calls.answerDialog([&c](MVModalDialogPanel& panel) {
            if (c.project) click(panel, CorvanMultiDeletePanel::projectChoiceText("Live"));
            click(panel, c.ok ? "OK" : "Cancel");
        });
        press(library.patchPage, "Delete Patch");
        deliverPostedMessages();
        ASSERT_EQ(library.calls.dialogs.size(), 1u);
        EXPECT_EQ(library.calls.dialogs[0].title, "Delete Patch or Project");
        EXPECT_EQ(library.calls.dialogs[0].width, 220);
        EXPECT_EQ(library.calls.dialogs[0].height, 240);
        // Deleting the patch removes only p1. Deleting the project also removes p2 and the program
        // u2, while u1 stays because p3, which remains, plays it.
        EXPECT_EQ(library.exists("User/p1.cvm"), c.p1) << c.what;
        EXPECT_EQ(library.exists("User/p2.cvm"), c.p2) << c.what;
        EXPECT_EQ(library.exists("User/p3.cvm"), c.p3) << c.what;
        EXPECT_EQ(library.exists("User/u2.cvp"), c.u2) << c.what << ": only the project played it";
        EXPECT_TRUE(library.exists("User/u1.cvp")) << c.what << ": a remaining patch plays it";
        MorvanePreset* current = library.patches().getCurrentPreset();
        // After a delete, the current patch must still exist on disk and be loaded once. Canceling
        // leaves P1 current.
        if (c.ok) {
            // Another patch is current, loaded and selected; the deleted one is nowhere.
            EXPECT_TRUE(current->getFile().existsAsFile()) << c.what;
            EXPECT_EQ(library.loadsOf("Multi"), 1) << c.what;
            EXPECT_FALSE(rowsOf(library.patchPage.getResultList()).joinIntoString("|").contains("Alpha")) << c.what;
            EXPECT_NE(selectedResult(library.patchPage), "<none>") << c.what;
        } else {
            EXPECT_EQ(current, library.findPatch("P1"));
        }
    }
}

// The current patch and program are both factory presets. Since no dialog answer is scripted, any
// dialog fails the test, and the file listing must come out unchanged byte for byte.
TEST_F(PageCommands, FactoryPresetsAreNeverDeletedNorSavedOver) {
    patches().setCurrentPreset(findPatch("Default"), true);
    upperPrograms().setCurrentPreset(findProgram("FB"), true);
    deliverPostedMessages();
    const auto before = filesUnder(settings());
    // No dialog is scripted: asking one fails the test.
    patchPage.deleteSelected();
    upperPage.deleteSelected();
    upperPage.save();
    deliverPostedMessages();
    EXPECT_EQ(filesUnder(settings()), before);
}

// Accepting Save As for the factory FB gives a new user preset with its own file. The copy keeps
// Type Bass, is selected in the results, and leaves the factory file's bytes untouched.
TEST_F(PageCommands, SaveAsCopiesAFactoryProgramIntoTheUserBank) {
    upperPrograms().setCurrentPreset(findProgram("FB"), true);
    deliverPostedMessages();
    const juce::MemoryBlock factoryBytes = filesUnder(settings())["Factory/fb.cvp"];
    calls.answerDialog([](MVModalDialogPanel& panel) { click(panel, "OK"); });
    press(upperPage, "Save Program As ...");
    deliverPostedMessages();
    ASSERT_EQ(calls.dialogs.size(), 1u);
    EXPECT_EQ(calls.dialogs[0].title, "Program Save As...");
    MorvanePreset* copy = upperPrograms().getCurrentPreset();
    EXPECT_NE(copy, findProgram("FB"));
    EXPECT_TRUE(copy->isUserPreset());
    EXPECT_TRUE(copy->getFile().existsAsFile());
    EXPECT_EQ(copy->getAttribute("Type"), "Bass");
    EXPECT_EQ(filesUnder(settings())["Factory/fb.cvp"], factoryBytes);
    EXPECT_EQ(selectedResult(upperPage), copy->getName());
}

// An empty list of patches gives the plain question, and otherwise the names are joined with ", "
// after the warning. U1 is also played by Gamma, so the first alert ends with that name. When the
// delete is accepted, a second alert, which is not a question, names the program the layer plays
// now.
TEST_F(PageCommands, ProgramDeleteAsksNamingTheOtherPatchesThatPlayIt) {
    EXPECT_EQ(CorvanProgramPanel::deleteQuestion({}), "Are you sure that you want to delete this Program?");
    EXPECT_EQ(CorvanProgramPanel::deleteQuestion({"s: Alpha", "d: Gamma"}),
              "Be very Careful! This program is also used by the following patches:\ns: Alpha, d: Gamma");
    const struct {
        bool ok;
        bool kept;
    } cases[] = {{false, true}, {true, false}};
    for (const auto& c : cases) {
        PageCommands library;
        library.upperPrograms().setCurrentPreset(library.findProgram("U1"), false);
        deliverPostedMessages();
        library.log.clear();
        library.calls.answerOkCancel(c.ok);
        press(library.upperPage, "Delete Program");
        deliverPostedMessages();
        ASSERT_EQ(library.calls.alerts.size(), c.kept ? 1u : 2u);
        EXPECT_EQ(library.calls.alerts[0].title, "Delete Program");
        EXPECT_TRUE(library.calls.alerts[0].message.endsWith(":\nGamma")) << library.calls.alerts[0].message;
        if (!c.kept) {
            // The layer plays another program now: the player is told which.
            const juce::String playing = library.upperPrograms().getCurrentPreset()->getName();
            EXPECT_FALSE(library.calls.alerts[1].question);
            EXPECT_EQ(library.calls.alerts[1].message,
                      "\"Warm Lead\" was deleted. The Upper layer now plays \"" + playing + "\".");
        }
        EXPECT_EQ(library.exists("User/u1.cvp"), c.kept);
        EXPECT_EQ(library.upperPrograms().getCurrentPreset() == library.findProgram("U1"), c.kept);
        // Accepting the delete loads the next program once and shrinks the list from five rows to
        // four.
        EXPECT_EQ(library.loadsOf("Upper"), c.kept ? 0 : 1) << "the next program is heard";
        EXPECT_EQ(rowsOf(library.upperPage.getResultList()).size(), c.kept ? 5 : 4);
    }
}

TEST_F(PageCommands, ANewPresetCarriesTheChosenFilterValuesButNeverTheFactoryBank) {
    CorvanFilterList& types = *upperPage.getFilterList(0);
    types.selectRow(types.getValues().indexOf("Lead"));
    juce::ComboBox& second = upperPage.getKeyBox(1);
    // Id 4 is the Fact_User key, as the assertion below checks before the bank list is used.
    second.setSelectedId(4, juce::sendNotificationSync);
    deliverPostedMessages();
    ASSERT_EQ(second.getText(), "Fact_User");
    CorvanFilterList& banks = *upperPage.getFilterList(1);
    banks.selectRow(banks.getValues().indexOf("Factory"));
    deliverPostedMessages();
    press(upperPage, "New Program");
    deliverPostedMessages();
    // The new program takes Type Lead from the first filter but stays a user preset despite the
    // Factory bank filter, so Save is enabled for it.
    MorvanePreset* created = upperPrograms().getCurrentPreset();
    EXPECT_EQ(created->getAttribute("Type"), "Lead");
    EXPECT_TRUE(created->isUserPreset());
    EXPECT_TRUE(findNamed<juce::Button>(upperPage, "Save Program")->isEnabled());
}

// Records the layers it is asked to show instead of switching any.
struct RecordingLayerSwitch : LayerSwitch {
    void showLayer(int layer) override { shown.push_back(layer); }
    std::vector<int> shown;
};

class PresetPageTest : public PageLibrary {
protected:
    // The layer switch is installed before P1 is made current, and the page is sized before it is
    // initialised.
    PresetPageTest() {
        patches().setLayerSwitch(&layers);
        patches().setCurrentPreset(findPatch("P1"), true);
        deliverPostedMessages();
        page.setSize(CorvanPresetPanel::kLcdPageWidth, CorvanPresetPanel::kLcdPageHeight);
        page.initialise(&patches());
    }
    // Removes the switch so that the patch manager keeps no pointer to the member that is about to
    // be destroyed.
    ~PresetPageTest() override { patches().setLayerSwitch(nullptr); }
    void showPatch(const char* id) {
        patches().setCurrentPreset(findPatch(id), false);
        deliverPostedMessages();
    }

    RecordingLayerSwitch layers;
    CorvanPresetPanel page{&gui, calls};
};

// The first page appears only once posted messages are delivered. Lower shows the lower page with
// its property editors, asks for layer 1, and takes 30 pixels from the upper properties. Upper
// asks for layer 0, while Patch asks for no layer, and both restore the full height.
TEST_F(PresetPageTest, LevelButtonsSwitchPagesPropertiesAndTheShownLayer) {
    EXPECT_EQ(page.getShownPage(), nullptr) << "the first page comes on a later turn";
    deliverPostedMessages();
    EXPECT_EQ(page.getShownPage(), page.getPatchPage());
    EXPECT_TRUE(page.getPatchProperties()->isShowingEditors());

    const juce::Rectangle<int> upperBounds = page.getUpperProperties()->getBounds();
    const struct {
        const char* button;
        juce::Component* shown;
        PresetPropertiesPanel* active;
        std::vector<int> layers;
        int upperHeightLost;
    } cases[] = {
        {"Lower", page.getLowerPage(), page.getLowerProperties(), {1}, 30},
        {"Upper", page.getUpperPage(), page.getUpperProperties(), {0}, 0},
        {"Lower", page.getLowerPage(), page.getLowerProperties(), {1}, 30},
        {"Patch", page.getPatchPage(), page.getPatchProperties(), {}, 0},
    };
    for (const auto& c : cases) {
        layers.shown.clear();
        click(page, c.button);
        deliverPostedMessages();
        EXPECT_EQ(page.getShownPage(), c.shown) << c.button;
        EXPECT_TRUE(c.shown->isVisible()) << c.button;
        // The casts give the initializer list a single element type.
        for (juce::Component* other : {(juce::Component*)page.getPatchPage(), (juce::Component*)page.getLowerPage(),
                                       (juce::Component*)page.getUpperPage()})
            EXPECT_EQ(other->isVisible(), other == c.shown) << c.button;
        for (PresetPropertiesPanel* p : {page.getPatchProperties(), page.getLowerProperties(), page.getUpperProperties()})
            EXPECT_EQ(p->isShowingEditors(), p == c.active) << c.button;
        EXPECT_EQ(layers.shown, c.layers) << c.button;
        EXPECT_EQ(page.getUpperProperties()->getHeight(), upperBounds.getHeight() - c.upperHeightLost) << c.button;
    }
}

// A layer change seen while the patch page is shown leaves that page in place. Once a layer page
// is shown, layer 1 moves to Lower and layer 0 to Upper. Messages are delivered twice so that
// anything posted while the first batch is handled also arrives.
TEST_F(PresetPageTest, ALayerShownElsewhereMovesTheLayerPagesOnly) {
    deliverPostedMessages();
    patches().shownLayerChanged(1.0f);
    deliverPostedMessages();
    EXPECT_EQ(page.getShownPage(), page.getPatchPage()) << "the patch page stays";

    click(page, "Upper");
    deliverPostedMessages();
    patches().shownLayerChanged(1.0f);
    deliverPostedMessages();
    deliverPostedMessages();
    EXPECT_EQ(page.getShownPage(), page.getLowerPage());
    patches().shownLayerChanged(0.0f);
    deliverPostedMessages();
    deliverPostedMessages();
    EXPECT_EQ(page.getShownPage(), page.getUpperPage());
}

// P2 and Default disable the Lower button and properties, while P3 and P1 enable them, and the
// shown page never changes on its own. With P2 current, a switch to layer 1 keeps the Upper page.
// A panel initialised on P2 disables Lower at once, before any messages are delivered.
TEST_F(PresetPageTest, AWholePatchDisablesTheLowerLevel) {
    deliverPostedMessages();
    click(page, "Lower");
    deliverPostedMessages();
    const struct {
        const char* patch;
        bool lower;
    } cases[] = {{"P2", false}, {"P3", true}, {"Default", false}, {"P1", true}};
    for (const auto& c : cases) {
        showPatch(c.patch);
        EXPECT_EQ(page.getLowerButton()->isEnabled(), c.lower) << c.patch;
        EXPECT_EQ(page.getLowerProperties()->isEnabled(), c.lower) << c.patch;
        EXPECT_EQ(page.getShownPage(), page.getLowerPage()) << c.patch << ": the shown page stays";
    }
    showPatch("P2");
    click(page, "Upper");
    deliverPostedMessages();
    patches().shownLayerChanged(1.0f);
    deliverPostedMessages();
    deliverPostedMessages();
    EXPECT_EQ(page.getShownPage(), page.getUpperPage()) << "no Lower page while Whole plays";
    // Opened on a patch that plays Whole already.
    CorvanPresetPanel late(&gui, calls);
    late.initialise(&patches());
    EXPECT_FALSE(late.getLowerButton()->isEnabled());
}

// While a patch loads, the editor echoes the key mode it now plays before the patch is current. The page
// follows the patch current when the load ends, and the patch left behind keeps its own mode.
TEST_F(PresetPageTest, TheLowerLevelFollowsThePatchCurrentWhenTheLoadEnds) {
    // Sound names read by the multi part map to the key mode that the load reports: 0 for Whole, 1
    // for Split and 0.5 for Dual, as the case comments pair them.
    const std::map<std::string, float> keyModeOf{
        {"multi Default", 0.0f}, {"multi P1", 1.0f}, {"multi P2", 0.0f}, {"multi P3", 0.5f}};
    // The key mode arrives during the read, before the new patch is current, which is the order
    // this test checks.
    multi.onRead = [&](const std::string& sound) {
        const auto mode = keyModeOf.find(sound);
        if (mode != keyModeOf.end()) patches().keyModeChanged(mode->second);
    };
    deliverPostedMessages();
    const struct {
        const char* from;
        const char* to;
        bool lower;
    } cases[] = {
        {"P2", "P1", true},       // Whole to Split
        {"P1", "P2", false},      // Split to Whole
        {"Default", "P3", true},  // Whole to Dual
        {"P3", "Default", false}, // Dual to Whole
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " to " + c.to);
        showPatch(c.from);
        MorvanePreset* left = findPatch(c.from);
        const juce::String leftMode = left->getAttribute("Mode");
        showPatch(c.to);
        EXPECT_EQ(page.getLowerButton()->isEnabled(), c.lower);
        EXPECT_EQ(page.getLowerProperties()->isEnabled(), c.lower);
        // The patch left behind must keep its Mode attribute and stay unmodified, so the echoed
        // mode is not written into it.
        EXPECT_EQ(left->getAttribute("Mode"), leftMode) << "the patch left behind was written";
        EXPECT_FALSE(left->isModified());
        EXPECT_FALSE(findPatch(c.to)->isModified()) << "a load is no edit";
    }
    // Cleared so that later reads send no key mode.
    multi.onRead = nullptr;
}

// The whole page is captured first on the patch page and then on the upper page. Each browsing
// page is then captured alone inside its own glass, moved to the origin. The patch page is made
// visible again because showing Upper hid it.
TEST_F(PresetPageTest, SnapshotsOfThePageAndItsBrowsingPagesAtTheirLcdSize) {
    deliverPostedMessages();
    LcdGlass glass(page);
    keepSnapshot(snapshotOf(glass), "editor-preset-page-patch.png");
    click(page, "Upper");
    deliverPostedMessages();
    keepSnapshot(snapshotOf(glass), "editor-preset-page-upper.png");
    for (auto* browsing : {(CorvanTemplatePanel*)page.getPatchPage(), (CorvanTemplatePanel*)page.getUpperPage()}) {
        EXPECT_EQ(browsing->getWidth(), kBrowsingPageWidth);
        EXPECT_EQ(browsing->getHeight(), kBrowsingPageHeight);
    }
    page.getPatchPage()->setVisible(true);
    LcdGlass patchGlass(*page.getPatchPage());
    page.getPatchPage()->setTopLeftPosition(0, 0);
    keepSnapshot(snapshotOf(patchGlass), "editor-patch-page.png");
    LcdGlass programGlass(*page.getUpperPage());
    page.getUpperPage()->setTopLeftPosition(0, 0);
    keepSnapshot(snapshotOf(programGlass), "editor-program-page.png");
}

// The factory bank as the program installs it.
class FactoryBankPages : public Library {
protected:
    using FilterTest::upperPrograms;

    // The services install the factory bank into the folder and create the managers. The pages are
    // sized before they are initialised, and the log is cleared so tests count only their own
    // loads.
    FactoryBankPages() {
        services = std::make_unique<CorvanPresetServices>(folder, CorvanPresetServices::FactoryBank::Install);
        services->create(lower, upper, multi, presetListener);
        deliverPostedMessages();
        for (CorvanTemplatePanel* p : {(CorvanTemplatePanel*)&patchPage, (CorvanTemplatePanel*)&upperPage})
            p->setSize(kBrowsingPageWidth, kBrowsingPageHeight);
        patchPage.initialise(&patches());
        upperPage.initialise(&upperPrograms(), &patches());
        deliverPostedMessages();
        log.clear();
    }
    FakeGui gui;
    ScriptedModalCalls calls;
    CorvanMultiPanel patchPage{&gui, calls};
    CorvanProgramPanel upperPage{&gui, calls};
};

// Past the mode a patch row starts with.
juce::String bareName(const juce::String& row, bool patch) { return patch ? row.fromFirstOccurrenceOf(": ", false, false) : row; }

// Both pages list their presets plus Default, 18 patches and 51 programs, and after sorting they
// must be in case-insensitive order by bare name. For each column, every used value is selected in
// turn. The count is checked, and on the program page each shown preset must carry the value. At
// least two values per column must narrow the list without emptying it, and clearing the filter
// restores every row.
TEST_F(FactoryBankPages, EveryListShowsSortsAndFilters) {
    const struct {
        const char* what;
        CorvanTemplatePanel& page;
        int presets;
        bool patch;
    } pages[] = {{"patches", patchPage, 17 + 1, true}, {"programs", upperPage, 50 + 1, false}}; // and "Default"
    for (const auto& p : pages) {
        const juce::StringArray rows = rowsOf(p.page.getResultList());
        EXPECT_EQ(rows.size(), p.presets) << p.what;
        p.page.getFilterManager()->setSortKey({}, 1);
        p.page.refreshResults();
        const juce::StringArray sorted = rowsOf(p.page.getResultList());
        for (int i = 1; i < sorted.size(); ++i)
            EXPECT_LE(bareName(sorted[i - 1], p.patch).compareIgnoreCase(bareName(sorted[i], p.patch)), 0)
                << p.what << ": " << sorted[i - 1] << " before " << sorted[i];
        for (int column = 0; column < CorvanTemplatePanel::kColumns; ++column) {
            CorvanFilterList& list = *p.page.getFilterList(column);
            int filtering = 0;
            for (int row = 0; row < list.getNumRows(); ++row) {
                if (!list.isRowUsed(row)) continue;
                list.selectRow(row);
                deliverPostedMessages();
                const int shown = rowsOf(p.page.getResultList()).size();
                // The comparison adds 1 only for a value that shows some but not all presets.
                filtering += shown > 0 && shown < p.presets;
                // A patch page counts its programs' values as used too, even those of programs no patch plays.
                if (!p.patch) {
                    EXPECT_GT(shown, 0) << p.what << " " << list.getValues()[row];
                }
                EXPECT_LE(shown, p.presets) << p.what << " " << list.getValues()[row];
                for (int r = 0; r < shown && !p.patch; ++r) {
                    juce::StringArray values;
                    p.page.getFilterManager()->getPreset(r)->getAttributeValues(p.page.getKeyBox(column).getText(),
                                                                               values);
                    EXPECT_TRUE(values.contains(list.getValues()[row])) << rowsOf(p.page.getResultList())[r];
                }
            }
            EXPECT_GT(filtering, 1) << p.what << " column " << column;
            list.clearFilter();
            deliverPostedMessages();
            EXPECT_EQ(rowsOf(p.page.getResultList()).size(), p.presets) << p.what;
        }
    }
}

TEST_F(FactoryBankPages, AChosenRowIsHeard) {
    const struct {
        CorvanTemplatePanel& page;
        const char* part;
    } cases[] = {{patchPage, "Multi"}, {upperPage, "Upper"}};
    for (const auto& c : cases) {
        log.clear();
        // Row 3 is picked unless it is already selected, in which case row 4 is used, so the
        // selection always changes and causes a load. The test then checks that exactly one load
        // is logged and that the chosen row's preset is current.
        const int row = c.page.getResultList().getSelectedRow() == 3 ? 4 : 3;
        c.page.getResultList().selectRow(row);
        deliverPostedMessages();
        EXPECT_EQ(loadsOf(log, c.part), 1) << c.part;
        EXPECT_EQ(c.page.getFilterManager()->getCurrentPreset(), c.page.getFilterManager()->getPreset(row));
    }
}

} // namespace
} // namespace corvex

// A patch or program chosen whose file is damaged or gone, in the whole editor on the real instrument and
// factory bank: the previous sound plays on, the window says which preset could not be loaded and why, and
// every view (the toolbar's box and its list, the Presets page's lists, the small LCD) names what plays.
#include <gtest/gtest.h>

#include <functional>

#include "editor/CorvanAudioFilterEditor.h"
#include "editor/LoadReport.h"
#include "editor/frontpanel/CorvanControlPanel.h"
#include "editor/frontpanel/CorvanSmallLcd.h"
#include "editor/lcd/CorvanExtraPanel.h"
#include "editor/lcd/CorvanMainLcdPanel.h"
#include "editor/lcd/LcdPage.h"
#include "editor/presets/CorvanMultiPanel.h"
#include "editor/presets/CorvanPresetPanel.h"
#include "editor/presets/CorvanProgramPanel.h"
#include "editor/toolbar/CorvanToolbar.h"
#include "instrument/CorvanAudioFilter.h"
#include "instrument/params/ParameterIndex.h"
#include "presets/CorvanMultiFilterManager.h"
#include "presets/CorvanPresetServices.h"
#include "presets/MorvanePreset.h"
#include "tests/editor/RealAlertDriver.h"
#include "tests/editor/ScriptedModalCalls.h"
#include "tests/presets/ManagerTestSupport.h"
#include "tests/support/Snapshots.h"

namespace corvex {
namespace {

using testing::deliverPostedMessages;

// Where the player chooses the preset.
enum class Chooser { toolbarList, patchPage, upperPage, lowerPage };

// The ways a preset's file stops loading after the library was read.
enum class Spoil { cutShort, notAPreset, gone };

void spoil(const juce::File& file, Spoil how) {
    switch (how) {
    case Spoil::cutShort: {
        juce::MemoryBlock bytes;
        ASSERT_TRUE(file.loadFileAsData(bytes));
        ASSERT_GT(bytes.getSize(), 64u);
        // The end of the packed payload and its checksum go.
        bytes.setSize(bytes.getSize() - 16);
        ASSERT_TRUE(file.replaceWithData(bytes.getData(), bytes.getSize()));
        break;
    }
    case Spoil::notAPreset: ASSERT_TRUE(file.replaceWithText("not a preset")); break;
    case Spoil::gone: ASSERT_TRUE(file.deleteFile()); break;
    }
}

class RefusedPresetTest : public ::testing::Test {
protected:
    RefusedPresetTest() {
        instrument = CorvanAudioFilter::createPluginFilter(folder, std::make_unique<CorvanPresetServices>(folder));
        instrument->prepareToPlay(44100.0, 64);
        deliverPostedMessages();
    }
    ~RefusedPresetTest() override {
        editor.reset();
        instrument.reset();
        root.deleteRecursively();
    }

    void openEditor(ModalCalls& calls) {
        instrument->setLcdPageValue(lcdpage::toValue(lcdpage::kPresets));
        CorvanAudioFilterEditor::Options options;
        options.calls = &calls;
        options.folder = &folder;
        editor = std::make_unique<CorvanAudioFilterEditor>(instrument.get(), std::move(options));
        instrument->setActiveEditor(editor.get());
        deliverPostedMessages();
    }

    CorvanMultiFilterManager& patches() { return *instrument->getPatchFilterManager(); }
    MorvanePresetFilterManager& programs(bool lower) { return *instrument->getProgramFilterManager(lower); }
    CorvanPresetPanel& presetPage() { return *editor->getLcdHolder().getLcd().getPresetPage(); }
    CorvanTemplatePanel& pageOf(Chooser chooser) {
        switch (chooser) {
        case Chooser::upperPage: return *presetPage().getUpperPage();
        case Chooser::lowerPage: return *presetPage().getLowerPage();
        default: return *presetPage().getPatchPage();
        }
    }
    MorvanePresetFilterManager& filtersOf(Chooser chooser) {
        if (chooser == Chooser::upperPage || chooser == Chooser::lowerPage) return programs(chooser == Chooser::lowerPage);
        return patches();
    }
    // A preset of the chooser's list other than the one playing.
    MorvanePreset* anotherPreset(Chooser chooser) {
        MorvanePresetFilterManager& filters = filtersOf(chooser);
        const int playing = filters.indexOfPreset(filters.getCurrentPreset());
        return filters.getPreset(playing == 0 ? 1 : 0);
    }
    void choose(Chooser chooser, MorvanePreset* preset) {
        const int row = filtersOf(chooser).indexOfPreset(preset);
        if (chooser == Chooser::toolbarList)
            editor->getToolbar().getPresetCombo().setSelectedItemIndex(row, juce::sendNotificationSync);
        else
            pageOf(chooser).getResultList().selectRow(row);
    }
    std::vector<float> parameters() {
        std::vector<float> values;
        for (int i = 0; i < ParameterIndex::kCount; ++i) values.push_back(instrument->getParameter(i));
        return values;
    }

    // Every view names the patch and the programs that play.
    void expectViewsNamePlaying() {
        MorvanePreset* patch = patches().getCurrentPreset();
        const int patchRow = patches().indexOfPreset(patch);
        juce::StringArray names;
        patches().getPresetDisplayNames(names);
        juce::ComboBox& box = editor->getToolbar().getPresetCombo();
        EXPECT_EQ(box.getSelectedItemIndex(), patchRow) << "the toolbar's list ticks another patch";
        EXPECT_EQ(box.getText(), names[patchRow]) << "the toolbar names another patch";
        EXPECT_EQ(pageOf(Chooser::patchPage).getResultList().getSelectedRow(), patchRow)
            << "the Presets page's patch list shows another patch";
        for (const bool lower : {false, true}) {
            SCOPED_TRACE(lower ? "Lower" : "Upper");
            MorvanePresetFilterManager& layer = programs(lower);
            EXPECT_EQ(pageOf(lower ? Chooser::lowerPage : Chooser::upperPage).getResultList().getSelectedRow(),
                      layer.indexOfPreset(layer.getCurrentPreset()))
                << "the layer's program list shows another program";
            CorvanSmallLcd& lcd = editor->getControlPanel().getSmallLcd();
            EXPECT_EQ((lower ? lcd.getLowerLine() : lcd.getUpperLine()).getName(),
                      (lower ? "L: " : "U: ") + CorvanSmallLcd::displayName(layer.getCurrentPreset()));
        }
    }

    juce::File root = juce::File::createTempFile("refused-preset");
    MorvaneFindFolder folder{root, "Corvex2"};
    std::unique_ptr<CorvanAudioFilter> instrument;
    std::unique_ptr<CorvanAudioFilterEditor> editor;
};

// Through the scripted modal calls: each chooser, a file spoiled each way.
TEST_F(RefusedPresetTest, ARefusedChoiceIsSaidAndEveryViewNamesWhatPlays) {
    const struct {
        const char* name;
        Chooser chooser;
        Spoil spoil;
        const char* why;
    } cases[] = {
        {"patch in the toolbar, cut short", Chooser::toolbarList, Spoil::cutShort, "the file is damaged"},
        {"patch in the toolbar, not a preset", Chooser::toolbarList, Spoil::notAPreset, "the file is damaged"},
        {"patch in the toolbar, gone", Chooser::toolbarList, Spoil::gone, "the file is missing"},
        {"patch on the Presets page", Chooser::patchPage, Spoil::cutShort, "the file is damaged"},
        {"Upper program on its page", Chooser::upperPage, Spoil::cutShort, "the file is damaged"},
        {"Lower program on its page", Chooser::lowerPage, Spoil::gone, "the file is missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedModalCalls calls;
        openEditor(calls);
        MorvanePresetFilterManager& filters = filtersOf(c.chooser);
        MorvanePreset* playing = filters.getCurrentPreset();
        MorvanePreset* patchPlaying = patches().getCurrentPreset();
        MorvanePreset* chosen = anotherPreset(c.chooser);
        ASSERT_NE(chosen, nullptr);
        ASSERT_NE(chosen, playing);
        const std::vector<float> sound = parameters();
        spoil(chosen->getFile(), c.spoil);

        choose(c.chooser, chosen);
        deliverPostedMessages();

        EXPECT_EQ(filters.getCurrentPreset(), playing);
        EXPECT_EQ(patches().getCurrentPreset(), patchPlaying);
        EXPECT_FALSE(playing->isModified());
        EXPECT_EQ(parameters(), sound) << "another sound plays";
        ASSERT_EQ(calls.alerts.size(), 1u);
        EXPECT_TRUE(calls.alerts[0].warning);
        EXPECT_EQ(calls.alerts[0].title, loadreport::kTitle);
        EXPECT_EQ(calls.alerts[0].message, "Could not load \"" + chosen->getName() + "\": " + c.why + ".");
        expectViewsNamePlaying();

        // The player may go on choosing: an undamaged patch chosen next loads and is named as before.
        if (c.chooser == Chooser::toolbarList) {
            MorvanePreset* next = nullptr;
            for (int i = 0; i < patches().getNumPresets() && next == nullptr; ++i)
                if (patches().getPreset(i) != chosen && patches().getPreset(i) != playing) next = patches().getPreset(i);
            ASSERT_NE(next, nullptr);
            choose(c.chooser, next);
            deliverPostedMessages();
            EXPECT_EQ(patches().getCurrentPreset(), next);
            EXPECT_EQ(calls.alerts.size(), 1u);
            expectViewsNamePlaying();
        }
        editor.reset();
        // The library is read afresh for the next case: what was spoiled is put back by the factory bank.
        instrument.reset();
        root.deleteRecursively();
        instrument = CorvanAudioFilter::createPluginFilter(folder, std::make_unique<CorvanPresetServices>(folder));
        instrument->prepareToPlay(44100.0, 64);
        deliverPostedMessages();
    }
}

// An undamaged patch whose program is damaged: the patch is taken, its layers play on with the program they had,
// the window names the program that could not be loaded once (a Whole patch names it for both layers), and
// the views name the programs that play.
TEST_F(RefusedPresetTest, APatchWhoseProgramIsDamagedKeepsTheLayersProgramAndSaysSo) {
    ScriptedModalCalls calls;
    openEditor(calls);
    MorvanePresetFilterManager& upper = programs(false);
    MorvanePreset* upperPlaying = upper.getCurrentPreset();
    MorvanePreset* chosen = nullptr;
    MorvanePreset* damaged = nullptr;
    for (int i = 0; i < patches().getNumPresets() && chosen == nullptr; ++i) {
        MorvanePreset* patch = patches().getPreset(i);
        MorvanePreset* program = upper.getPresetByName(patch->getAttribute(CorvanMultiFilterManager::kUpperProgramKey));
        if (patch != patches().getCurrentPreset() && program != nullptr && program != upperPlaying) {
            chosen = patch;
            damaged = program;
        }
    }
    ASSERT_NE(chosen, nullptr);
    spoil(damaged->getFile(), Spoil::cutShort);

    choose(Chooser::toolbarList, chosen);
    deliverPostedMessages();

    EXPECT_EQ(patches().getCurrentPreset(), chosen);
    EXPECT_EQ(upper.getCurrentPreset(), upperPlaying);
    ASSERT_EQ(calls.alerts.size(), 1u);
    EXPECT_EQ(calls.alerts[0].message, "Could not load \"" + damaged->getName() + "\": the file is damaged.");
    expectViewsNamePlaying();
}

// The search hides the patch that plays, and a damaged one is chosen from what it shows: the toolbar names the
// patch that plays, not the one refused.
TEST_F(RefusedPresetTest, WithThePlayingPatchHiddenTheToolbarStillNamesIt) {
    ScriptedModalCalls calls;
    openEditor(calls);
    MorvanePreset* playing = patches().getCurrentPreset();
    const juce::String mode = playing->getAttribute(CorvanMultiFilterManager::kModeKey) == "Split" ? "Dual" : "Split";
    patches().setFilterText(0, CorvanMultiFilterManager::kModeKey);
    patches().setFilterValues(0, {mode});
    deliverPostedMessages();
    ASSERT_EQ(patches().indexOfPreset(playing), -1);
    MorvanePreset* chosen = patches().getPreset(0);
    ASSERT_NE(chosen, nullptr);
    spoil(chosen->getFile(), Spoil::cutShort);

    choose(Chooser::toolbarList, chosen);
    deliverPostedMessages();

    EXPECT_EQ(patches().getCurrentPreset(), playing);
    EXPECT_EQ(calls.alerts.size(), 1u);
    juce::ComboBox& box = editor->getToolbar().getPresetCombo();
    EXPECT_EQ(box.getSelectedItemIndex(), -1) << "the list ticks a patch that does not play";
    EXPECT_EQ(box.getText(), playing->getName());
}

// The same for a patch chosen in the toolbar, through the real modal loop: the warning is on the desktop, in
// front of the editor's window, and a real click ends it.
class RealModalRefusedPresetTest : public RefusedPresetTest {};

TEST_F(RealModalRefusedPresetTest, ARefusedPatchIsSaidOnTheDesktop) {
    if (!xwindow::available()) GTEST_SKIP() << "no X server";
    JuceModalCalls calls;
    openEditor(calls);
    juce::DocumentWindow window("Corvex2", juce::Colours::black, 0, true);
    window.setContentNonOwned(editor.get(), true);
    window.setTopLeftPosition(0, 0);
    window.setVisible(true);
    MorvanePreset* playing = patches().getCurrentPreset();
    MorvanePreset* chosen = anotherPreset(Chooser::toolbarList);
    ASSERT_NE(chosen, nullptr);
    spoil(chosen->getFile(), Spoil::cutShort);

    {
        // What the player sees, once the warning has painted itself over the window, kept for a person to look at.
        juce::Image seen;
        RealAlertDriver driver(&window, "OK", [&seen, &window](juce::AlertWindow& alert,
                                                              const std::vector<juce::Rectangle<int>>&) {
            const juce::Rectangle<int> area = window.getScreenBounds().getUnion(alert.getScreenBounds());
            seen = screenPicture(area);
            const juce::Point<int> middle = alert.getScreenBounds().getCentre() - area.getPosition();
            return seen.isValid() && seen.getPixelAt(middle.x, middle.y) != juce::Colours::black;
        });
        choose(Chooser::toolbarList, chosen);
        auto* mm = juce::MessageManager::getInstance();
        for (int tries = 0; tries < 1000 && (driver.seen().empty() || juce::Component::getCurrentlyModalComponent() != nullptr);
             ++tries)
            mm->runDispatchLoopUntil(20);
        ASSERT_EQ(driver.seen().size(), 1u);
        const AlertSeen& alert = driver.seen().front();
        EXPECT_EQ(alert.title, loadreport::kTitle);
        EXPECT_EQ(alert.message, "Could not load \"" + chosen->getName() + "\": the file is damaged.");
        EXPECT_TRUE(alert.usable) << "not on the desktop in front of the window";
        EXPECT_TRUE(alert.answered) << "its OK did not end it";
        if (seen.isValid()) {
            EXPECT_TRUE(keepSnapshot(seen, "alert-refused-patch.png"));
        }
    }
    EXPECT_EQ(patches().getCurrentPreset(), playing);
    expectViewsNamePlaying();
    window.clearContentComponent();
}

} // namespace
} // namespace corvex

// The LCD screen in its holder: the page it opens on and the page it reports, the effects and modulations
// frames with their tabs and sub-pages, the layout at the screen's size and snapshots of every page. The
// sub-pages are only ever looked at as components: created, placed, shown or hidden.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "editor/presets/CorvanPresetPanel.h"
#include "editor/lcd/CorvanExtraPanel.h"
#include "editor/lcd/CorvanMainEffectPanel.h"
#include "editor/lcd/CorvanMainLcdPanel.h"
#include "editor/lcd/CorvanMainSequencerPanel.h"
#include "editor/lcd/LcdPage.h"
#include "instrument/params/ParameterIndex.h"
#include "tests/editor/PresetPageTestSupport.h"
#include "tests/editor/ScriptedModalCalls.h"
#include "tests/support/FakeGui.h"

namespace corvex {
namespace {

using Slot = CorvanMainEffectPanel::Slot;
using SubPage = CorvanMainSequencerPanel::SubPage;
// Returned by the visible-sub-page helpers when no single sub-page is shown, and used in the case
// table for the Presets page, which has none.
constexpr int kNoSubPage = -1;

// A click on a toggling tab, delivered at once (tab captions change with the effects, so no search by text).
// The screen's own tabs are in no radio group: a click toggles them either way, and either way selects.
void press(juce::Button& button) {
    // With no radio group the state simply flips; in a radio group it is always set on, so
    // clicking an already selected radio tab keeps it selected. Notifying synchronously runs the
    // tab's listeners before press returns, so the next check already sees the page change.
    button.setToggleState(!button.getToggleState() || button.getRadioGroupId() != 0, juce::sendNotificationSync);
}

// Identifies the tab by the button's component name, not by its caption.
juce::String currentTabName(const CorvanMainLcdPanel& lcd) {
    return lcd.getTabButton(lcd.getCurrentTab())->getName();
}

// The one sub-page of the frame that is visible, kNoSubPage when none is (or more than one).
int visibleSlot(const CorvanMainEffectPanel& effects) {
    int shown = kNoSubPage, count = 0;
    for (int s = 0; s < CorvanMainEffectPanel::kSlotCount; ++s)
        if (effects.getSlotPage(static_cast<Slot>(s))->isVisible()) shown = s, ++count;
    return count == 1 ? shown : kNoSubPage;
}
int visibleSubPage(const CorvanMainSequencerPanel& modulations) {
    int shown = kNoSubPage, count = 0;
    for (int s = 0; s < CorvanMainSequencerPanel::kSubPageCount; ++s)
        if (modulations.getSubPage(static_cast<SubPage>(s))->isVisible()) shown = s, ++count;
    return count == 1 ? shown : kNoSubPage;
}

class LcdScreen : public ::testing::Test {
protected:
    // The page parameter is written before construction because the panel reads it when it is
    // built. Each call builds a fresh panel, so the cases share no screen state.
    std::unique_ptr<CorvanMainLcdPanel> openAt(float storedPage) {
        gui.values[ParameterIndex::kLcdPage] = storedPage;
        return std::make_unique<CorvanMainLcdPanel>(&gui, nullptr, calls);
    }

    FakeGui gui;
    ScriptedModalCalls calls;
};

// Every page from hidden to the last must round-trip through its stored value. The cases then
// expect tenths to pick the page, rounded down (0.35 gives 3, 0.899 gives 8), values at or above 1
// to give the last page 9, and negative or NaN values to give page 0.
TEST(LcdPage, StoredValuesReadBackAsTheirPageAndOutOfRangeValuesAsTheNearest) {
    for (int page = lcdpage::kHidden; page <= lcdpage::kLast; ++page)
        EXPECT_EQ(lcdpage::fromValue(lcdpage::toValue(page)), page);
    struct Case {
        float value;
        int page;
    };
    const Case cases[] = {{0.0f, 0},  {0.099f, 0}, {0.35f, 3}, {0.899f, 8},
                          {1.0f, 9},  {2.0f, 9},   {-0.3f, 0}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const Case& c : cases) EXPECT_EQ(lcdpage::fromValue(c.value), c.page) << c.value;
}

// The reported page need not equal the stored one: the hidden page reports the Presets page 1, and
// the bare effects page 5 reports 6 because its first slot opens.
TEST_F(LcdScreen, OpensOnTheStoredPageAndReportsItBack) {
    struct Case {
        float stored;
        const char* tab;
        int subPage; // the modulation sub-page or effect slot visible, kNoSubPage for the presets
        int reported;
    };
    const Case cases[] = {
        {0.05f, "Presets", kNoSubPage, 1}, // hidden: the first tab, as the tabs start
        {0.15f, "Presets", kNoSubPage, 1},
        {0.25f, "Modulations", CorvanMainSequencerPanel::kQuorbit, 2},
        {0.35f, "Modulations", CorvanMainSequencerPanel::kSequencer, 3},
        {0.45f, "Modulations", CorvanMainSequencerPanel::kKeyboard, 4},
        {0.55f, "Effects", CorvanMainEffectPanel::kPreEffect, 6}, // no slot stored: the first opens
        {0.65f, "Effects", CorvanMainEffectPanel::kPreEffect, 6},
        {0.75f, "Effects", CorvanMainEffectPanel::kPostEffect, 7},
        {0.85f, "Effects", CorvanMainEffectPanel::kMasterEffect1, 8},
        {0.95f, "Effects", CorvanMainEffectPanel::kMasterEffect2, 9},
        {2.0f, "Effects", CorvanMainEffectPanel::kMasterEffect2, 9},
        {-0.3f, "Presets", kNoSubPage, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        auto lcd = openAt(c.stored);
        EXPECT_EQ(currentTabName(*lcd), c.tab);
        EXPECT_EQ(lcd->getCurrentPage(), c.reported);
        // Whatever tab is current, its page component must be the one made visible.
        EXPECT_TRUE(lcd->getPage(lcd->getCurrentTab())->isVisible());
        if (juce::String(c.tab) == "Modulations") {
            EXPECT_EQ(visibleSubPage(*lcd->getModulationPage()), c.subPage);
        }
        if (juce::String(c.tab) == "Effects") {
            EXPECT_EQ(visibleSlot(*lcd->getEffectPage()), c.subPage);
        }
        // What the editor stores from the report opens the same page again.
        EXPECT_EQ(openAt(lcdpage::toValue(lcd->getCurrentPage()))->getCurrentPage(), c.reported);
    }
}

// Starts on the Presets page. Each press is checked before the next, so a wrong step is named by
// its index in the trace.
TEST_F(LcdScreen, ChoosingTabsAndSubPagesChangesThePageReported) {
    auto lcd = openAt(0.15f);
    CorvanMainSequencerPanel& modulations = *lcd->getModulationPage();
    CorvanMainEffectPanel& effects = *lcd->getEffectPage();
    struct Step {
        juce::Button* button;
        int reported;
    };
    const Step steps[] = {
        {lcd->getTabButton(1), 2},
        {modulations.getTab(CorvanMainSequencerPanel::kKeyboard), 4},
        {modulations.getTab(CorvanMainSequencerPanel::kSequencer), 3},
        {lcd->getTabButton(2), 5}, // the effects page before any slot was chosen
        {effects.getTab(CorvanMainEffectPanel::kPostEffect), 7},
        {effects.getTab(CorvanMainEffectPanel::kMasterEffect2), 9},
        {effects.getTab(CorvanMainEffectPanel::kPreEffect), 6},
        {lcd->getTabButton(1), 3}, // the modulations page kept its sub-page
        {lcd->getTabButton(0), 1},
        {lcd->getTabButton(2), 6},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        press(*steps[i].button);
        EXPECT_EQ(lcd->getCurrentPage(), steps[i].reported);
    }
}

// Opening at 0.35 puts the screen on the modulations page with the sequencer sub-page chosen.
TEST_F(LcdScreen, AHiddenPageHidesItsSubPageAndShowsOnlyTheChosenOneAgain) {
    auto lcd = openAt(0.35f);
    CorvanMainSequencerPanel& modulations = *lcd->getModulationPage();
    ASSERT_EQ(visibleSubPage(modulations), CorvanMainSequencerPanel::kSequencer);

    // Switching to the effects tab hides the modulations page, and every one of its sub-pages must
    // be hidden with it, not only the page.
    press(*lcd->getTabButton(2));
    for (int s = 0; s < CorvanMainSequencerPanel::kSubPageCount; ++s)
        EXPECT_FALSE(modulations.getSubPage(static_cast<SubPage>(s))->isVisible()) << s;
    press(*lcd->getTabButton(1));
    EXPECT_EQ(visibleSubPage(modulations), CorvanMainSequencerPanel::kSequencer);

    // Hiding and showing the page directly, without the tab buttons, must have the same effect on
    // its chosen sub-page.
    modulations.setVisible(false);
    EXPECT_FALSE(modulations.getSubPage(CorvanMainSequencerPanel::kSequencer)->isVisible());
    modulations.setVisible(true);
    EXPECT_EQ(visibleSubPage(modulations), CorvanMainSequencerPanel::kSequencer);
}

TEST_F(LcdScreen, EffectTabsReadTheEffectTheirSlotHoldsAndFollowItsEchoes) {
    // Set before the panel is built, so the first captions come from the values read at
    // construction; the other two slots are left unset.
    gui.values[ParameterIndex::kInsertEffectType[0]] = 0.5f;
    gui.values[ParameterIndex::kMasterEffectType[1]] = 0.45f;
    auto effects = std::make_unique<CorvanMainEffectPanel>(&gui);
    auto text = [&](Slot slot) { return effects->getTab(slot)->getButtonText(); };
    EXPECT_EQ(text(CorvanMainEffectPanel::kPreEffect), "Param EQ");
    EXPECT_EQ(text(CorvanMainEffectPanel::kPostEffect), "No Effect");
    EXPECT_EQ(text(CorvanMainEffectPanel::kMasterEffect2), "St. Delay");

    struct Case {
        int index;
        float value;
        Slot slot;
        const char* text;
    };
    const Case cases[] = {
        {ParameterIndex::kInsertEffectType[0], 1.0f, CorvanMainEffectPanel::kPreEffect, "Ring Mod"},
        {ParameterIndex::kInsertEffectType[1], 0.2f, CorvanMainEffectPanel::kPostEffect, "Chorus/Flanger"},
        {ParameterIndex::kInsertEffectType[1], 0.75f, CorvanMainEffectPanel::kPostEffect, "Phaser"},
        {ParameterIndex::kMasterEffectType[0], 0.5f, CorvanMainEffectPanel::kMasterEffect1, "St. Delay"},
        {ParameterIndex::kMasterEffectType[0], 0.99f, CorvanMainEffectPanel::kMasterEffect1, "St. Phaser"},
        {ParameterIndex::kMasterEffectType[1], 0.7f, CorvanMainEffectPanel::kMasterEffect2, "St. Fx Reverb"},
        {ParameterIndex::kMasterEffectType[1], -0.5f, CorvanMainEffectPanel::kMasterEffect2, "No Effect"},
        // A Lower twin or a neighbouring row is none of the tabs' business.
        {ParameterIndex::unfold(ParameterIndex::kInsertEffectType[0], 1), 0.0f, CorvanMainEffectPanel::kPreEffect,
         "Ring Mod"},
        {ParameterIndex::kInsertEffectType[0] + 1, 0.0f, CorvanMainEffectPanel::kPreEffect, "Ring Mod"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(juce::String(c.index) + " " + juce::String(c.value));
        // echo notifies the panel's listeners of a new value for that index. Only the tab of the
        // slot the index belongs to may change its caption.
        gui.echo(c.index, c.value);
        EXPECT_EQ(text(c.slot), c.text);
    }

    // Destroying the panel must unregister it from all four effect-type parameters; a leftover
    // listener would be called on a deleted panel.
    effects.reset();
    for (int index : {ParameterIndex::kInsertEffectType[0], ParameterIndex::kInsertEffectType[1],
                      ParameterIndex::kMasterEffectType[0], ParameterIndex::kMasterEffectType[1]})
        EXPECT_EQ(gui.listenerCount(index), 0) << "still listening to " << index;
}

TEST_F(LcdScreen, PagesAndTabsTakeTheirPlacesAtTheScreensSize) {
    CorvanExtraPanel holder(&gui, nullptr, calls);
    // The holder's size is fixed by its constructor; every bound below is checked against this
    // size.
    ASSERT_EQ(holder.getBounds(), juce::Rectangle<int>(0, 0, 1014, 250));
    CorvanMainLcdPanel& lcd = holder.getLcd();
    EXPECT_EQ(lcd.getBounds(), juce::Rectangle<int>(23, 19, 966, 215));
    // Each page fills the screen but for 5 pixels at the sides and bottom and 25 at the top for
    // the tab row: 966 minus 10 gives width 956, and 215 minus 30 gives height 185.
    const juce::Rectangle<int> page(5, 25, 956, 185);
    for (int tab = 0; tab < lcd.getNumTabs(); ++tab) EXPECT_EQ(lcd.getPage(tab)->getBounds(), page) << tab;

    // At height 185 the effects' row unit is 9 and the modulations' 27.
    const CorvanMainEffectPanel& effects = *lcd.getEffectPage();
    const juce::Rectangle<int> effectTabs[] = {{46, 32, 80, 14}, {46, 78, 80, 14}, {55, 133, 80, 14},
                                               {55, 156, 80, 14}};
    for (int s = 0; s < CorvanMainEffectPanel::kSlotCount; ++s) {
        EXPECT_EQ(effects.getTab(static_cast<Slot>(s))->getBounds(), effectTabs[s]) << s;
        // Every slot page takes the same area right of the tab column: starting at x 200 leaves
        // 956 minus 200, that is 756 pixels.
        EXPECT_EQ(effects.getSlotPage(static_cast<Slot>(s))->getBounds(), juce::Rectangle<int>(200, 0, 756, 185));
    }
    const CorvanMainSequencerPanel& modulations = *lcd.getModulationPage();
    const juce::Rectangle<int> modulationTabs[] = {{30, 27, 60, 25}, {30, 79, 60, 25}, {30, 131, 60, 25}};
    for (int s = 0; s < CorvanMainSequencerPanel::kSubPageCount; ++s) {
        EXPECT_EQ(modulations.getTab(static_cast<SubPage>(s))->getBounds(), modulationTabs[s]) << s;
        // The modulation sub-pages start further left, at x 150, which leaves 806 of the 956
        // pixels.
        EXPECT_EQ(modulations.getSubPage(static_cast<SubPage>(s))->getBounds(),
                  juce::Rectangle<int>(150, 0, 806, 185));
    }

    // Too low for its rows: the row unit goes negative, and the frames still lay out and draw.
    CorvanMainEffectPanel squashed(&gui);
    // Height 50 is too small for the effects rows, so layoutFor gives a negative row unit. The
    // snapshot only has to come back valid, which shows that layout and painting cope with it.
    squashed.setSize(300, 50);
    EXPECT_LT(CorvanMainEffectPanel::layoutFor(50).rowUnit, 0);
    EXPECT_TRUE(snapshotOf(squashed).isValid());
    CorvanMainSequencerPanel flat(&gui);
    flat.setSize(300, 40);
    EXPECT_TRUE(snapshotOf(flat).isValid());
}

TEST_F(LcdScreen, TheHolderHidesTheScreenWithItAndItsGlassLeavesTheScreenReadable) {
    gui.values[ParameterIndex::kLcdPage] = 0.35f;
    CorvanExtraPanel holder(&gui, nullptr, calls);
    CorvanMainLcdPanel& lcd = holder.getLcd();
    juce::Component& sequencer = *lcd.getModulationPage()->getSubPage(CorvanMainSequencerPanel::kSequencer);

    // JUCE's isVisible reports a component's own flag, so these checks require the holder to hide
    // the screen and its pages itself, not merely by being hidden around them.
    holder.setVisible(false);
    EXPECT_FALSE(lcd.isVisible());
    EXPECT_FALSE(lcd.getModulationPage()->isVisible());
    EXPECT_FALSE(sequencer.isVisible());
    holder.setVisible(true);
    EXPECT_TRUE(lcd.isVisible());
    EXPECT_TRUE(sequencer.isVisible());

    // The glass over the screen shades it by a few levels at most, away from the bezel's lip.
    const juce::Image withGlass = snapshotOf(holder);
    const juce::Image bare = snapshotOf(lcd);
    int worst = 0;
    // Pixels are sampled every 7 in both directions, with a 10 pixel margin that keeps clear of
    // the bezel's lip.
    for (int y = 10; y < lcd.getHeight() - 10; y += 7)
        for (int x = 10; x < lcd.getWidth() - 10; x += 7) {
            // The holder's snapshot holds the screen at its offset in the holder, so the same
            // screen pixel lies at the screen's position plus x and y.
            const juce::Colour a = withGlass.getPixelAt(lcd.getX() + x, lcd.getY() + y), b = bare.getPixelAt(x, y);
            worst = std::max({worst, std::abs(a.getRed() - b.getRed()), std::abs(a.getGreen() - b.getGreen()),
                              std::abs(a.getBlue() - b.getBlue())});
        }
    // The largest difference in any colour channel across all samples must stay at 24 levels or
    // below.
    EXPECT_LE(worst, 24);
    // ... and the bezel around it is the frame's picture.
    EXPECT_NE(withGlass.getPixelAt(5, 125), bare.getPixelAt(5, 125));
}

// Takes gui, calls, patches() and the snapshot keeping from PageLibrary, so the holder can show
// the preset library.
class LcdScreenSnapshots : public PageLibrary {};

TEST_F(LcdScreenSnapshots, EveryPageInTheHolder) {
    // Posted messages are delivered before the setup and again after the holder is built, so
    // asynchronous updates have reached the pages before the first snapshot.
    testing::deliverPostedMessages();
    gui.values[ParameterIndex::kInsertEffectType[0]] = 0.3f;
    gui.values[ParameterIndex::kMasterEffectType[0]] = 0.7f;
    // The longest effect name on the second slot's button.
    gui.values[ParameterIndex::kMasterEffectType[1]] = 0.3f;
    gui.values[ParameterIndex::kLcdPage] = lcdpage::toValue(lcdpage::kPresets);
    CorvanExtraPanel holder(&gui, &patches(), calls);
    testing::deliverPostedMessages();
    CorvanMainLcdPanel& lcd = holder.getLcd();
    ASSERT_TRUE(keepSnapshot(snapshotOf(holder), "editor-lcd-holder-presets.png"));

    // Each press is a synchronous tab click, so each snapshot shows the page just chosen.
    press(*lcd.getTabButton(1));
    press(*lcd.getModulationPage()->getTab(CorvanMainSequencerPanel::kSequencer));
    ASSERT_TRUE(keepSnapshot(snapshotOf(lcd), "editor-lcd-modulations.png"));
    press(*lcd.getTabButton(2));
    ASSERT_TRUE(keepSnapshot(snapshotOf(lcd), "editor-lcd-effects-none.png"));
    press(*lcd.getEffectPage()->getTab(CorvanMainEffectPanel::kPostEffect));
    ASSERT_TRUE(keepSnapshot(snapshotOf(lcd), "editor-lcd-effects-post.png"));
    press(*lcd.getEffectPage()->getTab(CorvanMainEffectPanel::kMasterEffect1));
    ASSERT_TRUE(keepSnapshot(snapshotOf(holder), "editor-lcd-holder-effects-master1.png"));
    // The last press leaves the first master slot shown, which reports page 8.
    EXPECT_EQ(lcd.getCurrentPage(), 8);
}

} // namespace
} // namespace corvex

// The map's points at its edges lie wholly on it at every zoom; the browser over the real instrument and
// factory bank follows a patch chosen in the main window, but not the map's own loads; points tell their names.
#include <gtest/gtest.h>

#include "presetmap/PresetKey.h"
#include "presetmap/PresetMapBuilder.h"
#include "presetmap/PresetMapCache.h"
#include "presetmap/view/CPresetBrowser.h"
#include "presetmap/view/CPresetMapComponent.h"
#include "tests/editor/ScriptedModalCalls.h"
#include "tests/presetmap/FakeSoundmapSupport.h"
#include "tests/presetmap/InstrumentLibrary.h"
#include "tests/presets/PresetTestSupport.h"

namespace corvex {
namespace {

TEST(MapPoints, LieWhollyOnTheMapAtEveryZoomAndAClickOnOneFindsIt) {
    testing::TempFolder temp;
    testing::FakeSoundmapSupport support(temp.root());
    // Corners and edges as placing leaves them (0 and 1023), a bar-shaped type among them, and one inside.
    const float places[][2] = {{0, 0}, {1023, 1023}, {1023, 0}, {0, 1023}, {1023, 500}, {500, 1023}, {400, 300}};
    PresetMapRecords records;
    for (size_t n = 0; n < std::size(places); ++n) {
        PresetMapRecord r;
        r.key = static_cast<int64_t>(n + 1);
        r.type = n == 1 ? 11 : static_cast<int>(n);
        r.x = places[n][0];
        r.y = places[n][1];
        records.push_back(r);
        support.add(r.key, "Patch", static_cast<int16_t>(r.type), {});
    }
    ASSERT_TRUE(writePresetMapCache(support.getCacheFilePath(), records));
    ScriptedModalCalls modal;
    CPresetMapComponent view(support, modal);
    ASSERT_EQ(view.getRecords().size(), records.size());
    EXPECT_EQ(view.getPoint(6)->getPosition(), juce::Point<int>(400, 300)) << "a point inside stays at its place";
    for (const float zoom : {1.0f, 0.5f, 1.5f, 2.0f, 5.0f, 1.0f}) {
        view.setZoom(zoom);
        for (size_t n = 0; n < records.size(); ++n) {
            const PresetMapButton& point = *view.getPoint(n);
            EXPECT_TRUE(view.getLocalBounds().contains(point.getBounds()))
                << "zoom " << zoom << ", point at " << places[n][0] << "," << places[n][1] << ": " << point.getBounds().toString();
            // A click on the point's middle takes it among the nearest.
            const juce::Point<float> middle = point.getBounds().toFloat().getCentre();
            const NearestMapPoints nearest = view.findNearestPoints(middle.x, middle.y);
            bool found = false;
            for (int k = 0; k < nearest.count; ++k) found = found || nearest.records[static_cast<size_t>(k)] == point.getRecord();
            EXPECT_TRUE(found) << "zoom " << zoom << ", point " << n;
        }
    }
}

class BrowserOverInstrument : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(PresetMapBuilder(*library.adapter).run());
        browser = std::make_unique<CPresetBrowser>(*library.adapter, modal);
        library.deliverMessages();
    }
    void TearDown() override { browser.reset(); }
    const PresetMapRecord* record(int64_t key) const {
        for (const PresetMapRecord& r : browser->getMap().getRecords())
            if (r.key == key) return &r;
        return nullptr;
    }
    // What the main window's patch list does.
    void chooseInMainWindow(const juce::String& identifier) {
        MorvanePreset* patch = library.patch(identifier);
        ASSERT_NE(patch, nullptr) << identifier;
        library.patches().setCurrentPreset(patch, false);
        library.deliverMessages();
    }
    juce::String shownName() { return browser->getBar().getPresetName(); }

    testing::InstrumentLibrary library;
    ScriptedModalCalls modal;
    std::unique_ptr<CPresetBrowser> browser;
};

TEST_F(BrowserOverInstrument, FollowsThePatchChosenInTheMainWindowButNotItsOwnMorphLoads) {
    for (const char* identifier : {"U_2003", "U_2011"}) {
        chooseInMainWindow(identifier);
        const PresetMapRecord* shown = record(presetKeyFromId(juce::String(identifier)));
        ASSERT_NE(shown, nullptr) << identifier;
        EXPECT_EQ(shownName(), juce::String::fromUTF8(shown->name)) << identifier;
        EXPECT_EQ(browser->getList().getCurrentRecord(), shown) << identifier;
        EXPECT_TRUE(browser->getNavigator().getMarker().isVisible()) << identifier;
    }
    // A morph click loads four patches in turn and plays its blend on the last: the browser names that one,
    // and the loads' own messages, arriving later, change nothing.
    const PresetMapRecord& first = browser->getMap().getRecords().front();
    ASSERT_TRUE(browser->getMap().morphFrom(first.x + 30, first.y + 30));
    const juce::String playing = library.patches().getCurrentPreset()->getName();
    EXPECT_EQ(shownName(), playing);
    browser->getMap().endMorph();
    library.deliverMessages();
    EXPECT_EQ(shownName(), playing);

    // A patch the map does not hold: its name, and no marks.
    chooseInMainWindow("Default");
    EXPECT_EQ(shownName(), library.patches().getCurrentPreset()->getName());
    EXPECT_EQ(browser->getList().getCurrentRecord(), nullptr);
    EXPECT_FALSE(browser->getNavigator().getMarker().isVisible());

    // Once the browser is gone, a change reaches nobody.
    browser.reset();
    chooseInMainWindow("U_2005");
}

TEST_F(BrowserOverInstrument, PointsTellTheirPatchNameThroughTheBrowsersTooltipWindow) {
    int tooltipWindows = 0;
    for (juce::Component* child : browser->getChildren())
        tooltipWindows += dynamic_cast<juce::TooltipWindow*>(child) != nullptr ? 1 : 0;
    EXPECT_EQ(tooltipWindows, 1);
    PresetMapButton& point = *browser->getMap().getPoint(0);
    EXPECT_EQ(point.getTooltip(), juce::String::fromUTF8(point.getRecord()->name));
    EXPECT_FALSE(point.getTooltip().isEmpty());
}

} // namespace
} // namespace corvex

// The map's own alerts through the real modal loop, as the program shows them: a point whose patch is gone is
// said in an alert without an icon, usable by a person and answered by a real click, and what plays stays.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "presetmap/PresetMapBuilder.h"
#include "presetmap/view/CPresetBrowserWindow.h"
#include "presetmap/view/CorvanOpenMapActionHandler.h"
#include "presets/MorvanePreset.h"
#include "tests/editor/RealAlertDriver.h"
#include "tests/presetmap/InstrumentLibrary.h"

namespace corvex {
namespace {

TEST(RealModalMapAlert, AGonePatchIsSaidWithoutAnIconAndNothingChanges) {
    if (!xwindow::available()) GTEST_SKIP() << "no X server";
    testing::InstrumentLibrary library;
    ASSERT_TRUE(PresetMapBuilder(*library.adapter).run());
    // No modal calls given: the handler answers with the library's own loops, as in the program.
    CorvanOpenMapActionHandler handler(library.folder);
    handler.toggleBrowser(&library.patches(), library.instrument.get());
    CPresetBrowserWindow* window = handler.getWindow();
    ASSERT_NE(window, nullptr);
    CPresetMapComponent& map = window->getBrowser().getMap();
    ASSERT_GE(map.getRecords().size(), 2u);
    PresetMapButton* kept = map.getPoint(0);
    PresetMapButton* gone = map.getPoint(1);
    window->getBrowser().setCurrentRecord(kept->getRecord());
    MorvanePreset* before = library.patches().getCurrentPreset();
    const juce::String bar = window->getBrowser().getBar().getPresetName();
    for (const auto& [identifier, preset] : library.patches().getPresetManager()->getPresets()) {
        if (preset->getName().toStdString() == std::string(gone->getRecord()->getName())) {
            ASSERT_TRUE(preset->getFile().deleteFile());
        }
    }

    const auto withoutIcon = [](juce::AlertWindow& alert, const std::vector<juce::Rectangle<int>>&) {
        return alert.getAlertType() == juce::MessageBoxIconType::NoIcon;
    };
    RealAlertDriver alerts(window, "OK", withoutIcon);
    gone->triggerClick();
    for (int n = 0; n < 6000 && alerts.seen().empty(); ++n)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);

    ASSERT_EQ(alerts.seen().size(), 1u);
    EXPECT_EQ(alerts.seen()[0].title, CPresetBrowser::kGoneTitle);
    EXPECT_TRUE(alerts.seen()[0].usable);
    EXPECT_TRUE(alerts.seen()[0].lookPassed) << "the alert carries an icon";
    EXPECT_TRUE(alerts.seen()[0].answered);
    EXPECT_EQ(library.patches().getCurrentPreset(), before);
    EXPECT_EQ(window->getBrowser().getBar().getPresetName(), bar);
}

} // namespace
} // namespace corvex

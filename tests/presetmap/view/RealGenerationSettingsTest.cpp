// The "Generation settings" dialog through the real modal loop: usable by a person (on the desktop, mapped,
// in front of the main window, focused, wholly on the screen), answered by real X input, and only "OK" keeps
// the weights set in it.
#include <gtest/gtest.h>

#include "editor/ModalCalls.h"
#include "presetmap/view/MapBuilderSettings.h"
#include "tests/editor/RealDialogDriver.h"

namespace corvex {
namespace {

TEST(RealModalGenerationSettings, TheDialogIsUsableAndOnlyOkKeepsTheWeights) {
    if (!xwindow::available()) GTEST_SKIP() << "no X server";
    juce::DocumentWindow mainWindow("Soundmap", juce::Colours::black, 0, true);
    mainWindow.setBounds(0, 0, 1014, 790);
    mainWindow.setVisible(true);
    waitForTheLogoToGo(mainWindow);
    // What the user sets before answering: the matrix weight moved.
    const auto moveMatrix = [](juce::Component& panel) {
        if (auto* settings = dynamic_cast<MapBuilderSettings*>(&panel)) settings->setWeight("Matx", 5.0f);
    };
    for (Answer answer : {Answer::ok, Answer::closeButton, Answer::escape}) {
        SCOPED_TRACE(nameOf(answer));
        JuceModalCalls calls;
        MapWeights weights;
        bool kept = false;
        DialogSeen seen;
        {
            RealDialogDriver driver(answer, &mainWindow, moveMatrix);
            kept = MapBuilderSettings::editWeights(calls, weights);
            seen = driver.seen();
        }
        ASSERT_TRUE(seen.appeared);
        EXPECT_EQ(seen.title, MapBuilderSettings::kTitle);
        EXPECT_TRUE(seen.onDesktop && seen.viewable && seen.inFront && seen.focused && seen.onScreen)
            << "desktop " << seen.onDesktop << ", mapped " << seen.viewable << ", in front " << seen.inFront
            << ", focused " << seen.focused << ", on screen " << seen.onScreen;
        EXPECT_TRUE(seen.endedByAnswer);
        const bool ok = answer == Answer::ok;
        EXPECT_EQ(kept, ok);
        EXPECT_EQ(weights.matrix, ok ? 5.0f : MapWeights().matrix);
    }
}

} // namespace
} // namespace corvex

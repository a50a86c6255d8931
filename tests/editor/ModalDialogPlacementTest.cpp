// Where a dialog opens and which of its fields takes the keyboard focus, decided before the window shows.
#include <gtest/gtest.h>

#include "widgets/MVModalDialog.h"

namespace corvex {
namespace {

TEST(ModalDialogPlacement, ADialogOpensAtItsPlaceUnlessThatLeavesPartOfItOffTheScreen) {
    struct Case {
        const char* name;
        juce::Rectangle<int> wanted;
        juce::Rectangle<int> screen;
        juce::Rectangle<int> placed;
    };
    // Worked case "a small screen": the dialog's right edge would be 800 and its bottom 680 on a
    // 640 x 480 screen, so it is expected at 640 - 400 = 240 and 480 - 280 = 200; a screen
    // starting at y 30 or x 1280 pulls that edge in, and an empty screen changes nothing.
    const Case cases[] = {
        {"room enough", {400, 400, 360, 340}, {0, 0, 1280, 1000}, {400, 400, 360, 340}},
        {"a small screen moves it up and left", {400, 400, 400, 280}, {0, 0, 640, 480}, {240, 200, 400, 280}},
        {"a panel at the top of the screen", {400, 10, 220, 240}, {0, 30, 1280, 970}, {400, 30, 220, 240}},
        {"a second screen", {400, 400, 250, 220}, {1280, 0, 1920, 1080}, {1280, 400, 250, 220}},
        {"no screen known leaves it", {400, 400, 250, 220}, {}, {400, 400, 250, 220}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SCOPED_TRACE names the failing case in the message.
        EXPECT_EQ(MVModalDialog::placeWithin(c.wanted, c.screen), c.placed);
    }
}

TEST(ModalDialogPlacement, TheFocusGoesToTheFirstFieldThePersonCanTypeInto) {
    juce::Component panel;
    panel.setSize(300, 200);
    panel.setVisible(true);
    juce::TextEditor message("Message"), hidden("Hidden"), disabled("Disabled"), name("Name"), project("Project");
    message.setReadOnly(true);
    hidden.setVisible(false);
    disabled.setEnabled(false);
    // Top to bottom as the Tab key visits them; the read-only message stands first.
    const std::pair<juce::TextEditor*, int> rows[] = {{&message, 0}, {&hidden, 30}, {&disabled, 60}, {&name, 90},
                                                      {&project, 120}};
    for (const auto& [field, y] : rows) {
        field->setBounds(10, y, 100, 20);
        // addChildComponent leaves each field invisible, so the "Hidden" field is the only one
        // never shown.
        panel.addChildComponent(*field);
        if (field != &hidden) field->setVisible(true);
    }
    juce::DocumentWindow window("Dialog", juce::Colours::black, 0, false);
    window.setContentNonOwned(&panel, true);
    // The panel sits in a window on the desktop, as a dialog's panel does when it opens.
    window.addToDesktop(0);
    window.setVisible(true);
    EXPECT_EQ(MVModalDialog::firstTextField(panel), &name);
    // Each field found is made read-only in turn, so the answer moves down the Tab order until
    // none is left.
    name.setReadOnly(true);
    EXPECT_EQ(MVModalDialog::firstTextField(panel), &project);
    project.setReadOnly(true);
    EXPECT_EQ(MVModalDialog::firstTextField(panel), nullptr);
    // The window does not own the panel, so the panel is detached before the window goes.
    window.clearContentComponent();
}

} // namespace
} // namespace corvex

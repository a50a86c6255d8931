// Text and icons that must not be cut: each dialog's title against the space its title bar gives it, the Save
// As dialog's project text against its box while it is typed, and each alert's icon against the alert's edges
// and buttons. Pictures of each are kept for a person to look at.
#include <gtest/gtest.h>

#include "editor/LoadReport.h"
#include "editor/ModalCalls.h"
#include "editor/SaveReport.h"
#include "editor/presets/CorvanProgramPanel.h"
#include "editor/presets/dialogs/CorvanMultiDeletePanel.h"
#include "editor/presets/dialogs/CorvanMultiSaveAsPanel.h"
#include "tests/editor/SaveDialogTestSupport.h"
#include "tests/support/Snapshots.h"
#include "widgets/MVDialogLookAndFeel.h"

namespace corvex::testing {
namespace {

// Hears what space the window gives its title when it paints its title bar.
class TitleSpaceRecorder : public juce::LookAndFeel_V4 {
public:
    int barHeight = 0;
    int spaceWidth = 0;
    void drawDocumentWindowTitleBar(juce::DocumentWindow&, juce::Graphics&, int, int h, int, int titleSpaceW,
                                    const juce::Image*, bool) override {
        barHeight = h;
        spaceWidth = titleSpaceW;
    }
};

// Every title the editor gives a dialog, in the width its opener gives the window; the program names are as
// long as the library's factory names run.
TEST(DialogTextFit, EveryDialogTitleFitsWholeBesideTheCloseButton) {
    const struct {
        juce::String title;
        int width;
    } dialogs[] = {
        {CorvanMultiDeletePanel::kTitle, CorvanMultiDeletePanel::kWidth},
        {"Save Patch As...", CorvanMultiSaveAsPanel::kWidth},
        {CorvanProgramPanel::kSaveAsTitle, 200},
        {"Export Project", 250},
        {"Upper \"Distorted Lead\" cannot be saved.", 400},
        {"Lower \"Distorted Lead\" used by another Patch!", 400},
    };
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.title);
        MVModalDialog window(d.title);
        window.setBounds(400, 400, d.width, 240);
        EXPECT_EQ(&window.getLookAndFeel(), MVDialogLookAndFeel::getInstance()) << "drawn in another look";
        TitleSpaceRecorder recorder;
        window.setLookAndFeel(&recorder);
        window.createComponentSnapshot(window.getLocalBounds());
        window.setLookAndFeel(MVDialogLookAndFeel::getInstance());
        ASSERT_GT(recorder.spaceWidth, 0) << "the title bar was never painted";

        const juce::Font font = MVDialogLookAndFeel::titleFont(d.title, recorder.spaceWidth, recorder.barHeight);
        EXPECT_LE(font.getStringWidthFloat(d.title), static_cast<float>(recorder.spaceWidth));
        EXPECT_GE(font.getHeight(), MVDialogLookAndFeel::kSmallestTitle);
        keepSnapshot(window.createComponentSnapshot(window.getLocalBounds()),
                     "dialog-title-" + juce::String(d.width) + "-" + d.title.retainCharacters("abcdefghijklmnopqrstuvwxyz") + ".png");
    }
    // At the library's own size the delete dialog's title is cut: the table holds the case that was seen.
    MVModalDialog window(CorvanMultiDeletePanel::kTitle);
    window.setBounds(400, 400, CorvanMultiDeletePanel::kWidth, CorvanMultiDeletePanel::kHeight);
    TitleSpaceRecorder recorder;
    window.setLookAndFeel(&recorder);
    window.createComponentSnapshot(window.getLocalBounds());
    window.setLookAndFeel(MVDialogLookAndFeel::getInstance());
    const juce::Font libraryFont(static_cast<float>(recorder.barHeight) * MVDialogLookAndFeel::kTitleShare);
    EXPECT_GT(libraryFont.getStringWidthFloat(CorvanMultiDeletePanel::kTitle), static_cast<float>(recorder.spaceWidth));
}

// The editor's alerts as it shows them: each icon lies inside the alert, left of the text and above the buttons.
TEST(DialogTextFit, EveryAlertIconLiesWhollyInsideItsAlert) {
    const struct {
        const char* name;
        juce::MessageBoxIconType icon;
        juce::String title;
        juce::String message;
        bool withCancel;
    } alerts[] = {
        {"save failed", juce::MessageBoxIconType::WarningIcon, savereport::kTitle,
         savereport::message(SaveOutcome::failure("My Pad")), false},
        {"load failed", juce::MessageBoxIconType::WarningIcon, loadreport::kTitle,
         "Could not load \"Acid Line\": the file is damaged.", false},
        {"delete question", juce::MessageBoxIconType::WarningIcon, CorvanProgramPanel::kDeleteTitle,
         CorvanProgramPanel::deleteQuestion({"Other A", "Other B"}), true},
        {"deleted notice", juce::MessageBoxIconType::InfoIcon, CorvanProgramPanel::kDeleteTitle,
         CorvanProgramPanel::replacementNotice("Pad", "Upper", "Default"), false},
    };
    for (const auto& a : alerts) {
        SCOPED_TRACE(a.name);
        const std::unique_ptr<juce::AlertWindow> alert = makeAlert(a.icon, a.title, a.message, a.withCancel);
        EXPECT_EQ(&alert->getLookAndFeel(), MVDialogLookAndFeel::getInstance()) << "drawn in another look";
        const juce::Rectangle<int> icon = MVDialogLookAndFeel::alertIconArea(alert->getWidth(), alert->getHeight());
        EXPECT_GE(icon.getWidth(), 32) << "too small to see";
        EXPECT_TRUE(alert->getLocalBounds().reduced(2).contains(icon))
            << icon.toString() << " in " << alert->getLocalBounds().toString();
        EXPECT_LE(icon.getRight(), MVDialogLookAndFeel::kAlertIconColumn) << "over the text";
        juce::Button* ok = findButton(*alert, "OK");
        ASSERT_NE(ok, nullptr);
        EXPECT_LE(icon.getBottom(), ok->getY()) << "over the buttons";
        keepSnapshot(snapshotOf(*alert), "alert-" + juce::String(a.name).replaceCharacter(' ', '-') + ".png");
    }
}

class SaveAsTextFit : public SaveDialogTest {};

// The project may be typed: its text, shown and typed, stays inside the box, descenders too.
TEST_F(SaveAsTextFit, TheProjectTextStaysInsideItsBoxWhileItIsTyped) {
    makeLibrary();
    patches().setCurrentPreset(findPatch("MINE"), false);
    deliverPostedMessages();
    CorvanMultiSaveAsPanel panel(calls, patches());
    auto* project = findNamed<juce::ComboBox>(panel, "Project");
    ASSERT_NE(project, nullptr);
    auto* text = findFirst<juce::Label>(*project);
    ASSERT_NE(text, nullptr);
    const juce::Rectangle<int> shownArea = text->getBorderSize().subtractedFrom(text->getLocalBounds());
    EXPECT_LE(text->getFont().getHeight(), static_cast<float>(shownArea.getHeight()));

    text->showEditor();
    juce::TextEditor* typing = text->getCurrentTextEditor();
    ASSERT_NE(typing, nullptr);
    typing->setText("Gig jpqy");
    const juce::Rectangle<int> typed = typing->getTextBounds({0, typing->getTotalNumChars()}).getBounds();
    // The editor scrolls a line taller than its room, which cuts the line all the same.
    const juce::Rectangle<int> room = typing->getBorder().subtractedFrom(typing->getLocalBounds());
    EXPECT_LE(typing->getTextHeight(), room.getHeight()) << "the typed line is taller than the box shows";
    EXPECT_TRUE(room.contains(typed)) << "the typed text " << typed.toString() << " runs out of " << room.toString();
    keepSnapshot(snapshotOf(panel), "editor-save-patch-as-typing.png");
    text->hideEditor(true);
}

} // namespace
} // namespace corvex::testing

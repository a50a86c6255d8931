// Alerts that follow a dialog or another alert, in the editor in the program's window, started by the real
// pointer and answered through the real modal loops: while the later alert is up, the screen where the earlier
// window stood (outside the alert) must show the editor again, never the picture of the window that has gone.
#include <gtest/gtest.h>

#include "editor/CorvanAudioFilterEditor.h"
#include "editor/lcd/CorvanExtraPanel.h"
#include "editor/lcd/CorvanMainLcdPanel.h"
#include "editor/lcd/LcdPage.h"
#include "editor/presets/CorvanPresetPanel.h"
#include "editor/presets/CorvanProgramPanel.h"
#include "editor/SaveReport.h"
#include "editor/toolbar/CorvanToolbar.h"
#include "instrument/CorvanAudioFilter.h"
#include "presets/CorvanPresetServices.h"
#include "presets/MorvanePreset.h"
#include "tests/editor/RealAlertDriver.h"
#include "tests/presets/ManagerTestSupport.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/Snapshots.h"

namespace corvex {
namespace {

using testing::deliverPostedMessages;

// What the screen showed behind the last alert looked at.
struct BehindSeen {
    int checked = 0;
    int stale = 0;
    juce::Rectangle<int> where;
    // The screen around the alert, kept while it showed stale pixels.
    juce::Image picture;
};

// A region painted alone and the same painted whole may differ by a few levels where an edge is smoothed across
// the region's border; a window's picture left behind differs by far more.
bool apart(unsigned long shown, juce::Colour painted) {
    const auto off = [](unsigned long value, juce::uint8 channel) {
        return std::abs(static_cast<int>(value & 0xff) - static_cast<int>(channel));
    };
    constexpr int kTolerance = 32;
    return off(shown >> 16, painted.getRed()) > kTolerance || off(shown >> 8, painted.getGreen()) > kTolerance ||
           off(shown, painted.getBlue()) > kTolerance;
}

class RealModalAlertTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!xwindow::available()) GTEST_SKIP() << "no X server";
        instrument = CorvanAudioFilter::createPluginFilter(folder, std::make_unique<CorvanPresetServices>(folder));
        instrument->prepareToPlay(44100.0, 64);
        instrument->setLcdPageValue(lcdpage::toValue(lcdpage::kPresets));
        deliverPostedMessages();
        CorvanAudioFilterEditor::Options options;
        options.calls = &calls;
        options.folder = &folder;
        editor = std::make_unique<CorvanAudioFilterEditor>(instrument.get(), std::move(options));
        instrument->setActiveEditor(editor.get());
        window.setContentNonOwned(editor.get(), true);
        window.centreWithSize(window.getWidth(), window.getHeight());
        window.setVisible(true);
        juce::ComponentPeer* peer = window.getPeer();
        ASSERT_NE(peer, nullptr);
        const auto id = reinterpret_cast<xwindow::Id>(peer->getNativeHandle());
        for (int tries = 0; tries < 250 && !xwindow::isViewable(id); ++tries) pump();
        for (int i = 0; i < 10; ++i) pump();
    }
    void TearDown() override {
        window.clearContentComponent();
        editor.reset();
        instrument.reset();
        root.deleteRecursively();
    }

    static void pump() { juce::MessageManager::getInstance()->runDispatchLoopUntil(20); }

    // The look each alert waits for: every pixel of the earlier windows' places (the dialog's, and the earlier
    // alerts') that the alert, with a margin for its border, leaves uncovered shows what the editor paints.
    RealAlertDriver::Look editorBehind(const RealDialogDriver* dialog) {
        return [this, dialog](juce::AlertWindow& alert, const std::vector<juce::Rectangle<int>>& earlier) {
            behind = {};
            juce::RectangleList<int> region;
            if (dialog != nullptr && dialog->seen().appeared) region.add(dialog->seen().bounds);
            for (const juce::Rectangle<int>& r : earlier) region.add(r);
            region.subtract(alert.getScreenBounds().expanded(kAlertMargin));
            const juce::Rectangle<int> content = editor->getScreenBounds();
            region.clipTo(content);
            const juce::Image painted = editor->createComponentSnapshot(editor->getLocalBounds());
            for (const juce::Rectangle<int>& r : region) {
                const std::vector<unsigned long> shown =
                    xwindow::screenPixels(r.getX(), r.getY(), r.getWidth(), r.getHeight());
                for (size_t i = 0; i < shown.size(); ++i) {
                    const int x = r.getX() + static_cast<int>(i % static_cast<size_t>(r.getWidth()));
                    const int y = r.getY() + static_cast<int>(i / static_cast<size_t>(r.getWidth()));
                    ++behind.checked;
                    if (!apart(shown[i], painted.getPixelAt(x - content.getX(), y - content.getY()))) continue;
                    ++behind.stale;
                    behind.where = behind.where.isEmpty() ? juce::Rectangle<int>(x, y, 1, 1)
                                                          : behind.where.getUnion({x, y, 1, 1});
                }
            }
            if (behind.stale > 0) behind.picture = screenPicture(region.getBounds().getUnion(alert.getScreenBounds()));
            return behind.stale == 0;
        };
    }

    // Clicks the component with the real pointer, then runs the loop until the alerts have come and gone. A
    // click on a window still settling on a busy machine may be lost: a person clicks again when nothing came
    // of it, and so does this.
    void clickAndAnswer(juce::Component& target, const RealAlertDriver& alerts, size_t alertCount) {
        const juce::Point<int> at = target.getScreenBounds().getCentre();
        for (int clicks = 0; clicks < kMostClicks && juce::Component::getCurrentlyModalComponent() == nullptr &&
                             alerts.seen().empty();
             ++clicks) {
            ASSERT_TRUE(xdotool({"mousemove", juce::String(at.x), juce::String(at.y), "click", "1"}));
            for (int tries = 0; tries < 250 && juce::Component::getCurrentlyModalComponent() == nullptr &&
                                alerts.seen().empty();
                 ++tries)
                pump();
        }
        for (int tries = 0; tries < 2000 && (alerts.seen().size() < alertCount ||
                                              juce::Component::getCurrentlyModalComponent() != nullptr);
             ++tries)
            pump();
    }

    void expectNothingStale(const RealAlertDriver& alerts, size_t count, const char* picture) {
        // Written now that no write is refused: the picture of what was seen.
        if (behind.picture.isValid()) {
            EXPECT_TRUE(keepSnapshot(behind.picture, picture));
        }
        ASSERT_EQ(alerts.seen().size(), count);
        for (const AlertSeen& alert : alerts.seen()) {
            SCOPED_TRACE(alert.title);
            EXPECT_TRUE(alert.usable) << "never usable at " << alert.bounds.toString();
            EXPECT_TRUE(alert.answered) << "its click did not end it";
        }
        EXPECT_GT(behind.checked, kLeastChecked) << "the alert hides the earlier window's place";
        EXPECT_TRUE(alerts.seen().back().lookPassed)
            << behind.stale << " of " << behind.checked << " pixels stale within " << behind.where.toString();
    }

    static constexpr int kAlertMargin = 8;
    static constexpr int kMostClicks = 3;
    // Enough of the earlier window's place to see its picture in.
    static constexpr int kLeastChecked = 400;

    juce::File root = juce::File::createTempFile("real-alerts");
    MorvaneFindFolder folder{root, "Corvex2"};
    std::unique_ptr<CorvanAudioFilter> instrument;
    JuceModalCalls calls;
    std::unique_ptr<CorvanAudioFilterEditor> editor;
    juce::DocumentWindow window{"Corvex2", juce::Colours::black,
                                juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton, true};
    BehindSeen behind;
};

// The toolbar's "Save As", answered OK on a full disk: "Save Failed" follows the dialog.
TEST_F(RealModalAlertTest, SaveFailedAfterSaveAsShowsTheEditorWhereTheDialogStood) {
    RealDialogDriver dialog(Answer::ok, &window);
    RealAlertDriver alerts(&window, "OK", editorBehind(&dialog));
    {
        testing::FileSizeLimit full(16);
        clickAndAnswer(editor->getToolbar().getButton(CorvanToolbar::kSaveAs), alerts, 1);
    }
    EXPECT_TRUE(dialog.seen().endedByAnswer);
    expectNothingStale(alerts, 1, "alert-after-dialog.png");
    EXPECT_EQ(alerts.seen().front().title, savereport::kTitle);
}

// A user program deleted on the Presets page: the question, answered OK, then the notice of what the layer
// now plays.
TEST_F(RealModalAlertTest, TheDeletedProgramsNoticeShowsTheEditorWhereTheQuestionStood) {
    MorvanePresetFilterManager& upper = *instrument->getProgramFilterManager(false);
    MorvanePreset* copy = upper.getPresetManager()->duplicatePreset(upper.getCurrentPreset());
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(upper.savePreset(copy));
    upper.setCurrentPreset(copy, false);
    deliverPostedMessages();
    CorvanPresetPanel& presets = *editor->getLcdHolder().getLcd().getPresetPage();
    presets.getUpperButton()->setToggleState(true, juce::sendNotificationSync);
    for (int i = 0; i < 5; ++i) pump();
    auto* remove = testing::findNamed<juce::Button>(*presets.getUpperPage(), "Delete Program");
    ASSERT_NE(remove, nullptr);
    ASSERT_TRUE(remove->isShowing() && remove->isEnabled());

    RealAlertDriver alerts(&window, "OK", editorBehind(nullptr));
    clickAndAnswer(*remove, alerts, 2);
    EXPECT_NE(upper.getCurrentPreset(), copy) << "the answer deleted nothing";
    expectNothingStale(alerts, 2, "alert-after-alert.png");
    EXPECT_EQ(alerts.seen().back().title, CorvanProgramPanel::kDeleteTitle);
}

} // namespace
} // namespace corvex

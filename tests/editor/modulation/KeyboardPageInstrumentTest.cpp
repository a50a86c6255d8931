// The keyboard modulation page in front of the real instrument: a curve point dropped below the centre line
// stays where it was let go, in the instrument and on the page, and a page opened later shows it there too.
#include <gtest/gtest.h>

#include "editor/LayerFoldingEditor.h"
#include "editor/modulation/CorvanKeyboardPanel.h"
#include "instrument/CorvanAudioFilter.h"
#include "presets/CorvanPresetServices.h"
#include "tests/editor/modulation/ModulationTestSupport.h"
#include "tests/presets/ManagerTestSupport.h"
#include "tests/support/FakeGui.h"

namespace corvex {
namespace {

namespace P = ParameterIndex;
using Pt = juce::Point<float>;
using testing::deliverPostedMessages;

class KeyboardPageInstrumentTest : public ::testing::Test {
protected:
    KeyboardPageInstrumentTest() {
        instrument = CorvanAudioFilter::createPluginFilter(folder, std::make_unique<CorvanPresetServices>(folder));
        instrument->prepareToPlay(44100.0, 64);
        editor = std::make_unique<LayerFoldingEditor>(instrument.get(), folder);
        instrument->setActiveEditor(editor.get());
        // The page opens on the initial program's curves: 0 at the start, the middle at (0.5, 0.5), 1 at the end.
        page = std::make_unique<CorvanKeyboardPanel>(editor.get());
        page->setSize(780, 200);
        deliverPostedMessages();
    }
    ~KeyboardPageInstrumentTest() override {
        page.reset();
        instrument->setActiveEditor(nullptr);
        editor.reset();
        instrument.reset();
        root.deleteRecursively();
    }

    // Presses on a point of the curve, drags it to a place in curve coordinates and lets go.
    static void drag(CorvanKeyboardModCurveComponent& curve, Pt from, Pt to) {
        const Pt down = curve.toScreen(from), up = curve.toScreen(to);
        curve.mouseDown(mouseEvent(curve, down, {}, down));
        curve.mouseDrag(mouseEvent(curve, up, {}, down));
        curve.mouseUp(mouseEvent(curve, up, {}, down));
        deliverPostedMessages();
    }

    // Whether the page's picture has something drawn at a point of the curve's box.
    static bool drawnAt(const juce::Image& image, const CorvanKeyboardModCurveComponent& curve, Pt onCurve) {
        const juce::Point<int> at = (curve.toScreen(onCurve) + curve.getPosition().toFloat()).roundToInt();
        return image.getPixelAt(at.x, at.y).getBrightness() > 0.4f;
    }

    juce::File root = juce::File::createTempFile("keyboard-page-instrument");
    MorvaneFindFolder folder{root, "Corvex2"};
    std::unique_ptr<CorvanAudioFilter> instrument;
    std::unique_ptr<LayerFoldingEditor> editor;
    std::unique_ptr<CorvanKeyboardPanel> page;
};

TEST_F(KeyboardPageInstrumentTest, APointDroppedBelowTheCentreStaysWhereItWasLetGo) {
    CorvanKeyboardModCurveComponent& velocity = page->getVelocityCurve();
    CorvanKeyboardModCurveComponent& aftertouch = page->getAftertouchCurve();
    ASSERT_FLOAT_EQ(velocity.getCurve().y1, 0.5f);
    drag(velocity, {0.5f, 0.5f}, {0.4f, -0.6f});
    drag(aftertouch, {1.0f, 1.0f}, {1.0f, -0.5f});

    EXPECT_NEAR(velocity.getCurve().x1, 0.4f, 1e-4);
    EXPECT_NEAR(velocity.getCurve().y1, -0.6f, 1e-4) << "the middle point snapped back";
    EXPECT_NEAR(aftertouch.getCurve().y2, -0.5f, 1e-4) << "the end point snapped back";
    EXPECT_NEAR(instrument->getParameterValue(P::kVelocityCurveY1), -0.6f, 1e-4);
    EXPECT_NEAR(instrument->getParameterValue(P::kAftertouchCurveY2), -0.5f, 1e-4);

    const juce::Image image = testing::keepPageSnapshot(*page, "editor-mod-keyboard-below-centre.png");
    EXPECT_TRUE(drawnAt(image, velocity, {0.4f, -0.6f})) << "the middle point's dot where it was dropped";
    EXPECT_TRUE(drawnAt(image, aftertouch, {1.0f, -0.5f})) << "the end point's dot where it was dropped";
    EXPECT_FALSE(drawnAt(image, aftertouch, {1.0f, 1.0f})) << "nothing left where the end was";

    // A page made afterwards reads the levels from the instrument.
    CorvanKeyboardPanel later(editor.get());
    later.setSize(780, 200);
    EXPECT_NEAR(later.getVelocityCurve().getCurve().y1, -0.6f, 1e-4);
    EXPECT_NEAR(later.getAftertouchCurve().getCurve().y2, -0.5f, 1e-4);
}

} // namespace
} // namespace corvex

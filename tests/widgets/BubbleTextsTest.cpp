// What the parameter bubble says over the real instrument's rows: the row's name, then its value in the unit a
// player reads it in (voices, hertz, percent, a switch's word), never the raw 0..1.
#include <gtest/gtest.h>

#include "EditorFixture.h"
#include "instrument/params/ParameterIndex.h"
#include "tests/support/Snapshots.h"
#include "widgets/MVBubbleParamComponent.h"

namespace corvex {
namespace {

class BubbleTexts : public EditorFixture {
protected:
    void SetUp() override {
        openInstrument();
        openEditor();
    }
};

TEST_F(BubbleTexts, EachRowShowsItsNameAndItsValueInItsUnit) {
    namespace P = ParameterIndex;
    struct Case {
        int index;
        float value;
        const char* text;
    } const cases[] = {
        {P::kPolyphony, 1.0f, "Polyphony \n32 voices"},
        {P::kPolyphony, 0.0f, "Polyphony \n2 voices"},
        {P::kPolyphony, 6.5f / 31.0f, "Polyphony \n8 voices"},
        {P::kUnisonVoices, 0.5f, "Unison \n3 voices"},
        {P::kUnisonVoices, 1.0f, "Unison \n4 voices"},
        {P::kMasterTune, 0.5f, "Master Tune \n440.00 Hz"},
        {P::kPitchWheel, 0.75f, "Pitch Wheel \n+50%"},
        {P::kOsc2Sync, 0.75f, "Oscillator 2 sync \nOn"},
        {P::kOsc2Sync, 0.25f, "Oscillator 2 sync \nOff"},
    };
    MVBubbleParamComponent& bubble = editor->getParameterBubble();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "row " << c.index << " at " << c.value);
        instrument->setParameterInternal(c.index, c.value);
        editor->showParameterBubble(c.index, &knob);
        EXPECT_TRUE(bubble.isVisible());
        EXPECT_TRUE(bubble.showsInterfaceText());
        EXPECT_EQ(bubble.getText(), c.text);
        editor->hideParameterBubble();
    }
}

// A value turned while the bubble is up: the bubble follows the echo with the new number of voices.
TEST_F(BubbleTexts, ThePolyphonyBubbleFollowsAnEditWhileItIsShown) {
    MVBubbleParamComponent& bubble = editor->getParameterBubble();
    instrument->setParameterInternal(ParameterIndex::kPolyphony, 1.0f);
    editor->showParameterBubble(ParameterIndex::kPolyphony, &knob);
    ASSERT_EQ(bubble.getText(), "Polyphony \n32 voices");
    editor->notifyParameterEdit(MVGuiInterface::kNewValue, ParameterIndex::kPolyphony, 14.5f / 31.0f);
    EXPECT_TRUE(pumpUntil([&] { return bubble.getText() == "Polyphony \n16 voices"; }, 10000)) << bubble.getText();
    keepSnapshot(bubble.createComponentSnapshot(bubble.getLocalBounds()), "polyphony-bubble.png");
}

} // namespace
} // namespace corvex

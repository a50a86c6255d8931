#include "editor/sequencer/CorvanSequencerPanel.h"

#include "instrument/params/ParameterIndex.h"
#include "widgets/CorvanLookAndFeel.h"

namespace corvex {

namespace P = ParameterIndex;

namespace {
// The columns share the width less two gutters: a quarter to the first, three fifths to the middle one; the
// outputs take what is left from a little after the graph's right edge.
constexpr int kGutter = 24;
constexpr double kFirstShare = 0.25;
constexpr double kThirdShare = 0.6;
constexpr int kOutputsGap = 15;
} // namespace

CorvanSequencerPanel::CorvanSequencerPanel(MVGuiInterface* gui)
    : first_(gui),
      third_(gui),
      outputs_(gui, "Outputs", P::kSequencerFirstDestination, P::kSequencerFirstAmount,
               P::kSequencerFirstQuantiseSwitch, P::kSequencerRetrigger) {
    setLookAndFeel(CorvanLookAndFeel::getInstance());
    addAndMakeVisible(first_);
    addAndMakeVisible(third_);
    addAndMakeVisible(outputs_);
}

CorvanSequencerPanel::~CorvanSequencerPanel() { setLookAndFeel(nullptr); }

void CorvanSequencerPanel::setVisible(bool shouldBeVisible) {
    third_.setVisible(shouldBeVisible);
    MVPanel::setVisible(shouldBeVisible);
}

void CorvanSequencerPanel::resized() {
    const int room = getWidth() - 2 * kGutter;
    const int firstWidth = static_cast<int>(kFirstShare * room);
    const auto column = [this](int x, int width) {
        return juce::Rectangle<int>(x, kMargin, width, getHeight() - 2 * kMargin);
    };
    first_.setBounds(column(kMargin, firstWidth));
    third_.setBounds(column(firstWidth + kGutter, static_cast<int>(kThirdShare * room)));
    // The outputs start where the graph's frame ends, which the middle panel knows only once laid out.
    const int graphRight = third_.getGraphRight();
    outputs_.setBounds(column(firstWidth + kGutter + graphRight + kOutputsGap, room - graphRight - firstWidth));
}

void CorvanSequencerPanel::paint(juce::Graphics& g) {
    CorvanLookAndFeel& look = *CorvanLookAndFeel::getInstance();
    g.setColour(look.greyColour);
    const int inset = kMargin / 3;
    look.drawGroupOutline(g, "Sequencer", inset, inset, getWidth() - 2 * inset, getHeight() - 2 * inset, 1.0f, 11);
}

} // namespace corvex

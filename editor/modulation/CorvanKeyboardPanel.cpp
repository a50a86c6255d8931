// The "Keyboard" modulation page.
#include "editor/modulation/CorvanKeyboardPanel.h"

#include "instrument/params/ParameterIndex.h"
#include "widgets/CorvanLookAndFeel.h"
#include "widgets/PanelLayout.h"

namespace corvex {

namespace {
namespace P = ParameterIndex;

// In the order the children are made: the velocity and aftertouch curves, then their output panels.
constexpr LayoutRect kPlaces[] = {{10, 19, 150, -46}, {400, 19, 150, -46}, {170, 19, 200, -46}, {560, 19, 200, -46}};
// The outline is drawn this many pixels inside every edge, so paint subtracts it twice from the
// width and height to keep the frame symmetric.
constexpr int kOutlineInset = 3;
} // namespace

CorvanKeyboardPanel::CorvanKeyboardPanel(MVGuiInterface* gui)
    : velocityCurve_(gui, P::kVelocityCurveY0, P::kVelocityCurveX1, P::kVelocityCurveY1, P::kVelocityCurveY2),
      aftertouchCurve_(gui, P::kAftertouchCurveY0, P::kAftertouchCurveX1, P::kAftertouchCurveY1,
                       P::kAftertouchCurveY2),
      velocityOutputs_(gui, "Velocity", P::kVelocityDestination, P::kVelocityAmount),
      aftertouchOutputs_(gui, "Aftertouch", P::kAftertouchDestination, P::kAftertouchAmount) {
    // Children are added in tableChildren's order, which is also the order resized pairs with
    // kPlaces; reordering one without the other would put widgets in each other's places.
    for (juce::Component* child : tableChildren()) addAndMakeVisible(child);
}

CorvanKeyboardPanel::~CorvanKeyboardPanel() = default;

std::array<juce::Component*, 4> CorvanKeyboardPanel::tableChildren() {
    return {&velocityCurve_, &aftertouchCurve_, &velocityOutputs_, &aftertouchOutputs_};
}

void CorvanKeyboardPanel::resized() {
    const std::array<juce::Component*, 4> placed = tableChildren();
    // Child i takes kPlaces[i], resolved against the panel's current size, so the table and
    // tableChildren must keep the same count (4) and the same order.
    for (size_t i = 0; i < placed.size(); ++i) placed[i]->setBounds(kPlaces[i].within(getWidth(), getHeight()));
}

void CorvanKeyboardPanel::paint(juce::Graphics& g) {
    g.setColour(juce::Colour(CorvanLookAndFeel::kGrey));
    // The group frame is titled "Keyboard" and drawn after the fill, in grey, with the product
    // look's font height for its title.
    CorvanLookAndFeel::getInstance()->drawGroupOutline(g, "Keyboard", kOutlineInset, kOutlineInset,
                                                       getWidth() - 2 * kOutlineInset, getHeight() - 2 * kOutlineInset,
                                                       1.0f, CorvanLookAndFeel::kFontHeight);
}

} // namespace corvex

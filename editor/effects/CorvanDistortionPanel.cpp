// The insert distortion's editor.
#include "editor/effects/CorvanDistortionPanel.h"

namespace corvex {

namespace {
namespace fx = ParameterIndex::insertfx;
using I = InsertPlace;
// The panel height minus 89 is split into eight row gaps. The quality buttons sit 4 and 5 gaps
// down.
constexpr InsertRowGap kRowGap{89, 8};
// The single drive slot sits at the top of the left column, with its combo box left of its knob.
constexpr CorvanEffectTemplatePanel::SlotPlace kSlotRows[] = {{{I::kLeftColumn, 0, 2, 0, 150, 50}, true}};
// The curve, low and high quality.
constexpr InsertPlace kRows[] = {
    {I::kRightColumn, 0, I::kMiddleRow, 0, 150, 150},
    {I::kLeftColumn, 0, 4, 50, 80, 13},
    {I::kLeftColumn, 0, 5, 63, 80, 13},
};
} // namespace

// The buttons report through their group, not on their own.
CorvanDistortionPanel::CorvanDistortionPanel(MVGuiInterface* gui, int chain)
    : CorvanEffectTemplatePanel(gui, chain, fx::kDistortionBypass, fx::kDistortionFirstSource),
      slots_{{{*this, "Drive", 0}}}, graph_(chain, gui), lowQuality_("Low Quality", gui, -1),
      highQuality_("High Quality", gui, -1),
      quality_(gui, folded(fx::kDistortionQuality), {&lowQuality_, &highQuality_}) {
    // quality_ is never added as a child; only the graph and the two buttons it manages are shown.
    for (juce::Component* c : std::initializer_list<juce::Component*>{&graph_, &lowQuality_, &highQuality_})
        addAndMakeVisible(c, -1);
}

CorvanDistortionPanel::~CorvanDistortionPanel() = default;

void CorvanDistortionPanel::resized() {
    CorvanEffectTemplatePanel::resized();
    placeSlots(kRowGap, kSlotRows, slots_);
    // kMiddleRow centres the graph vertically in the right column.
    placeWidgets(kRowGap, kRows, {&graph_, &lowQuality_, &highQuality_});
}

} // namespace corvex

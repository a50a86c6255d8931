/*
 * Lays out the master reverb's editor. The inherited frame supplies dry/wet, bypass and output in
 * the side columns, and this file adds four labelled knobs and the reverb graph. The constructor
 * turns kRows into child widgets once, in table order. resized() first lets the frame place its
 * side columns, then computes one rectangle per row, plus a last one for the graph, and hands them
 * out in that same order. The layout array's size follows kRows, so a new row needs a matching
 * rectangle in layoutFor.
 */
#include "editor/effects/CorvanAnalogFxReverbPanel.h"

#include <array>
#include <iterator>

#include "instrument/params/ParameterIndex.h"
#include "widgets/PanelLayout.h"

namespace corvex {

namespace {

namespace P = ParameterIndex;
using R = EffectWidgetRow;

// Each label comes just before its knob, and layoutFor returns rectangles in this same order.
constexpr EffectWidgetRow kRows[] = {
    {R::Label, "Pre-Delay", "PreDelay Label", -1},   {R::Knob, "", "", P::kMasterFxReverbPreDelay},
    {R::Label, "Size", "Feedback Label", -1},        {R::Knob, "", "", P::kMasterFxReverbSize},
    {R::Label, "High Damping", "Time Label", -1},    {R::Knob, "", "", P::kMasterFxReverbHighDamping},
    {R::Label, "Low Damping", "Time Label", -1},     {R::Knob, "", "", P::kMasterFxReverbLowDamping},
};
constexpr int kGraphSize = 150;

// Two columns by two rows of knobs over their labels, spread evenly; the room picture, last, in the right third.
std::array<PanelRect, std::size(kRows) + 1> layoutFor(int width, int height) {
    // Whatever is left after 430 pixels across and 108 down is split into three equal gaps. For
    // example, width 700 and height 300 give gx 90 and gy 64, knobs at x 180 and 330, and rows at
    // y 64 and 168.
    const int gx = (width - 430) / 3;
    const int gy = (height - 108) / 3;
    const int knobA = gx + 90, knobB = 2 * gx + 150;
    const int row1 = gy, row2 = 2 * gy + 40;
    const auto knob = [](int x, int y) { return PanelRect{x, y, 40, 40}; };
    const auto label = [](int knobX, int knobY) { return PanelRect{knobX - 10, knobY + 40, 60, 14}; };
    // The second row lists the right knob first, so High Damping lands on the right and Low
    // Damping on the left, under Size and Pre-Delay.
    return {label(knobA, row1), knob(knobA, row1), label(knobB, row1), knob(knobB, row1),
            label(knobB, row2), knob(knobB, row2), label(knobA, row2), knob(knobA, row2),
            PanelRect{width - 230, (height - kGraphSize) / 2, kGraphSize, kGraphSize}};
}

} // namespace

CorvanAnalogFxReverbPanel::CorvanAnalogFxReverbPanel(MVGuiInterface* gui, int effectNumber)
    : CorvanMultiEffectTemplatePanel(gui, effectNumber, P::kMasterFxDryWet, P::kMasterFxReverbBypass,
                                     P::kMasterFxOutput),
      widgets_(makeWidgets(kRows, std::size(kRows))), graph_(getEffectNumber(), gui) {
    addAndMakeVisible(graph_);
}

// The graph stops being a child before its member is destroyed.
CorvanAnalogFxReverbPanel::~CorvanAnalogFxReverbPanel() { removeChildComponent(&graph_); }

void CorvanAnalogFxReverbPanel::resized() {
    CorvanMultiEffectTemplatePanel::resized();
    const auto places = layoutFor(getWidth(), getHeight());
    placeChildren(places, widgets_);
    // The graph takes the extra, final rectangle.
    graph_.setBounds(places.back().toRectangle());
}

} // namespace corvex

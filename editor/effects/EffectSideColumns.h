// The side columns every effect editor has, insert or master: the dry/wet label and knob and the bypass on the
// left, the output label and knob on the right.
#pragma once

#include <array>
#include <cstddef>
#include <iterator>

#include <juce_gui_basics/juce_gui_basics.h>

#include "widgets/PanelLayout.h"

namespace corvex {

inline constexpr int kEffectSideWidth = 80;

// In the order the editors add the five widgets; negative x counts from the right edge.
inline constexpr LayoutRect kEffectSideRows[] = {
    {10, 95, 60, 14},  // dry/wet label
    {20, 50, 40, 40},  // dry/wet knob
    {10, 125, 60, 14}, // bypass
    {-70, 95, 60, 14}, // output label
    {-60, 50, 40, 40}, // output knob
};

// Widget i takes row i, in panel's coordinates.
inline void placeSideColumns(const juce::Component& panel,
                             const std::array<juce::Component*, std::size(kEffectSideRows)>& widgets) {
    for (size_t i = 0; i < widgets.size(); ++i)
        widgets[i]->setBounds(kEffectSideRows[i].within(panel.getWidth(), panel.getHeight()));
}

} // namespace corvex

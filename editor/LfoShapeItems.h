// The items of every LFO shape box (the X/Y page's LFOs, the insert phaser's sweep and the master effects'
// sweeps): smooth shapes listed first, while each item's id stays the shape parameter's step plus one, the steps
// running saw, square, sine, triangle.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvex {

struct LfoShapeItem {
    const char* text;
    int id;
};

inline constexpr LfoShapeItem kLfoShapeItems[] = {{"Sine", 3}, {"Square", 2}, {"Saw", 1}, {"Triangle", 4}};

inline void addLfoShapeItems(juce::ComboBox& box) {
    for (const LfoShapeItem& item : kLfoShapeItems) box.addItem(item.text, item.id);
}

} // namespace corvex

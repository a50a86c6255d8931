// The size hints a window manager reads before it sizes a window (WM_NORMAL_HINTS on X11). The library writes
// them afresh whenever it places a window, with its position and size but without a minimum or a maximum, so a
// window whose size is fixed states them again after each time.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvex::windowhints {

// Minimum and maximum size both the given size, with the window's position kept as the one the program chose.
void fixSize(juce::ComponentPeer& peer, juce::Rectangle<int> bounds);

} // namespace corvex::windowhints

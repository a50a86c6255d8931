// Brings what a window has painted to the X server without handling a single X event.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvex {

// The regions the window has been asked to repaint are painted now and drawn by the server before this returns.
// X events the library has read and not yet handled stay unhandled, so a window that would only repaint once
// more traffic arrives keeps showing its old picture, as a player holding the pointer still would see it.
// False when the window has no peer on an X server or the server never confirms the drawing.
bool paintToTheServer(juce::Component& window);

} // namespace corvex

// What the X server itself says about a window, asked on a connection of the test's own: whether it is
// mapped, whether it has the keyboard focus, and which of two windows is stacked above the other. The JUCE
// side of a window may believe things the server never did.
#pragma once

#include <vector>

namespace corvex::xwindow {

// X window ids, as juce::ComponentPeer::getNativeHandle gives them.
using Id = unsigned long;

// False when no X server can be reached.
bool available();
// Whether an X server answers at the display name, as DISPLAY would give it.
bool answers(const char* displayName);
bool isViewable(Id window);
// The X keyboard focus is on the window or on a window inside it.
bool hasFocus(Id window);
// The window that holds `above` is stacked over the one that holds `below`, among the root's children (a
// window manager's frames, or the windows themselves without one).
bool isStackedAbove(Id above, Id below);

// Where the window's top left corner is on the screen; (-1, -1) when it cannot be told.
void screenOrigin(Id window, int& x, int& y);

struct SizeLimits {
    int minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;
    bool operator==(const SizeLimits& o) const {
        return minWidth == o.minWidth && minHeight == o.minHeight && maxWidth == o.maxWidth && maxHeight == o.maxHeight;
    }
};
// The minimum and maximum size the window's size hints give a window manager; zeros when they give none.
SizeLimits sizeLimits(Id window);

// The pixels the X server shows for the window, row by row: what a person sees there, not what the window
// would paint now. Empty when the window cannot be read.
std::vector<unsigned long> pixels(Id window, int width, int height);
// The same for a rectangle of the screen, whichever windows lie there.
std::vector<unsigned long> screenPixels(int x, int y, int width, int height);

} // namespace corvex::xwindow

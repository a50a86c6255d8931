// Kept apart from every JUCE header: Xlib's macros (KeyPress, None, Bool) clash with JUCE's names.
#include "tests/editor/XWindowFacts.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace corvex::xwindow {

namespace {

// One connection is opened from DISPLAY on the first call and kept in a function-local static; it
// is never closed here. A failed open stays null, and every query below checks for that and
// returns false, empty or -1 without calling into Xlib.
Display* display() {
    static Display* const d = XOpenDisplay(nullptr);
    return d;
}

// The child of the root that holds the window; 0 when the window is gone.
Window topLevelOf(Window window) {
    Display* d = display();
    for (;;) {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        // The walk climbs one parent at a time. When XQueryTree fails, the window is taken to be
        // gone and 0 comes back; isStackedAbove then reports false.
        if (XQueryTree(d, window, &root, &parent, &children, &count) == 0) return 0;
        // Only the parent is used, but XQueryTree allocates the child list on every step, so it is
        // freed at once.
        if (children != nullptr) XFree(children);
        // The walk stops at the first window whose parent is the root. Under a window manager that
        // window is the frame around the client window.
        if (parent == root || parent == 0) return window;
        window = parent;
    }
}

} // namespace

bool available() { return display() != nullptr; }

// A separate, short-lived connection is opened for the given name and closed straight away, so
// probing another display leaves the shared connection alone.
bool answers(const char* displayName) {
    Display* d = XOpenDisplay(displayName);
    if (d != nullptr) XCloseDisplay(d);
    return d != nullptr;
}

bool isViewable(Id window) {
    XWindowAttributes attributes;
    return display() != nullptr && XGetWindowAttributes(display(), window, &attributes) != 0 &&
           attributes.map_state == IsViewable;
}

bool hasFocus(Id window) {
    Display* d = display();
    if (d == nullptr) return false;
    Window focused = 0;
    int revert = 0;
    // The focus can be None (0) or PointerRoot; either one skips the loop and means no focus here.
    XGetInputFocus(d, &focused, &revert);
    // The focus may sit on a window inside the given one.
    while (focused != 0 && focused != PointerRoot) {
        if (focused == window) return true;
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(d, focused, &root, &parent, &children, &count) == 0) return false;
        if (children != nullptr) XFree(children);
        // Reaching a top-level window without meeting the asked window means the focus lies in
        // another top-level window.
        if (parent == root) return false;
        focused = parent;
    }
    return false;
}

void screenOrigin(Id window, int& x, int& y) {
    x = y = -1;
    Display* d = display();
    Window child = 0;
    if (d != nullptr) XTranslateCoordinates(d, window, DefaultRootWindow(d), 0, 0, &x, &y, &child);
}

bool isStackedAbove(Id above, Id below) {
    Display* d = display();
    if (d == nullptr) return false;
    // Only the root's children are ordered against one another, so both windows are first lifted
    // to their top-level ancestors.
    const Window top = topLevelOf(above);
    const Window bottom = topLevelOf(below);
    if (top == 0 || bottom == 0) return false;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count) == 0) return false;
    // The root lists its children from the bottom of the stack to the top.
    int topAt = -1, bottomAt = -1;
    for (unsigned int i = 0; i < count; ++i) {
        if (children[i] == top) topAt = static_cast<int>(i);
        if (children[i] == bottom) bottomAt = static_cast<int>(i);
    }
    if (children != nullptr) XFree(children);
    // Both windows must be found. For example, with the root's children listed as [B, A], asking
    // whether A is over B gives topAt 1 and bottomAt 0, so the answer is true.
    return topAt >= 0 && bottomAt >= 0 && topAt > bottomAt;
}

SizeLimits sizeLimits(Id window) {
    Display* d = display();
    XSizeHints hints{};
    long supplied = 0;
    // With no display, or no normal hints read, the result is all zeros, the same as hints that
    // set neither limit.
    if (d == nullptr || XGetWMNormalHints(d, window, &hints, &supplied) == 0) return {};
    SizeLimits limits;
    // Each pair is copied only when its flag is set, so a window that gives only a minimum keeps
    // zero maximums.
    if ((hints.flags & PMinSize) != 0) {
        limits.minWidth = hints.min_width;
        limits.minHeight = hints.min_height;
    }
    if ((hints.flags & PMaxSize) != 0) {
        limits.maxWidth = hints.max_width;
        limits.maxHeight = hints.max_height;
    }
    return limits;
}

namespace {
std::vector<unsigned long> pixelsOf(Window window, int x, int y, int width, int height) {
    Display* d = display();
    if (d == nullptr || width <= 0 || height <= 0) return {};
    XImage* image = XGetImage(d, window, x, y, static_cast<unsigned int>(width), static_cast<unsigned int>(height),
                              AllPlanes, ZPixmap);
    if (image == nullptr) return {};
    std::vector<unsigned long> values;
    // The product is taken in size_t so that a large width times height cannot overflow int.
    values.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) values.push_back(XGetPixel(image, column, row));
    // The XImage owns its pixel data and is destroyed only after every value has been copied out.
    XDestroyImage(image);
    return values;
}
} // namespace

std::vector<unsigned long> pixels(Id window, int width, int height) { return pixelsOf(window, 0, 0, width, height); }

std::vector<unsigned long> screenPixels(int x, int y, int width, int height) {
    Display* d = display();
    // Reading from the root window makes x and y screen coordinates, and the result covers
    // whatever windows overlap that rectangle.
    return d != nullptr ? pixelsOf(DefaultRootWindow(d), x, y, width, height) : std::vector<unsigned long>();
}

} // namespace corvex::xwindow

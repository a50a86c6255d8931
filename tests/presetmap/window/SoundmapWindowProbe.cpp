// soundmap-window-probe: opens the "Soundmap" window through the toolbar's handler over the real instrument and
// factory bank, on whatever X display and window manager it is given, then closes and reopens it three times
// (the last time after it was left partly above the screen).
// After each opening, once the window manager has framed and placed it, it checks what X says: the window is
// 640 x 542, its frame lies wholly on the screen, and its size hints ask for that size. Prints what it saw;
// exits 1 when a check failed, 2 when the window never appeared.
#include <cstdio>
#include <string>

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "presetmap/PresetMapBuilder.h"
#include "presetmap/view/CPresetBrowser.h"
#include "presetmap/view/CPresetBrowserWindow.h"
#include "presetmap/view/CorvanOpenMapActionHandler.h"
#include "tests/editor/ScriptedModalCalls.h"
#include "tests/presetmap/InstrumentLibrary.h"

// Last: Xlib's macros (Success, None, Status) clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

struct Seen {
    bool mapped = false;
    int width = 0, height = 0;          // the window's own area
    int frameX = 0, frameY = 0;         // the outermost window the manager put around it, on the root
    int frameWidth = 0, frameHeight = 0;
    long hintFlags = 0;
    int hintWidth = 0, hintHeight = 0;

    bool operator==(const Seen& o) const {
        return mapped == o.mapped && width == o.width && height == o.height && frameX == o.frameX && frameY == o.frameY &&
               frameWidth == o.frameWidth && frameHeight == o.frameHeight;
    }
};

Seen look(Display* display, Window window) {
    Seen seen;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0) return seen;
    seen.mapped = attributes.map_state == IsViewable;
    seen.width = attributes.width;
    seen.height = attributes.height;
    // The frame: the ancestor that is a child of the root.
    Window frame = window;
    for (;;) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display, frame, &root, &parent, &children, &count) == 0) break;
        if (children != nullptr) XFree(children);
        if (parent == root || parent == 0) break;
        frame = parent;
    }
    XWindowAttributes frameAttributes;
    if (XGetWindowAttributes(display, frame, &frameAttributes) != 0) {
        seen.frameX = frameAttributes.x;
        seen.frameY = frameAttributes.y;
        seen.frameWidth = frameAttributes.width + 2 * frameAttributes.border_width;
        seen.frameHeight = frameAttributes.height + 2 * frameAttributes.border_width;
    }
    XSizeHints hints{};
    long supplied = 0;
    if (XGetWMNormalHints(display, window, &hints, &supplied) != 0) {
        seen.hintFlags = hints.flags;
        seen.hintWidth = hints.width;
        seen.hintHeight = hints.height;
    }
    return seen;
}

// Delivers messages until the window is mapped and X has said the same of it for a while, or gives up.
Seen settle(Display* display, Window window) {
    Seen last;
    int same = 0;
    for (int round = 0; round < 1500 && same < 15; ++round) {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
        XSync(display, False);
        const Seen now = look(display, window);
        same = now.mapped && now == last ? same + 1 : 0;
        last = now;
    }
    return last;
}

} // namespace

int main() {
    corvex::testing::InstrumentLibrary library;
    if (!corvex::PresetMapBuilder(*library.adapter).run()) {
        std::fprintf(stderr, "the factory bank's map could not be built\n");
        return 2;
    }
    corvex::ScriptedModalCalls modal;
    corvex::CorvanOpenMapActionHandler handler(library.folder, &modal);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    const int screenWidth = DisplayWidth(display, DefaultScreen(display));
    const int screenHeight = DisplayHeight(display, DefaultScreen(display));

    int failures = 0;
    for (int opening = 1; opening <= 4; ++opening) {
        if (opening > 1) {
            // The close button only hides the window; the toolbar's button shows it again.
            handler.getWindow()->closeButtonPressed();
            juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
            // Left by the user with its title bar above the screen's top before it was closed.
            if (opening == 4) handler.getWindow()->setTopLeftPosition(200, -40);
        }
        handler.toggleBrowser(&library.patches(), library.instrument.get());
        corvex::CPresetBrowserWindow* shown = handler.getWindow();
        if (shown == nullptr || shown->getPeer() == nullptr) {
            std::fprintf(stderr, "opening %d: no window on the desktop\n", opening);
            return 2;
        }
        const auto window = reinterpret_cast<Window>(shown->getPeer()->getNativeHandle());
        const Seen seen = settle(display, window);
        std::printf("opening %d: mapped %d, %d x %d, frame at %d,%d size %d x %d on a %d x %d screen; "
                    "WM_NORMAL_HINTS flags 0x%lx size %d x %d\n",
                    opening, seen.mapped, seen.width, seen.height, seen.frameX, seen.frameY, seen.frameWidth,
                    seen.frameHeight, screenWidth, screenHeight, seen.hintFlags, seen.hintWidth, seen.hintHeight);
        const auto check = [&](bool ok, const char* what) {
            if (ok) return;
            std::printf("opening %d: FAILED: %s\n", opening, what);
            ++failures;
        };
        check(seen.mapped, "the window is shown");
        check(seen.width == corvex::CPresetBrowser::kWidth && seen.height == corvex::CPresetBrowser::kHeight,
              "the window is 640 x 542");
        check(seen.frameX >= 0 && seen.frameY >= 0 && seen.frameX + seen.frameWidth <= screenWidth &&
                  seen.frameY + seen.frameHeight <= screenHeight,
              "the window and its title bar lie wholly on the screen");
        // What a window manager that keeps the first size it sees goes by.
        check((seen.hintFlags & USSize) != 0 && seen.hintWidth == corvex::CPresetBrowser::kWidth &&
                  seen.hintHeight == corvex::CPresetBrowser::kHeight,
              "the size hints ask for 640 x 542");
    }
    XCloseDisplay(display);
    std::printf("%s\n", failures == 0 ? "all openings as they should be" : "some openings went wrong");
    return failures == 0 ? 0 : 1;
}

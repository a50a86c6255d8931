// soundmap-window-probe: opens the "Soundmap" window through the toolbar's handler over the real instrument and
// factory bank, on whatever X display and window manager it is given, then closes and reopens it three times
// (the last time after it was left partly above the screen).
// After each opening, once the window manager has framed and placed it, it checks what X says: the window is
// 640 x 542, its frame lies wholly on the screen, and its size hints ask for that size. Prints what it saw;
// exits 1 when a check failed, 2 when the window never appeared.
// With "menu-escape" it answers the map's menus and alerts as the program does (the library's own modal loops)
// and plays a user through X input: a right click on the map, Escape, then a click where the menu's item was.
// Escape must close the menu and the click must reach the map, never the menu.
#include <algorithm>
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
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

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

// A place of the map's view, in the window's own pixels: the centre of a point, or one that no point covers
// away from the view's edges.
juce::Point<int> mapPlace(corvex::CPresetBrowserWindow& window, bool onPoint) {
    corvex::CPresetBrowser& browser = window.getBrowser();
    corvex::CPresetMapComponent& map = browser.getMap();
    const juce::Rectangle<int> view = browser.getMapViewport().getViewArea().reduced(4);
    if (onPoint)
        for (size_t n = 0; n < map.getRecords().size(); ++n)
            if (view.contains(map.getPoint(n)->getBounds()))
                return window.getLocalPoint(map.getPoint(n), map.getPoint(n)->getLocalBounds().getCentre());
    for (int y = view.getY() + 36; y < view.getBottom(); y += 4)
        for (int x = view.getX() + 36; x < view.getRight(); x += 4)
            if (!onPoint && map.getComponentAt(x, y) == &map) return window.getLocalPoint(&map, juce::Point<int>(x, y));
    return {};
}

// The user's steps, taken by a timer so that they go on while a menu or an alert runs its own loop. Each step
// waits for what the one before should have led to, within a generous bound.
class MenuEscapeJourney : private juce::Timer {
public:
    MenuEscapeJourney(Display* display, Window window, juce::Point<int> place, corvex::CPresetBrowser& browser)
        : display_(display), window_(window), place_(place), browser_(browser) {
        startTimer(kTickMs);
    }
    bool done() const { return stage_ == Stage::done; }
    int failures() const { return failures_; }

private:
    static constexpr int kTickMs = 20;
    static constexpr int kBoundTicks = 10 * 1000 / kTickMs;
    enum class Stage { rightClick, menuShown, menuGone, clickReached, done };

    void fail(const char* what) {
        std::printf("menu-escape: FAILED: %s\n", what);
        ++failures_;
    }
    void pressAt(juce::Point<int> inWindow, unsigned int button) {
        Window child = 0;
        int rootX = 0, rootY = 0;
        XTranslateCoordinates(display_, window_, DefaultRootWindow(display_), inWindow.x, inWindow.y, &rootX, &rootY,
                              &child);
        XTestFakeMotionEvent(display_, -1, rootX, rootY, CurrentTime);
        XTestFakeButtonEvent(display_, button, True, CurrentTime);
        XTestFakeButtonEvent(display_, button, False, CurrentTime);
        XFlush(display_);
    }
    void next(Stage stage) {
        stage_ = stage;
        ticks_ = 0;
    }
    void timerCallback() override {
        juce::Component* modal = juce::Component::getCurrentlyModalComponent();
        if (auto* alert = dynamic_cast<juce::AlertWindow*>(modal)) {
            fail("a click after Escape chose the menu's item: the rebuild question is asked");
            alert->exitModalState(0);
            next(Stage::done);
            return;
        }
        if (++ticks_ > kBoundTicks) {
            static const char* const late[] = {"", "the right click showed no menu", "Escape did not close the menu",
                                               "the click after Escape never reached the map", ""};
            fail(late[static_cast<int>(stage_)]);
            if (modal != nullptr) modal->exitModalState(0);
            next(Stage::done);
            return;
        }
        switch (stage_) {
        case Stage::rightClick:
            pressAt(place_, Button3);
            next(Stage::menuShown);
            break;
        case Stage::menuShown:
            if (modal == nullptr || modal->getTopLevelComponent() == browser_.getTopLevelComponent()) break;
            // The menu's item, where the user will click once the menu is meant to be gone.
            item_ = browser_.getTopLevelComponent()->getLocalPoint(nullptr, modal->getScreenBounds().getCentre());
            XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, XK_Escape), True, CurrentTime);
            XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, XK_Escape), False, CurrentTime);
            XFlush(display_);
            next(Stage::menuGone);
            break;
        case Stage::menuGone:
            if (modal != nullptr) break;
            std::printf("menu-escape: Escape closed the menu\n");
            pressAt(item_, Button1);
            next(Stage::clickReached);
            break;
        case Stage::clickReached:
            // A left click on the map morphs from there: the snapshots it takes are marked.
            if (browser_.getMap().getMorph().countSnapshots() < 2) break;
            std::printf("menu-escape: the click after Escape reached the map\n");
            if (browser_.isRebuilding()) fail("a rebuild runs");
            next(Stage::done);
            break;
        case Stage::done: stopTimer(); break;
        }
    }

    Display* display_;
    Window window_;
    juce::Point<int> place_;
    juce::Point<int> item_;
    corvex::CPresetBrowser& browser_;
    Stage stage_ = Stage::rightClick;
    int ticks_ = 0;
    int failures_ = 0;
};

int menuEscape(corvex::testing::InstrumentLibrary& library, Display* display, bool onPoint) {
    // No modal calls given: the handler answers with the library's own loops, as in the program.
    corvex::CorvanOpenMapActionHandler handler(library.folder);
    handler.toggleBrowser(&library.patches(), library.instrument.get());
    corvex::CPresetBrowserWindow* shown = handler.getWindow();
    if (shown == nullptr || shown->getPeer() == nullptr) {
        std::fprintf(stderr, "menu-escape: no window on the desktop\n");
        return 2;
    }
    const auto window = reinterpret_cast<Window>(shown->getPeer()->getNativeHandle());
    if (!settle(display, window).mapped) return 2;
    std::printf("menu-escape: right click %s\n", onPoint ? "on a point" : "between points");
    MenuEscapeJourney journey(display, window, mapPlace(*shown, onPoint), shown->getBrowser());
    for (int n = 0; n < 6000 && !journey.done(); ++n) juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    if (!journey.done()) std::printf("menu-escape: FAILED: the journey did not end\n");
    const bool passed = journey.done() && journey.failures() == 0;
    std::printf("%s\n", passed ? "the menu went with Escape and left the next click alone" : "the menu journey went wrong");
    return passed ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    const bool escapeJourney = argc > 1 && std::string(argv[1]) == "menu-escape";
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
    if (escapeJourney) {
        int status = 0;
        for (const bool onPoint : {true, false}) status = std::max(status, menuEscape(library, display, onPoint));
        XCloseDisplay(display);
        return status;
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

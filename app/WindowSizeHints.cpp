// The library's own X connection writes the hints, so that they follow its requests in order: written on
// another connection they could reach the server before the library's and be overwritten.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "app/WindowSizeHints.h"

#include <optional>

namespace corvex::windowhints {

namespace {
struct Connection {
    ::Display* display;
    ::Window window;
};
std::optional<Connection> connectionOf(juce::ComponentPeer& peer) {
    juce::XWindowSystem* system = juce::XWindowSystem::getInstanceWithoutCreating();
    const auto window = reinterpret_cast<::Window>(peer.getNativeHandle());
    if (system == nullptr || system->getDisplay() == nullptr || window == 0) return std::nullopt;
    return Connection{system->getDisplay(), window};
}
} // namespace

void fixSize(juce::ComponentPeer& peer, juce::Rectangle<int> bounds) {
    const std::optional<Connection> c = connectionOf(peer);
    if (!c) return;
    juce::X11Symbols& x = *juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock lock;
    XSizeHints* hints = x.xAllocSizeHints();
    if (hints == nullptr) return;
    hints->flags = USPosition | USSize | PMinSize | PMaxSize;
    hints->x = bounds.getX();
    hints->y = bounds.getY();
    hints->width = hints->min_width = hints->max_width = bounds.getWidth();
    hints->height = hints->min_height = hints->max_height = bounds.getHeight();
    x.xSetWMNormalHints(c->display, c->window, hints);
    x.xFree(hints);
    x.xFlush(c->display);
}

} // namespace corvex::windowhints

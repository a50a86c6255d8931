// The library's X declarations are only read when asked for before its first header.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "tests/app/WindowPaint.h"

namespace corvex {

namespace {

// The server has drawn every picture sent to the window: each shared-memory paint is confirmed by an event,
// taken from the library's queue alone, so no other event is handled on the way.
bool confirmPaints(juce::XWindowSystem& system, ::Window window) {
    for (int tries = 0; tries < 100 && system.getNumPaintsPendingForWindow(window) > 0; ++tries) {
        {
            juce::XWindowSystemUtilities::ScopedXLock lock;
            // A round trip: the server has handled every request before it, and sent their confirmations.
            juce::X11Symbols::getInstance()->xSync(system.getDisplay(), False);
        }
        system.processPendingPaintsForWindow(window);
    }
    return system.getNumPaintsPendingForWindow(window) == 0;
}

} // namespace

bool paintToTheServer(juce::Component& window) {
    juce::ComponentPeer* peer = window.getPeer();
    juce::XWindowSystem* system = juce::XWindowSystem::getInstanceWithoutCreating();
    if (peer == nullptr || system == nullptr || system->getDisplay() == nullptr) return false;
    const auto handle = reinterpret_cast<::Window>(peer->getNativeHandle());
    // The library paints nothing while a picture of the window is still on its way.
    if (!confirmPaints(*system, handle)) return false;
    peer->performAnyPendingRepaintsNow();
    return confirmPaints(*system, handle);
}

} // namespace corvex

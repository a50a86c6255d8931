#include "presetmap/view/CPresetBrowserWindow.h"

namespace corvex {

CPresetBrowserWindow::CPresetBrowserWindow(ISoundmapSupportBase& support, ModalCalls& modal)
    // Not on the desktop yet: a window made there first is created at the window's smallest size, and some
    // window managers keep the size they saw first whatever is set later.
    : juce::DocumentWindow(kTitle, juce::Colours::white, juce::DocumentWindow::closeButton, false),
      browser_(new CPresetBrowser(support, modal)) {
    setUsingNativeTitleBar(true);
    setContentOwned(browser_, true);
    // The browser has one size: the limits (and so the size hints the window manager reads) hold it there.
    setResizable(false, false);
    setResizeLimits(getWidth(), getHeight(), getWidth(), getHeight());
    addToDesktop(getDesktopWindowStyleFlags());
}

CPresetBrowserWindow::~CPresetBrowserWindow() { clearContentComponent(); }

void CPresetBrowserWindow::closeButtonPressed() { setVisible(false); }

void CPresetBrowserWindow::visibilityChanged() {
    juce::DocumentWindow::visibilityChanged();
    if (isVisible()) keepOnScreen();
}

void CPresetBrowserWindow::keepOnScreen() {
    const juce::Displays::Display* display =
        juce::Desktop::getInstance().getDisplays().getDisplayForRect(getScreenBounds());
    if (display == nullptr) return;
    // The window manager's frame (title bar included) counts: it is what the user drags the window by.
    juce::BorderSize<int> frame;
    if (juce::ComponentPeer* peer = getPeer())
        if (const auto size = peer->getFrameSizeIfPresent()) frame = *size;
    const juce::Rectangle<int> outer = frame.addedTo(getScreenBounds());
    const juce::Rectangle<int> inside = outer.constrainedWithin(display->userArea);
    if (inside != outer) setTopLeftPosition(inside.getX() + frame.getLeft(), inside.getY() + frame.getTop());
}

} // namespace corvex

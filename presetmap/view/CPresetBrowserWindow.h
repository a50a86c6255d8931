// The "Soundmap" window around the browser, 640 x 542 under every window manager. Its close button only hides
// it; the toolbar's map button shows it again.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "presetmap/view/CPresetBrowser.h"

namespace corvex {

class CPresetBrowserWindow : public juce::DocumentWindow {
public:
    static constexpr const char* kTitle = "Soundmap";

    // Both are borrowed and must outlive the window.
    CPresetBrowserWindow(ISoundmapSupportBase& support, ModalCalls& modal);
    ~CPresetBrowserWindow() override;

    void closeButtonPressed() override;
    // Shown again, the window and its title bar come back wholly on the screen, wherever they were left.
    void visibilityChanged() override;

    CPresetBrowser& getBrowser() const { return *browser_; }

private:
    void keepOnScreen();

    CPresetBrowser* browser_; // the window's content, owned by the window
};

} // namespace corvex

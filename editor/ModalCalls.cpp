// Built without the editor's precompiled header: the library's X11 declarations are only read when asked for
// before its first header.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "editor/ModalCalls.h"

#include <memory>

#include <juce_events/native/juce_linux_EventLoopInternal.h>

namespace corvex {

namespace {
// Where every dialog opens, unless that would leave part of it off the screen.
constexpr int kDialogX = 400;
constexpr int kDialogY = 400;
} // namespace

void JuceModalCalls::runDialog(MVModalDialogPanel& panel, const juce::String& title, int width, int height) {
    auto window = std::make_unique<MVModalDialog>(title);
    window->setContentNonOwned(&panel, false);
    panel.dialogWindow = window.get();
    window->showOnDesktop({kDialogX, kDialogY, width, height});
    window->runModalLoop();
    // The panel outlives the window; it must not end a loop that is gone.
    window->clearContentComponent();
    panel.dialogWindow = nullptr;
}

void JuceModalCalls::showInfo(const juce::String& title, const juce::String& message) {
    juce::AlertWindow::showMessageBox(juce::MessageBoxIconType::InfoIcon, title, message);
}

void JuceModalCalls::showWarning(const juce::String& title, const juce::String& message) {
    juce::AlertWindow::showMessageBox(juce::MessageBoxIconType::WarningIcon, title, message);
}

bool JuceModalCalls::askOkCancel(const juce::String& title, const juce::String& message) {
    return juce::AlertWindow::showOkCancelBox(juce::MessageBoxIconType::WarningIcon, title, message, {}, {}, nullptr,
                                              nullptr);
}

std::optional<juce::File> JuceModalCalls::chooseFileToSave(const juce::String& title, const juce::File& start,
                                                           const juce::String& pattern) {
    juce::FileChooser chooser(title, start, pattern);
    if (!chooser.browseForFileToSave(true)) return std::nullopt;
    return chooser.getResult();
}

std::optional<juce::File> JuceModalCalls::chooseFileToOpen(const juce::String& title, const juce::File& start,
                                                           const juce::String& pattern) {
    juce::FileChooser chooser(title, start, pattern);
    if (!chooser.browseForFileToOpen()) return std::nullopt;
    return chooser.getResult();
}

int JuceModalCalls::showMenu(const juce::PopupMenu& menu) {
    juce::PopupMenu shown(menu);
    const int chosen = shown.show();
    deliverWaitingWindowEvents();
    return chosen;
}

void deliverWaitingWindowEvents() {
    juce::XWindowSystem* system = juce::XWindowSystem::getInstanceWithoutCreating();
    if (system == nullptr || system->getDisplay() == nullptr) return;
    juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd(
        juce::X11Symbols::getInstance()->xConnectionNumber(system->getDisplay()));
}

} // namespace corvex

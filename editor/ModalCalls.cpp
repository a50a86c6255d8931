// Built without the editor's precompiled header: the library's X11 declarations are only read when asked for
// before its first header.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "editor/ModalCalls.h"

#include <memory>

#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include "widgets/MVDialogLookAndFeel.h"

namespace corvex {

namespace {
// Where every dialog opens, unless that would leave part of it off the screen.
constexpr int kDialogX = 400;
constexpr int kDialogY = 400;

// Making and unmaking a window waits for the X server's answers, and reading them reads the events that came
// before them into the library's queue, among them the notices that the window below must paint what a closed
// dialog or alert covered. The library only looks at that queue when the connection has more to read: while
// the next dialog or alert waits for the user nothing more may come, and the closed window's picture would stay
// on the editor until the user answered. So while a modal window of the editor is up, the queue is looked at
// now and then, and once more when it has gone.
class WaitingEventsDrain : private juce::Timer {
public:
    WaitingEventsDrain() { startTimer(kPeriodMs); }
    ~WaitingEventsDrain() override {
        stopTimer();
        deliverWaitingWindowEvents();
    }
    WaitingEventsDrain(const WaitingEventsDrain&) = delete;
    WaitingEventsDrain& operator=(const WaitingEventsDrain&) = delete;

private:
    static constexpr int kPeriodMs = 40;
    // Posted rather than called: an event it delivers may open a modal loop, and none may run inside a timer's
    // callback (the library's timers wait for it to return).
    void timerCallback() override { juce::MessageManager::callAsync(deliverWaitingWindowEvents); }
};

int runAlert(juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
             bool withCancel) {
    const WaitingEventsDrain drain;
    const std::unique_ptr<juce::AlertWindow> alert = makeAlert(icon, title, message, withCancel);
    return alert->runModalLoop();
}
} // namespace

std::unique_ptr<juce::AlertWindow> makeAlert(juce::MessageBoxIconType icon, const juce::String& title,
                                             const juce::String& message, bool withCancel) {
    auto alert = std::make_unique<juce::AlertWindow>(title, message, icon);
    alert->setLookAndFeel(MVDialogLookAndFeel::getInstance());
    const juce::KeyPress enter(juce::KeyPress::returnKey);
    const juce::KeyPress escape(juce::KeyPress::escapeKey);
    if (withCancel) {
        alert->addButton("OK", 1, enter);
        alert->addButton("Cancel", 0, escape);
    } else {
        alert->addButton("OK", 1, enter, escape);
    }
    return alert;
}

void JuceModalCalls::runDialog(MVModalDialogPanel& panel, const juce::String& title, int width, int height) {
    const WaitingEventsDrain drain;
    auto window = std::make_unique<MVModalDialog>(title);
    window->setContentNonOwned(&panel, false);
    panel.dialogWindow = window.get();
    window->showOnDesktop({kDialogX, kDialogY, width, height});
    window->runModalLoop();
    // The panel outlives the window; it must not end a loop that is gone.
    window->clearContentComponent();
    panel.dialogWindow = nullptr;
    window.reset();
}

void JuceModalCalls::showInfo(const juce::String& title, const juce::String& message) {
    runAlert(juce::MessageBoxIconType::InfoIcon, title, message, false);
}

void JuceModalCalls::showWarning(const juce::String& title, const juce::String& message) {
    runAlert(juce::MessageBoxIconType::WarningIcon, title, message, false);
}

bool JuceModalCalls::askOkCancel(const juce::String& title, const juce::String& message) {
    return runAlert(juce::MessageBoxIconType::WarningIcon, title, message, true) == 1;
}

void JuceModalCalls::showPlainInfo(const juce::String& title, const juce::String& message) {
    runAlert(juce::MessageBoxIconType::NoIcon, title, message, false);
}

void JuceModalCalls::showPlainWarning(const juce::String& title, const juce::String& message) {
    runAlert(juce::MessageBoxIconType::NoIcon, title, message, false);
}

bool JuceModalCalls::askPlainOkCancel(const juce::String& title, const juce::String& message) {
    return runAlert(juce::MessageBoxIconType::NoIcon, title, message, true) == 1;
}

std::optional<juce::File> JuceModalCalls::chooseFileToSave(const juce::String& title, const juce::File& start,
                                                           const juce::String& pattern) {
    const WaitingEventsDrain drain;
    juce::FileChooser chooser(title, start, pattern);
    if (!chooser.browseForFileToSave(true)) return std::nullopt;
    return chooser.getResult();
}

std::optional<juce::File> JuceModalCalls::chooseFileToOpen(const juce::String& title, const juce::File& start,
                                                           const juce::String& pattern) {
    const WaitingEventsDrain drain;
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

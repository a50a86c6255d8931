// Answers a dialog shown by a real modal loop the way a user would: once the dialog is on the desktop,
// mapped by the X server, stacked above the main window, holding the keyboard focus and wholly on the screen,
// it is answered by a real click on one of its buttons or on its close button, or by the Escape key, all sent
// through the X server (xdotool). What it saw is kept for the test. A dialog that never becomes usable is ended
// after a while, so that a broken dialog fails the test instead of hanging it.
#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "tests/editor/ComponentSearch.h"
#include "tests/editor/XWindowFacts.h"
#include "widgets/MVModalDialog.h"

namespace corvex {

enum class Answer { ok, cancel, closeButton, escape };

inline const char* nameOf(Answer answer) {
    switch (answer) {
    case Answer::ok: return "OK";
    case Answer::cancel: return "Cancel";
    case Answer::closeButton: return "close button";
    case Answer::escape: return "Escape";
    }
    return "?";
}

struct DialogSeen {
    bool appeared = false;
    juce::String title;
    // Where it stood on the screen.
    juce::Rectangle<int> bounds;
    bool onDesktop = false;
    bool viewable = false;
    bool inFront = false;
    bool focused = false;
    bool onScreen = false;
    // The name of the component holding the keyboard focus when the dialog was answered.
    juce::String focusedName;
    // The answer reached the dialog by real input (not forced after the wait).
    bool answered = false;
    // The modal loop ended without being forced.
    bool endedByAnswer = false;
    // Dialogs that followed the answered one, ended unanswered.
    int unexpected = 0;
    // How many times the answer was sent.
    int answers = 0;
};

// Sends synthetic input through the X server, as a user's would arrive.
inline bool xdotool(const juce::StringArray& arguments) {
    juce::StringArray command{"xdotool"};
    command.addArray(arguments);
    juce::ChildProcess process;
    return process.start(command) && process.waitForProcessToFinish(10000) && process.getExitCode() == 0;
}

// The library's logo sits over the bottom right corner (where "OK" is) of every window opened in the first
// seconds of a process, and takes the clicks there; a test answers dialogs once it has gone.
inline void waitForTheLogoToGo(juce::Component& firstWindow) {
    const auto logoShown = [&firstWindow] {
        for (juce::Component* child : firstWindow.getChildren())
            if (dynamic_cast<juce::JUCESplashScreen*>(child) != nullptr) return true;
        return false;
    };
    for (int tries = 0; tries < 200 && logoShown(); ++tries) juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
}

class RealDialogDriver : private juce::Timer {
public:
    // mainWindow: the window the dialog must stand in front of (may be null). prepare runs on the dialog's
    // panel once, before it is answered: what the user would choose in it first.
    RealDialogDriver(Answer answer, juce::Component* mainWindow,
                     std::function<void(juce::Component&)> prepare = {})
        : answer_(answer), mainWindow_(mainWindow), prepare_(std::move(prepare)) {
        startTimer(kTickMs);
    }
    ~RealDialogDriver() override { stopTimer(); }

    const DialogSeen& seen() const { return seen_; }

private:
    static constexpr int kTickMs = 20;
    // Ten seconds: far beyond what a mapped window needs, short enough for a failing test.
    static constexpr int kPatienceTicks = 500;
    static constexpr int kRepeatTicks = 100;
    static constexpr int kMostAnswers = 3;

    void timerCallback() override {
        auto* dialog = dynamic_cast<MVModalDialog*>(juce::Component::getCurrentlyModalComponent());
        if (dialog == nullptr) return;
        ++ticks_;
        if (sent_ && dialog != answered_.getComponent()) {
            // A dialog the test did not expect: nobody would answer it.
            ++seen_.unexpected;
            dialog->exitModalState(0);
            return;
        }
        if (!sent_) {
            look(*dialog);
            if (!usable() && ticks_ <= kPatienceTicks) return;
            finishLooking(*dialog);
            return;
        }
        if (ticks_ > kPatienceTicks) {
            seen_.endedByAnswer = false;
            dialog->exitModalState(0);
        } else if (ticks_ % kRepeatTicks == 0 && seen_.answers < kMostAnswers) {
            // Synthetic input now and then goes astray on its way through the server; a person would click
            // again too. A dialog that ignores its answer ignores every one of them.
            ++seen_.answers;
            send(*dialog);
        }
    }

    void look(MVModalDialog& dialog) {
        seen_.appeared = true;
        seen_.title = dialog.getName();
        seen_.bounds = dialog.getScreenBounds();
        juce::ComponentPeer* peer = dialog.getPeer();
        const auto window = peer != nullptr ? reinterpret_cast<xwindow::Id>(peer->getNativeHandle()) : 0;
        seen_.onDesktop = dialog.isOnDesktop() && dialog.isShowing();
        seen_.viewable = window != 0 && xwindow::isViewable(window);
        juce::ComponentPeer* mainPeer = mainWindow_ != nullptr ? mainWindow_->getPeer() : nullptr;
        seen_.inFront = window != 0 && (mainPeer == nullptr ||
                                        xwindow::isStackedAbove(window, reinterpret_cast<xwindow::Id>(
                                                                            mainPeer->getNativeHandle())));
        juce::Component* focus = juce::Component::getCurrentlyFocusedComponent();
        seen_.focused = window != 0 && xwindow::hasFocus(window) &&
                        (focus == &dialog || dialog.isParentOf(focus));
        seen_.focusedName = focus != nullptr ? focus->getName() : juce::String("<none>");
        const juce::Displays::Display* display =
            juce::Desktop::getInstance().getDisplays().getDisplayForRect(dialog.getScreenBounds());
        seen_.onScreen = display != nullptr && display->userArea.contains(dialog.getScreenBounds());
    }

    bool usable() const {
        return seen_.onDesktop && seen_.viewable && seen_.inFront && seen_.focused && seen_.onScreen;
    }

    void finishLooking(MVModalDialog& dialog) {
        sent_ = true;
        ticks_ = 0;
        answered_ = &dialog;
        if (!usable()) {
            // Nobody could have answered it: end it, and let the test report what was missing.
            dialog.exitModalState(0);
            return;
        }
        if (prepare_ && dialog.getContentComponent() != nullptr) prepare_(*dialog.getContentComponent());
        seen_.answers = 1;
        seen_.answered = send(dialog);
        seen_.endedByAnswer = seen_.answered;
    }

    bool send(MVModalDialog& dialog) {
        if (answer_ == Answer::escape) return xdotool({"key", "Escape"});
        juce::Component* target = nullptr;
        if (answer_ == Answer::closeButton)
            target = dialog.getCloseButton();
        else if (dialog.getContentComponent() != nullptr)
            target = findButton(*dialog.getContentComponent(), answer_ == Answer::ok ? "OK" : "Cancel");
        if (target == nullptr) return false;
        const juce::Point<int> at = target->getScreenBounds().getCentre();
        return xdotool({"mousemove", juce::String(at.x), juce::String(at.y), "click", "1"});
    }

    const Answer answer_;
    juce::Component* const mainWindow_;
    std::function<void(juce::Component&)> prepare_;
    DialogSeen seen_;
    juce::Component::SafePointer<juce::Component> answered_;
    int ticks_ = 0;
    bool sent_ = false;
};

} // namespace corvex

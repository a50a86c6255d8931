// Answers the alerts that real modal loops show, one after another, the way a user would: once an alert is on
// the desktop, mapped by the X server, in front of the main window, holding the keyboard focus and wholly on
// the screen, one of its buttons is clicked through the X server (xdotool). Before the click, a look given by
// the test may wait, for a bounded while, for what the screen shows around the alert, knowing where the earlier
// alerts stood. An alert that never becomes usable, or ignores its clicks, is ended after a while: a broken
// alert fails the test instead of hanging it.
#pragma once

#include <functional>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "tests/editor/ComponentSearch.h"
#include "tests/editor/RealDialogDriver.h"
#include "tests/editor/XWindowFacts.h"

namespace corvex {

// What the screen shows in the rectangle, whichever windows lie there, as a picture.
inline juce::Image screenPicture(juce::Rectangle<int> r) {
    const std::vector<unsigned long> shown = xwindow::screenPixels(r.getX(), r.getY(), r.getWidth(), r.getHeight());
    if (shown.empty()) return {};
    juce::Image image(juce::Image::RGB, r.getWidth(), r.getHeight(), false);
    for (int y = 0; y < r.getHeight(); ++y)
        for (int x = 0; x < r.getWidth(); ++x)
            image.setPixelAt(x, y, juce::Colour(static_cast<juce::uint32>(
                                       shown[static_cast<size_t>(y * r.getWidth() + x)] | 0xff000000u)));
    return image;
}

struct AlertSeen {
    juce::String title;
    juce::String message;
    // Where it stood on the screen.
    juce::Rectangle<int> bounds;
    // On the desktop, mapped, in front of the main window, holding the keyboard focus and wholly on the screen.
    bool usable = false;
    // The look was satisfied before the alert was answered (true when there was no look).
    bool lookPassed = false;
    // The click ended the alert's loop; false when it had to be forced.
    bool answered = false;
};

class RealAlertDriver : private juce::Timer {
public:
    // Tells whether the screen shows what it should while the alert is up; earlier holds the screen rectangles
    // of the alerts that came before it, the first first.
    using Look = std::function<bool(juce::AlertWindow& alert, const std::vector<juce::Rectangle<int>>& earlier)>;

    // mainWindow: the window every alert must stand in front of (may be null). button: the text of the button
    // clicked on each alert.
    explicit RealAlertDriver(juce::Component* mainWindow, juce::String button = "OK", Look look = {})
        : mainWindow_(mainWindow), button_(std::move(button)), look_(std::move(look)) {
        startTimer(kTickMs);
    }
    ~RealAlertDriver() override { stopTimer(); }

    const std::vector<AlertSeen>& seen() const { return seen_; }
    // Whether every alert seen was usable, passed the look and ended by its click.
    bool allWell() const {
        for (const AlertSeen& alert : seen_)
            if (!alert.usable || !alert.lookPassed || !alert.answered) return false;
        return true;
    }

private:
    static constexpr int kTickMs = 20;
    // Ten seconds: far beyond what a mapped window or a repaint needs, short enough for a failing test.
    static constexpr int kPatienceTicks = 500;
    static constexpr int kRepeatTicks = 100;

    void timerCallback() override {
        juce::Component* modal = juce::Component::getCurrentlyModalComponent();
        if (modal == nullptr) return;
        auto* alert = dynamic_cast<juce::AlertWindow*>(modal);
        if (alert == nullptr) return;
        if (alert != current_.getComponent()) {
            current_ = alert;
            ticks_ = 0;
            clicked_ = false;
            {
                // The alert describes itself as its title, a full stop and its message.
                AlertSeen seen;
                seen.title = alert->getName();
                seen.message = alert->getDescription().fromFirstOccurrenceOf(seen.title + ". ", false, false);
                seen.bounds = alert->getScreenBounds();
                seen_.push_back(seen);
            }
        }
        AlertSeen& seen = seen_.back();
        ++ticks_;
        if (ticks_ > kPatienceTicks) {
            // Nobody could answer it, or it ignored every click.
            seen.answered = false;
            alert->exitModalState(0);
            return;
        }
        if (clicked_) {
            if (ticks_ % kRepeatTicks == 0) click(*alert);
            return;
        }
        seen.usable = usable(*alert);
        if (!seen.usable) return;
        std::vector<juce::Rectangle<int>> before;
        for (size_t i = 0; i + 1 < seen_.size(); ++i) before.push_back(seen_[i].bounds);
        seen.lookPassed = !look_ || look_(*alert, before);
        // A look not yet satisfied gets until the patience runs out; the alert is answered either way.
        if (!seen.lookPassed && ticks_ < kPatienceTicks / 2) return;
        clicked_ = true;
        ticks_ = 0;
        seen.answered = click(*alert);
    }

    bool usable(juce::AlertWindow& alert) const {
        juce::ComponentPeer* peer = alert.getPeer();
        const auto window = peer != nullptr ? reinterpret_cast<xwindow::Id>(peer->getNativeHandle()) : 0;
        juce::ComponentPeer* mainPeer = mainWindow_ != nullptr ? mainWindow_->getPeer() : nullptr;
        const bool inFront =
            mainPeer == nullptr ||
            xwindow::isStackedAbove(window, reinterpret_cast<xwindow::Id>(mainPeer->getNativeHandle()));
        const juce::Displays::Display* display =
            juce::Desktop::getInstance().getDisplays().getDisplayForRect(alert.getScreenBounds());
        return window != 0 && alert.isShowing() && xwindow::isViewable(window) && inFront &&
               xwindow::hasFocus(window) && display != nullptr && display->userArea.contains(alert.getScreenBounds());
    }

    bool click(juce::AlertWindow& alert) const {
        juce::Button* button = findButton(alert, button_);
        if (button == nullptr) return false;
        const juce::Point<int> at = button->getScreenBounds().getCentre();
        return xdotool({"mousemove", juce::String(at.x), juce::String(at.y), "click", "1"});
    }

    juce::Component* const mainWindow_;
    const juce::String button_;
    Look look_;
    std::vector<AlertSeen> seen_;
    juce::Component::SafePointer<juce::Component> current_;
    int ticks_ = 0;
    bool clicked_ = false;
};

} // namespace corvex

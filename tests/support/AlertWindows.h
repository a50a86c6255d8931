// The alerts the program puts on the desktop, as a person sees them: their title and words, and an answer.
#pragma once

#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvex::testing {

// What each alert on the desktop says: "<title>. <message>", as the alert tells a screen reader.
inline juce::StringArray alertsShown() {
    juce::StringArray said;
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (auto* alert = dynamic_cast<juce::AlertWindow*>(juce::Desktop::getInstance().getComponent(i)))
            if (alert->isShowing()) said.add(alert->getDescription());
    return said;
}

// The first alert showing on the desktop, or null.
inline juce::AlertWindow* alertShowing() {
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (auto* alert = dynamic_cast<juce::AlertWindow*>(juce::Desktop::getInstance().getComponent(i)))
            if (alert->isShowing()) return alert;
    return nullptr;
}

// Answers every alert on the desktop with its first button.
inline void dismissAlerts() {
    for (int i = juce::Desktop::getInstance().getNumComponents(); --i >= 0;)
        if (auto* alert = dynamic_cast<juce::AlertWindow*>(juce::Desktop::getInstance().getComponent(i)))
            alert->exitModalState(0);
}

// Answers the alerts that wait in a modal loop of their own, once they are on the desktop, and keeps what
// each said.
class AlertAnswerer : public juce::Timer {
public:
    AlertAnswerer() { startTimer(20); }
    ~AlertAnswerer() override { stopTimer(); }
    void timerCallback() override {
        for (int i = juce::Desktop::getInstance().getNumComponents(); --i >= 0;)
            if (auto* alert = dynamic_cast<juce::AlertWindow*>(juce::Desktop::getInstance().getComponent(i)))
                if (alert->isCurrentlyModal()) {
                    said.add(alert->getDescription());
                    alert->exitModalState(1);
                }
    }
    juce::StringArray said;
};

} // namespace corvex::testing

// What the latching and the momentary button share.
#include "widgets/MVParameterButton.h"

namespace corvex {

MVParameterButton::MVParameterButton(MVGuiInterface* gui, int index)
    : juce::DrawableButton({}, ImageRaw), gui_(gui), index_(index), binding_(gui, this) {
    // Without an interface the button starts off; otherwise the parameter counts as on only above
    // one half, so a value of exactly 0.5 starts it off.
    const bool on = gui != nullptr && gui->getParameter(index) > 0.5f;
    setToggleState(on, juce::dontSendNotification);
}

MVParameterButton::~MVParameterButton() {
    // An unbound button (negative index) never registered in bind, so there is nothing to undo.
    if (!isBound()) return;
    removeListener(this);
    binding_.unbind();
}

void MVParameterButton::bind() {
    if (!isBound()) return;
    addListener(this);
    binding_.bind(index_);
}

void MVParameterButton::mouseDown(const juce::MouseEvent& event) {
    // The choice is made at the press and kept until the release, so letting go of ctrl midway
    // does not hand the drag or release back to the base button.
    midiLearnPress_ = event.mods.isCtrlDown();
    if (!midiLearnPress_) {
        juce::DrawableButton::mouseDown(event);
        return;
    }
    if (gui_ != nullptr) gui_->showMidiSettings(index_, this);
}

void MVParameterButton::mouseDrag(const juce::MouseEvent& event) {
    if (!midiLearnPress_) juce::DrawableButton::mouseDrag(event);
}

void MVParameterButton::mouseUp(const juce::MouseEvent& event) {
    if (!midiLearnPress_) {
        // The base release can report a click whose listeners delete this button, so releasing_ is
        // cleared only if the button still exists.
        const juce::Component::SafePointer<juce::Component> self(this);
        releasing_ = true;
        juce::DrawableButton::mouseUp(event);
        if (self != nullptr) releasing_ = false;
        return;
    }
    midiLearnPress_ = false;
    // The press never reached the base button, so its look is reset by hand to hover or normal.
    setState(isMouseOver() ? buttonOver : buttonNormal);
}

void MVParameterButton::clicked(const juce::ModifierKeys& modifiers) {
    // Stored before the base call, which notifies the listeners that read getClickModifiers.
    clickModifiers_ = modifiers;
    juce::DrawableButton::clicked(modifiers);
}

} // namespace corvex

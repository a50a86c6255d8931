#include "widgets/MVModalDialog.h"

#include "widgets/MVDialogLookAndFeel.h"

namespace corvex {

MVModalDialog::MVModalDialog(const juce::String& title)
    : juce::DialogWindow(title, juce::Colours::white, true, false) {
    setUsingNativeTitleBar(false);
    setTitleBarButtonsRequired(juce::DocumentWindow::closeButton, false);
    setTitleBarTextCentred(true);
    // Its title fits whole; the panel inside keeps the library's look unless it sets its own.
    setLookAndFeel(MVDialogLookAndFeel::getInstance());
    setOpaque(true);
    setVisible(true);
}

MVModalDialog::~MVModalDialog() {
    juce::Desktop::getInstance().removeFocusChangeListener(this);
    for (auto& field : fieldsHeard_)
        if (field != nullptr) field->removeKeyListener(&escapeFromFields_);
}

juce::Rectangle<int> MVModalDialog::placeWithin(juce::Rectangle<int> wanted, juce::Rectangle<int> screen) {
    if (screen.isEmpty()) return wanted;
    return wanted.constrainedWithin(screen);
}

juce::Component* MVModalDialog::firstTextField(juce::Component& panel) {
    juce::KeyboardFocusTraverser traverser;
    for (juce::Component* c : traverser.getAllComponents(&panel))
        if (auto* field = dynamic_cast<juce::TextEditor*>(c))
            if (!field->isReadOnly() && field->isShowing() && field->isEnabled()) return field;
    return nullptr;
}

void MVModalDialog::showOnDesktop(juce::Rectangle<int> wanted) {
    const juce::Displays& displays = juce::Desktop::getInstance().getDisplays();
    const juce::Displays::Display* display = displays.getDisplayForRect(wanted);
    setBounds(placeWithin(wanted, display != nullptr ? display->userArea : juce::Rectangle<int>()));
    // The window manager reads "above the others" when the window is made, so it is asked for before that.
    setAlwaysOnTop(true);
    addToDesktop();
    setVisible(true);
    juce::Component* content = getContentComponent();
    juce::Component* field = content != nullptr ? firstTextField(*content) : nullptr;
    focusTarget_ = field != nullptr ? field : static_cast<juce::Component*>(this);
    juce::Desktop::getInstance().addFocusChangeListener(this);
    toFront(true);
    giveFocus();
}

void MVModalDialog::giveFocus() {
    juce::Component* target = focusTarget_.getComponent();
    if (target == nullptr || target == this || !target->isShowing()) return;
    hearEscapeFrom(target);
    target->grabKeyboardFocus();
}

void MVModalDialog::focusGained(FocusChangeType cause) {
    juce::DialogWindow::focusGained(cause);
    giveFocus();
}

// A window manager maps the window some time after it was asked to, and the X focus can only be set on a
// mapped window; the window asks again once it is there.
void MVModalDialog::broughtToFront() {
    juce::DialogWindow::broughtToFront();
    juce::ComponentPeer* peer = getPeer();
    if (peer != nullptr && !peer->isFocused()) peer->grabFocus();
}

void MVModalDialog::globalFocusChanged(juce::Component* focused) { hearEscapeFrom(focused); }

void MVModalDialog::hearEscapeFrom(juce::Component* component) {
    auto* field = dynamic_cast<juce::TextEditor*>(component);
    if (field == nullptr || !isParentOf(field)) return;
    for (auto& heard : fieldsHeard_)
        if (heard == field) return;
    field->addKeyListener(&escapeFromFields_);
    fieldsHeard_.emplace_back(field);
}

bool MVModalDialog::EscapeFromFields::keyPressed(const juce::KeyPress& key, juce::Component*) {
    if (key != juce::KeyPress::escapeKey) return false;
    return dialog_.escapeKeyPressed();
}

void MVModalDialog::closeButtonPressed() { exitModalState(0); }

bool MVModalDialog::escapeKeyPressed() {
    closeButtonPressed();
    return true;
}

void MVModalDialogPanel::closeDialog() {
    if (dialogWindow != nullptr) dialogWindow->exitModalState(0);
}

} // namespace corvex

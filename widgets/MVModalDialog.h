// The window every dialog of the editor is shown in: a title bar with only a close button, opaque white
// behind the panel, Escape acting as the close button. The modal result is always 0: a panel carries out its
// own choice before it ends the loop.
#pragma once

#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvex {

class MVModalDialog : public juce::DialogWindow, private juce::FocusChangeListener {
public:
    explicit MVModalDialog(const juce::String& title);
    ~MVModalDialog() override;

    // Puts the window on the desktop at the wanted place, moved as little as it takes to lie wholly on the
    // screen that holds most of it, above every other window, with the keyboard focus on the first field the
    // user can type into (else on the window, so that Escape reaches it). The content must be set first.
    void showOnDesktop(juce::Rectangle<int> wanted);

    void closeButtonPressed() override;
    bool escapeKeyPressed() override;
    // Whenever the window itself is given the focus (the window manager activates it once it is mapped), it
    // hands the focus on to the panel's first text field.
    void focusGained(FocusChangeType cause) override;
    void broughtToFront() override;

    // The wanted rectangle moved (and shrunk only when it is larger) to lie within the screen's area.
    static juce::Rectangle<int> placeWithin(juce::Rectangle<int> wanted, juce::Rectangle<int> screen);
    // The first editable, showing text field of the panel in the order the Tab key visits them; null if none.
    static juce::Component* firstTextField(juce::Component& panel);

private:
    // A text field keeps Escape for itself; each one of the dialog that takes the focus passes it to the window.
    class EscapeFromFields : public juce::KeyListener {
    public:
        explicit EscapeFromFields(MVModalDialog& dialog) : dialog_(dialog) {}
        bool keyPressed(const juce::KeyPress& key, juce::Component* origin) override;

    private:
        MVModalDialog& dialog_;
    };

    void giveFocus();
    void globalFocusChanged(juce::Component* focused) override;
    void hearEscapeFrom(juce::Component* component);

    juce::Component::SafePointer<juce::Component> focusTarget_;
    EscapeFromFields escapeFromFields_{*this};
    std::vector<juce::Component::SafePointer<juce::Component>> fieldsHeard_;
};

// The base of every dialog panel. The opener sets dialogWindow before the modal loop runs; a panel shown
// without a window (as tests do) ends nothing.
class MVModalDialogPanel : public juce::Component, public juce::Button::Listener {
public:
    MVModalDialog* dialogWindow = nullptr;

    // Ends the modal loop of the window showing the panel.
    void closeDialog();
};

} // namespace corvex

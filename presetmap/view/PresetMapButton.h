// One patch on the map, or an instrument type's icon: a small shape whose form and colours tell the type.
#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "presetmap/PresetMapRecord.h"

namespace corvex {

class PresetMapButton : public juce::ShapeButton {
public:
    // record may be null (an icon); type is used only then.
    PresetMapButton(const PresetMapRecord* record, int type);
    // An icon of type 0 without a patch.
    explicit PresetMapButton(const juce::String& componentName);

    void paintButton(juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;
    // A click of the menu button is never a click of the button: its release goes to onMenuClick (nothing when
    // unset), so that a menu it opens finds no button held.
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

    // Set by the map, whose points offer the map's menu rather than load their patch.
    std::function<void()> onMenuClick;

    const PresetMapRecord* getRecord() const { return record_; }
    // The record's type when there is one; always within 0..11.
    int getEffectiveType() const;
    // An icon's type (its form and colours), keeping the button's size; a button with a record keeps the record's.
    void setType(int type);
    void setZoom(float zoom) { zoom_ = zoom; }
    float getZoom() const { return zoom_; }

    // Six forms in a 16 x 16 box, shared by the types modulo 6.
    static const juce::Path& getShapeForType(int type);
    // The fill and the end of the gradient, and the gradient's middle; both at alpha 0.7.
    static juce::Colour outerColour(int type);
    static juce::Colour centreColour(int type);

private:
    const PresetMapRecord* record_;
    int type_;
    float zoom_ = 1.0f;
    // From a menu press to its release, the button sees nothing of the mouse.
    bool menuPress_ = false;
};

} // namespace corvex

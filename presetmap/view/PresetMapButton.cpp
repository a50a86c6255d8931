/*
 * Draws one patch or an instrument-type icon as one of six shapes, filled with a radial gradient
 * between two colours of its type. The type comes from the record when there is one, otherwise
 * from type_, and is clamped to the colour tables' range; the shapes are shared statics picked by
 * type modulo 6. paintButton replaces ShapeButton's own drawing, sizing the outline and inset to
 * the button's size. The mouse overrides keep popup-menu presses away from ShapeButton and hand
 * their release to onMenuClick.
 */
#include "presetmap/view/PresetMapButton.h"

#include <algorithm>
#include <array>

#include "presetmap/InstrumentType.h"

namespace corvex {

namespace {

// One colour per instrument type, indexed by the clamped type: the outer table fills and ends the
// gradient, the centre table gives its middle.
constexpr std::array<juce::uint32, kInstrumentTypeCount> kOuter = {
    0xB2323232, 0xB2095809, 0xB217176A, 0xB27A1515, 0xB2197E7E, 0xB22E7A54,
    0xB22D547A, 0xB290902E, 0xB29C5F22, 0xB278A050, 0xB2484284, 0xB28F3679};
constexpr std::array<juce::uint32, kInstrumentTypeCount> kCentre = {
    0xB2323232, 0xB200FF00, 0xB20000FF, 0xB2FF0000, 0xB200FFFF, 0xB200FF80,
    0xB20080FF, 0xB2FFFF00, 0xB2FF8000, 0xB280FF00, 0xB21900FF, 0xB2190080};
const juce::Colour kOutline{0xFF4C4C4C};
const juce::Colour kMarked{0xFFFF0000};

// Circle, square, triangle pointing down, triangle pointing up, diamond, and a rectangle 11 high
// resting on the box's bottom edge.
std::array<juce::Path, 6> makeShapes() {
    std::array<juce::Path, 6> shapes;
    shapes[0].addEllipse(0.0f, 0.0f, 16.0f, 16.0f);
    shapes[1].addRectangle(0.0f, 0.0f, 16.0f, 16.0f);
    shapes[2].addTriangle(0.0f, 0.0f, 16.0f, 0.0f, 8.0f, 16.0f);
    shapes[3].addTriangle(0.0f, 16.0f, 16.0f, 16.0f, 8.0f, 0.0f);
    shapes[4].startNewSubPath(8.0f, 0.0f);
    shapes[4].lineTo(16.0f, 8.0f);
    shapes[4].lineTo(8.0f, 16.0f);
    shapes[4].lineTo(0.0f, 8.0f);
    shapes[4].closeSubPath();
    shapes[5].addRectangle(0.0f, 5.0f, 16.0f, 11.0f);
    return shapes;
}

// Out-of-range types go to the nearest end: -3 gives 0, 40 gives the last index.
int clampedType(int type) { return std::clamp(type, 0, kInstrumentTypeCount - 1); }

} // namespace

const juce::Path& PresetMapButton::getShapeForType(int type) {
    static const std::array<juce::Path, 6> shapes = makeShapes();
    // The unsigned cast keeps any type in range: 7 gives shape 1, and -1 wraps to 4294967295,
    // which gives shape 3.
    return shapes[static_cast<unsigned>(type) % shapes.size()];
}

juce::Colour PresetMapButton::outerColour(int type) { return juce::Colour(kOuter[static_cast<size_t>(clampedType(type))]); }

juce::Colour PresetMapButton::centreColour(int type) {
    return juce::Colour(kCentre[static_cast<size_t>(clampedType(type))]);
}

PresetMapButton::PresetMapButton(const PresetMapRecord* record, int type)
    : juce::ShapeButton({}, juce::Colours::transparentBlack, juce::Colours::transparentBlack,
                        juce::Colours::transparentBlack),
      record_(record), type_(type) {
    setSize(16, 16);
    if (record_ != nullptr) setTooltip(juce::String::fromUTF8(record_->name));
    const int effective = getEffectiveType();
    // The constructor lets the button take the shape's size; setType passes false and keeps the
    // size it has.
    setShape(getShapeForType(effective), true, true, false);
    setOutline(kOutline, 2.0f);
    setColours(outerColour(effective), juce::Colours::white, outerColour(effective));
}

PresetMapButton::PresetMapButton(const juce::String& componentName) : PresetMapButton(nullptr, 0) {
    setName(componentName);
}

// The record's type always wins, so setType on a button with a record stores type_ but changes
// nothing drawn.
int PresetMapButton::getEffectiveType() const { return clampedType(record_ != nullptr ? record_->type : type_); }

void PresetMapButton::setType(int type) {
    type_ = type;
    const int effective = getEffectiveType();
    setShape(getShapeForType(effective), false, true, false);
    setColours(outerColour(effective), juce::Colours::white, outerColour(effective));
    repaint();
}

void PresetMapButton::mouseDown(const juce::MouseEvent& e) {
    // A menu press never reaches ShapeButton, so the button is never held down or clicked by it.
    menuPress_ = e.mods.isPopupMenu();
    if (!menuPress_) juce::ShapeButton::mouseDown(e);
}

void PresetMapButton::mouseDrag(const juce::MouseEvent& e) {
    if (!menuPress_) juce::ShapeButton::mouseDrag(e);
}

void PresetMapButton::mouseUp(const juce::MouseEvent& e) {
    if (menuPress_) {
        menuPress_ = false;
        // May delete this button, its function included: the call runs on a copy, and nothing of the button is
        // touched afterwards.
        if (const std::function<void()> click = onMenuClick) click();
        return;
    }
    juce::ShapeButton::mouseUp(e);
}

void PresetMapButton::paintButton(juce::Graphics& g, bool isMouseOver, bool isButtonDown) {
    // A disabled button draws as neither hovered nor pressed.
    if (!isEnabled()) isMouseOver = isButtonDown = false;
    const int type = getEffectiveType();
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    // Hover fills plain white; otherwise the gradient runs from the centre to the outer colour at
    // 1.1 times the size, (17.6, 17.6) for a 16-pixel point; a zero-width button gets the flat
    // outer colour.
    if (isMouseOver)
        g.setColour(juce::Colours::white);
    else if (getWidth() >= 1)
        g.setGradientFill(juce::ColourGradient(centreColour(type), w / 2.0f, h / 2.0f, outerColour(type), 1.1f * w,
                                               1.1f * h, true));
    else
        g.setColour(outerColour(type));

    // The outline thins with the point, so that a small point stays mostly colour.
    const float outline = std::min(w * 0.125f, 2.0f);
    // The inset is half the outline, plus 1.5 while pressed: a 16-pixel point has outline 2 and
    // inset 1, or 2.5 pressed, so the pressed shape shrinks.
    const float t = outline / 2.0f + (isButtonDown ? 1.5f : 0.0f);
    const juce::Path& shape = getShapeForType(type);
    // The shape keeps its proportions inside a box from t to w - outline: for 16 pixels, not
    // pressed, that is 1 to 14.
    const juce::AffineTransform fit = shape.getTransformToScaleToFit(t, t, w - t - outline, h - t - outline, true);
    juce::Path fitted(shape);
    fitted.applyTransform(fit);
    g.fillPath(fitted);
    // The outline is zero only for a zero-width button; a toggled-on button is outlined in the
    // marked colour.
    if (outline > 0.0f) {
        g.setColour(getToggleState() ? kMarked : kOutline);
        g.strokePath(fitted, juce::PathStrokeType(outline));
    }
}

} // namespace corvex

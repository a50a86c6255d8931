// The product look: its colour table, fonts and the drawings of the standard controls.
#include "widgets/CorvanLookAndFeel.h"

#include <algorithm>
#include <cmath>

namespace corvex {

namespace {
// Used for arc angles, which JUCE measures clockwise from 12 o'clock.
constexpr float kPi = juce::MathConstants<float>::pi;
// The corner radius shared by the text editor outline, the combo box and the rounded box, so their
// corners match.
constexpr float kCorner = 4.0f;
constexpr juce::uint32 kPlainGrey = 0xFF808080;

// Returns a path holding one triangle. Used for the scrollbar arrows and the combo box's first
// arrow.
juce::Path triangle(float x1, float y1, float x2, float y2, float x3, float y3) {
    juce::Path p;
    p.addTriangle(x1, y1, x2, y2, x3, y3);
    return p;
}

int nearest(float v) { return juce::roundToInt(v); }

// Builds the rectangle from whole numbers before converting it, so shapes sit on whole-pixel
// coordinates.
juce::Rectangle<float> rect(int x, int y, int w, int h) {
    return juce::Rectangle<int>(x, y, w, h).toFloat();
}
} // namespace

// The shared instance. getInstance creates it on first use and nothing in this file deletes it.
CorvanLookAndFeel* CorvanLookAndFeel::instance = nullptr;

CorvanLookAndFeel* CorvanLookAndFeel::getInstance() {
    // Creation is lazy: no look-and-feel exists until the first call.
    if (instance == nullptr) instance = new CorvanLookAndFeel();
    return instance;
}

CorvanLookAndFeel::~CorvanLookAndFeel() {
    // Only the shared object clears the pointer, so destroying any other instance leaves it alone.
    // After the shared one is destroyed, the next getInstance builds a new one.
    if (instance == this) instance = nullptr;
}

// The table is written once here; no drawing operation changes a colour of the look-and-feel or of a component.
CorvanLookAndFeel::CorvanLookAndFeel() : MVLookAndFeel(juce::Colour(kDark), juce::Colour(kGrey)) {
    // Pinned by name so that text looks the same on every machine that has the face.
    setDefaultSansSerifTypefaceName(kTypefaceName);

    // Label backgrounds and outlines are fully transparent, so whatever is behind a label shows
    // through.
    const juce::Colour transparent(0x00000000);
    struct Entry {
        int id;
        juce::Colour colour;
    };
    const Entry table[] = {
        {juce::Label::backgroundColourId, transparent},
        {juce::Label::textColourId, lightColour},
        {juce::Label::outlineColourId, transparent},
        {juce::ComboBox::backgroundColourId, darkColour},
        {juce::ComboBox::textColourId, lightColour},
        {juce::ComboBox::outlineColourId, greyColour},
        {juce::ComboBox::buttonColourId, accentColour},
        {juce::ComboBox::arrowColourId, accentColour},
        {juce::ListBox::backgroundColourId, darkColour},
        {juce::ListBox::outlineColourId, darkColour},
        {juce::ListBox::textColourId, lightColour},
        {juce::GroupComponent::outlineColourId, lightColour},
        {juce::GroupComponent::textColourId, lightColour},
        {juce::TextEditor::backgroundColourId, darkColour},
        {juce::TextEditor::textColourId, lightColour},
        {juce::TextEditor::highlightColourId, accentColour},
        {juce::TextEditor::highlightedTextColourId, lightColour},
        {juce::TextEditor::outlineColourId, greyColour},
        {juce::CaretComponent::caretColourId, lightColour},
        {juce::PopupMenu::backgroundColourId, darkColour},
        {juce::PopupMenu::textColourId, lightColour},
        {juce::PopupMenu::highlightedBackgroundColourId, accentColour},
        {juce::PopupMenu::highlightedTextColourId, lightColour},
        {juce::PopupMenu::headerTextColourId, accentColour},
    };
    // Every entry is set on the look-and-feel itself, so it applies to any component that does not
    // override that colour.
    for (const Entry& e : table) setColour(e.id, e.colour);
}

// All text drawn by this look goes through here at a plain weight. The typeface is the default
// sans-serif face pinned in the constructor.
juce::Font CorvanLookAndFeel::plainFont(float height) const {
    return juce::Font(height, juce::Font::plain);
}

// Both fonts are the same plain font at the default height; the third argument is ignored.
void CorvanLookAndFeel::getDefaultFonts(juce::Font& a, juce::Font& b, int) {
    a = plainFont(static_cast<float>(getDefaultFontHeight()));
    b = a;
}

juce::Font CorvanLookAndFeel::getPopupMenuFont() { return plainFont(static_cast<float>(getDefaultFontHeight())); }

int CorvanLookAndFeel::getMinimumScrollbarThumbSize(juce::ScrollBar&) { return 10; }

// A focus rectangle is drawn around the whole button. The tick box is drawn to the left of the
// text, which always uses the grey colour.
void CorvanLookAndFeel::drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool isMouseOver,
                                         bool isButtonDown) {
    const int width = button.getWidth();
    const int height = button.getHeight();
    if (button.hasKeyboardFocus(true)) {
        g.setColour(button.findColour(juce::TextEditor::focusedOutlineColourId));
        g.drawRect(0, 0, width, height);
    }
    // Example: a button 24 high gets a 20-pixel box at y 2, and one 14 high gets a 10-pixel box at
    // y 2.
    const int tick = std::min(20, height - 4);
    drawTickBox(g, button, 4.0f, static_cast<float>((height - tick) / 2), static_cast<float>(tick),
                static_cast<float>(tick), button.getToggleState(), button.isEnabled(), isMouseOver, isButtonDown);

    g.setColour(greyColour);
    // The text is 60% of the height, at most 15: a 24-pixel button gets 14.4.
    g.setFont(plainFont(std::min(15.0f, static_cast<float>(height) * 0.6f)));
    if (!button.isEnabled()) g.setOpacity(0.5f);
    const int textX = tick + 5;
    // The text may wrap to 10 lines and shrink to 70% of its width before it is cut.
    g.drawFittedText(button.getButtonText(), textX, 4, width - textX - 2, height - 8,
                     juce::Justification::centredLeft, 10, 0.7f);
}

void CorvanLookAndFeel::drawTickBox(juce::Graphics& g, juce::Component&, float x, float y, float w, float h,
                                    bool ticked, bool isEnabled, bool, bool isButtonDown) {
    // The box is designed on a 9-by-9 grid, and this transform scales it to w by h at x, y.
    // Example: w = h = 18 doubles it, so the 6-unit box becomes 12 pixels square, 4 pixels below
    // y.
    const auto design = juce::AffineTransform::scale(w / 9.0f, h / 9.0f).translated(x, y);
    juce::Path box;
    box.addRoundedRectangle(0.0f, 2.0f, 6.0f, 6.0f, 1.0f);
    // The mouse-over argument is ignored, and a pressed box is drawn slightly less opaque.
    if (isEnabled)
        g.setColour(juce::Colours::white.withAlpha(isButtonDown ? 0.7f : 0.9f));
    else
        g.setColour(juce::Colour(0xFFD3D3D3).withAlpha(0.1f));
    g.fillPath(box, design);
    g.setColour(juce::Colours::black.withAlpha(0.6f));
    g.strokePath(box, juce::PathStrokeType(0.9f), design);

    if (ticked) {
        juce::Path tick;
        // The tick rises to the top of the design, above the box, which starts at 2 units.
        tick.startNewSubPath(1.5f, 3.0f);
        tick.lineTo(3.0f, 6.0f);
        tick.lineTo(6.0f, 0.0f);
        g.setColour(isEnabled ? juce::Colours::black : juce::Colour(kPlainGrey));
        g.strokePath(tick, juce::PathStrokeType(2.5f), design);
    }
}

void CorvanLookAndFeel::drawScrollbarButton(juce::Graphics& g, juce::ScrollBar&, int width, int height,
                                            int direction, bool isVertical, bool isMouseOver, bool isButtonDown) {
    // Two pixels are taken off across the bar's direction, so the arrow stays clear of the edge.
    if (isVertical)
        width -= 2;
    else
        height -= 2;
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    juce::Path arrow;
    // Direction 0 draws an up arrow, 1 a right arrow, 2 a down arrow and 3 a left arrow. Any other
    // value leaves the path empty, so nothing is drawn.
    switch (direction) {
    case 0: arrow = triangle(0.5f * w, 0.2f * h, 0.1f * w, 0.7f * h, 0.9f * w, 0.7f * h); break;
    case 1: arrow = triangle(0.8f * w, 0.5f * h, 0.3f * w, 0.1f * h, 0.3f * w, 0.9f * h); break;
    case 2: arrow = triangle(0.5f * w, 0.8f * h, 0.1f * w, 0.3f * h, 0.9f * w, 0.3f * h); break;
    case 3: arrow = triangle(0.2f * w, 0.5f * h, 0.7f * w, 0.1f * h, 0.7f * w, 0.9f * h); break;
    default: break;
    }
    // Pressing swaps the fill and outline colours. Hovering over an unpressed button thickens its
    // outline from 0.5 to 2.
    g.setColour(isButtonDown ? greyColour : darkColour);
    g.fillPath(arrow);
    if (isButtonDown)
        g.setColour(darkColour);
    else
        g.setColour(greyColour);
    g.strokePath(arrow, juce::PathStrokeType(!isButtonDown && isMouseOver ? 2.0f : 0.5f));
}

void CorvanLookAndFeel::drawScrollbar(juce::Graphics& g, juce::ScrollBar&, int x, int y, int width, int height,
                                      bool isVertical, int thumbStart, int thumbSize, bool isMouseOver,
                                      bool isMouseDown) {
    // The background is filled before the thumb check, so a bar with no thumb still paints as
    // dark.
    g.fillAll(darkColour);
    const bool active = isMouseOver || isMouseDown;
    const juce::Colour track = greyColour.withAlpha(active ? 0.4f : 0.15f);
    if (thumbSize <= 0) return;

    juce::Rectangle<int> trackArea;
    juce::Rectangle<int> thumb;
    if (isVertical) {
        const int w = width - 2;
        // The track is a strip 30% of the usable width, starting 35% in. Example: width 12 leaves
        // w 10, so the track starts at x + 4 (3.5 rounded) and is 3 wide.
        trackArea = {x + nearest(0.35f * static_cast<float>(w)), y, nearest(0.3f * static_cast<float>(w)), height};
        // The thumb is inset one pixel on each side of the usable width. thumbStart is used
        // directly as its position along the bar.
        thumb = {x + 1, thumbStart, w - 2, thumbSize};
    } else {
        const int h = height - 2;
        trackArea = {x, y + nearest(0.35f * static_cast<float>(h)), width, nearest(0.3f * static_cast<float>(h))};
        thumb = {thumbStart, y + 1, thumbSize, h - 2};
    }
    g.setColour(track);
    g.fillRect(trackArea);
    // Hovering or dragging raises the track's alpha from 0.15 to 0.4 and brightens the thumb a
    // little more.
    g.setColour(greyColour.brighter(active ? 0.2f : 0.1f));
    g.fillRect(thumb);
}

void CorvanLookAndFeel::drawTextEditorOutline(juce::Graphics& g, int width, int height, juce::TextEditor&) {
    g.setColour(greyColour);
    // The outline is inset by one pixel, so the stroke stays inside the bounds.
    g.drawRoundedRectangle(rect(1, 1, width - 2, height - 2), kCorner, 1.0f);
}

// The box's own label already takes its text and highlight colours from the box when the box is set up, so
// nothing here touches a colour: a colour change from inside paint would repaint the box again.
void CorvanLookAndFeel::drawComboBox(juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX,
                                     int buttonY, int buttonW, int buttonH, juce::ComboBox& box) {
    // A pressed box fills with its button colour and an unpressed one with its background colour.
    // The whole box and the button area are filled in that colour.
    const int id = isButtonDown ? juce::ComboBox::buttonColourId : juce::ComboBox::backgroundColourId;
    g.setColour(box.findColour(id));
    g.fillRoundedRectangle(rect(0, 0, width, height), kCorner);
    g.fillRoundedRectangle(rect(buttonX, buttonY, buttonW, buttonH), kCorner);

    // The outline takes the look-and-feel's colour, not the box's own.
    g.setColour(findColour(juce::ComboBox::outlineColourId));
    g.drawRoundedRectangle(rect(1, 1, width - 2, height - 2), kCorner, 1.0f);

    // A disabled box gets no arrows.
    if (!box.isEnabled()) return;
    const float bx = static_cast<float>(buttonX);
    const float by = static_cast<float>(buttonY);
    const float bw = static_cast<float>(buttonW);
    const float bh = static_cast<float>(buttonH);
    // The arrow tips sit at 15% and 85% of the button height, and the bases at 45% and 55%, which
    // leaves a gap between them.
    juce::Path arrows = triangle(bx + 0.5f * bw, by + 0.15f * bh, bx + 0.8f * bw, by + 0.45f * bh, bx + 0.2f * bw,
                                 by + 0.45f * bh);
    arrows.addTriangle(bx + 0.5f * bw, by + 0.85f * bh, bx + 0.8f * bw, by + 0.55f * bh, bx + 0.2f * bw,
                       by + 0.55f * bh);
    // The look-and-feel's own colour, not the box's: a box that keeps the defaults hides its arrows.
    g.setColour(findColour(id));
    g.fillPath(arrows);
}

void CorvanLookAndFeel::positionComboBoxText(juce::ComboBox& box, juce::Label& label) {
    // The label spans the box less a square of the box's height on the right, where the button is.
    // Example: a 100-by-13 box gives an 87-by-11 label at (1, 1).
    label.setBounds(1, 1, juce::jmax(0, box.getWidth() - box.getHeight()), box.getHeight() - 2);
    // No border above and below: the LCD's 13-pixel boxes leave their text 11 pixels, the font's own height,
    // and a border there cut its descenders.
    label.setBorderSize({0, 3, 0, 1});
    label.setFont(getComboBoxFont(box));
    // typedBoxText_ hears when the label opens its editor, so typed text can match the shown text.
    label.addListener(&typedBoxText_);
}

void CorvanLookAndFeel::TypedBoxText::editorShown(juce::Label* label, juce::TextEditor& editor) {
    // The editor takes the label's border with no indents, so typed text sits exactly where the
    // shown text was.
    editor.setBorder(label->getBorderSize());
    editor.setIndents(0, 0);
    editor.setJustification(juce::Justification::centredLeft);
}

// The library makes each item as high as the box's text, and shrinks the font to fit: the LCD's small boxes
// would list their items at 8 pixels. Items are at least as high as the popup font needs.
juce::PopupMenu::Options CorvanLookAndFeel::getOptionsForComboBoxPopupMenu(juce::ComboBox& box, juce::Label& label) {
    // The popup font's height times kPopupItemPerFontHeight, rounded up. The item height is the
    // larger of this and the label height: a label 11 high with a font needing 18 gives 18.
    const int fontNeeds = static_cast<int>(std::ceil(getPopupMenuFont().getHeight() * kPopupItemPerFontHeight));
    return MVLookAndFeel::getOptionsForComboBoxPopupMenu(box, label)
        .withStandardItemHeight(juce::jmax(label.getHeight(), fontNeeds));
}

void CorvanLookAndFeel::drawRoundedBox(juce::Graphics& g, const juce::String& text, int width, int height,
                                       bool selected, bool enabled) {
    juce::Colour textColour(kPlainGrey);
    // An enabled box is filled, and being selected swaps the light and dark colours. A disabled
    // box gets no fill and plain grey text.
    if (enabled) {
        g.setColour(selected ? lightColour : darkColour);
        g.fillRoundedRectangle(rect(1, 1, width - 2, height - 2), kCorner);
        textColour = selected ? darkColour : lightColour;
    }
    g.setColour(textColour);
    g.setFont(plainFont(static_cast<float>(getDefaultFontHeight())));
    // The text starts 5 pixels in and ends with an ellipsis when it does not fit.
    g.drawText(text, 5, 0, width, height, juce::Justification::centredLeft, true);
}

void CorvanLookAndFeel::drawGroupOutline(juce::Graphics& g, const juce::String& title, int x, int y, int w, int h,
                                         float lineThickness, int fontHeight) {
    const juce::Font font = plainFont(static_cast<float>(fontHeight));
    // The gap for the title is its width plus 8, limited to 0 through w - 18. Example: w 100 with
    // a 40-pixel title gives 48, while w 20 allows at most 2.
    const float textW =
        juce::jlimit(0.0f, static_cast<float>(std::max(0, w - 18)), font.getStringWidthFloat(title) + 8.0f);
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);

    juce::Path frame;
    // The frame starts after the title gap and runs clockwise through four corners of radius 5. It
    // ends at x + 9, so the title gap is left open.
    frame.startNewSubPath(fx + 9.0f + textW, fy);
    frame.lineTo(fx + fw - 5.0f, fy);
    frame.addArc(fx + fw - 10.0f, fy, 10.0f, 10.0f, 0.0f, kPi / 2.0f);
    frame.lineTo(fx + fw, fy + fh - 5.0f);
    frame.addArc(fx + fw - 10.0f, fy + fh - 10.0f, 10.0f, 10.0f, kPi / 2.0f, kPi);
    frame.lineTo(fx + 5.0f, fy + fh);
    frame.addArc(fx, fy + fh - 10.0f, 10.0f, 10.0f, kPi, 1.5f * kPi);
    frame.lineTo(fx, fy + 5.0f);
    frame.addArc(fx, fy, 10.0f, 10.0f, 1.5f * kPi, 2.0f * kPi);
    frame.lineTo(fx + 9.0f, fy);
    // Butt caps end the line square at both sides of the gap. The stroke uses whatever colour the
    // caller set.
    g.strokePath(frame, juce::PathStrokeType(lineThickness, juce::PathStrokeType::mitered,
                                             juce::PathStrokeType::butt));

    g.setFont(font);
    const int textHeight = nearest(static_cast<float>(fontHeight));
    // The title is centred vertically on the top line of the frame.
    g.drawText(title, nearest(fx + 9.0f), y - textHeight / 2, nearest(textW), textHeight,
               juce::Justification::centred, true);
}

void CorvanLookAndFeel::drawPadlock(juce::Graphics& g, int x, int y, int w, int h) {
    // The shackle is inset by 15% of the width on each side. Example: w 20 gives k 3, so the arc
    // is 14 wide.
    const int k = static_cast<int>(0.15f * static_cast<float>(w));
    juce::Path lock;
    lock.addRectangle(rect(x, y + h / 2, w, h / 2));
    // The arc runs from 9 o'clock through 12 to 3 on an ellipse of full height, so it covers the
    // top half and meets the body at y + h/2. It starts a new sub-path, so it is not joined to the
    // rectangle.
    lock.addArc(static_cast<float>(x + k), static_cast<float>(y), static_cast<float>(w - 2 * k),
                static_cast<float>(h), -kPi / 2.0f, kPi / 2.0f, true);
    g.strokePath(lock, juce::PathStrokeType(0.5f));
}

} // namespace corvex

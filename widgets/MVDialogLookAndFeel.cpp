/*
 * Draws the title bars of dialog windows and the boxes of alerts. A title bar is filled with the
 * colour scheme's widget background, and the title is drawn in the largest font titleFont finds
 * that fits the title space. The title is centred on the whole bar but kept inside that space. An
 * alert is a rounded, outlined box. For an icon type, a triangle or circle holds its glyph as a
 * cut-out inside alertIconArea, and the text layout then starts right of the icon column.
 */
#include "widgets/MVDialogLookAndFeel.h"

#include <algorithm>
#include <cmath>

namespace corvex {

namespace {
constexpr float kCorner = 4.0f;
constexpr float kOutline = 2.0f;
// The title shrinks by this much a step until it fits.
constexpr float kTitleStep = 0.5f;
// Room kept below the text for the alert's buttons.
constexpr int kAlertButtonRoom = 60;
constexpr juce::uint32 kWarningColour = 0x66ff2a00;
constexpr juce::uint32 kInfoColour = 0x6600b0b9;
} // namespace

MVDialogLookAndFeel* MVDialogLookAndFeel::instance = nullptr;

MVDialogLookAndFeel* MVDialogLookAndFeel::getInstance() {
    if (instance == nullptr) instance = new MVDialogLookAndFeel();
    return instance;
}

MVDialogLookAndFeel::~MVDialogLookAndFeel() {
    // The pointer is cleared only for this object, so a getInstance call after the shutdown
    // deletion makes a fresh instance instead of returning a deleted one.
    if (instance == this) instance = nullptr;
}

juce::Font MVDialogLookAndFeel::titleFont(const juce::String& title, int spaceWidth, int barHeight) {
    juce::Font font(static_cast<float>(barHeight) * kTitleShare, juce::Font::plain);
    // A step is taken only if the result stays at or above kSmallestTitle, so the font never drops
    // below it; a title still too wide is then clipped by drawText. Example: a 24-pixel bar starts
    // at 15.6, and at most 13 steps reach 9.1, because 8.6 would be too small. A bar whose share
    // is already under 9 keeps that starting height.
    while (font.getHeight() - kTitleStep >= kSmallestTitle && font.getStringWidthFloat(title) > static_cast<float>(spaceWidth))
        font.setHeight(font.getHeight() - kTitleStep);
    return font;
}

juce::Rectangle<int> MVDialogLookAndFeel::alertIconArea(int alertWidth, int alertHeight) {
    const int fromText = kAlertIconColumn - 2 * kAlertIconMargin;
    const int fromHeight = alertHeight - kAlertTextTop - kAlertButtonRoom;
    // Example: in a 300 by 150 alert the column allows 80 - 24 = 56, the height 150 - 30 - 60 = 60
    // and the width 276, so the side is 56; the result is never negative.
    const int side = std::max(0, std::min({fromText, fromHeight, alertWidth - 2 * kAlertIconMargin}));
    // The square's top is half a margin above the text top, 30 - 6 = 24, level with the title
    // line.
    return {kAlertIconMargin, kAlertTextTop - kAlertIconMargin / 2, side, side};
}

void MVDialogLookAndFeel::drawDocumentWindowTitleBar(juce::DocumentWindow& window, juce::Graphics& g, int w, int h,
                                                     int titleSpaceX, int titleSpaceW, const juce::Image*,
                                                     bool drawTitleTextOnLeft) {
    if (w <= 0 || h <= 0) return;
    const ColourScheme& scheme = getCurrentColourScheme();
    g.setColour(scheme.getUIColour(ColourScheme::widgetBackground));
    g.fillAll();
    const juce::String& title = window.getName();
    const juce::Font font = titleFont(title, titleSpaceW, h);
    // Capping at the space keeps the clamp's upper bound at or above its lower bound, as
    // std::clamp requires.
    const int textW = std::min(titleSpaceW, juce::roundToInt(std::ceil(font.getStringWidthFloat(title))));
    // Example: w 300, textW 100 and space 10..260 give (300 - 100) / 2 = 100, inside [10, 160]. A
    // wider title is pushed right so it still starts inside the space.
    const int centred = std::clamp((w - textW) / 2, titleSpaceX, titleSpaceX + titleSpaceW - textW);
    // A text colour set on the window or on this look-and-feel wins; otherwise the scheme's
    // default text colour is used.
    const juce::Colour text = window.isColourSpecified(juce::DocumentWindow::textColourId) ||
                                      isColourSpecified(juce::DocumentWindow::textColourId)
                                  ? window.findColour(juce::DocumentWindow::textColourId)
                                  : scheme.getUIColour(ColourScheme::defaultText);
    g.setColour(text);
    g.setFont(font);
    g.drawText(title, drawTitleTextOnLeft ? titleSpaceX : centred, 0, textW, h, juce::Justification::centredLeft, true);
}

void MVDialogLookAndFeel::drawAlertBox(juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>&,
                                       juce::TextLayout& textLayout) {
    const juce::Rectangle<float> box = alert.getLocalBounds().toFloat();
    g.setColour(alert.findColour(juce::AlertWindow::backgroundColourId));
    g.fillRoundedRectangle(box, kCorner);
    g.setColour(alert.findColour(juce::AlertWindow::outlineColourId));
    // Reducing by half the stroke keeps the whole outline inside the box.
    g.drawRoundedRectangle(box.reduced(kOutline / 2), kCorner, kOutline);

    int textLeft = 0;
    const juce::MessageBoxIconType type = alert.getAlertType();
    if (type != juce::MessageBoxIconType::NoIcon) {
        const juce::Rectangle<float> area = alertIconArea(alert.getWidth(), alert.getHeight()).toFloat();
        juce::Path icon;
        juce::String glyph;
        if (type == juce::MessageBoxIconType::WarningIcon) {
            icon.addTriangle(area.getCentreX(), area.getY(), area.getRight(), area.getBottom(), area.getX(),
                             area.getBottom());
            icon = icon.createPathWithRoundedCorners(kCorner);
            glyph = "!";
        } else {
            icon.addEllipse(area);
            glyph = type == juce::MessageBoxIconType::InfoIcon ? "i" : "?";
        }
        // The glyph is cut out of the shape; a warning's sits in the triangle's wider lower part.
        const juce::Rectangle<float> glyphArea =
            type == juce::MessageBoxIconType::WarningIcon ? area.withTrimmedTop(area.getHeight() * 0.3f) : area;
        juce::GlyphArrangement glyphs;
        glyphs.addFittedText(juce::Font(glyphArea.getHeight() * 0.8f, juce::Font::bold), glyph, glyphArea.getX(),
                             glyphArea.getY(), glyphArea.getWidth(), glyphArea.getHeight(),
                             juce::Justification::centred, 1);
        // The glyph's outline is added to the same path; with even-odd filling below, where it
        // overlaps the shape it becomes a hole.
        glyphs.createPath(icon);
        icon.setUsingNonZeroWinding(false);
        g.setColour(juce::Colour(type == juce::MessageBoxIconType::WarningIcon ? kWarningColour : kInfoColour));
        g.fillPath(icon);
        textLeft = kAlertIconColumn;
    }
    g.setColour(alert.findColour(juce::AlertWindow::textColourId));
    // The text ends half the button room above the bottom edge.
    textLayout.draw(g, juce::Rectangle<int>(textLeft, kAlertTextTop, alert.getWidth() - textLeft,
                                            alert.getHeight() - kAlertTextTop - kAlertButtonRoom / 2)
                           .toFloat());
}

} // namespace corvex

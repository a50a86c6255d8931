/*
 * Sets up single-selection lists whose row height follows the look's font height, and draws a
 * rounded grey frame over the rows after they paint.
 */
#include "editor/presets/CorvanLcdList.h"

#include "widgets/CorvanLookAndFeel.h"

namespace corvex {

CorvanLcdList::CorvanLcdList(const juce::String& name) : juce::ListBox(name) {
    setMultipleSelectionEnabled(false);
}

CorvanLookAndFeel& CorvanLcdList::lcdLook() {
    if (auto* look = dynamic_cast<CorvanLookAndFeel*>(&getLookAndFeel())) return *look;
    return *CorvanLookAndFeel::getInstance();
}

void CorvanLcdList::resized() {
    juce::ListBox::resized();
    // Recomputed on every resize: a font height of 14 gives rows of 18 px, since 18.2 is
    // truncated.
    const int rowHeight = rowHeightFor(lcdLook().getDefaultFontHeight());
    setRowHeight(rowHeight);
    getViewport()->setSingleStepSizes(kScrollStep, rowHeight);
    updateContent();
}

void CorvanLcdList::paintOverChildren(juce::Graphics& g) {
    g.setColour(lcdLook().greyColour);
    // The frame is inset 1 px so its 1 px stroke stays inside the bounds.
    g.drawRoundedRectangle(1.0f, 1.0f, static_cast<float>(getWidth() - 2), static_cast<float>(getHeight() - 2), 4.0f,
                           1.0f);
}

} // namespace corvex

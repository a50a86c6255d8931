// One line of the small LCD.
#include "editor/frontpanel/CvnSmallLcdButton.h"

#include "widgets/CorvanLookAndFeel.h"

namespace corvex {

CvnSmallLcdButton::CvnSmallLcdButton(const juce::String& text) : juce::Button(text) {
    // Clicking flips the toggle state, which paintButton passes to alphaFor as the chosen flag.
    setClickingTogglesState(true);
}

void CvnSmallLcdButton::paintButton(juce::Graphics& g, bool isMouseOver, bool) {
    g.setColour(juce::Colour(255, 0, 0).withAlpha(alphaFor(isMouseOver, getToggleState())));
    g.setFont(juce::Font(CorvanLookAndFeel::kTypefaceName, static_cast<float>(CorvanLookAndFeel::kFontHeight),
                         juce::Font::plain));
    // At most one line, with a minimum horizontal scale of 1.0, so the name is never squeezed to
    // fit.
    g.drawFittedText(getName(), getLocalBounds(), juce::Justification::centred, 1, 1.0f);
}

} // namespace corvex

/*
 * Hosts the main LCD panel inside a frame image. It places the panel on the kScreen rectangle when
 * resized and paints the glass image over all children.
 */
#include "editor/lcd/CorvanExtraPanel.h"

#include "CorvexArtwork.h"
#include "widgets/MVFilmStrip.h"

namespace corvex {

CorvanExtraPanel::CorvanExtraPanel(MVGuiInterface* gui, CorvanMultiFilterManager* patches, ModalCalls& calls)
    : lcd_(gui, patches, calls) {
    addAndMakeVisible(lcd_);
    setBackgroundImage(CorvexArtwork::lcd_frame_png, CorvexArtwork::lcd_frame_pngSize);
    glass_ = loadWidgetImage(CorvexArtwork::lcd_glass_png, CorvexArtwork::lcd_glass_pngSize);
    setSize(kWidth, kHeight);
}

CorvanExtraPanel::~CorvanExtraPanel() = default;

void CorvanExtraPanel::setVisible(bool shown) {
    lcd_.setVisible(shown);
    MVPanel::setVisible(shown);
}

void CorvanExtraPanel::resized() {
    lcd_.setBounds(lcdart::kScreen.x, lcdart::kScreen.y, lcdart::kScreen.width, lcdart::kScreen.height);
}

void CorvanExtraPanel::paintOverChildren(juce::Graphics& g) {
    // Painted over the children, so the glass covers the screen. It is stretched to the holder's
    // bounds and skipped if the image did not load.
    if (glass_.isValid()) g.drawImage(glass_, getLocalBounds().toFloat());
}

} // namespace corvex

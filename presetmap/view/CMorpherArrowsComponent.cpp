/*
 * Draws a drag overlay over the owning component. start captures which snapshots are present and
 * covers the owner, moveTo follows the cursor, and paint draws arrows to the cursor.
 */
#include "presetmap/view/CMorpherArrowsComponent.h"

namespace corvex {

void drawMorphArrow(juce::Graphics& g, float x1, float y1, float x2, float y2, float thickness) {
    g.drawArrow(juce::Line<float>(x1, y1, (x1 + x2) / 2.0f, (y1 + y2) / 2.0f), thickness, 8.0f, 10.0f);
    // The tail starts at 49 %, overlapping the headed half so that no gap shows at the middle.
    g.drawLine(x1 + 0.49f * (x2 - x1), y1 + 0.49f * (y2 - y1), x2, y2, thickness);
}

CMorpherArrowsComponent::CMorpherArrowsComponent(juce::Component& owner, const MorphSnapshots& morph)
    : owner_(owner), morph_(morph) {
    // The owner keeps the mouse: the overlay only shows what the drag does.
    setInterceptsMouseClicks(false, false);
}

void CMorpherArrowsComponent::start(float x, float y) {
    // Read once at the press, so snapshots filled during the drag get no arrow.
    mask_ = morph_.presenceMask();
    setBounds(0, 0, owner_.getWidth(), owner_.getHeight());
    setVisible(true);
    start_ = current_ = {x, y};
    repaint();
}

void CMorpherArrowsComponent::moveTo(float x, float y) {
    current_ = {x, y};
    repaint();
}

void CMorpherArrowsComponent::paint(juce::Graphics& g) {
    g.setColour(juce::Colour(0xFFFF0000));
    for (int i = 0; i < kMorphSlots; ++i) {
        if ((mask_ & (1 << i)) == 0) continue;
        const MorphPoint p = morph_.getPosition(i);
        drawMorphArrow(g, p.x, p.y, current_.x, current_.y, 1.0f);
    }
    g.setColour(juce::Colour(0xFF008000));
    drawMorphArrow(g, start_.x, start_.y, current_.x, current_.y, 1.0f);
}

} // namespace corvex

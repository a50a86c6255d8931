/*
 * Ties one morph state to the component that owns it, and initMorpher must run first because it
 * stores the owner, initialises the morph and adds the hidden arrows as a child. The begin and
 * continue calls pass pixel positions, along with the owner's current size, to the morph, and they
 * move the arrows only when the morph accepts the position. endMorph hides the arrows and
 * repaints, so that paintLastMorphPath can draw the finished path scaled from fractions back to
 * pixels.
 */
#include "presetmap/view/CMorpherUtil.h"

#include "CorvexArtwork.h"

namespace corvex {

CMorpherUtil::~CMorpherUtil() = default;

void CMorpherUtil::initMorpher(ISoundmapSupportBase* support, juce::Component* owner) {
    owner_ = owner;
    morph_.init(support);
    arrows_ = std::make_unique<CMorpherArrowsComponent>(*owner_, morph_);
    owner_->addChildComponent(*arrows_);
    const juce::Image cursor = juce::ImageCache::getFromMemory(CorvexArtwork::map_morph_cursor_png,
                                                               CorvexArtwork::map_morph_cursor_pngSize);
    // The two 8s are the cursor image's hot spot in pixels.
    owner_->setMouseCursor(juce::MouseCursor(cursor, 8, 8));
}

void CMorpherUtil::beginMorphAt(float x, float y) {
    // Read before beginMorph, so a press that starts a new morph while an old path is drawn
    // repaints the owner to take that path away.
    const bool hadPath = morph_.showsLastPath();
    if (!morph_.beginMorph(x, y, static_cast<float>(owner_->getWidth()), static_cast<float>(owner_->getHeight())))
        return;
    arrows_->start(x, y);
    if (hadPath) owner_->repaint();
}

void CMorpherUtil::continueMorphAt(float x, float y) {
    if (!morph_.continueMorph(x, y, static_cast<float>(owner_->getWidth()), static_cast<float>(owner_->getHeight())))
        return;
    arrows_->moveTo(x, y);
}

void CMorpherUtil::endMorph() {
    // The arrows are hidden even when no drag is under way, and the null check covers a release
    // that comes before initMorpher.
    if (arrows_ != nullptr) arrows_->setVisible(false);
    if (!morph_.isDragging()) return;
    morph_.endMorph();
    owner_->repaint();
}

void CMorpherUtil::paintLastMorphPath(juce::Graphics& g) {
    if (!morph_.showsLastPath() || owner_ == nullptr) return;
    const float w = static_cast<float>(owner_->getWidth());
    const float h = static_cast<float>(owner_->getHeight());
    const MorphPoint a = morph_.getLastStart();
    const MorphPoint b = morph_.getLastEnd();
    g.setColour(juce::Colour(0xFF00FFFF));
    // The stored ends are fractions of the owner's size: with a start x of 0.25 on a 512-wide
    // owner, the arrow starts at 128 px.
    drawMorphArrow(g, a.x * w, a.y * h, b.x * w, b.y * h, 3.0f);
}

} // namespace corvex

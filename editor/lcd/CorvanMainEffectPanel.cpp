/*
 * Builds the Effects page from the kSlots table, which ties each slot to its caption, its
 * effect-type parameter and its tab position. The panel listens to the four effect-type
 * parameters, so each tab's text follows the effect chosen. A tab click hides the shown page and
 * shows that slot's page. The page is recorded in shownPage_, which getCurrentPage turns back into
 * an LCD page number. resized recomputes the layout from the height, and paint draws the signal
 * flow, the two frames and the tie to the chosen tab from that layout.
 */
#include "editor/lcd/CorvanMainEffectPanel.h"

#include <algorithm>

#include "editor/effects/EffectTypeSelector.h"
#include "editor/lcd/LcdPage.h"
#include "editor/lcd/TabbedPageLayout.h"
#include "instrument/params/ParameterIndex.h"
#include "widgets/CorvanLookAndFeel.h"

namespace corvex {

namespace {

constexpr int kTabWidth = 80, kTabHeight = 14;
constexpr float kDimmedAlpha = 0.4f;
constexpr float kHairline = 0.5f;

// A tab sits at (xUnits * s + 28, yUnits * s + yOffset), s being the row unit: the insert tabs on the voice's
// column, the master tabs one unit further right, where the patch branches off.
struct SlotRow {
    const char* caption;
    int index;
    int xUnits, yUnits, yOffset;
};
// Kept in the order of the Slot enum, since kSlots[i] is read as slot i throughout.
constexpr SlotRow kSlots[CorvanMainEffectPanel::kSlotCount] = {
    {"Pre Effect", ParameterIndex::kInsertEffectType[0], 2, 2, 14},
    {"Post Effect", ParameterIndex::kInsertEffectType[1], 2, 4, 42},
    {"Multi Effect1", ParameterIndex::kMasterEffectType[0], 3, 7, 70},
    {"Multi Effect2", ParameterIndex::kMasterEffectType[1], 3, 8, 84},
};

// Relies on the two master slots coming last in the Slot enum.
bool isMasterSlot(int slot) { return slot >= CorvanMainEffectPanel::kMasterEffect1; }

} // namespace

juce::String CorvanMainEffectPanel::effectNameFor(Slot slot, float value) {
    const juce::StringArray& names =
        isMasterSlot(slot) ? effecttypes::masterEffectNames() : effecttypes::insertEffectNames();
    // typeOfValue maps the value to an index below the list's size, so the lookup stays within the
    // names.
    return names[effecttypes::typeOfValue(value, names.size())];
}

CorvanMainEffectPanel::Layout CorvanMainEffectPanel::layoutFor(int height) {
    Layout layout;
    // The unit scales with the page height. At height 188, s = (188 - 98) / 9 = 10, so the Post
    // Effect tab sits at (2*10 + 28, 4*10 + 42) = (48, 82). Heights below 107 give a unit of zero
    // or less.
    const int s = (height - 98) / 9;
    layout.rowUnit = s;
    for (size_t i = 0; i < kSlotCount; ++i) {
        const SlotRow& row = kSlots[i];
        layout.tabs[i] = {row.xUnits * s + 28, row.yUnits * s + row.yOffset, kTabWidth, kTabHeight};
    }
    return layout;
}

CorvanMainEffectPanel::CorvanMainEffectPanel(MVGuiInterface* gui)
    : gui_(gui), preEffectPage_(gui, effecttypes::insertEffectNames(), 0),
      postEffectPage_(gui, effecttypes::insertEffectNames(), 1),
      multiEffect1Page_(gui, effecttypes::masterEffectNames(), 0),
      multiEffect2Page_(gui, effecttypes::masterEffectNames(), 1),
      tabs_{{CvnLcdTextButton(kSlots[kPreEffect].caption), CvnLcdTextButton(kSlots[kPostEffect].caption),
             CvnLcdTextButton(kSlots[kMasterEffect1].caption), CvnLcdTextButton(kSlots[kMasterEffect2].caption)}} {
    // The pages are added hidden; only a tab click shows one.
    for (size_t i = 0; i < kSlotCount; ++i) addChildComponent(getSlotPage(static_cast<Slot>(i)));

    addTabs(*this, *this, tabs_);

    // Tab captions are filled from the current values before listening starts, so they are right
    // from the first paint.
    for (const SlotRow& row : kSlots) parameterChanged(row.index, gui_->getParameter(row.index));
    for (const SlotRow& row : kSlots) gui_->addParameterListener(row.index, this);

    // A stored page without a slot (5) opens the first slot, so a page chosen once is always shown again.
    const int page = lcdpage::fromValue(gui_->getParameter(ParameterIndex::kLcdPage));
    if (lcdpage::isEffects(page)) {
        // Page 5 gives max(5 - 6, 0) = 0, the first slot; pages 6 to 9 give slots 0 to 3.
        const size_t slot = static_cast<size_t>(std::max(page - lcdpage::kFirstEffect, 0));
        // A synchronous notification runs the tab's click handling now, so the slot's page is
        // shown before the constructor returns.
        tabs_[slot].setToggleState(true, juce::sendNotificationSync);
    }
}

CorvanMainEffectPanel::~CorvanMainEffectPanel() {
    for (const SlotRow& row : kSlots) gui_->removeParameterListener(row.index, this);
    for (CvnLcdTextButton& tab : tabs_) tab.removeListener(this);
}

juce::Component* CorvanMainEffectPanel::getSlotPage(Slot slot) {
    switch (slot) {
    case kPreEffect: return &preEffectPage_;
    case kPostEffect: return &postEffectPage_;
    case kMasterEffect1: return &multiEffect1Page_;
    case kMasterEffect2: return &multiEffect2Page_;
    // Reached only for kSlotCount or other values outside the four slots.
    default: return nullptr;
    }
}

int CorvanMainEffectPanel::getCurrentPage() const {
    // Matches the shown page against each slot's page; with nothing shown, it falls through to
    // kEffects.
    for (int slot = 0; slot < kSlotCount; ++slot)
        if (shownPage_ != nullptr && shownPage_ == getSlotPage(static_cast<Slot>(slot)))
            return lcdpage::kFirstEffect + slot;
    return lcdpage::kEffects;
}

void CorvanMainEffectPanel::buttonClicked(juce::Button* button) {
    // The previous page is hidden before shownPage_ is reassigned, so at most one slot page stays
    // visible.
    if (shownPage_ != nullptr) shownPage_->setVisible(false);
    for (size_t i = 0; i < kSlotCount; ++i)
        if (&tabs_[i] == button) shownPage_ = getSlotPage(static_cast<Slot>(i));
    if (shownPage_ != nullptr) shownPage_->setVisible(true);
    // Repainted so the hairlines follow the newly chosen tab.
    repaint();
}

void CorvanMainEffectPanel::parameterChanged(int index, float value) {
    // Only the tab whose parameter changed gets new text; other indices pass through unchanged.
    for (size_t i = 0; i < kSlotCount; ++i)
        if (kSlots[i].index == index)
            tabs_[i].setButtonText(effectNameFor(static_cast<Slot>(i), value));
}

void CorvanMainEffectPanel::resized() {
    layout_ = layoutFor(getHeight());
    // All four slot pages share the bounds to the right of kPageX.
    const juce::Rectangle<int> pageBounds = subPageRightOf(kPageX).within(getWidth(), getHeight());
    preEffectPage_.setListBounds(kListY, kListHeight);
    postEffectPage_.setListBounds(kListY, kListHeight);
    multiEffect1Page_.setListBounds(kListY, kListHeight);
    multiEffect2Page_.setListBounds(kListY, kListHeight);
    for (size_t i = 0; i < kSlotCount; ++i) {
        tabs_[i].setBounds(layout_.tabs[i]);
        getSlotPage(static_cast<Slot>(i))->setBounds(pageBounds);
    }
}

void CorvanMainEffectPanel::paint(juce::Graphics& g) {
    CorvanLookAndFeel& lf = *CorvanLookAndFeel::getInstance();
    g.setColour(lf.greyColour);
    g.setFont(juce::Font(static_cast<float>(lf.getDefaultFontHeight())));

    // r is the tab height, spaced between the drawn boxes. x0 and cx are the tab column's left
    // edge and its centre.
    const int s = layout_.rowUnit, r = kTabHeight, x0 = layout_.tabs[kPreEffect].getX(), cx = x0 + kTabWidth / 2;
    const auto arrow = [&](int x, int y1, int y2) {
        g.drawArrow(juce::Line<float>(juce::Point<int>(x, y1).toFloat(), juce::Point<int>(x, y2).toFloat()), 1.0f,
                    static_cast<float>(s), static_cast<float>(s / 2));
    };
    const auto box = [&](const char* text, int y) {
        g.drawText(text, juce::Rectangle<int>(x0, y, kTabWidth, s), juce::Justification::centred, false);
    };

    // With s = 10 and r = 14, the first arrow runs from y 24 to 34, reaching the Pre Effect tab at
    // 2*10 + 14. The arrow into the Post Effect tab ends at 82, that tab's y.
    box("VCO", r);
    arrow(cx, s + r, 2 * s + r);
    arrow(cx, 2 * s + 2 * r, 3 * s + 2 * r);
    box("Filter", 3 * s + 2 * r);
    arrow(cx, 3 * s + 3 * r, 4 * s + 3 * r);
    arrow(cx, 4 * s + 4 * r, 5 * s + 4 * r);
    box("VCA", 5 * s + 4 * r);
    // The voices are summed here and the patch's own effects take over, one unit to the right.
    g.drawLine(static_cast<float>(cx), static_cast<float>(5 * s + 5 * r), static_cast<float>(cx),
               static_cast<float>(6 * s + 5 * r));
    g.drawLine(static_cast<float>(cx), static_cast<float>(6 * s + 5 * r), static_cast<float>(cx + s),
               static_cast<float>(6 * s + 5 * r));
    // These two arrows end at the Multi Effect1 tab (7s + 70) and at the Multi Effect2 tab (8s +
    // 84), matching kSlots.
    arrow(cx + s, 6 * s + 5 * r, 7 * s + 5 * r);
    arrow(cx + s, 7 * s + 6 * r, 8 * s + 6 * r);

    const int left = 2 * s + 14, right = 6 * s + 94;
    paintFrame(g, "Voice", left, s - 5, right, 6 * s + 65, 4 * s + 42);
    paintFrame(g, "Patch", left, 7 * s + 65, right, 9 * s + 93, static_cast<int>(7.5 * s + 98));

    // Tie the chosen tab to its page's effect list.
    for (const CvnLcdTextButton& tab : tabs_) {
        // Only the first toggled tab is tied to the list; the loop stops after it.
        if (!tab.getToggleState()) continue;
        const auto at = tab.getPosition().toFloat();
        const float x = at.x + static_cast<float>(kTabWidth);
        g.setColour(lf.greyColour.withAlpha(kDimmedAlpha));
        // The tab's top-right corner is joined to the list's top at kPageX, and its bottom-right
        // corner to the list's bottom.
        g.drawLine(x, at.y, static_cast<float>(kPageX), static_cast<float>(kListY), kHairline);
        g.drawLine(x, at.y + static_cast<float>(kTabHeight), static_cast<float>(kPageX),
                   static_cast<float>(kListY + kListHeight), kHairline);
        break;
    }
}

// A rounded frame whose left edge breaks for its label, which reads upwards with its baseline on the edge.
void CorvanMainEffectPanel::paintFrame(juce::Graphics& g, const juce::String& label, int left, int top, int right,
                                       int bottom, int labelY) const {
    const juce::Font font = g.getCurrentFont();
    const float L = static_cast<float>(left), T = static_cast<float>(top), R = static_cast<float>(right),
                B = static_cast<float>(bottom), p = static_cast<float>(labelY);
    const float labelWidth = font.getStringWidthFloat(label);
    constexpr float pi = juce::MathConstants<float>::pi;

    juce::Path frame;
    // The path starts at the top of the label's gap (label width plus 2 above labelY). It runs up
    // the left edge, then clockwise round the four 10-pixel corners, and ends 1 pixel below
    // labelY, leaving the gap open.
    frame.startNewSubPath(L, p - labelWidth - 2.0f);
    frame.lineTo(L, T + 5.0f);
    frame.addArc(L, T, 10.0f, 10.0f, 1.5f * pi, 2.0f * pi);
    frame.lineTo(R - 5.0f, T);
    frame.addArc(R - 10.0f, T, 10.0f, 10.0f, 0.0f, 0.5f * pi);
    frame.lineTo(R, B - 5.0f);
    frame.addArc(R - 10.0f, B - 10.0f, 10.0f, 10.0f, 0.5f * pi, pi);
    frame.lineTo(L + 5.0f, B);
    frame.addArc(L, B - 10.0f, 10.0f, 10.0f, pi, 1.5f * pi);
    frame.lineTo(L, p + 1.0f);
    g.strokePath(frame, juce::PathStrokeType(kHairline));

    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText(font, label, 0.0f, 0.0f);
    juce::Path text;
    glyphs.createPath(text);
    // Rotating by -pi/2 makes the text read upwards from (left, labelY), with the glyphs to the
    // left of the edge, inside the gap.
    text.applyTransform(juce::AffineTransform::rotation(-0.5f * pi).translated(L, p));
    g.fillPath(text);
}

} // namespace corvex

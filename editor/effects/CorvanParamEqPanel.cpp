// The insert equaliser's editor.
#include "editor/effects/CorvanParamEqPanel.h"

#include "widgets/PanelLayout.h"

namespace corvex {

namespace {
namespace fx = ParameterIndex::insertfx;
// Both toggle buttons share this radio group, so at most one is down.
constexpr int kSubPanelGroup = 1;
constexpr int kSide = CorvanEffectTemplatePanel::kSideWidth;

// Graph, controls, mods, then their two buttons: the graph over two thirds of the height between the side
// columns, either lower panel under it, the buttons at the foot of the right column.
std::array<PanelRect, 5> layoutFor(int width, int height) {
    // The inner width is the space between the side columns, less 10 pixels of margin on each
    // side.
    const int inner = width - (2 * kSide + 20);
    // The height minus 15 is split into thirds: the graph takes two and the lower panel one, flush
    // with the bottom. For example, height 300 gives a 190-high graph from y 5 and sub-panels from
    // y 205.
    const int lower = (height - 15) / 3;
    const PanelRect sub{kSide + 10, height - lower, inner, lower};
    // Both sub-panels share one rectangle because only one is visible at a time.
    return {{{kSide + 10, 5, inner, 2 * (height - 15) / 3},
             sub,
             sub,
             {width - kSide, height - 38, 50, 14},
             {width - kSide, height - 19, 50, 14}}};
}
} // namespace

CorvanParamEqPanel::CorvanParamEqPanel(MVGuiInterface* gui, int chain)
    : CorvanEffectTemplatePanel(gui, chain, fx::kEqBypass, fx::kEqFirstSource), graph_(chain, gui),
      controls_(gui, chain), mods_(gui, chain) {
    addAndMakeVisible(graph_, -1);
    addAndMakeVisible(controls_, -1);
    // The mods panel starts hidden. The synchronous toggle below calls buttonClicked, which shows
    // controls_ and sets shown_ before the constructor returns.
    addChildComponent(mods_, -1);
    for (CvnLcdTextButton* b : {&controlsButton_, &modsButton_}) {
        b->setButtonText(b->getName());
        b->setClickingTogglesState(true);
        b->setRadioGroupId(kSubPanelGroup);
        b->addListener(this);
        addAndMakeVisible(b, -1);
    }
    controlsButton_.setToggleState(true, juce::sendNotificationSync);
}

// Listeners are removed here, while both buttons still exist.
CorvanParamEqPanel::~CorvanParamEqPanel() {
    controlsButton_.removeListener(this);
    modsButton_.removeListener(this);
}

void CorvanParamEqPanel::buttonClicked(juce::Button* button) {
    // Each button maps to its sub-panel; any other button is ignored.
    juce::Component* next = button == &controlsButton_ ? static_cast<juce::Component*>(&controls_)
                            : button == &modsButton_    ? static_cast<juce::Component*>(&mods_)
                                                        : nullptr;
    if (next == nullptr) return;
    // The previous panel is hidden first; shown_ is null only before the first switch.
    if (shown_ != nullptr) shown_->setVisible(false);
    next->setVisible(true);
    shown_ = next;
}

void CorvanParamEqPanel::resized() {
    CorvanEffectTemplatePanel::resized();
    placeChildren(layoutFor(getWidth(), getHeight()),
                  std::array<juce::Component*, 5>{&graph_, &controls_, &mods_, &controlsButton_, &modsButton_});
}

} // namespace corvex

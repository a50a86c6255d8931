// The insert chorus/flanger's editor.
#include "editor/effects/CorvanChorusFlangerPanel.h"

namespace corvex {

namespace {
namespace fx = ParameterIndex::insertfx;
using I = InsertPlace;
// The type switch steps from the first value through the last.
constexpr int kFirstType = 1;
constexpr int kLastType = 4;

// Each row gap is (panel height - 108) / 8. A panel 300 high gives 24 pixels, so a place 4 gaps
// down sits at 96 plus its dy.
constexpr InsertRowGap kRowGap{108, 8};
// By slot: delay, feedback, rate, amount. The lower row is narrower, leaving the middle to the spread knob.
constexpr CorvanEffectTemplatePanel::SlotPlace kSlotRows[] = {
    {{I::kLeftColumn, 0, 4, 50, 127, 45}, true},
    {{I::kRightColumn, 0, 2, 0, 150, 50}, false},
    {{I::kLeftColumn, 0, 2, 0, 150, 50}, true},
    {{I::kRightColumn, 22, 4, 50, 127, 45}, false},
};
// Type label and switch, spread label and knob, sync.
constexpr InsertPlace kRows[] = {
    {I::kLeftColumn, 50, 6, 95, 50, 13}, {I::kLeftColumn, 100, 6, 95, 50, 13}, {I::kMiddle, 0, 4, 80, 50, 13},
    {I::kMiddle, 0, 4, 50, 30, 30},      {I::kRightColumn, 0, 6, 95, 50, 13},
};
} // namespace

// Slot n binds the effect's n-th value, source and amount, so this order must match kSlotRows.
CorvanChorusFlangerPanel::CorvanChorusFlangerPanel(MVGuiInterface* gui, int chain)
    : CorvanEffectTemplatePanel(gui, chain, fx::kChorusBypass, fx::kChorusFirstSource),
      slots_{{{*this, "Delay", 0}, {*this, "Feedback", 1}, {*this, "Rate", 2}, {*this, "Amount", 3}}},
      typeLabel_("Type Label", "Type"), type_(gui, folded(fx::kChorusType), kFirstType, kLastType),
      spreadLabel_("Spread Label", "Spread"), spread_(gui, folded(fx::kChorusSpread)),
      sync_("Sync.", gui, folded(fx::kChorusSync)) {
    styleLabel(typeLabel_, 12.0f);
    styleLabel(spreadLabel_, 10.0f);
    // The slots have already added their own widgets while being constructed. Only the editor's
    // extra widgets are added here.
    for (juce::Component* c :
         std::initializer_list<juce::Component*>{&typeLabel_, &type_, &spreadLabel_, &spread_, &sync_})
        addAndMakeVisible(c, -1);
}

CorvanChorusFlangerPanel::~CorvanChorusFlangerPanel() = default;

// The frame's layout runs first so the side columns are placed. The widget list must follow kRows'
// order.
void CorvanChorusFlangerPanel::resized() {
    CorvanEffectTemplatePanel::resized();
    placeSlots(kRowGap, kSlotRows, slots_);
    placeWidgets(kRowGap, kRows, {&typeLabel_, &type_, &spreadLabel_, &spread_, &sync_});
}

} // namespace corvex

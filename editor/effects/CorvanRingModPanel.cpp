// The insert ring modulator's editor.
#include "editor/effects/CorvanRingModPanel.h"

namespace corvex {

namespace {
namespace fx = ParameterIndex::insertfx;
using I = InsertPlace;
constexpr InsertRowGap kNoRows{0, 1};
// The frequency slot goes in the left column and the amount slot in the right, both on the middle
// row.
constexpr CorvanEffectTemplatePanel::SlotPlace kSlotRows[] = {
    {{I::kLeftColumn, 0, I::kMiddleRow, 0, 150, 50}, true},
    {{I::kRightColumn, 0, I::kMiddleRow, 0, 150, 50}, false},
};
} // namespace

// Slot numbers 0 and 1 match the order of kSlotRows.
CorvanRingModPanel::CorvanRingModPanel(MVGuiInterface* gui, int chain)
    : CorvanEffectTemplatePanel(gui, chain, fx::kRingModBypass, fx::kRingModFirstSource),
      slots_{{{*this, "Mod. Freq.", 0}, {*this, "Mod. Amount", 1}}} {}

CorvanRingModPanel::~CorvanRingModPanel() = default;

void CorvanRingModPanel::resized() {
    // The base class lays out its own widgets first; the slots are placed after it.
    CorvanEffectTemplatePanel::resized();
    placeSlots(kNoRows, kSlotRows, slots_);
}

} // namespace corvex

// The insert phaser's editor.
#include "editor/effects/CorvanPhaserPanel.h"

#include "editor/LfoShapeItems.h"

namespace corvex {

namespace {
namespace fx = ParameterIndex::insertfx;
using I = InsertPlace;
constexpr int kFewestStages = 2;
constexpr int kMostStages = 6;

// A panel 126 high or less leaves no room between the rows: they overlap rather than shrink.
constexpr InsertRowGap kRowGap{126, 9};
// By slot: sweep start, feedback, sweep amount, sweep rate.
constexpr CorvanEffectTemplatePanel::SlotPlace kSlotRows[] = {
    {{I::kLeftColumn, 0, 4, 50, 150, 50}, true},
    {{I::kRightColumn, 0, 2, 0, 150, 50}, false},
    {{I::kRightColumn, 0, 4, 50, 150, 50}, false},
    {{I::kLeftColumn, 0, 2, 0, 150, 50}, true},
};
// Shape label and box, stages label and switch, sync.
constexpr InsertPlace kRows[] = {
    {I::kLeftColumn, 30, 6, 100, 60, 13}, {I::kLeftColumn, 90, 6, 100, 60, 13},
    {I::kLeftColumn, 30, 7, 113, 60, 13}, {I::kLeftColumn, 90, 7, 113, 40, 13},
    {I::kRightColumn, 0, 6, 100, 60, 13},
};
} // namespace

CorvanPhaserPanel::CorvanPhaserPanel(MVGuiInterface* gui, int chain)
    : CorvanEffectTemplatePanel(gui, chain, fx::kPhaserBypass, fx::kPhaserFirstSource),
      slots_{{{*this, "Sweep Start", 0}, {*this, "Feedback", 1}, {*this, "Sweep Amount", 2}, {*this, "Sweep Rate", 3}}},
      shapeLabel_("Lfo Shape Label", "Lfo Shape"), shapeCombo_("Lfo Shape Combo", gui, folded(fx::kPhaserLfoShape)),
      stagesLabel_("Stages Label", "Stages"), stages_(gui, folded(fx::kPhaserStages), kFewestStages, kMostStages),
      sync_("Sync.", gui, folded(fx::kPhaserSync)) {
    styleLabel(shapeLabel_, 12.0f);
    addAndMakeVisible(shapeLabel_, -1);
    addLfoShapeItems(shapeCombo_);
    shapeCombo_.setUp(4);
    addAndMakeVisible(shapeCombo_, -1);
    styleLabel(stagesLabel_, 12.0f);
    addAndMakeVisible(stagesLabel_, -1);
    addAndMakeVisible(stages_, -1);
    sync_.setSmallFont(true);
    addAndMakeVisible(sync_, -1);
}

CorvanPhaserPanel::~CorvanPhaserPanel() = default;

void CorvanPhaserPanel::resized() {
    CorvanEffectTemplatePanel::resized();
    placeSlots(kRowGap, kSlotRows, slots_);
    placeWidgets(kRowGap, kRows, {&shapeLabel_, &shapeCombo_, &stagesLabel_, &stages_, &sync_});
}

} // namespace corvex

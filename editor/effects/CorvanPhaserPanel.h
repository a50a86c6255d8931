// The insert phaser's editor: sweep start, feedback, sweep amount and rate slots, the LFO shape, the number of
// stages and tempo sync.
#pragma once

#include "editor/effects/CorvanEffectTemplatePanel.h"
#include "widgets/CvnLcdNumericalSwitch.h"

namespace corvex {

// Message thread only.
class CorvanPhaserPanel : public CorvanEffectTemplatePanel {
public:
    CorvanPhaserPanel(MVGuiInterface* gui, int chain);
    ~CorvanPhaserPanel() override;

    void resized() override;

private:
    std::array<Slot, 4> slots_;
    juce::Label shapeLabel_;
    CvnLcdComboBox shapeCombo_;
    juce::Label stagesLabel_;
    CvnLcdNumericalSwitch stages_;
    CvnLcdButton sync_;
};

} // namespace corvex

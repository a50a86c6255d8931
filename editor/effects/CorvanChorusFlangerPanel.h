// The insert chorus/flanger's editor: delay, feedback, rate and amount slots, the stereo spread, the type and
// tempo sync.
#pragma once

#include "editor/effects/CorvanEffectTemplatePanel.h"
#include "widgets/CvnLcdNumericalSwitch.h"

namespace corvex {

// Message thread only.
class CorvanChorusFlangerPanel : public CorvanEffectTemplatePanel {
public:
    CorvanChorusFlangerPanel(MVGuiInterface* gui, int chain);
    ~CorvanChorusFlangerPanel() override;

    void resized() override;

private:
    std::array<Slot, 4> slots_;
    juce::Label typeLabel_;
    CvnLcdNumericalSwitch type_;
    juce::Label spreadLabel_;
    CvnLcdKnob spread_;
    CvnLcdButton sync_;
};

} // namespace corvex

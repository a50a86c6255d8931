// The equaliser editor's modulations: each band parameter's modulation source and amount.
#pragma once

#include <array>

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/effects/CorvanParamEqSubPanel.h"
#include "widgets/CvnLcdComboBox.h"
#include "widgets/CvnLcdKnob.h"

namespace corvex {

// Message thread only.
class CorvanParamEqSubPanel2 : public CorvanParamEqSubPanel {
public:
    CorvanParamEqSubPanel2(MVGuiInterface* gui, int chain);
    ~CorvanParamEqSubPanel2() override;

    void resized() override;

protected:
    void setBandEnabled(int band, bool on) override;

private:
    std::array<juce::Label, 10> labels_;
    std::array<CvnLcdKnob, 10> amounts_;
    std::array<CvnLcdComboBox, 10> sources_;
};

} // namespace corvex

// The insert equaliser's editor: the response graph above either the band controls or their modulations,
// chosen with "Controls" and "Mods".
#pragma once

#include "editor/effects/CorvanEffectTemplatePanel.h"
#include "editor/effects/CorvanEqualizerGraphComponent.h"
#include "editor/effects/CorvanParamEqSubPanel1.h"
#include "editor/effects/CorvanParamEqSubPanel2.h"
#include "widgets/CvnLcdTextButton.h"

namespace corvex {

// Message thread only.
class CorvanParamEqPanel : public CorvanEffectTemplatePanel, public juce::Button::Listener {
public:
    CorvanParamEqPanel(MVGuiInterface* gui, int chain);
    ~CorvanParamEqPanel() override;

    void resized() override;
    void buttonClicked(juce::Button* button) override;

    CorvanEqualizerGraphComponent& getGraph() { return graph_; }
    juce::Component* getShownSubPanel() const { return shown_; }

private:
    juce::Component* shown_ = nullptr;
    CorvanEqualizerGraphComponent graph_;
    CorvanParamEqSubPanel1 controls_;
    CorvanParamEqSubPanel2 mods_;
    CvnLcdTextButton controlsButton_{"Controls"};
    CvnLcdTextButton modsButton_{"Mods"};
};

} // namespace corvex

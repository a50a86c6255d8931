// Routes one modulation source of the edited layer to three destinations, each with an amount; a row may have
// a "Q" switch, and the panel a "ReTrig" button.
#pragma once

#include <array>
#include <optional>

#include "widgets/CvnLcdButton.h"
#include "widgets/CvnLcdComboBox.h"
#include "widgets/CvnLcdKnob.h"
#include "widgets/MVGuiInterface.h"
#include "widgets/MVPanel.h"
#include "widgets/MVParameterBinding.h"
#include "widgets/MVParameterListener.h"

namespace corvex {

// Message thread only.
class CorvanModOutputPanel : public MVPanel, public MVParameterListener {
public:
    static constexpr int kRows = 3;

    // Row i edits firstDestination + i and firstAmount + i, and with a first switch index, its switch
    // firstSwitch + i; -1 leaves the switches or the "ReTrig" button out.
    CorvanModOutputPanel(MVGuiInterface* gui, const juce::String& title, int firstDestination, int firstAmount,
                         int firstSwitch, int retrigger);
    ~CorvanModOutputPanel() override;
    CorvanModOutputPanel(const CorvanModOutputPanel&) = delete;
    CorvanModOutputPanel& operator=(const CorvanModOutputPanel&) = delete;

    const juce::String& getTitle() const { return title_; }
    CvnLcdComboBox& getDestinationBox(int row) { return rows_.at(static_cast<size_t>(row)).destination; }
    CvnLcdKnob& getAmountKnob(int row) { return rows_.at(static_cast<size_t>(row)).amount; }
    // Null without switches or without the button.
    CvnLcdButton* getSwitch(int row) {
        std::optional<CvnLcdButton>& toggle = rows_.at(static_cast<size_t>(row)).toggle;
        return toggle ? &*toggle : nullptr;
    }
    CvnLcdButton* getRetriggerButton() { return retrigger_ ? &*retrigger_ : nullptr; }

    void resized() override;
    void paint(juce::Graphics& g) override;
    void parameterChanged(int index, float value) override;
    void highlightChanged(int, float) override {}

private:
    void followSwitch(int row, float value);

    // Row i edits destination + i and amount + i; its switch, with a first switch index, firstSwitch + i.
    struct Row {
        Row(MVGuiInterface* gui, int i, int firstDestination, int firstAmount, int firstSwitch);
        CvnLcdComboBox destination;
        CvnLcdKnob amount;
        std::optional<CvnLcdButton> toggle;
    };

    MVGuiInterface* const gui_;
    const juce::String title_;
    const int firstSwitch_;
    std::array<Row, kRows> rows_;
    std::optional<CvnLcdButton> retrigger_;
    // Declared last so the panel stops hearing the switches before its widgets go; bound only with switches.
    std::array<MVParameterBinding, kRows> switchBindings_;
};

} // namespace corvex

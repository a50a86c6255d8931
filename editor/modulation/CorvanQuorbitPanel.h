// The X/Y modulation page: the three LFOs of the edited layer's X/Y source (X, Y and the axis rotation), the
// axis angle, the screen with the point's trails and the routes of the rotated X and Y outputs.
#pragma once

#include <array>

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/modulation/CorvanModOutputPanel.h"
#include "editor/modulation/CorvanQuorbitScreen.h"
#include "widgets/CvnLcdButton.h"
#include "widgets/CvnLcdComboBox.h"
#include "widgets/CvnLcdKnob.h"
#include "widgets/MVGuiInterface.h"
#include "widgets/MVPanel.h"

namespace corvex {

// Message thread only.
class CorvanQuorbitPanel : public MVPanel {
public:
    static constexpr int kLfos = 3;

    explicit CorvanQuorbitPanel(MVGuiInterface* gui);
    ~CorvanQuorbitPanel() override;
    CorvanQuorbitPanel(const CorvanQuorbitPanel&) = delete;
    CorvanQuorbitPanel& operator=(const CorvanQuorbitPanel&) = delete;

    CorvanQuorbitScreen& getScreen() { return screen_; }
    CorvanModOutputPanel& getXOutput() { return xOutput_; }
    CorvanModOutputPanel& getYOutput() { return yOutput_; }
    CvnLcdComboBox& getShapeBox(int lfo) { return lfos_.at(static_cast<size_t>(lfo)).shape; }
    CvnLcdKnob& getRateKnob(int lfo) { return lfos_.at(static_cast<size_t>(lfo)).rate; }
    CvnLcdKnob& getAngleKnob() { return angle_; }
    CvnLcdButton& getFreeRunButton() { return freeRun_; }
    CvnLcdButton& getSyncButton() { return sync_; }

    // The screen hears first, so that it stops drawing before the page goes.
    void setVisible(bool shouldBeVisible) override;
    void resized() override;
    void paint(juce::Graphics& g) override;

private:
    // LFO i edits the i-th shape and rate.
    struct Lfo {
        Lfo(MVGuiInterface* gui, int i);
        juce::Label shapeLabel;
        CvnLcdComboBox shape;
        juce::Label rateLabel;
        CvnLcdKnob rate;
    };
    struct Group {
        juce::Rectangle<int> bounds;
        juce::String title;
    };

    // In the order they are added.
    CvnLcdButton freeRun_, sync_;
    std::array<Lfo, kLfos> lfos_;
    std::array<Group, kLfos> groups_;
    juce::Label angleLabel_;
    CvnLcdKnob angle_;
    CorvanQuorbitScreen screen_;
    CorvanModOutputPanel xOutput_, yOutput_;
    juce::Path toYOutput_, toXOutput_;
};

} // namespace corvex

// The modulation output panel.
#include "editor/modulation/CorvanModOutputPanel.h"

#include "editor/modulation/ModOutputLayout.h"
#include "widgets/CorvanLookAndFeel.h"

namespace corvex {

namespace {
// Item i is destination id i + 1, as the routing parameter counts them.
const juce::StringArray& destinationNames() {
    // A function-local static builds the names once, on first use, and every row's combo box
    // shares them.
    static const juce::StringArray names{"None",       "VCO1 Pitch", "VCO2 Pitch", "VCO1 PW", "VCO2 PW",
                                         "HPF Cutoff", "VCF Cutoff", "VCF Res",    "VCA"};
    return names;
}
constexpr float kOutlineThickness = 1.0f;
} // namespace

CorvanModOutputPanel::Row::Row(MVGuiInterface* gui, int i, int firstDestination, int firstAmount,
                               int firstSwitch)
    : destination("Start Mode Combo " + juce::String(i), gui, firstDestination + i, destinationNames()),
      amount(gui, firstAmount + i) {
    // A negative first switch means no switch for this row: toggle stays empty, so the panel
    // neither adds nor binds it, and resized skips it.
    if (firstSwitch < 0) return;
    toggle.emplace("Q", gui, firstSwitch + i);
    toggle->setSmallFont(true);
}

CorvanModOutputPanel::CorvanModOutputPanel(MVGuiInterface* gui, const juce::String& title, int firstDestination,
                                           int firstAmount, int firstSwitch, int retrigger)
    : gui_(gui), title_(title), firstSwitch_(firstSwitch),
      rows_{{{gui, 0, firstDestination, firstAmount, firstSwitch},
             {gui, 1, firstDestination, firstAmount, firstSwitch},
             {gui, 2, firstDestination, firstAmount, firstSwitch}}},
      switchBindings_{{{gui, this}, {gui, this}, {gui, this}}} {
    // The three rows are set up alike; rows without a toggle skip the binding, so their entries in
    // switchBindings_ stay unbound.
    for (int i = 0; i < kRows; ++i) {
        Row& row = rows_[static_cast<size_t>(i)];
        addAndMakeVisible(row.destination);
        addAndMakeVisible(row.amount);
        if (!row.toggle) continue;
        addAndMakeVisible(*row.toggle);
        // The binding for row i listens to parameter firstSwitch + i, so the panel hears that
        // switch's later changes through parameterChanged.
        switchBindings_[static_cast<size_t>(i)].bind(firstSwitch + i);
        // A switch already on when the page opens must grey its amount out too, not only after the next echo.
        if (gui != nullptr) followSwitch(i, gui->getParameter(firstSwitch + i));
    }
    // A negative retrigger index leaves retrigger_ empty; getRetriggerButton then returns null and
    // resized and paint ignore it.
    if (retrigger >= 0) {
        retrigger_.emplace("ReTrig", gui, retrigger);
        retrigger_->setSmallFont(true);
        addAndMakeVisible(*retrigger_);
    }
}

CorvanModOutputPanel::~CorvanModOutputPanel() = default;

void CorvanModOutputPanel::parameterChanged(int index, float value) {
    if (firstSwitch_ < 0) return;
    // Maps a switch index back to its row: with firstSwitch 40, index 41 gives row 1, and any
    // index outside 40 to 42 is ignored. Without switches firstSwitch_ is negative and the early
    // return drops every message.
    const int row = index - firstSwitch_;
    if (row >= 0 && row < kRows) followSwitch(row, value);
}

void CorvanModOutputPanel::followSwitch(int row, float value) {
    CvnLcdKnob& amount = rows_[static_cast<size_t>(row)].amount;
    // An amount is usable only while its switch is off; setEnabled is called only when the state
    // actually changes, so repeated echoes of the same value cost nothing.
    const bool enabled = !modoutput::switchIsOn(value);
    if (amount.isEnabled() != enabled) amount.setEnabled(enabled);
}

void CorvanModOutputPanel::resized() {
    // Row 0's toggle stands for all rows: every row is built with the same firstSwitch, so either
    // all rows have a toggle or none do.
    const modoutput::Places places =
        modoutput::layout(getWidth(), getHeight(), rows_[0].toggle.has_value(), retrigger_.has_value());
    for (size_t i = 0; i < kRows; ++i) {
        rows_[i].destination.setBounds(places.rows[i].destination);
        rows_[i].amount.setBounds(places.rows[i].amount);
        if (rows_[i].toggle) rows_[i].toggle->setBounds(places.rows[i].toggle);
    }
    if (retrigger_) retrigger_->setBounds(places.retrigger);
}

void CorvanModOutputPanel::paint(juce::Graphics& g) {
    auto* lnf = CorvanLookAndFeel::getInstance();
    g.setColour(juce::Colour(CorvanLookAndFeel::kGrey));
    // The frame uses the same margin as modoutput::layout, so the outline lines up with the
    // widgets placed inside it.
    const int m = modoutput::kMargin;
    lnf->drawGroupOutline(g, title_, m, m, getWidth() - 2 * m, getHeight() - 2 * m, kOutlineThickness,
                          CorvanLookAndFeel::kFontHeight);
}

} // namespace corvex

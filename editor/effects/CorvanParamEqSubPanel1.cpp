// The equaliser editor's controls.
#include "editor/effects/CorvanParamEqSubPanel1.h"

#include <utility>

#include "editor/effects/CorvanEffectTemplatePanel.h"
#include "editor/effects/EqualizerResponse.h"

namespace corvex {

namespace {

namespace fx = ParameterIndex::insertfx;

// A band's switch, and a parameter's label and knob, relative to the band's column x.
struct Place {
    int x, y, width, height;
};
constexpr Place kSwitch{-6, 0, 50, 15};
// 'F' goes on the first row to the left and 'G' on the first row to the right; any other letter
// goes on a second row between them.
constexpr Place labelOf(char letter) {
    return letter == 'F' ? Place{-12, 18, 12, 15} : letter == 'G' ? Place{21, 18, 12, 15} : Place{3, 36, 12, 15};
}
constexpr Place knobOf(char letter) {
    return letter == 'F' ? Place{0, 18, 18, 18} : letter == 'G' ? Place{33, 18, 18, 18} : Place{15, 36, 18, 18};
}
// The first band's column, and the step between columns on a panel that wide.
constexpr int kFirstColumn = 12;
// Width beyond 252 is shared out over three gaps on top of a 63-pixel step. For example, width 480
// gives (480 - 252) / 3 + 63 = 139.
constexpr int columnStep(int width) { return (width - 252) / 3 + 63; }

juce::Rectangle<int> at(const Place& p, int column) { return {column + p.x, p.y, p.width, p.height}; }

template <size_t... B>
std::array<CvnLcdButton, sizeof...(B)> makeSwitches(MVGuiInterface* gui, int chain, std::index_sequence<B...>) {
    // Pack expansion makes one switch per band, numbered from 1 and bound to that band's switch
    // index, folded to the chain.
    return {{CvnLcdButton("Band " + juce::String(B + 1), gui,
                          ParameterIndex::foldEffectIndex(chain, fx::kEqBandSwitch[B]))...}};
}
template <size_t... P>
std::array<CvnLcdKnob, sizeof...(P)> makeKnobs(MVGuiInterface* gui, int chain, std::index_sequence<P...>) {
    // Knob P binds the P-th value, counted in steps of 2 in chain 0's numbering and folded to the
    // chain.
    return {{CvnLcdKnob(gui, ParameterIndex::foldEffectIndex(chain, fx::kFirstValue + 2 * int(P)))...}};
}

} // namespace

CorvanParamEqSubPanel1::CorvanParamEqSubPanel1(MVGuiInterface* gui, int chain)
    : CorvanParamEqSubPanel(gui, chain), switches_(makeSwitches(gui, chain, std::make_index_sequence<4>{})),
      knobs_(makeKnobs(gui, chain, std::make_index_sequence<10>{})) {
    // p carries on across bands, and the inner loop takes entries only while their band is b.
    // Entries must therefore be grouped by band in ascending order, or later ones get no label or
    // knob added.
    size_t p = 0;
    for (int b = 0; b < 4; ++b) {
        switches_[size_t(b)].setSmallFont(true);
        addAndMakeVisible(switches_[size_t(b)], -1);
        for (; p < std::size(eqgraph::kParameters) && eqgraph::kParameters[p].band == b; ++p) {
            // The parameter's letter is both the label's component name and its text.
            const juce::String letter = juce::String::charToString(eqgraph::kParameters[p].letter);
            labels_[p].setName(letter);
            labels_[p].setText(letter, juce::dontSendNotification);
            CorvanEffectTemplatePanel::styleLabel(labels_[p], 10.0f);
            addAndMakeVisible(labels_[p], -1);
            addAndMakeVisible(knobs_[p], -1);
        }
    }
    // Band switch following starts only once every switch, label and knob exists; the destructor
    // stops it.
    followBandSwitches();
}

CorvanParamEqSubPanel1::~CorvanParamEqSubPanel1() { stopFollowingBandSwitches(); }

// This enables or greys out every label and knob of one band; a band with no entries changes
// nothing.
void CorvanParamEqSubPanel1::setBandEnabled(int band, bool on) {
    for (size_t p = 0; p < std::size(eqgraph::kParameters); ++p) {
        if (eqgraph::kParameters[p].band != band) continue;
        labels_[p].setEnabled(on);
        knobs_[p].setEnabled(on);
    }
}

void CorvanParamEqSubPanel1::resized() {
    const int step = columnStep(getWidth());
    for (int b = 0; b < 4; ++b) switches_[size_t(b)].setBounds(at(kSwitch, kFirstColumn + b * step));
    for (size_t p = 0; p < std::size(eqgraph::kParameters); ++p) {
        // The band picks the column, and the letter picks the place inside it.
        const int column = kFirstColumn + eqgraph::kParameters[p].band * step;
        labels_[p].setBounds(at(labelOf(eqgraph::kParameters[p].letter), column));
        knobs_[p].setBounds(at(knobOf(eqgraph::kParameters[p].letter), column));
    }
}

} // namespace corvex

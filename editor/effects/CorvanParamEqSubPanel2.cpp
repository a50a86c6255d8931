// The equaliser editor's modulations.
#include "editor/effects/CorvanParamEqSubPanel2.h"

#include <utility>

#include "editor/effects/CorvanEffectTemplatePanel.h"
#include "editor/effects/EqualizerResponse.h"
#include "widgets/CorvanLookAndFeel.h"

namespace corvex {

namespace {

namespace fx = ParameterIndex::insertfx;

// Looks up parameter n in eqgraph::kParameters and returns its letter as a one-character string,
// so n must be below 10.
juce::String letterOf(size_t n) { return juce::String::charToString(eqgraph::kParameters[n].letter); }

// A row's label, source and amount, across from its band's column x; rows stack by letter.
const juce::Rectangle<int> kLabel{0, 0, 15, 15};
// The source box starts 3 pixels right of the 15-wide label.
const juce::Rectangle<int> kSource{18, 0, 60, 15};
// The amount knob starts 3 pixels after the source box, which ends at 78, and is 18 square.
const juce::Rectangle<int> kAmount{81, 0, 18, 18};
// Equals the amount knob's right edge: 81 + 18 = 99.
constexpr int kColumnWidth = 99;
// F rows sit at 0 and G rows at 18, one knob height apart; any other letter, here Q, goes to 36.
constexpr int rowY(char letter) { return letter == 'F' ? 0 : letter == 'G' ? 18 : 36; }
// Four columns of 99 take 396 pixels, and the rest is split into the three gaps between them. For
// example, a width of 480 gives gaps of 28; a width under 396 gives a negative gap and the columns
// overlap.
constexpr int columnGap(int width) { return (width - 396) / 3; }

// The pack expands to one knob per N, bound to kFirstAmount + 2N folded into the chain. For
// example, N = 3 gives kFirstAmount + 6.
template <size_t... N>
std::array<CvnLcdKnob, sizeof...(N)> makeAmounts(MVGuiInterface* gui, int chain, std::index_sequence<N...>) {
    return {{CvnLcdKnob(gui, ParameterIndex::foldEffectIndex(chain, fx::kFirstAmount + 2 * int(N)))...}};
}
// Source boxes take consecutive indices from kEqFirstSource and are named by letter, so box 0 is
// "F Mod ComboBox".
template <size_t... N>
std::array<CvnLcdComboBox, sizeof...(N)> makeSources(MVGuiInterface* gui, int chain, std::index_sequence<N...>) {
    return {{CvnLcdComboBox(letterOf(N) + " Mod ComboBox", gui,
                            ParameterIndex::foldEffectIndex(chain, fx::kEqFirstSource + int(N)),
                            CorvanEffectTemplatePanel::modulationSourceNames())...}};
}

} // namespace

// Both sequences have 10 elements, matching the arrays and eqgraph::kParameters, so element n of
// each widget array belongs to parameter n.
CorvanParamEqSubPanel2::CorvanParamEqSubPanel2(MVGuiInterface* gui, int chain)
    : CorvanParamEqSubPanel(gui, chain), amounts_(makeAmounts(gui, chain, std::make_index_sequence<10>{})),
      sources_(makeSources(gui, chain, std::make_index_sequence<10>{})) {
    for (size_t n = 0; n < labels_.size(); ++n) {
        labels_[n].setName(letterOf(n) + " Label");
        labels_[n].setText(letterOf(n), juce::dontSendNotification);
        CorvanEffectTemplatePanel::styleLabel(labels_[n], float(CorvanLookAndFeel::kFontHeight));
        addAndMakeVisible(labels_[n], -1);
        addAndMakeVisible(amounts_[n], -1);
        addAndMakeVisible(sources_[n], -1);
    }
    // Paired with stopFollowingBandSwitches in the destructor.
    followBandSwitches();
}

CorvanParamEqSubPanel2::~CorvanParamEqSubPanel2() { stopFollowingBandSwitches(); }

// Every row whose parameter belongs to the band is switched. Band 1 or 2 covers three rows (F, G,
// Q), and a band outside 0..3 matches no row.
void CorvanParamEqSubPanel2::setBandEnabled(int band, bool on) {
    for (size_t n = 0; n < labels_.size(); ++n) {
        if (eqgraph::kParameters[n].band != band) continue;
        labels_[n].setEnabled(on);
        amounts_[n].setEnabled(on);
        sources_[n].setEnabled(on);
    }
}

// A band's rows stack in one column; the next band starts a column further right.
void CorvanParamEqSubPanel2::resized() {
    const int gap = columnGap(getWidth());
    int x = 0;
    for (size_t n = 0; n < labels_.size(); ++n) {
        // kParameters is grouped by band, so x moves one column each time the band changes. With a
        // width of 480 the columns start at 0, 127, 254 and 381.
        if (n > 0 && eqgraph::kParameters[n].band != eqgraph::kParameters[n - 1].band) x += gap + kColumnWidth;
        const int y = rowY(eqgraph::kParameters[n].letter);
        labels_[n].setBounds(kLabel.translated(x, y));
        sources_[n].setBounds(kSource.translated(x, y));
        amounts_[n].setBounds(kAmount.translated(x, y));
    }
}

} // namespace corvex

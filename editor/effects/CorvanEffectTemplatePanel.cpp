// The insert-effect editors' common frame.
#include "editor/effects/CorvanEffectTemplatePanel.h"

#include "editor/effects/EffectSideColumns.h"
#include "widgets/CorvanLookAndFeel.h"

namespace corvex {

namespace {

namespace fx = ParameterIndex::insertfx;

// These are slotBounds' fixed sizes: the amount knob's square side, the combo box's height, and
// the strip at a slot's foot kept for its label.
constexpr int kAmountKnobSize = 18;
constexpr int kComboHeight = 14;
constexpr int kSlotLabelHeight = 20;

float fontHeight() { return static_cast<float>(CorvanLookAndFeel::kFontHeight); }

} // namespace

CorvanEffectTemplatePanel::SlotBounds CorvanEffectTemplatePanel::slotBounds(int x, int y, int width, int height,
                                                                            bool comboFirst) {
    // The factors are single-precision constants widened, so 150 wide gives a 71-pixel combo box.
    const int combo = static_cast<int>(width * static_cast<double>(0.48f));
    const int knob = static_cast<int>(width * static_cast<double>(0.28f));
    // What the three widgets leave is split into two equal gaps. For width 150: combo 71, knob 42,
    // gap (150 - 42 - 71 - 18) / 2 = 9.
    const int gap = (width - knob - combo - kAmountKnobSize) / 2;
    // The combo box and the amount knob are centred on the value knob's middle. With y 0 and knob
    // 42, the combo starts at 21 - 7 = 14 and the amount knob at 21 - 9 = 12.
    const int comboY = y + knob / 2 - kComboHeight / 2;
    const int amountY = y + knob / 2 - kAmountKnobSize / 2;
    SlotBounds b;
    // Left to right, the order is combo, amount, knob when the flag is set, and knob, amount,
    // combo otherwise, so the amount knob always sits in the middle.
    if (comboFirst) {
        b.source = {x, comboY, combo, kComboHeight};
        b.amount = {x + combo + gap, amountY, kAmountKnobSize, kAmountKnobSize};
        b.value = {x + combo + gap + kAmountKnobSize + gap, y, knob, knob};
    } else {
        b.value = {x, y, knob, knob};
        b.amount = {x + knob + gap, amountY, kAmountKnobSize, kAmountKnobSize};
        b.source = {x + knob + gap + kAmountKnobSize + gap, comboY, combo, kComboHeight};
    }
    // The label runs along the slot's whole bottom edge, whichever order was chosen.
    b.label = {x, y + height - kSlotLabelHeight, width, kSlotLabelHeight};
    return b;
}

juce::Rectangle<int> CorvanEffectTemplatePanel::placeIn(const InsertPlace& place, InsertRowGap gap, int width,
                                                        int height) {
    // Two slot-wide columns lie between the side columns, with three equal gaps: before, between
    // and after them.
    const int columnGap = (width - 2 * kSideWidth - 2 * kSlotWidth) / 3;
    // A middle widget ignores the columns and is centred on the full panel width; dx then moves it
    // from there.
    const int x = place.across == InsertPlace::kLeftColumn  ? kSideWidth + columnGap
                  : place.across == InsertPlace::kRightColumn ? kSideWidth + 2 * columnGap + kSlotWidth
                                                              : (width - place.width) / 2;
    // The row gap is rounded down before it is multiplied. For example, height 300 with {108, 8}
    // gives a gap of 24, and 4 gaps give 96.
    const int y = place.gaps == InsertPlace::kMiddleRow ? (height - place.height) / 2
                                                        : place.gaps * ((height - gap.fixedHeight) / gap.rowCount);
    return {x + place.dx, y + place.dy, place.width, place.height};
}

const juce::StringArray& CorvanEffectTemplatePanel::modulationSourceNames() {
    // The list is built once on first use and shared. Its order is the source parameter's step
    // order.
    static const juce::StringArray names{"None",
                                         "Key Follow",
                                         "Envelope 1",
                                         "Envelope 2",
                                         "Quorbit X Rotated",
                                         "Quorbit Y Rotated",
                                         "LFO",
                                         "Sequencer",
                                         "Velocity",
                                         "Aftertouch"};
    return names;
}

void CorvanEffectTemplatePanel::styleLabel(juce::Label& label, float height, juce::Justification justification) {
    label.setFont(juce::Font(height, juce::Font::plain));
    label.setJustificationType(justification);
    // The letter labels are 12 pixels wide: the default inset would leave no room for the letter.
    label.setBorderSize({});
}

// Values and amounts step by 2 in chain 0's numbering, and sources step by 1 from the effect's
// first source. Each index is then folded to the panel's chain. This reads the panel's gui_ and
// firstSourceIndex_, so the panel base must already be constructed.
CorvanEffectTemplatePanel::Slot::Slot(CorvanEffectTemplatePanel& panel, const char* name, int n)
    : label_(juce::String(name) + " Label", name), value_(panel.gui_, panel.folded(fx::kFirstValue + 2 * n)),
      source_(juce::String(name) + " Mod ComboBox", panel.gui_, panel.folded(panel.firstSourceIndex_ + n),
              modulationSourceNames()),
      amount_(panel.gui_, panel.folded(fx::kFirstAmount + 2 * n)) {
    styleLabel(label_, fontHeight());
    // The widgets are children of the panel; the slot is not a component itself.
    for (juce::Component* c : std::initializer_list<juce::Component*>{&label_, &value_, &source_, &amount_})
        panel.addAndMakeVisible(c, -1);
}

void CorvanEffectTemplatePanel::Slot::place(const SlotBounds& b) {
    label_.setBounds(b.label);
    value_.setBounds(b.value);
    source_.setBounds(b.source);
    amount_.setBounds(b.amount);
}

CorvanEffectTemplatePanel::CorvanEffectTemplatePanel(MVGuiInterface* gui, int chain, int bypassIndex,
                                                     int firstSourceIndex)
    : gui_(gui), chain_(chain), firstSourceIndex_(firstSourceIndex), dryWetLabel_("Dry Wet Label", "Dry / Wet"),
      dryWet_(gui, folded(fx::kDryWet)), bypass_("Bypass", gui, folded(bypassIndex)),
      outputLabel_("Output Label", "Output"), output_(gui, folded(fx::kOutput)) {
    // A shared look and feel is set here, and the destructor resets it to null.
    setLookAndFeel(CorvanLookAndFeel::getInstance());
    styleLabel(dryWetLabel_, fontHeight());
    styleLabel(outputLabel_, fontHeight());
    for (juce::Component* c :
         std::initializer_list<juce::Component*>{&dryWetLabel_, &dryWet_, &bypass_, &outputLabel_, &output_})
        addAndMakeVisible(c, -1);
}

CorvanEffectTemplatePanel::~CorvanEffectTemplatePanel() { setLookAndFeel(nullptr); }

void CorvanEffectTemplatePanel::resized() {
    // The side width stays 0 until this first layout, which is what getSideWidth reports before
    // then.
    sideWidth_ = kSideWidth;
    placeSideColumns(*this, {&dryWetLabel_, &dryWet_, &bypass_, &outputLabel_, &output_});
}

} // namespace corvex

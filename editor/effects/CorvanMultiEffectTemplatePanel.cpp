/*
 * Builds the shared part of every master-effect editor. That part is the dry/wet, bypass and
 * output widgets, bound to the editor's slot, plus a factory that turns an editor's
 * EffectWidgetRow table into child widgets. The constructor maps the effect number to slot 0 or 1
 * and binds every index through masterEffectIndex with that slot. Editors call makeWidgets from
 * their constructors and place the returned widgets in their own resized(), after this one has
 * placed the side columns.
 */
#include "editor/effects/CorvanMultiEffectTemplatePanel.h"

#include "editor/LfoShapeItems.h"
#include "editor/effects/EffectSideColumns.h"
#include "instrument/params/ParameterIndex.h"
#include "widgets/CorvanLookAndFeel.h"
#include "widgets/CvnLcdComboBox.h"

namespace corvex {

namespace {

// Effect number 1 maps to slot 1; any other number falls to slot 0.
int slotOf(int effectNumber) { return effectNumber == 1 ? 1 : 0; }

void styleLabel(juce::Label& label) {
    label.setFont(juce::Font(static_cast<float>(CorvanLookAndFeel::kFontHeight)));
    label.setJustificationType(juce::Justification::centred);
}

} // namespace

CorvanMultiEffectTemplatePanel::CorvanMultiEffectTemplatePanel(MVGuiInterface* gui, int effectNumber, int dryWetRow,
                                                               int bypassRow, int outputRow)
    : dryWetLabel_("Dry Wet Label", "Dry / Wet"),
      dryWet_(gui, ParameterIndex::masterEffectIndex(dryWetRow, slotOf(effectNumber))),
      bypass_("Bypass", gui, ParameterIndex::masterEffectIndex(bypassRow, slotOf(effectNumber))),
      outputLabel_("Output Label", "Output"),
      output_(gui, ParameterIndex::masterEffectIndex(outputRow, slotOf(effectNumber))), gui_(gui),
      number_(slotOf(effectNumber)) {
    styleLabel(dryWetLabel_);
    styleLabel(outputLabel_);
    for (juce::Component* child :
         std::initializer_list<juce::Component*>{&dryWetLabel_, &dryWet_, &bypass_, &outputLabel_, &output_})
        addAndMakeVisible(*child);
}

// Any children still attached are detached before the members are destroyed.
CorvanMultiEffectTemplatePanel::~CorvanMultiEffectTemplatePanel() { removeAllChildren(); }

int CorvanMultiEffectTemplatePanel::indexOf(int row) const { return ParameterIndex::masterEffectIndex(row, number_); }

void CorvanMultiEffectTemplatePanel::resized() {
    sideWidth_ = kSideWidth;
    placeSideColumns(*this, {&dryWetLabel_, &dryWet_, &bypass_, &outputLabel_, &output_});
}

std::vector<std::unique_ptr<juce::Component>> CorvanMultiEffectTemplatePanel::makeWidgets(const EffectWidgetRow* rows,
                                                                                          size_t count) {
    std::vector<std::unique_ptr<juce::Component>> widgets;
    // Each widget becomes a visible child as soon as it is made, so child order follows the table.
    for (size_t i = 0; i < count; ++i) {
        widgets.push_back(makeWidget(rows[i]));
        addAndMakeVisible(*widgets.back());
    }
    return widgets;
}

std::unique_ptr<juce::Component> CorvanMultiEffectTemplatePanel::makeWidget(const EffectWidgetRow& row) {
    switch (row.kind) {
    // Knobs, buttons and shape boxes bind the row's index in this editor's slot; a label binds
    // nothing.
    case EffectWidgetRow::Knob: return std::make_unique<CvnLcdKnob>(gui_, indexOf(row.row));
    case EffectWidgetRow::Button: {
        auto button = std::make_unique<CvnLcdButton>(row.text, gui_, indexOf(row.row));
        button->setSmallFont(true);
        return button;
    }
    case EffectWidgetRow::ShapeBox: {
        // The shape items are added before setUp() is called on the box.
        auto box = std::make_unique<CvnLcdComboBox>("Lfo Shape Combo", gui_, indexOf(row.row));
        addLfoShapeItems(*box);
        box->setUp();
        return box;
    }
    // A label leaves the switch, and the fallback below builds it along with any kind not listed.
    case EffectWidgetRow::Label: break;
    }
    auto label = std::make_unique<juce::Label>(row.name, row.text);
    styleLabel(*label);
    return label;
}

} // namespace corvex

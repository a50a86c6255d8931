/*
 * Holds what both properties panels share: listening to a filter manager, the name as a label or
 * an editor, the padlock for a factory preset, and the choice between labels and editors. Filter
 * manager messages lead to the derived refresh, and the refresh methods shown call showName and,
 * for a preset, applyEditMode. applyEditMode shows editors only when the panel is active and the
 * current preset is a user preset, and showEditors does the same for the derived fields. A typed
 * name is written on Return or when the editor loses focus.
 */
#include "editor/presets/properties/PresetPropertiesPanel.h"

#include "editor/ModalCalls.h"
#include "editor/presets/properties/PropertyEdits.h"
#include "widgets/CorvanLookAndFeel.h"

namespace corvex {

PresetPropertiesPanel::PresetPropertiesPanel(MorvanePresetFilterManager* filters, ModalCalls& calls,
                                             const juce::String& kind)
    : filters_(filters), calls_(calls), kind_(kind) {
    addLabel(nameTitle);
    addLabel(nameLabel);
    nameEditor.addListener(this);
    addChildComponent(nameEditor);
    // Listening starts here and stops in the destructor, so the filter manager must outlive the
    // panel.
    if (filters_ != nullptr)
        filters_->addListener(this);
}

PresetPropertiesPanel::~PresetPropertiesPanel() {
    if (filters_ != nullptr)
        filters_->removeListener(this);
}

void PresetPropertiesPanel::addLabel(juce::Label& label) {
    label.setFont(juce::Font(kLabelFontHeight, juce::Font::plain));
    addAndMakeVisible(label);
}

MorvanePreset* PresetPropertiesPanel::currentPreset() const {
    return filters_ != nullptr ? filters_->getCurrentPreset() : nullptr;
}

MorvanePreset* PresetPropertiesPanel::editablePreset() const {
    MorvanePreset* preset = currentPreset();
    // A factory preset counts as not editable and keeps its labels.
    return preset != nullptr && preset->isUserPreset() ? preset : nullptr;
}

void PresetPropertiesPanel::setActive(bool active) {
    active_ = active;
    applyEditMode();
}

void PresetPropertiesPanel::applyEditMode() {
    // Both conditions are checked on each call, so a factory preset becoming current while the
    // panel is active falls back to labels.
    const bool editing = active_ && editablePreset() != nullptr;
    nameLabel.setVisible(!editing);
    nameEditor.setVisible(editing);
    showEditors(editing);
}

void PresetPropertiesPanel::showName(MorvanePreset* preset) {
    nameLabel.setText(preset != nullptr ? propertyedits::displayName(*preset) : juce::String(),
                      juce::dontSendNotification);
    nameEditor.setText(preset != nullptr ? preset->getName() : juce::String(), false);
    // The bank attribute decides the padlock, while editability goes by isUserPreset.
    const bool factory = preset != nullptr && preset->getAttribute(MorvanePreset::kBankKey) == "Factory";
    // No child covers the padlock: a new current preset of the other bank must not leave the old one drawn.
    if (factory != factory_)
        repaint(padlock_);
    factory_ = factory;
}

void PresetPropertiesPanel::presetFilterChanged(int id, int, int, void*) {
    switch (id) {
    case MorvanePresetManager::kChanged:
        // A general change refreshes and also repaints the whole panel.
        refresh(currentPreset());
        repaint();
        break;
    case MorvanePresetFilterManager::kCurrentPresetChanged:
        refresh(currentPreset());
        break;
    // A preset marked modified, or no longer, shows its "*" at once, as the small LCD does.
    case MorvanePresetManager::kReverted:
    case MorvanePresetManager::kSaved:
        if (MorvanePreset* preset = currentPreset())
            nameLabel.setText(propertyedits::displayName(*preset), juce::dontSendNotification);
        break;
    default:
        break;
    }
}

// Both Return and a lost focus apply the name, so an edit is written even without Return.
void PresetPropertiesPanel::textEditorReturnKeyPressed(juce::TextEditor&) { applyName(); }

void PresetPropertiesPanel::textEditorFocusLost(juce::TextEditor&) { applyName(); }

void PresetPropertiesPanel::applyName() {
    MorvanePreset* preset = editablePreset();
    if (preset == nullptr)
        return;
    // Writes only through propertyedits::rename; when it refuses, the stored name is untouched and
    // shown again.
    if (!propertyedits::rename(*preset, nameEditor.getText())) {
        // Put back before the alert takes the focus, so that losing it again changes nothing.
        nameEditor.setText(preset->getName(), false);
        calls_.showWarning("Name Not Changed",
                           "A " + kind_ + " needs a name: it keeps its name \"" + preset->getName() + "\".");
        return;
    }
    // Only the label needs the update: the editor already holds the accepted text.
    nameLabel.setText(propertyedits::displayName(*preset), juce::dontSendNotification);
}

void PresetPropertiesPanel::paint(juce::Graphics& g) {
    // No background: the LCD page behind shows through.
    if (!factory_)
        return;
    CorvanLookAndFeel& look = *CorvanLookAndFeel::getInstance();
    g.setColour(look.greyColour);
    look.drawPadlock(g, padlock_.getX(), padlock_.getY(), padlock_.getWidth(), padlock_.getHeight());
}

PresetPropertiesPanel::TitledRow PresetPropertiesPanel::titledRowAt(int x, int y) {
    // Example: titledRowAt(5, 10) gives a title from x 5 to 55 and a value from 55 to 135, both 14
    // high.
    return {{x, y, kTitleWidth, kRowHeight}, {x + kTitleWidth, y, kValueWidth, kRowHeight}};
}

void PresetPropertiesPanel::placeName(const TitledRow& row) {
    nameTitle.setBounds(row.title);
    nameLabel.setBounds(row.value);
    nameEditor.setBounds(row.value);
    // The padlock sits just right of the name's value, 15 high and 2 * (15 / 3) = 10 wide.
    padlock_ = {row.value.getRight(), row.value.getY(), 2 * (kPadlockHeight / 3), kPadlockHeight};
}

} // namespace corvex

/*
 * Builds and lays out the block for a program's name, type and characteristics, seeds it from the
 * filter manager's current program, and turns its values into a save-as answer or into edits on a
 * preset in memory. The constructor fills the type list and each characteristic box from values
 * the preset manager already holds, and it proposes a unique form of the current name. It also
 * keeps the program's characteristics in previous_. Every result is an edit computed from
 * previous_ and the boxes' current texts through the characteristics helpers.
 */
#include "editor/presets/properties/CorvanProgramCharacteristicsPanel.h"

#include "editor/presets/properties/ProgramCharacteristics.h"
#include "editor/presets/dialogs/SaveDialogRules.h"
#include "presets/MorvanePresetFilterManager.h"
#include "presets/MorvanePresetManager.h"
#include "widgets/CorvanLookAndFeel.h"

namespace corvex {

namespace {
constexpr const char* kTypeKey = "Type";

// The block's rectangles for a width W; the characteristic boxes share it in two columns.
struct BlockLayout {
    juce::Rectangle<int> nameCaption, nameField, typeCaption, typeBox, characteristicsCaption;
    std::array<juce::Rectangle<int>, CorvanProgramCharacteristicsPanel::kBoxes> boxes;
};
constexpr int kRowHeight = 20;
// Example: w = 180 gives c = (180 - 15) / 2 = 82, so the columns span 5 to 87 and 92 to 174; the
// integer division leaves the odd pixel on the right, and the third box sits under the first.
BlockLayout blockLayout(int w) {
    const int c = (w - 15) / 2;
    return {{5, 5, 60, kRowHeight},
            {70, 5, w - 75, kRowHeight},
            {5, 30, 60, kRowHeight},
            {70, 30, w - 75, kRowHeight},
            {5, 60, w - 10, kRowHeight},
            {{{5, 80, c, kRowHeight}, {c + 10, 80, c, kRowHeight}, {5, 102, c, kRowHeight}}}};
}
} // namespace

CorvanProgramCharacteristicsPanel::CorvanProgramCharacteristicsPanel(MorvanePresetFilterManager& programs)
    : programs_(programs) {
    setLookAndFeel(CorvanLookAndFeel::getInstance());
    nameField_.setName("Name");
    addAndMakeVisible(nameCaption_);
    addAndMakeVisible(nameField_);
    addAndMakeVisible(typeCaption_);
    addAndMakeVisible(typeBox_);
    addAndMakeVisible(characteristicsCaption_);

    juce::StringArray types, values;
    if (MorvanePresetManager* manager = programs_.getPresetManager()) {
        manager->getAttributeValueList(kTypeKey, types);
        manager->getAttributeValueList(characteristics::kKey, values);
    }
    typeBox_.addItemList(types, 1);
    for (int i = 0; i < kBoxes; ++i) {
        juce::ComboBox& box = boxes_[static_cast<size_t>(i)];
        // Each box is named after the key with a 1-based index.
        box.setName(juce::String(characteristics::kKey) + "_" + juce::String(i + 1));
        // Item 1 is the none entry and the known values follow from ID 2; each box starts on none,
        // so an empty slot still has a defined text.
        box.addItem(characteristics::kNone, 1);
        box.addItemList(values, 2);
        box.setSelectedId(1, juce::dontSendNotification);
        addAndMakeVisible(box);
    }

    if (MorvanePreset* program = programs_.getCurrentPreset()) {
        // The field proposes the filter manager's unique form of the program's name, not the name
        // itself.
        nameField_.setText(programs_.makeUniqueName(program->getName()), false);
        typeBox_.setText(program->getAttribute(kTypeKey), juce::dontSendNotification);
        // previous_ keeps every value as loaded; the boxes show at most the first kBoxes of them,
        // and the rest stay on none.
        program->getAttributeValues(characteristics::kKey, previous_);
        for (int i = 0; i < kBoxes && i < previous_.size(); ++i)
            boxes_[static_cast<size_t>(i)].setText(previous_[i], juce::dontSendNotification);
    }
}

// The look-and-feel is detached before the component goes, since the component does not own it.
CorvanProgramCharacteristicsPanel::~CorvanProgramCharacteristicsPanel() { setLookAndFeel(nullptr); }

void CorvanProgramCharacteristicsPanel::resized() {
    const BlockLayout layout = blockLayout(getWidth());
    nameCaption_.setBounds(layout.nameCaption);
    nameField_.setBounds(layout.nameField);
    typeCaption_.setBounds(layout.typeCaption);
    typeBox_.setBounds(layout.typeBox);
    characteristicsCaption_.setBounds(layout.characteristicsCaption);
    for (size_t i = 0; i < boxes_.size(); ++i)
        boxes_[i].setBounds(layout.boxes[i]);
}

juce::StringArray CorvanProgramCharacteristicsPanel::boxTexts() const {
    juce::StringArray texts;
    for (const juce::ComboBox& box : boxes_)
        texts.add(box.getText());
    return texts;
}

// The boxes' texts are reduced to the chosen values, turned into an edit against previous_, and
// that edit is replayed on previous_: the same edit applyToPreset writes into a preset.
juce::StringArray CorvanProgramCharacteristicsPanel::getResultingCharacteristics() const {
    return characteristics::afterEdit(previous_,
                                      characteristics::editFrom(previous_, characteristics::chosen(boxTexts())));
}

ProgramSaveChoice CorvanProgramCharacteristicsPanel::toSaveAsChoice() const {
    // The name is taken as typed, blank or not.
    return {ProgramSaveChoice::kSaveAs, getEnteredName(), typeBox_.getText(), getResultingCharacteristics()};
}

MorvanePreset* CorvanProgramCharacteristicsPanel::applyToPreset(MorvanePreset* preset) {
    if (preset == nullptr)
        return nullptr;
    if (!preset->isUserPreset()) {
        MorvanePresetManager* manager = programs_.getPresetManager();
        MorvanePreset* copy = manager != nullptr ? manager->duplicatePreset(preset) : nullptr;
        // A factory file is never edited: without a copy there is nothing to write into.
        if (copy == nullptr)
            return nullptr;
        // The copy replaces the factory preset as the layer's current program, and every edit
        // below goes to the copy.
        programs_.setCurrentPreset(copy, false);
        preset = copy;
    }
    // A blank name leaves the preset's own name, which for a copy is whatever duplicatePreset gave
    // it.
    if (!savedialog::isBlankName(getEnteredName()))
        preset->setName(getEnteredName());
    preset->setAttribute(kTypeKey, typeBox_.getText(), true);
    // Characteristics are written as an edit from previous_, the values the block was filled with,
    // not from the target's own values.
    characteristics::applyEdit(*preset, characteristics::editFrom(previous_, characteristics::chosen(boxTexts())));
    return preset;
}

} // namespace corvex

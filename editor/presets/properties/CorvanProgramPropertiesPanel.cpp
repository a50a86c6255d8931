/*
 * Shows one layer's current program with its type and characteristics, as labels or, while editing
 * is allowed, as combo boxes. The lists are filled once, at construction, from values the preset
 * manager already holds. refresh copies the program into the labels and boxes without
 * notification, so only a change made by the user reaches comboBoxChanged. That method writes
 * through propertyedits to the editable program and updates the matching label. Renames pass to
 * the base class as general changes.
 */
#include "editor/presets/properties/CorvanProgramPropertiesPanel.h"

#include "editor/presets/properties/PropertyEdits.h"
#include "widgets/CorvanLookAndFeel.h"

namespace corvex {

namespace {

// ID of the none entry in each characteristic box; the known characteristics follow from ID 2.
constexpr int kNoneId = 1;
constexpr int kCharacteristicsTitleWidth = 80;

} // namespace

CorvanProgramPropertiesPanel::CorvanProgramPropertiesPanel(MorvanePresetFilterManager* programs, ModalCalls& calls)
    : PresetPropertiesPanel(programs, calls, "program") {
    setLookAndFeel(CorvanLookAndFeel::getInstance());
    for (juce::Label* label : {&typeTitle, &typeLabel, &characteristicsTitle, &characteristicsLabel})
        addLabel(*label);

    juce::StringArray types;
    juce::StringArray characteristics;
    // A null filter manager or preset manager leaves both lists empty, so the characteristic boxes
    // offer only none.
    if (MorvanePresetManager* manager = programs != nullptr ? programs->getPresetManager() : nullptr) {
        manager->getAttributeValueList(propertyedits::kTypeKey, types);
        manager->getAttributeValueList(propertyedits::kCharacteristicsKey, characteristics);
    }
    typeBox.addItemList(types, 1);
    typeBox.addListener(this);
    addChildComponent(typeBox);
    for (size_t i = 0; i < characteristicBoxes.size(); ++i) {
        juce::ComboBox& box = characteristicBoxes[i];
        box.setName("Characteristics_" + juce::String(i + 1));
        box.addItem(propertyedits::kNone, kNoneId);
        box.addItemList(characteristics, kNoneId + 1);
        box.setSelectedId(kNoneId, juce::dontSendNotification);
        // All boxes share one listener; comboBoxChanged tells the type box from the characteristic
        // boxes by address.
        box.addListener(this);
        addChildComponent(box);
    }
}

CorvanProgramPropertiesPanel::~CorvanProgramPropertiesPanel() { setLookAndFeel(nullptr); }

void CorvanProgramPropertiesPanel::refresh(MorvanePreset* program) {
    showName(program);
    const juce::String type = program != nullptr ? program->getAttribute(propertyedits::kTypeKey) : "";
    typeBox.setText(type, juce::dontSendNotification);
    typeLabel.setText(type, juce::dontSendNotification);
    juce::StringArray values;
    if (program != nullptr)
        program->getAttributeValues(propertyedits::kCharacteristicsKey, values);
    // The label joins all of the program's values, even those beyond the three boxes.
    characteristicsLabel.setText(values.joinIntoString(", "), juce::dontSendNotification);
    // Set without notice: a box told of its new value while the next box still shows the previous program's
    // would write that stale value into this program.
    for (int i = 0; i < kCharacteristicBoxes; ++i) {
        juce::ComboBox& box = characteristicBoxes[static_cast<size_t>(i)];
        // Boxes past the program's values go back to none, so a program with fewer characteristics
        // than the previous one shows no leftovers.
        if (i < values.size())
            box.setText(values[i], juce::dontSendNotification);
        else
            box.setSelectedId(kNoneId, juce::dontSendNotification);
    }
    if (program != nullptr)
        applyEditMode();
}

void CorvanProgramPropertiesPanel::showEditors(bool editing) {
    typeLabel.setVisible(!editing);
    characteristicsLabel.setVisible(!editing);
    typeBox.setVisible(editing);
    for (juce::ComboBox& box : characteristicBoxes)
        box.setVisible(editing);
}

void CorvanProgramPropertiesPanel::presetFilterChanged(int id, int value, int value2, void* pointer) {
    // A rename shows as any other change of the program does.
    PresetPropertiesPanel::presetFilterChanged(id == MorvanePresetManager::kRenamed ? MorvanePresetManager::kChanged : id,
                                               value, value2, pointer);
}

void CorvanProgramPropertiesPanel::comboBoxChanged(juce::ComboBox* box) {
    MorvanePreset* program = editablePreset();
    if (program == nullptr)
        return;
    if (box == &typeBox) {
        propertyedits::setType(*program, typeBox.getText());
        typeLabel.setText(typeBox.getText(), juce::dontSendNotification);
        return;
    }
    // All three boxes are read each time, so changing one rewrites the whole set as shown, none
    // entries included.
    juce::StringArray chosen;
    for (const juce::ComboBox& characteristic : characteristicBoxes)
        chosen.add(characteristic.getText());
    propertyedits::setCharacteristics(*program, chosen);
    // The label is rebuilt from the program after the write, not from the boxes, so it shows what
    // was stored.
    characteristicsLabel.setText(propertyedits::characteristicsText(*program), juce::dontSendNotification);
}

void CorvanProgramPropertiesPanel::resized() {
    // Three rows spread over the height, the characteristic boxes straight under the third, sharing its width
    // in three.
    const int gap = (getHeight() - 4 * kRowHeight) / 4;
    // Example: a height of 96 gives gap (96 - 56) / 4 = 10, so rows 1 to 3 start at y 10, 34 and
    // 58, and the boxes at 72, ending at 86 with 10 pixels below.
    const auto rowY = [gap](int k) { return k * gap + (k - 1) * kRowHeight; };
    placeName(titledRowAt(kMargin, rowY(1)));
    const TitledRow type = titledRowAt(kMargin, rowY(2));
    typeTitle.setBounds(type.title);
    typeLabel.setBounds(type.value);
    typeBox.setBounds(type.value);
    characteristicsTitle.setBounds(kMargin, rowY(3), kCharacteristicsTitleWidth, kRowHeight);
    const juce::Rectangle<int> boxes(kMargin, rowY(3) + kRowHeight, getWidth() - 2 * kMargin, kRowHeight);
    // The joined label takes the boxes' whole row; showEditors never shows the two together.
    characteristicsLabel.setBounds(boxes);
    // Example: a 200-wide panel gives a 190-wide row and boxes 63 wide at x 5, 68 and 131, with
    // the pixel left over unused.
    const int c = boxes.getWidth() / 3;
    for (size_t i = 0; i < characteristicBoxes.size(); ++i)
        characteristicBoxes[i].setBounds(boxes.getX() + static_cast<int>(i) * c, boxes.getY(), c, kRowHeight);
}

} // namespace corvex

/*
 * Shows the current patch's name and project, and lets a user patch's project be typed or picked
 * from the projects the preset manager already knows. The base class owns the name row, the
 * listening and the edit mode. Here the project title, label and editable combo box are added, the
 * combo's list is refilled after saves and deletions, and a typed project is written through
 * propertyedits::setProject, with the old one put back and a warning shown when it is refused.
 */
#include "editor/presets/properties/CorvanMultiPropertiesPanel.h"

#include "editor/ModalCalls.h"
#include "editor/presets/properties/PropertyEdits.h"
#include "presets/CorvanMultiFilterManager.h"

namespace corvex {

CorvanMultiPropertiesPanel::CorvanMultiPropertiesPanel(CorvanMultiFilterManager* patches, ModalCalls& calls)
    : PresetPropertiesPanel(patches, calls, "patch") {
    addLabel(projectTitle);
    addLabel(projectLabel);
    // Editable text lets a new project be typed, not only one of the listed ones.
    projectBox.setEditableText(true);
    fillProjects();
    projectBox.addListener(this);
    // Hidden until applyEditMode shows the editors; the label shows in its place meanwhile.
    addChildComponent(projectBox);
}

void CorvanMultiPropertiesPanel::refresh(MorvanePreset* patch) {
    showName(patch);
    const juce::String project = patch != nullptr ? patch->getAttribute(CorvanMultiFilterManager::kProjectKey) : "";
    projectLabel.setText(project, juce::dontSendNotification);
    projectBox.setText(project, juce::dontSendNotification);
    // A null patch only clears the texts; the edit mode is reapplied only for a real patch.
    if (patch != nullptr)
        applyEditMode();
}

void CorvanMultiPropertiesPanel::showEditors(bool editing) {
    projectLabel.setVisible(!editing);
    projectBox.setVisible(editing);
}

void CorvanMultiPropertiesPanel::presetFilterChanged(int id, int value, int value2, void* pointer) {
    // A deletion changes which projects exist, never the current patch's project.
    if (id == MorvanePresetManager::kDeleted || id == MorvanePresetManager::kSaved)
        fillProjects();
    // The list is refilled before the base class handles the message, so it is current when
    // refresh runs.
    PresetPropertiesPanel::presetFilterChanged(id, value, value2, pointer);
}

void CorvanMultiPropertiesPanel::comboBoxChanged(juce::ComboBox*) {
    MorvanePreset* patch = editablePreset();
    if (patch == nullptr)
        return;
    // The combo reports both a picked item and typed text here; getText covers both.
    const juce::String typed = projectBox.getText();
    if (!propertyedits::setProject(*patch, typed)) {
        const juce::String kept = patch->getAttribute(CorvanMultiFilterManager::kProjectKey);
        // Set back without notification, so this handler is not entered again by the reset.
        projectBox.setText(kept, juce::dontSendNotification);
        calls_.showWarning("Project Not Changed",
                           "A project needs a name: the patch stays in the project \"" + kept + "\".");
        return;
    }
    projectLabel.setText(typed, juce::dontSendNotification);
    // Refilled so that a project typed for the first time joins the list.
    fillProjects();
}

void CorvanMultiPropertiesPanel::fillProjects() {
    // The shown text is kept across the refill and set back without notification, so the refill
    // never counts as an edit.
    const juce::String text = projectBox.getText();
    projectBox.clear(juce::dontSendNotification);
    juce::StringArray projects;
    if (filters_ != nullptr && filters_->getPresetManager() != nullptr)
        filters_->getPresetManager()->getAttributeValueList(CorvanMultiFilterManager::kProjectKey, projects);
    // Item IDs start at 1, as JUCE keeps 0 for no selection.
    projectBox.addItemList(projects, 1);
    projectBox.setText(text, juce::dontSendNotification);
}

void CorvanMultiPropertiesPanel::resized() {
    // One row centred in the panel: the name on the left half, the project on the right.
    const int y = (getHeight() - kRowHeight) / 2;
    placeName(titledRowAt(kMargin, y));
    // Example: a 200-wide panel puts the project's title at x 100 to 150 and its value from 150 to
    // 230.
    const TitledRow project = titledRowAt(getWidth() / 2, y);
    projectTitle.setBounds(project.title);
    projectLabel.setBounds(project.value);
    projectBox.setBounds(project.value);
}

} // namespace corvex

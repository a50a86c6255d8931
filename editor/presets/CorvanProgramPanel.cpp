/*
 * Implements the program browsing page for one layer, working through that layer's program filter
 * manager. initialise keeps the patch filter manager and then binds the program manager through
 * the base page, which fills the key boxes, filter lists and results and starts listening. New,
 * save, save-as and delete each act on the manager's current program and report through the
 * savereport helpers and ModalCalls dialogs. Delete also asks the patch manager which other
 * patches play the program before it goes.
 */
#include "editor/presets/CorvanProgramPanel.h"

#include "editor/presets/properties/CorvanProgramPropertiesEditPanel.h"
#include "editor/ModalCalls.h"
#include "editor/SaveReport.h"
#include "presets/CorvanMultiFilterManager.h"

namespace corvex {

CorvanProgramPanel::CorvanProgramPanel(MVGuiInterface* gui, ModalCalls& calls)
    : CorvanTemplatePanel(gui), calls_(calls) {
    // The base page names the tools generically; these names make them program tools.
    newButton_.setName("New Program");
    saveButton_.setName("Save Program");
    saveAsButton_.setName("Save Program As ...");
    deleteButton_.setName("Delete Program");
}

juce::String CorvanProgramPanel::replacementNotice(const juce::String& deleted, const juce::String& layer,
                                                   const juce::String& playing) {
    return "\"" + deleted + "\" was deleted. The " + layer + " layer now plays \"" + playing + "\".";
}

juce::String CorvanProgramPanel::layerName() const {
    // Any id other than the lower programs' id, or no manager at all, gives "Upper".
    return filters_ != nullptr && filters_->getId() == MorvanePresetFilterManager::kLowerPrograms ? "Lower" : "Upper";
}

juce::String CorvanProgramPanel::deleteQuestion(const juce::StringArray& otherPatches) {
    // With others {"A", "B"} the warning ends in a new line holding "A, B".
    if (otherPatches.isEmpty()) return "Are you sure that you want to delete this Program?";
    return "Be very Careful! This program is also used by the following patches:\n" + otherPatches.joinIntoString(", ");
}

void CorvanProgramPanel::initialise(MorvanePresetFilterManager* programs, CorvanMultiFilterManager* patches) {
    patches_ = patches;
    bindFilterManager(programs);
}

void CorvanProgramPanel::newPreset() {
    if (filters_ == nullptr) return;
    MorvanePreset* created = filters_->createNewPreset(1);
    // The selected filter values are given to the new program only when tellNew returns true.
    if (savereport::tellNew(calls_, *filters_, created)) giveColumnValues(created);
}

void CorvanProgramPanel::save() {
    if (filters_ == nullptr) return;
    MorvanePreset* program = filters_->getCurrentPreset();
    // Factory programs are never saved. The Save button is already disabled for them, and this
    // check still holds when save is called directly.
    if (program != nullptr && program->isUserPreset())
        savereport::tell(calls_, *program, filters_->savePreset(program));
}

void CorvanProgramPanel::saveAs() {
    MorvanePreset* program = filters_ != nullptr ? filters_->getCurrentPreset() : nullptr;
    if (program == nullptr) return;
    // The panel lives on the stack, so its answers are read only after runDialog has returned.
    CorvanProgramPropertiesEditPanel panel(calls_, *filters_);
    calls_.runDialog(panel, kSaveAsTitle, CorvanProgramPropertiesEditPanel::kWidth,
                     CorvanProgramPropertiesEditPanel::kHeight);
    if (!panel.isConfirmed()) return;
    // The program itself, a factory one above all, is never written over: the copy takes the edits.
    MorvanePresetManager* manager = filters_->getPresetManager();
    MorvanePreset* copy = manager->duplicatePreset(program);
    if (copy == nullptr) {
        // No copy exists, so the failure is reported under the name typed into the dialog.
        savereport::tell(calls_, SaveOutcome::failure(panel.getCharacteristicsPanel().getEnteredName()));
        return;
    }
    panel.getCharacteristicsPanel().applyToPreset(copy);
    if (!savereport::tell(calls_, *copy, filters_->savePreset(copy))) {
        // The copy's file still holds the sound it was copied from: it goes, and the program keeps its "*".
        manager->deletePreset(copy);
        return;
    }
    // The copy becomes current only once its save succeeded.
    filters_->setCurrentPreset(copy, false);
}

void CorvanProgramPanel::deleteSelected() {
    MorvanePreset* program = filters_ != nullptr ? filters_->getCurrentPreset() : nullptr;
    // Factory programs cannot be deleted, and nothing happens without a current program.
    if (program == nullptr || !program->isUserPreset()) return;
    juce::StringArray others;
    if (patches_ != nullptr)
        if (auto* patchManager = dynamic_cast<CorvanMultiManager*>(patches_->getPresetManager()))
            others = patchManager->getPatchesUsingProgram(program, patches_->getCurrentPreset());
    if (calls_.askOkCancel(kDeleteTitle, deleteQuestion(others))) {
        // The row and the name are taken before the preset manager deletes the program.
        const int row = filters_->indexOfPreset(program);
        const juce::String deleted = program->getName();
        if (filters_->getPresetManager()->deletePreset(program)) {
            selectAnotherPreset(row);
            // The layer now plays another sound: the player is told which, not left to find out.
            if (const MorvanePreset* playing = filters_->getCurrentPreset())
                calls_.showInfo(kDeleteTitle, replacementNotice(deleted, layerName(), playing->getName()));
        }
    }
    // This runs on cancel and on failure too, so the current program's row is selected again.
    refreshResults();
}

} // namespace corvex

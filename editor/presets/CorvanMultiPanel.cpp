/*
 * Patch page built on the template page. initialise hands the patch filter manager the dialog
 * prompt and binds the columns to it; new, save, save-as and delete then go through the manager,
 * and their results are reported via savereport and the dialogs of calls_. The destructor
 * withdraws the prompt so the manager keeps no pointer to it.
 */
#include "editor/presets/CorvanMultiPanel.h"

#include "editor/presets/dialogs/CorvanMultiDeletePanel.h"
#include "editor/ModalCalls.h"
#include "editor/SaveReport.h"
#include "presets/CorvanMultiFilterManager.h"

namespace corvex {

CorvanMultiPanel::CorvanMultiPanel(MVGuiInterface* gui, ModalCalls& calls)
    : CorvanTemplatePanel(gui), calls_(calls), prompt_(calls) {
    newButton_.setName("New Patch");
    saveButton_.setName("Save Patch");
    saveAsButton_.setName("Save Patch As ...");
    deleteButton_.setName("Delete Patch");
}

CorvanMultiPanel::~CorvanMultiPanel() {
    if (patches_ != nullptr) patches_->setPrompt(nullptr);
}

void CorvanMultiPanel::initialise(CorvanMultiFilterManager* patches) {
    patches_ = patches;
    patches->setPrompt(&prompt_);
    bindFilterManager(patches);
}

void CorvanMultiPanel::newPreset() {
    if (patches_ == nullptr) return;
    MorvanePreset* created = patches_->createNewPreset(1);
    // The columns are given the new patch's values only when the report says the patch was
    // created.
    if (savereport::tellNew(calls_, *patches_, created)) giveColumnValues(created);
}

void CorvanMultiPanel::save() {
    if (patches_ != nullptr) savereport::tell(calls_, patches_->savePatch());
}

void CorvanMultiPanel::saveAs() {
    if (patches_ != nullptr) savereport::tell(calls_, patches_->savePatchAs());
}

void CorvanMultiPanel::deleteSelected() {
    MorvanePreset* patch = patches_ != nullptr ? patches_->getCurrentPreset() : nullptr;
    // Only user patches can be deleted; with no manager or no current patch, nothing happens.
    if (patch == nullptr || !patch->isUserPreset()) return;
    const juce::String project = patch->getAttribute(CorvanMultiFilterManager::kProjectKey);
    CorvanMultiDeletePanel panel(patches_, patch->getName(), project);
    calls_.runDialog(panel, CorvanMultiDeletePanel::kTitle, CorvanMultiDeletePanel::kWidth,
                     CorvanMultiDeletePanel::kHeight);
    if (!panel.isConfirmed()) return;
    // The row is taken before deleting, so selectAnotherPreset can choose a neighbour once the
    // patch is gone.
    const int row = patches_->indexOfPreset(patch);
    // A blank or whitespace-only project falls back to deleting just the patch; if that single
    // delete fails, the selection is left as it was.
    if (panel.isProjectChosen() && project.trim().isNotEmpty()) {
        patches_->deleteProject(project);
    } else if (!patches_->getPresetManager()->deletePreset(patch)) {
        return;
    }
    selectAnotherPreset(row);
}

} // namespace corvex

/*
 * Opens the patch-save dialogs. askFactoryProgram, askSharedProgram and askSaveAs each build the
 * matching panel as a local and run it through ModalCalls. Each then returns the panel's answer,
 * which is empty unless the dialog ended with OK.
 */
#include "editor/presets/dialogs/DialogPatchSavePrompt.h"

#include "editor/presets/dialogs/CorvanMultiSaveAsPanel.h"
#include "editor/presets/dialogs/CorvanMultiSaveCommonProgramPanel.h"
#include "editor/presets/dialogs/CorvanMultiSaveFactProgramPanel.h"
#include "editor/ModalCalls.h"
#include "editor/presets/dialogs/SaveDialogRules.h"

namespace corvex {

namespace {
// Each window is 40 pixels taller than its panel, for the title bar.
constexpr int kTitleBarHeight = 40;
constexpr const char* kSaveAsTitle = "Save Patch As...";

template <typename Panel>
void run(ModalCalls& calls, Panel& panel, const juce::String& title) {
    // For CorvanProgramSaveDialogPanel's 400 by 240 this asks for a 400 by 280 window.
    panel.setSize(Panel::kWidth, Panel::kHeight);
    calls.runDialog(panel, title, Panel::kWidth, Panel::kHeight + kTitleBarHeight);
}
} // namespace

std::optional<ProgramSaveChoice> DialogPatchSavePrompt::askFactoryProgram(const ProgramSaveQuestion& question) {
    // Without a program filter manager no dialog is shown and the answer is empty.
    if (question.programs == nullptr)
        return std::nullopt;
    CorvanMultiSaveFactProgramPanel panel(calls_, *question.programs,
                                          savedialog::rowTitle(question.layer, question.program),
                                          !question.otherPatches.isEmpty());
    run(calls_, panel, savedialog::factoryDialogTitle(question.layer, question.program));
    return panel.getAnswer();
}

std::optional<ProgramSaveChoice> DialogPatchSavePrompt::askSharedProgram(const ProgramSaveQuestion& question) {
    if (question.programs == nullptr)
        return std::nullopt;
    CorvanMultiSaveCommonProgramPanel panel(calls_, *question.programs,
                                            savedialog::rowTitle(question.layer, question.program),
                                            question.otherPatches);
    run(calls_, panel, savedialog::sharedDialogTitle(question.layer, question.program));
    return panel.getAnswer();
}

std::optional<PatchSaveAsChoice> DialogPatchSavePrompt::askSaveAs(CorvanMultiFilterManager& patches) {
    CorvanMultiSaveAsPanel panel(calls_, patches);
    run(calls_, panel, kSaveAsTitle);
    return panel.getAnswer();
}

} // namespace corvex

/*
 * Builds the factory-program dialog on the common base with the factory message.
 * usedByOtherPatches becomes the row's preferSaveAs, and warnOnSave is always true.
 */
#include "editor/presets/dialogs/CorvanMultiSaveFactProgramPanel.h"

#include "editor/presets/dialogs/SaveDialogRules.h"

namespace corvex {

CorvanMultiSaveFactProgramPanel::CorvanMultiSaveFactProgramPanel(ModalCalls& calls,
                                                                 MorvanePresetFilterManager& programs,
                                                                 const juce::String& rowTitle,
                                                                 bool usedByOtherPatches)
    : CorvanProgramSaveDialogPanel(calls, savedialog::kFactoryMessage, programs, rowTitle, usedByOtherPatches, true) {}

} // namespace corvex

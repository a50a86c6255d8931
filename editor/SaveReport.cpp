/*
 * Turns a failed save into a warning for the user. Each tell returns true and shows nothing when
 * the save worked. Otherwise it shows one warning naming the preset, and returns false.
 */
#include "editor/SaveReport.h"

#include "editor/ModalCalls.h"
#include "presets/MorvanePreset.h"
#include "presets/MorvanePresetFilterManager.h"
#include "presets/MorvanePresetManager.h"

namespace corvex::savereport {

juce::String message(const SaveOutcome& outcome) {
    return "Could not save \"" + outcome.name + "\": " + describeWriteFailure(outcome.reason) + ".";
}

bool tell(ModalCalls& calls, const SaveOutcome& outcome) {
    if (!outcome.failed()) return true;
    calls.showWarning(kTitle, message(outcome));
    return false;
}

bool tell(ModalCalls& calls, const MorvanePreset& preset, bool saved) {
    // A true saved short-circuits, and no warning is shown.
    return saved || tell(calls, SaveOutcome::failure(preset.getName()));
}

bool tellNew(ModalCalls& calls, const MorvanePresetFilterManager& filters, const MorvanePreset* created) {
    // A null created preset means the new preset failed to save.
    if (created != nullptr) return true;
    const MorvanePresetManager* manager = filters.getPresetManager();
    // With no preset manager, the warning names the preset "New".
    return tell(calls, SaveOutcome::failure(manager != nullptr ? manager->getDefaultNewName() : juce::String("New")));
}

} // namespace corvex::savereport

#include "editor/SaveReport.h"

#include "editor/ModalCalls.h"
#include "presets/MorvanePreset.h"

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
    return saved || tell(calls, SaveOutcome::failure(preset.getName()));
}

} // namespace corvex::savereport

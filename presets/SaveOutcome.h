// How a save the user asked for ended: the editor tells a failure in the window, naming the preset and why.
#pragma once

#include <juce_core/juce_core.h>

#include "presets/SafeFileWrite.h"

namespace corvex {

struct SaveOutcome {
    enum Kind { kSaved, kCancelled, kFailed };
    Kind kind = kSaved;
    // The preset that could not be written, by the name the user knows it by.
    juce::String name;
    WriteFailure reason = WriteFailure::none;

    bool failed() const { return kind == kFailed; }
    static SaveOutcome cancelled() { return {kCancelled, {}, WriteFailure::none}; }
    // Read right after the failed write: the reason is the last one this thread met.
    static SaveOutcome failure(const juce::String& presetName) { return {kFailed, presetName, lastWriteFailure()}; }
};

} // namespace corvex

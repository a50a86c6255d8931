// A save that failed is told in the window, in words: which preset, and why, as far as the system knows.
#pragma once

#include <juce_core/juce_core.h>

#include "presets/SaveOutcome.h"

namespace corvex {

class ModalCalls;
class MorvanePreset;
class MorvanePresetFilterManager;

namespace savereport {

constexpr const char* kTitle = "Save Failed";

// "Could not save "My Pad": the disk is full."
juce::String message(const SaveOutcome& outcome);
// A warning for a failed outcome; nothing for one saved or cancelled. False for a failure.
bool tell(ModalCalls& calls, const SaveOutcome& outcome);
// For a single preset's save just made: saved false tells why the last write failed.
bool tell(ModalCalls& calls, const MorvanePreset& preset, bool saved);
// For a new preset just asked of the filters: none made tells why its file could not be written, naming it by
// the name a new preset takes.
bool tellNew(ModalCalls& calls, const MorvanePresetFilterManager& filters, const MorvanePreset* created);

} // namespace savereport

} // namespace corvex

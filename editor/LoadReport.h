// A preset chosen that did not load is told in the window, in words. The sound that played plays on, and the
// views that showed the choice go back to naming it (each on the filter manager's refusal message).
#pragma once

#include <memory>
#include <vector>

#include <juce_core/juce_core.h>

#include "presets/PresetFilterListeners.h"

namespace corvex {

class CorvanMultiFilterManager;
class ModalCalls;
class MorvanePreset;

namespace loadreport {

constexpr const char* kTitle = "Load Failed";

// "Could not load "Pad": the file is damaged." A file that is no longer there is said to be missing.
juce::String message(const MorvanePreset& refused);

} // namespace loadreport

// Hears the patches and, through them, both layers' programs; tells the refusals of a choice made while it lives
// in one warning, each preset once (a patch naming one program for both layers is refused it twice). Refusals
// posted before it was made (the library's start, before any window) are the start's business, not a choice of
// the user's. Message thread only; the calls and the patches must outlive it.
class RefusedPresetReport : public MorvanePresetFilterManagerListener {
public:
    RefusedPresetReport(ModalCalls& calls, CorvanMultiFilterManager& patches);
    ~RefusedPresetReport() override;
    RefusedPresetReport(const RefusedPresetReport&) = delete;
    RefusedPresetReport& operator=(const RefusedPresetReport&) = delete;

    void presetFilterChanged(int id, int value, int value2, void* pointer) override;

private:
    struct Pending {
        // Set once the messages posted before this report was made have been delivered.
        bool listening = false;
        // The refusals heard since the last warning, in order; told once the choice's messages are all in.
        std::vector<const MorvanePreset*> refused;
    };

    ModalCalls& calls_;
    CorvanMultiFilterManager& patches_;
    std::shared_ptr<Pending> pending_ = std::make_shared<Pending>();
};

} // namespace corvex

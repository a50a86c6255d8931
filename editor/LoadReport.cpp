/*
 * Listens to the filter manager's refusal messages and gathers the presets refused by one choice
 * into a single warning, one line per preset from message. The shared Pending holds the listening
 * flag and the list, and posted callbacks hold it only weakly, so one delivered after the report
 * is gone does nothing. Listening opens once the constructor's posted call runs. The first refusal
 * of a batch posts the warning, and later ones only join the list.
 */
#include "editor/LoadReport.h"

#include <algorithm>

#include <juce_events/juce_events.h>

#include "editor/ModalCalls.h"
#include "presets/CorvanMultiFilterManager.h"
#include "presets/MorvanePreset.h"

namespace corvex {

juce::String loadreport::message(const MorvanePreset& refused) {
    // A file still on disk that was refused counts as damaged.
    const juce::String why = refused.getFile().existsAsFile() ? "the file is damaged" : "the file is missing";
    return "Could not load \"" + refused.getName() + "\": " + why + ".";
}

RefusedPresetReport::RefusedPresetReport(ModalCalls& calls, CorvanMultiFilterManager& patches)
    : calls_(calls), patches_(patches) {
    patches_.addListener(this);
    // Messages arrive in the order they were posted: this comes after every one posted before now.
    juce::MessageManager::callAsync([weak = std::weak_ptr<Pending>(pending_)] {
        if (const auto pending = weak.lock()) pending->listening = true;
    });
}

RefusedPresetReport::~RefusedPresetReport() { patches_.removeListener(this); }

void RefusedPresetReport::presetFilterChanged(int id, int, int, void* pointer) {
    if (id != MorvanePresetFilterManager::kPresetRefused || pointer == nullptr || !pending_->listening) return;
    const auto* preset = static_cast<const MorvanePreset*>(pointer);
    std::vector<const MorvanePreset*>& refused = pending_->refused;
    // Drops a preset pointer already in the batch.
    if (std::find(refused.begin(), refused.end(), preset) != refused.end()) return;
    refused.push_back(preset);
    if (refused.size() > 1) return;
    // One choice posts all its refusals before any is delivered: this comes after the last of them.
    juce::MessageManager::callAsync([weak = std::weak_ptr<Pending>(pending_), &calls = calls_] {
        const auto pending = weak.lock();
        if (pending == nullptr) return;
        juce::StringArray lines;
        for (const MorvanePreset* each : pending->refused) lines.add(loadreport::message(*each));
        // Cleared before the alert's modal loop, so refusals heard while it is up start a new
        // batch with its own warning.
        pending->refused.clear();
        calls.showWarning(loadreport::kTitle, lines.joinIntoString("\n"));
    });
}

} // namespace corvex

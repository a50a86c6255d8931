#include "editor/LoadReport.h"

#include <juce_events/juce_events.h>

#include "editor/ModalCalls.h"
#include "presets/CorvanMultiFilterManager.h"
#include "presets/MorvanePreset.h"

namespace corvex {

juce::String loadreport::message(const MorvanePreset& refused) {
    const juce::String why = refused.getFile().existsAsFile() ? "the file is damaged" : "the file is missing";
    return "Could not load \"" + refused.getName() + "\": " + why + ".";
}

RefusedPresetReport::RefusedPresetReport(ModalCalls& calls, CorvanMultiFilterManager& patches)
    : calls_(calls), patches_(patches) {
    patches_.addListener(this);
    // Messages arrive in the order they were posted: this comes after every one posted before now.
    juce::MessageManager::callAsync([listening = std::weak_ptr<bool>(listening_)] {
        if (const auto flag = listening.lock()) *flag = true;
    });
}

RefusedPresetReport::~RefusedPresetReport() { patches_.removeListener(this); }

void RefusedPresetReport::presetFilterChanged(int id, int, int, void* pointer) {
    if (id != MorvanePresetFilterManager::kPresetRefused || pointer == nullptr || !*listening_) return;
    calls_.showWarning(loadreport::kTitle, loadreport::message(*static_cast<const MorvanePreset*>(pointer)));
}

} // namespace corvex

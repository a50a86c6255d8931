// The small LCD.
#include "editor/frontpanel/CorvanSmallLcd.h"

#include "instrument/params/ParameterIndex.h"
#include "presets/CorvanMultiFilterManager.h"
#include "presets/MorvanePreset.h"
#include "presets/MorvanePresetManager.h"

namespace corvex {

namespace {

const MorvanePreset* currentOf(MorvanePresetFilterManager* manager) {
    return manager != nullptr ? manager->getCurrentPreset() : nullptr;
}

// Only a patch known to be Whole hides the Lower line: with no patch at all both layers may still play.
bool showsLowerLayer(CorvanMultiFilterManager* patches) {
    const MorvanePreset* patch = currentOf(patches);
    return patch == nullptr || patch->getAttribute("Mode") != "Whole";
}

} // namespace

CorvanSmallLcd::CorvanSmallLcd(MVGuiInterface* gui, CorvanMultiFilterManager* patches)
    : patches_(patches), upper_("U: "), lower_("L: "),
      layerGroup_(gui, ParameterIndex::kShownLayer, {&upper_, &lower_}) {
    addAndMakeVisible(upper_);
    addAndMakeVisible(lower_);
    // Filled once before listening, so the lines show names even if no change notice ever arrives.
    refresh();
    // Paired with removeListener in the destructor, both guarded for a display built without
    // patches.
    if (patches_ != nullptr) patches_->addListener(this);
}

CorvanSmallLcd::~CorvanSmallLcd() {
    if (patches_ != nullptr) patches_->removeListener(this);
}

juce::String CorvanSmallLcd::displayName(const MorvanePreset* program) {
    if (program == nullptr) return {};
    // A null program yields an empty string, so the line reads just "U: " or "L: ".
    return program->getName() + (program->isModified() ? "*" : "");
}

void CorvanSmallLcd::refresh() {
    // Each layer's program is fetched from its own filter manager; a missing manager or missing
    // current preset gives an empty name.
    const MorvanePreset* upper = patches_ != nullptr ? currentOf(patches_->getUpperPrograms()) : nullptr;
    const MorvanePreset* lower = patches_ != nullptr ? currentOf(patches_->getLowerPrograms()) : nullptr;
    upper_.setName("U: " + displayName(upper));
    lower_.setName("L: " + displayName(lower));
    // Hidden only for a patch whose Mode attribute is exactly "Whole".
    lower_.setVisible(showsLowerLayer(patches_));
    upper_.repaint();
    lower_.repaint();
}

void CorvanSmallLcd::resized() {
    const int x = (getWidth() - kLineWidth) / 2;
    // The two lines split the height with three equal gaps. For a height of 44: gap (44-28)/3 = 5,
    // so upper at y 5 and lower at y 24.
    const int gap = (getHeight() - 2 * kLineHeight) / 3;
    upper_.setBounds(x, gap, kLineWidth, kLineHeight);
    lower_.setBounds(x, 2 * gap + kLineHeight, kLineWidth, kLineHeight);
}

void CorvanSmallLcd::presetFilterChanged(int id, int, int, void*) {
    // Only renames, edits, reverts and a change of current preset redraw; any other notice id is
    // ignored.
    switch (id) {
    case MorvanePresetManager::kRenamed:
    case MorvanePresetManager::kChanged:
    case MorvanePresetFilterManager::kCurrentPresetChanged:
    case MorvanePresetManager::kReverted: refresh(); break;
    default: break;
    }
}

} // namespace corvex

/*
 * Keeps the multi settings in section 0 and in the parts' voice-setup blocks. Most setters edit
 * words in the image and post the changed block through the sender, while bend and hold go
 * straight to the kernel. Key mode, voice-assign mode and arpeggiator mode depend on each other.
 * setKeyMode places the layers' key ranges and adjusts the voice-assign mode. It then reapplies
 * assignment, which rewrites both parts' voice setup and the global arpeggiator words and re-sends
 * hold for any held layer. setAssignParameters only stores its values, which take effect at the
 * next setPartAssignMode.
 */
#include "engine/program/MultiSettings.h"

#include <algorithm>
#include <cstddef>

#include "engine/kernel/SoftwareKernel.h"
#include "engine/modules/types/GraphRunner.h"
#include "engine/modules/types/KeyRangeMixer.h"

namespace corvex {

namespace {
// The runner words holding the first and second layer levels, one pair apart.
constexpr int kLayerLevelWords[2] = {GraphRunnerWord::FirstPair,
                                     GraphRunnerWord::FirstPair + GraphRunnerWord::PairWords};
constexpr int kVolumeWord = GraphRunnerWord::Volume;
constexpr int kKeyRangeGroupAt = KeyRangeWord::FirstPart;
constexpr int kKeyRangeGroupWords = KeyRangeWord::PartWords;
} // namespace

// A range with no key in 0..127 (a split at key 0 leaves the lower layer none) is stored as low 1,
// high 0: the kernel's low <= note <= high test then admits no note, where clamping the ends into
// 0..127 would have given the layer a key of its own.
void MultiSettings::setPartKeys(int part, int low, int high) {
    // Example: a split at key 60 gives part 1 keys 60..127 and part 2 keys 0..59. A split at key 0
    // gives part 2 the range 0..-1, which is stored as 1, 0.
    low = std::max(low, 0);
    high = std::min(high, 127);
    const bool empty = low > high;
    // part counts from 1: part 1 uses the group at KeyRangeWord::FirstPart.
    uint16_t* group = image_.globalBlock(SlotIndex::KeyRange) + kKeyRangeGroupAt + kKeyRangeGroupWords * (part - 1);
    group[KeyRangeWord::LowestKey] = static_cast<uint16_t>(empty ? 1 : low);
    group[KeyRangeWord::HighestKey] = static_cast<uint16_t>(empty ? 0 : high);
}

// The layers are silenced while their key ranges change, and those the mode plays are let in again.
void MultiSettings::placeLayers(int mode) {
    sender_.disablePart(1);
    sender_.disablePart(2);
    if (mode == Split) {
        setPartKeys(1, splitKey_, 127);
        setPartKeys(2, 0, splitKey_ - 1);
    } else {
        setPartKeys(1, 0, 127);
        if (mode == Dual) setPartKeys(2, 0, 127);
    }
    // Only the key-range block is posted. In Whole mode part 2 stays disabled and its range is
    // left as it was.
    sender_.sendBlock(0, SlotIndex::KeyRange);
    sender_.enablePart(1);
    if (mode != Whole) sender_.enablePart(2);
}

// Whole and Dual leave the split key alone: switching back to Split finds the key the user chose.
void MultiSettings::setKeyMode(int mode) {
    keyMode_ = std::clamp(mode, 0, 2);
    placeLayers(keyMode_);
    // keyMode_ is set before both checks and before applyVoiceAssign reads it. Entering Split with
    // assign mode 0 switches to mode 3, and with an arpeggiator on, any mode but Split forces
    // assign mode 0.
    if (keyMode_ == Split && voiceAssignMode_ == 0) voiceAssignMode_ = 3;
    if (arpeggiatorMode_ != 0 && keyMode_ != Split) voiceAssignMode_ = 0;
    applyVoiceAssign();
}

void MultiSettings::setSplitPoint() { placeLayers(Split); }

void MultiSettings::setVolume(float v) {
    // The cast truncates; for example, 0.75 stores 12288, and volume reads it back as word /
    // 16384.
    runnerBlock()[kVolumeWord] = static_cast<uint16_t>(std::clamp(v, 0.0f, 1.0f) * 16384.0f);
    sender_.sendBlock(0, SlotIndex::Runner);
}

float MultiSettings::volume() const { return runnerBlock()[kVolumeWord] / 16384.0f; }

void MultiSettings::setLayerBalance(float v) {
    v = std::clamp(v, 0.0f, 1.0f);
    // Below 0.5 the first layer fades in while the second stays full, and above 0.5 the reverse
    // happens. Example: 0.25 stores 8192 and 16384, and 0.75 stores 16384 and 8192. layerBalance
    // inverts this from whichever word is below 1.0.
    const float first = v < 0.5f ? 2.0f * v : 1.0f;
    const float second = v < 0.5f ? 1.0f : 2.0f * (1.0f - v);
    runnerBlock()[kLayerLevelWords[0]] = static_cast<uint16_t>(first * 16384.0f);
    runnerBlock()[kLayerLevelWords[1]] = static_cast<uint16_t>(second * 16384.0f);
    sender_.sendBlock(0, SlotIndex::Runner);
}

float MultiSettings::layerBalance() const {
    const float first = runnerBlock()[kLayerLevelWords[0]] / 16384.0f;
    const float second = runnerBlock()[kLayerLevelWords[1]] / 16384.0f;
    return first < 1.0f ? 0.5f * first : 1.0f - 0.5f * second;
}

void MultiSettings::setBend(float v) {
    bend_ = std::clamp(v, 0.0f, 1.0f);
    // Maps 0..1 onto -1..1 for the kernel, so 0.5 is the centre; bend_ keeps the clamped value for
    // bend().
    sender_.kernel().postPitchBend(2.0f * bend_ - 1.0f);
}

void MultiSettings::setHold(int layer, bool on) {
    if (layer != 0 && layer != 1) return;
    hold_[layer] = on ? 1 : 0;
    // The kernel's hold value is 0 when off, 2 in voice-assign modes 0 and 4, and 1 in the other
    // modes.
    const int value = !on ? 0 : (voiceAssignMode_ == 0 || voiceAssignMode_ == 4) ? 2 : 1;
    sender_.kernel().setHold(layer, value);
}

void MultiSettings::setAssignParameters(int polyphony, int priority, int unison) {
    // Only the stored values are clamped; nothing is posted here.
    polyphony_ = std::clamp(polyphony, 2, 32);
    notePriority_ = std::clamp(priority, 0, 2);
    unisonVoices_ = std::clamp(unison, 2, 4);
}

void MultiSettings::applyVoiceAssign() {
    const int arp = arpeggiatorMode_;
    // Layer 0 takes the arpeggiator unless the mode is Split, and layer 1 unless it is Whole, so
    // in Dual both take it. Global word 10 gets arp - 1 only when some layer takes the
    // arpeggiator.
    const bool firstTakesArp = arp > 0 && keyMode_ != Split;
    const bool secondTakesArp = arp > 0 && keyMode_ != Whole;
    if ((firstTakesArp || secondTakesArp) && arp >= 1)
        sender_.storeWord(0, SlotIndex::GlobalBlock, 10, 10, static_cast<uint16_t>(arp - 1));
    // A layer that takes the arpeggiator gets assign mode 0; otherwise it gets voiceAssignMode_.
    // Global words 7 and 8 flag which layers take it.
    setPartAssignMode(0, firstTakesArp ? 0 : voiceAssignMode_);
    sender_.storeWord(0, SlotIndex::GlobalBlock, 7, 7, firstTakesArp ? 1 : 0);
    setPartAssignMode(1, secondTakesArp ? 0 : voiceAssignMode_);
    sender_.storeWord(0, SlotIndex::GlobalBlock, 8, 8, secondTakesArp ? 1 : 0);
    sender_.sendBlock(0, SlotIndex::KeyRange);
    // Re-sending hold lets each held layer's hold value follow the new voice-assign mode.
    for (int layer = 0; layer < 2; ++layer)
        if (hold_[layer]) setHold(layer, true);
}

void MultiSettings::setPartAssignMode(int layer, int mode) {
    if (layer < 0 || layer >= ProgramImage::kPartCount) return;
    uint16_t* block = image_.block(layer + 1, SlotIndex::VoiceSetup).words;
    struct Words {
        int w3, w15, w17;
    };
    // Each assign mode sets words 3, 15 and 17 of the part's voice-setup block. Example: mode 2
    // with unison 3 and polyphony 8 writes 1, 3, 8, and mode 1 with priority 2 writes 6, 1, 1.
    Words w{0, 1, polyphony_};
    switch (mode) {
    case 1: w = {notePriority_ + 4, 1, 1}; break;
    case 2: w = {1, unisonVoices_, polyphony_}; break;
    case 4: w = {1, 1, polyphony_}; break;
    default: break; // modes 0 and 3
    }
    block[3] = static_cast<uint16_t>(w.w3);
    block[15] = static_cast<uint16_t>(w.w15);
    block[17] = static_cast<uint16_t>(w.w17);
    // The layer's control-change message goes out before the voice-setup block.
    sender_.post(KernelMessage::makeControlChange(layer));
    sender_.sendBlock(layer + 1, SlotIndex::VoiceSetup);
}

void MultiSettings::setEffectType(int effectIndex, int selector) {
    if (effectIndex < 0 || effectIndex >= SlotIndex::EffectCount) return;
    uint16_t* block = image_.globalBlock(SlotIndex::FirstEffect + effectIndex);
    // Rebuilding replaces every word of the slot with the new selector's defaults, so earlier
    // edits to the hosted effect are not kept.
    buildEffectSlotBlock(block, effectIndex, selector);
    block[3] = kBlockStateBuilt;
    sender_.sendBlock(0, SlotIndex::FirstEffect + effectIndex);
}

int MultiSettings::effectType(int effectIndex) const {
    if (effectIndex < 0 || effectIndex >= SlotIndex::EffectCount) return 0;
    // The selector is read from the inner block's type, so a slot bypassed by
    // writeBypassInnerBlock reads 0 even while word 7 still holds a selector.
    return effectSelectorOfBlock(image_.globalBlock(SlotIndex::FirstEffect + effectIndex));
}

} // namespace corvex

// The operations of every module type, by type code: the one place that knows all module types.
#include <array>

#include "engine/modules/ModuleFramework.h"
#include "engine/modules/types/ChorusFlanger.h"
#include "engine/modules/types/Delay.h"
#include "engine/modules/types/Distortion.h"
#include "engine/modules/types/EffectBypass.h"
#include "engine/modules/types/Envelope.h"
#include "engine/modules/types/GlobalBlock.h"
#include "engine/modules/types/GraphRunner.h"
#include "engine/modules/types/InputMixer.h"
#include "engine/modules/types/KeyRangeMixer.h"
#include "engine/modules/types/Lfo.h"
#include "engine/modules/types/LfoDelay.h"
#include "engine/modules/types/NoiseSource.h"
#include "engine/modules/types/Oscillator.h"
#include "engine/modules/types/ParametricEq.h"
#include "engine/modules/types/PhaserInsert.h"
#include "engine/modules/types/PhaserMaster.h"
#include "engine/modules/types/Quorbit.h"
#include "engine/modules/types/Reverb.h"
#include "engine/modules/types/RingModulator.h"
#include "engine/modules/types/StepSequencer.h"
#include "engine/modules/types/ValueSource.h"
#include "engine/modules/types/VoiceControl.h"
#include "engine/modules/types/VoiceFilter.h"
#include "engine/modules/types/VoiceOutput.h"

namespace corvex {

namespace {

// Built at compile time. Any code not assigned below keeps a default ModuleOps whose four entries
// are all null, so moduleOps reports no operations for it. The effect slot gets only a loader and
// a setter: its init and process stay null.
constexpr std::array<ModuleOps, kModuleTypeCount> kModuleOps = [] {
    std::array<ModuleOps, kModuleTypeCount> ops{};
    ops[ModuleType::ValueSource] = kValueSourceOps;
    ops[ModuleType::VoiceControl] = kVoiceControlOps;
    ops[ModuleType::VoiceFilter] = kVoiceFilterOps;
    ops[ModuleType::Oscillator] = kOscillatorOps;
    ops[ModuleType::Envelope] = kEnvelopeOps;
    ops[ModuleType::VoiceOutput] = kVoiceOutputOps;
    ops[ModuleType::Lfo] = kLfoOps;
    ops[ModuleType::InputMixer] = kInputMixerOps;
    ops[ModuleType::RingModulator] = kRingModulatorOps;
    ops[ModuleType::PassThrough] = kEffectBypassOps;
    ops[ModuleType::Chorus] = kChorusFlangerOps;
    ops[ModuleType::Reverb] = kReverbOps;
    ops[ModuleType::ParametricEq] = kParametricEqOps;
    ops[ModuleType::InsertPhaser] = kPhaserInsertOps;
    ops[ModuleType::MasterPhaser] = kPhaserMasterOps;
    ops[ModuleType::Delay] = kDelayOps;
    ops[ModuleType::StepSequencer] = kStepSequencerOps;
    ops[ModuleType::Quorbit] = kQuorbitOps;
    ops[ModuleType::Distortion] = kDistortionOps;
    ops[ModuleType::NoiseSource] = kNoiseSourceOps;
    ops[ModuleType::KeyRange] = kKeyRangeOps;
    ops[ModuleType::GraphRunner] = kGraphRunnerOps;
    ops[ModuleType::EffectSlot] = ModuleOps{nullptr, nullptr, loadEffectSlotBlock, setEffectSlotParameter};
    ops[ModuleType::GlobalBlock] = kGlobalBlockOps;
    ops[ModuleType::OutputBus] = kOutputBusOps;
    ops[ModuleType::LfoDelay] = kLfoDelayOps;
    return ops;
}();

// Returned for codes outside 0..63, so a bad code yields all-null operations instead of indexing
// past the array.
const ModuleOps kNoOps{};

// Types not listed keep an empty WordRanges (null table, count 0), which makes firstWordOutOfRange
// return -1 for every block of theirs.
constexpr std::array<WordRanges, kModuleTypeCount> kWordRanges = [] {
    std::array<WordRanges, kModuleTypeCount> r{};
    r[ModuleType::Oscillator] = wordRangesOf(kOscillatorWordRanges);
    r[ModuleType::VoiceFilter] = wordRangesOf(kVoiceFilterWordRanges);
    r[ModuleType::Lfo] = wordRangesOf(kLfoWordRanges);
    r[ModuleType::Distortion] = wordRangesOf(kDistortionWordRanges);
    r[ModuleType::InsertPhaser] = wordRangesOf(kPhaserInsertWordRanges);
    r[ModuleType::MasterPhaser] = wordRangesOf(kPhaserMasterWordRanges);
    r[ModuleType::StepSequencer] = wordRangesOf(kStepSequencerWordRanges);
    r[ModuleType::Quorbit] = wordRangesOf(kQuorbitWordRanges);
    r[ModuleType::NoiseSource] = wordRangesOf(kNoiseSourceWordRanges);
    r[ModuleType::KeyRange] = wordRangesOf(kKeyRangeWordRanges);
    r[ModuleType::GlobalBlock] = wordRangesOf(kGlobalBlockWordRanges);
    return r;
}();

} // namespace

// The bounds check covers type codes that do not come from the 6-bit header field; the result is a
// reference into static storage, so callers may keep it.
const ModuleOps& moduleOps(int type) {
    return (type >= 0 && type < kModuleTypeCount) ? kModuleOps[static_cast<size_t>(type)] : kNoOps;
}

// Returned by value; the table it points at is static, so the copy stays usable.
WordRanges moduleWordRanges(int type) {
    return (type >= 0 && type < kModuleTypeCount) ? kWordRanges[static_cast<size_t>(type)] : WordRanges{};
}

// Checks every range in table order, but the result is the lowest failing word whatever that order
// is. For example, if the ranges for words 5 and 3 both fail, word 5 is found first, then word 3
// is checked because 3 < 5, and the result is 3.
int firstWordOutOfRange(int type, const uint16_t* block, int first, int last) {
    const WordRanges r = moduleWordRanges(type);
    int found = -1;
    for (int i = 0; i < r.count; ++i) {
        const WordRange& range = r.ranges[i];
        // Words outside first..last-1 are not this block's to judge, and words above one already
        // found cannot lower the result.
        if (range.word < first || range.word >= last || (found >= 0 && range.word > found)) continue;
        // The word is read as signed, as the setters take it. A stored 0xFFFF reads as -1 and
        // fails a range whose low is 0.
        const int16_t value = static_cast<int16_t>(block[range.word]);
        if (value < range.low || value > range.high) found = range.word;
    }
    return found;
}

} // namespace corvex

/*
 * Maps a row's normalised value onto words of the kernel program, addressed by part, module slot
 * and word. Plain mappers pass the value through setParameter and getParameter unchanged. Others
 * spread one value over several words: a balance over two mixer levels, a rise time over two
 * parts, a low-frequency switch over the oscillator and the noise source. Still others turn switch
 * steps into model words and ask the table to push the resonance row again. The portamento switch
 * and amount share one amount instance: the switch sets its mode and writes the parts itself, and
 * the amount then writes only to the parts that mode allows.
 */
#include "instrument/params/WordMappers.h"

#include <algorithm>

#include "engine/modules/ModuleSlots.h"
#include "engine/modules/types/InputMixer.h"
#include "engine/modules/types/Lfo.h"
#include "engine/modules/types/LfoDelay.h"
#include "engine/modules/types/NoiseSource.h"
#include "engine/modules/types/Oscillator.h"
#include "engine/modules/types/VoiceControl.h"
#include "engine/modules/types/VoiceFilter.h"
#include "engine/program/CorvanKernelProgram.h"
#include "instrument/params/ParameterIndex.h"
#include "instrument/params/ParameterMapping.h"

namespace corvex {

namespace {

constexpr int kLfoSlot = SlotIndex::Lfo, kLfoRateWord = LfoWord::Rate;
// The rise time uses the second LFO-delay slot, while the per-layer "LfoDeca" row writes the
// first.
constexpr int kLfoDelaySlot = SlotIndex::LfoDelay2, kLfoRiseWord = LfoDelayWord::Delay;

// Oscillator 2's low-frequency switch, and the noise source's second selector that follows it.
constexpr int kOscillator2Slot = SlotIndex::Oscillator2, kLowFrequencyWord = OscillatorWord::LowFrequency;
// This selector is set to 1 or 0 together with the oscillator's switch, so the two always agree
// after a write through Vco2LowFreq.
constexpr int kNoiseSlot = SlotIndex::NoiseSource, kNoiseLowFrequencyWord = NoiseSourceWord::FirstSelector + 1;

// The two input-mixer levels that the pan mapper trades off against each other.
constexpr int kMixerSlot = SlotIndex::Mixer, kMixerFirstWord = InputMixerWord::FirstLevel,
              kMixerSecondWord = InputMixerWord::FirstLevel + 1;

// The models of the two slopes (12 dB, 24 dB) by filter slot: the high-pass has its own pair.
struct SlopeWords {
    int slot;
    int words[2];
};
constexpr SlopeWords kSlopeWords[] = {
    {SlotIndex::HighPassFilter, {VoiceFilterModel::HighPassExponential, VoiceFilterModel::KeepsStage}},
    {SlotIndex::LowPassFilter, {VoiceFilterModel::LowPass12dB, VoiceFilterModel::LowPass24dB}},
};
// The word in each filter slot that holds the model number chosen from kSlopeWords.
constexpr int kSlopeWord = VoiceFilterWord::Model;

// Portamento time in the voice-control block of each part; the switch reaches every kernel part that a
// layer may play (the third is never started, so its word is kept but unheard).
constexpr int kVoiceControlSlot = SlotIndex::VoiceControl, kPortamentoWord = VoiceControlWord::Glide;
// Kernel parts count from 1: the upper part is 1 and the lower is 2, so part_ - 1 gives the layer
// used in ParameterIndex::unfold.
constexpr int kUpperPart = 1, kLowerPart = 2, kLastPortamentoPart = 3;

constexpr int kSwitchSteps = 2;
constexpr int kPortamentoSteps = 3;
// Indexed by the amount's mode constants On, Off and Up, so this order must match the values of
// those constants.
constexpr const char* kPortamentoNames[kPortamentoSteps] = {"On", "Off", "Up"};

// A slot not listed in the table falls back to the low-pass pair, the second entry.
const SlopeWords& slopeWordsOf(int slot) {
    for (const SlopeWords& s : kSlopeWords)
        if (s.slot == slot) return s;
    return kSlopeWords[1];
}

} // namespace

ParameterMapperNormal::ParameterMapperNormal(std::string key, std::string longName, CorvanKernelProgram& program,
                                             int part, int slot, int word)
    : ParameterMapper(std::move(key), std::move(longName), false), program_(program), slot_(slot), word_(word),
      part_(part) {}

void ParameterMapperNormal::setValue(int, float value) { program_.setParameter(part_, slot_, word_, value); }

float ParameterMapperNormal::getValue(int) { return program_.getParameter(part_, slot_, word_); }

CurveLevelMapper::CurveLevelMapper(std::string key, std::string longName, CorvanKernelProgram& program, int part,
                                   int slot, int word)
    : ParameterMapperNormal(std::move(key), std::move(longName), program, part, slot, word) {}

// The re-read mark -1.0 is no level this row holds.
void CurveLevelMapper::setValue(int, float value) {
    if (value == kUseCachedValue) return;
    // Any other value is clamped into [kLowestSignedValue, 1] and written as a signed parameter.
    program_.setSignedParameter(part_, slot_, word_, std::clamp(value, kLowestSignedValue, 1.0f));
}

// A stored word may read -1.0, which the table would take for the re-read mark.
float CurveLevelMapper::getValue(int) {
    return std::max(program_.getParameter(part_, slot_, word_), kLowestSignedValue);
}

LfoRateMapper::LfoRateMapper(std::string key, std::string longName, CorvanKernelProgram& program, int part)
    : ParameterMapperNormal(std::move(key), std::move(longName), program, part, kLfoSlot, kLfoRateWord) {}

LfoRiseTimeMapper::LfoRiseTimeMapper(std::string key, std::string longName, CorvanKernelProgram& program)
    : ParameterMapperNormal(key, longName, program, kUpperPart, kLfoDelaySlot, kLfoRiseWord),
      lower_(key, longName, program, kLowerPart, kLfoDelaySlot, kLfoRiseWord) {}

// Writes the upper part through the base class, then the lower part through lower_, which holds
// the same slot and word.
void LfoRiseTimeMapper::setValue(int index, float value) {
    ParameterMapperNormal::setValue(index, value);
    lower_.setValue(index, value);
}

Vco2LowFreq::Vco2LowFreq(std::string key, std::string longName, CorvanKernelProgram& program, int part)
    : ParameterMapper(std::move(key), std::move(longName), true), program_(program), part_(part) {}

void Vco2LowFreq::setValue(int, float value) {
    // quantise with two steps gives 0 or 1. The oscillator receives that number as its word, while
    // the noise selector receives 1 for any number other than 0.
    const int on = ParameterMapping::quantise(kSwitchSteps, value);
    program_.setParameterWord(part_, kOscillator2Slot, kLowFrequencyWord, -1, static_cast<uint16_t>(on));
    program_.setParameterWord(part_, kNoiseSlot, kNoiseLowFrequencyWord, -1, on != 0 ? 1 : 0);
}

float Vco2LowFreq::getValue(int) {
    // The oscillator takes any word but 0 as on, whatever a stored program put there.
    const bool on = program_.getParameterWord(part_, kOscillator2Slot, kLowFrequencyWord) != 0;
    // Maps the 0 or 1 step back to a normalised value, so a stored word such as 3 reads the same
    // as 1.
    return ParameterMapping::stepToValue(on ? 1 : 0, kSwitchSteps);
}

std::string Vco2LowFreq::getText(int, float value) const {
    return ParameterMapping::quantise(kSwitchSteps, value) == 1 ? "On" : "Off";
}

ParameterMapperPanAmount::ParameterMapperPanAmount(std::string key, std::string longName,
                                                   CorvanKernelProgram& program, int part)
    : ParameterMapper(std::move(key), std::move(longName), true), program_(program), part_(part) {}

void ParameterMapperPanAmount::setValue(int, float value) {
    // Below 0.5 the first level stays full and the second rises; from 0.5 the second stays full
    // and the first falls. For example, 0.25 gives first 1, second 0.5, and 0.75 gives first 0.5,
    // second 1.
    const float first = value < 0.5f ? 1.0f : 2.0f * (1.0f - value);
    const float second = value < 0.5f ? 2.0f * value : 1.0f;
    program_.setParameter(part_, kMixerSlot, kMixerFirstWord, first);
    program_.setParameter(part_, kMixerSlot, kMixerSecondWord, second);
}

float ParameterMapperPanAmount::getValue(int) {
    const float first = program_.getParameter(part_, kMixerSlot, kMixerFirstWord);
    const float second = program_.getParameter(part_, kMixerSlot, kMixerSecondWord);
    // The side at full level tells which half of the range the balance is in.
    if (first == 1.0f) return second * 0.5f;
    return (1.0f - first) * 0.5f + 0.5f;
}

ParameterMapperIncrementFilterSlope::ParameterMapperIncrementFilterSlope(std::string key, std::string longName,
                                                                         CorvanKernelProgram& program,
                                                                         ParameterMapping& table, int part, int slot)
    : ParameterMapper(std::move(key), std::move(longName), true), slot_(slot), part_(part), table_(table),
      program_(program), words_{slopeWordsOf(slot).words[0], slopeWordsOf(slot).words[1]} {}

void ParameterMapperIncrementFilterSlope::setValue(int, float value) {
    const int slope = ParameterMapping::quantise(kSwitchSteps, value);
    // Step 0 writes the 12 dB model word of this slot's pair and step 1 writes the 24 dB model
    // word.
    program_.setParameterWord(part_, slot_, kSlopeWord, -1, static_cast<uint16_t>(words_[slope]));
    // Asks the table to push this layer's resonance row again after the model word changes.
    table_.pushCachedValue(ParameterIndex::unfold(ParameterIndex::kResonance, part_ - 1));
}

float ParameterMapperIncrementFilterSlope::getValue(int) {
    // Only the 12 dB model word reads as 0; any other word in the slot, including one not in the
    // pair, reads as 1.
    return program_.getParameterWord(part_, slot_, kSlopeWord) == words_[0] ? 0.0f : 1.0f;
}

std::string ParameterMapperIncrementFilterSlope::getText(int, float value) const {
    return ParameterMapping::quantise(kSwitchSteps, value) == 1 ? "24dB" : "12dB";
}

ParameterMapperPortamentoAmount::ParameterMapperPortamentoAmount(std::string key, std::string longName,
                                                                 CorvanKernelProgram& program)
    : ParameterMapper(std::move(key), std::move(longName), true), program_(program) {}

void ParameterMapperPortamentoAmount::setValue(int, float value) {
    // Off writes nothing, Up reaches only the upper part, and On reaches the upper and lower parts
    // but not the third.
    switch (mode_) {
    case Up:
        program_.setParameter(kUpperPart, kVoiceControlSlot, kPortamentoWord, value);
        break;
    case On:
        program_.setParameter(kUpperPart, kVoiceControlSlot, kPortamentoWord, value);
        program_.setParameter(kLowerPart, kVoiceControlSlot, kPortamentoWord, value);
        break;
    default:
        break;
    }
}

ParameterMapperPortamentoIncrement::ParameterMapperPortamentoIncrement(
    std::string key, std::string longName, CorvanKernelProgram& program, ParameterMapping& table,
    std::shared_ptr<ParameterMapperPortamentoAmount> amount, int amountIndex)
    : ParameterMapper(std::move(key), std::move(longName), true), amount_(std::move(amount)), table_(table),
      amountIndex_(amountIndex), program_(program) {}

void ParameterMapperPortamentoIncrement::setValue(int, float value) {
    const int mode = ParameterMapping::quantise(kPortamentoSteps, value);
    // The mode is handed to the amount first, so amount writes that follow land only on the parts
    // this mode allows.
    amount_->setMode(mode);
    switch (mode) {
    case ParameterMapperPortamentoAmount::Up:
        // Up writes the current amount to the upper part and a zero word to the lower part.
        program_.setParameter(kUpperPart, kVoiceControlSlot, kPortamentoWord, table_.getParameter(amountIndex_));
        program_.setParameterWord(kLowerPart, kVoiceControlSlot, kPortamentoWord, -1, 0);
        break;
    case ParameterMapperPortamentoAmount::Off:
        // Off puts a zero word into every part from the upper part to the third.
        for (int part = kUpperPart; part <= kLastPortamentoPart; ++part)
            program_.setParameterWord(part, kVoiceControlSlot, kPortamentoWord, -1, 0);
        break;
    default:
        // On writes the amount into all three parts, including the third, which the amount's own
        // writes never reach.
        for (int part = kUpperPart; part <= kLastPortamentoPart; ++part)
            program_.setParameter(part, kVoiceControlSlot, kPortamentoWord, table_.getParameter(amountIndex_));
        break;
    }
}

std::string ParameterMapperPortamentoIncrement::getText(int, float value) const {
    // The text splits the knob at its quarters, not at the thirds the steps use: the switch's positions
    // sit at the step centres, where both agree. The quarters themselves read as the step they set.
    if (value <= 0.25f) return kPortamentoNames[ParameterMapperPortamentoAmount::On];
    // For example, 0.5 reads "Off", as does 0.3; 0.2 reads "On" and 0.8 reads "Up".
    if (value < 0.75f) return kPortamentoNames[ParameterMapperPortamentoAmount::Off];
    return kPortamentoNames[ParameterMapperPortamentoAmount::Up];
}

} // namespace corvex

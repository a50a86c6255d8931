// The audio oscillator's words (type 3): the whole-block load and the one-word setter. Its blocks are in
// OscillatorBlocks.cpp.
#include "engine/modules/types/Oscillator.h"

#include <cmath>
#include <cstddef>
#include <type_traits>

#include "engine/dsp/ConversionCurves.h"
#include "engine/dsp/ModuleValues.h"
#include "engine/modules/EchoCodes.h"
#include "engine/modules/ModulePools.h"

namespace corvex {

static_assert(offsetof(COscillator, ports) == offsetof(PortedModule, ports),
              "the framework finds the ports where every ported module keeps them");
static_assert(std::is_same<decltype(ModulePools::oscillators), ModulePool<COscillator, 64>>::value,
              "pool 0 holds the oscillator itself, 64 of them: two for each of 32 voices");

namespace {

constexpr int kBlockWords = 19; // the last parameter is word 18

constexpr float kModeGain = 0.2973f; // twice this is 2^(-9/12): pitch 0 sounds a sixth below the tuning

constexpr float PulseWidthCurve[7] = {0.5040864f, 0.5164f, 0.61195f, 0.7194f, 0.82095f, 0.922459f, 0.9701198f};
constexpr float CoarseTuneCurve[4] = {-12.0f, 0.0f, 12.0f, 24.0f};

// Maps the word through the four-point curve to -12..24 semitones; any mode but 0 truncates toward
// zero, so 7.6 becomes 7 and -3.4 becomes -3, before the value becomes a ratio.
float coarseRatioOf(int16_t word, int32_t mode) {
    float semitones = pointCurve(CoarseTuneCurve, wordValue(word));
    if (mode != 0) semitones = std::trunc(semitones);
    return semitonesToRatio(semitones);
}

// Only octave, fine tune and coarse tune call this, so a new modeGain reaches frequencyFactor only
// when one of them is next set. With gain 0.2973, ratio 1, fine 1 and octave 0, the factor is
// 0.5946.
void updateFrequencyFactor(OscillatorParams& p) {
    p.frequencyFactor = 2.0f * p.modeGain * p.coarseRatio * p.fineTune * semitonesToRatio(p.octave);
}

} // namespace

// A short block or a null pointer returns with nothing set. Word j is read at data[j + 2].
void loadOscillatorBlock(const uint16_t* data, int wordCount, ParameterRecord* record, EngineContext* context) {
    if (data == nullptr || record == nullptr || wordCount < kBlockWords) return;
    auto word = [data](int j) { return int16_t(data[j + 2]); };
    // Echo and code take the setter's outputs; the loader never reads them.
    float echo = 0.0f;
    int code = echo::Decibels;
    // The mode first: the coarse ratio and the pulse width are read through it.
    setOscillatorParameter(word(OscillatorWord::Mode), OscillatorWord::Mode, &echo, &code, record, context);
    // Words 4 to 6 are never passed to the setter. Pulse width and coarse tune, words 8 and 10,
    // see the mode that was just set.
    for (int j = OscillatorWord::Octave; j < kBlockWords; ++j) setOscillatorParameter(word(j), j, &echo, &code, record, context);
}

void setOscillatorParameter(int16_t value, int parameter, float* echoValue, int* echoCode, ParameterRecord* record,
                            EngineContext*) {
    // With no record, nothing is written, including the echo outputs.
    if (record == nullptr) return;
    OscillatorParams& p = record->as<OscillatorParams>();
    // Words without their own echo report their raw value as a selection.
    float echo = float(value);
    int code = echo::Selection;
    switch (parameter) {
    case OscillatorWord::Mode:
        p.mode = value;
        p.modeGain = kModeGain;
        break;
    case OscillatorWord::Octave:
        // Stored in semitones: a word of 2 gives 24.
        p.octave = float(value) * 12.0f;
        updateFrequencyFactor(p);
        echo = p.octave;
        code = echo::Semitones;
        break;
    case OscillatorWord::PulseWidth:
        // The seven-point curve shapes the width only in mode 8.
        p.pulseWidth = p.mode == kLowFrequencyMode ? pointCurve(PulseWidthCurve, wordValue(value)) : wordValue(value);
        echo = p.pulseWidth;
        code = echo::Fraction;
        break;
    case OscillatorWord::FineTune:
        // A word value of 0.5 gives 1.0, and each 0.1 either side moves it by 1%.
        p.fineTune = (wordValue(value) - 0.5f) * 0.1f + 1.0f;
        updateFrequencyFactor(p);
        echo = p.fineTune;
        code = echo::Fraction;
        break;
    case OscillatorWord::CoarseTune:
        p.coarseRatio = coarseRatioOf(value, p.mode);
        updateFrequencyFactor(p);
        // Turns the ratio back into whole semitones: a ratio of 2 gives trunc(12.002), which is
        // 12.
        echo = std::trunc(17.316f * std::log(p.coarseRatio));
        code = echo::Semitones;
        break;
    case OscillatorWord::Sync:
        p.syncOn = value;
        code = echo::Switch;
        break;
    case OscillatorWord::FirstPortWave:
    case OscillatorWord::FirstPortWave + 1:
    case OscillatorWord::FirstPortWave + 2:
    case OscillatorWord::FirstPortWave + 3:
        // Words 12 to 15 fill wave ports 0 to 3.
        p.portWave[parameter - OscillatorWord::FirstPortWave] = value;
        break;
    case OscillatorWord::SyncPortWave:
        // spareInt also holds the sync port's selector.
        p.spareInt = value;
        code = echo::Switch;
        break;
    case OscillatorWord::LowFrequency:
        p.lowFrequencyOn = value;
        break;
    case OscillatorWord::SpareFraction:
        p.spareFraction = wordValue(value);
        echo = p.spareFraction;
        code = echo::Fraction;
        break;
    default:
        // An unhandled word leaves both echo outputs as they were.
        return;
    }
    // Either echo pointer may be null.
    if (echoValue) *echoValue = echo;
    if (echoCode) *echoCode = code;
}

} // namespace corvex

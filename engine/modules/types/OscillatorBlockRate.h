// The block-rate work of one oscillator block: the rate's coefficients, the block's inputs, its
// frequencies and its pulse width. Included by OscillatorBlocks.cpp alone, whose run inlines these
// steps into its loops; everything here is internal to that file.
#pragma once

#include <cmath>

#include "engine/dsp/ConnectionDescriptor.h"
#include "engine/dsp/ConversionCurves.h"
#include "engine/dsp/ModuleValues.h"
#include "engine/modules/BlockBufferStore.h"
#include "engine/modules/EngineContext.h"
#include "engine/modules/ModulationScales.h"
#include "engine/modules/ModulationSum.h"
#include "engine/modules/types/Oscillator.h"

namespace corvex {
namespace {

constexpr float kLowFrequencyHz = 26.0f;

// Frequencies are held where every period stays a positive, finite number of samples.
constexpr float kLowestFrequency = 4.0f;
constexpr float kFoldFrequency = 19000.0f; // this and above ...
constexpr float kHighestFrequency = 17900.0f; // ... play here
constexpr float kLowestSlowFrequency = 0.01f;
// Keeps the phase step below half a cycle at rates far under 44.1 kHz, where 17900 Hz would
// pass Nyquist; at 44.1 kHz and above it never applies.
constexpr float kHighestShareOfRate = 0.45f;

constexpr float kAudioPitchScale = 1.7f;
constexpr float kLinearFmHz = 10.0f;
constexpr float kDetuneOffset = 0.3f;
constexpr float kDetuneHz = 0.085f;

constexpr float kWidthSmoothing = 0.05f;
constexpr float kPwmCentre = 0.506f;

constexpr float PwmDepthCurve[7] = {0.0f, 0.0119f, 0.1107f, 0.2164f, 0.3232f, 0.4310f, 0.4671f};

float clampFrequency(float f, float lowest, float highest) {
    f = f > lowest ? f : lowest; // NaN lands here too
    f = f < kFoldFrequency ? f : kHighestFrequency;
    return f < highest ? f : highest;
}

typedef float Float4 __attribute__((vector_size(16)));

// x > low ? x : low and x < high ? x : high, a NaN giving the bound: what the processor's own
// maximum and minimum do with their operands in this order.
inline Float4 raisedTo(Float4 x, Float4 low) {
#if defined(__SSE__)
    return __builtin_ia32_maxps(x, low);
#else
    return x > low ? x : low;
#endif
}
inline Float4 loweredTo(Float4 x, Float4 high) {
#if defined(__SSE__)
    return __builtin_ia32_minps(x, high);
#else
    return x < high ? x : high;
#endif
}

// clampFrequency for four samples: the same comparisons, so the same values.
struct FrequencyRange {
    Float4 low, high, fold, folded;
    FrequencyRange(float lowest, float highest)
        : low(Float4{} + lowest), high(Float4{} + highest), fold(Float4{} + kFoldFrequency),
          folded(Float4{} + kHighestFrequency) {}
    Float4 operator()(Float4 x) const {
        x = raisedTo(x, low);
        x = x < fold ? x : folded;
        return loweredTo(x, high);
    }
};

inline Float4 loadFour(const float* p) {
    Float4 x;
    __builtin_memcpy(&x, p, sizeof x);
    return x;
}

// A block's frequencies, held in range: the pitch's (one for the block, or one per sample), plus the
// linear modulation's hertz and the detune, in that order.
void sumFrequencies(float* f, const float* ratios, float tuned, const float* linear, float linearAmount,
                    float detune, const FrequencyRange& range) {
    for (int k = 0; k < kBlockFrames; k += 4) {
        const Float4 x = loadFour(ratios + k) * tuned + (loadFour(linear + k) * linearAmount + detune);
        const Float4 held = range(x);
        __builtin_memcpy(f + k, &held, sizeof held);
    }
}
void sumFrequencies(float* f, float base, const float* linear, float linearAmount, float detune,
                    const FrequencyRange& range) {
    for (int k = 0; k < kBlockFrames; k += 4) {
        const Float4 x = base + (loadFour(linear + k) * linearAmount + detune);
        const Float4 held = range(x);
        __builtin_memcpy(f + k, &held, sizeof held);
    }
}
void holdFrequencies(float* f, const FrequencyRange& range) {
    for (int k = 0; k < kBlockFrames; k += 4) {
        const Float4 held = range(loadFour(f + k));
        __builtin_memcpy(f + k, &held, sizeof held);
    }
}

// The triangle integrates the square a step per sample: the step's size at 44.1 kHz, taken smaller at
// faster rates so that a half period, more samples long, still climbs as far.
constexpr float kTriangleGainPerHz = 0.0023076923f;
void refreshCoefficients(COscillator& m, float rate, double inverseReferenceRatio) {
    m.coefficientRate = rate;
    m.inverseRate = 1.0f / rate;
    m.trackerCoefficient = float(std::pow(20.0, -320.0 / double(rate)));
    m.triangleStep = float(double(kTriangleGainPerHz) * inverseReferenceRatio);
    m.toneCoefficient1 = float(std::pow(150.0, -2400.0 / double(rate)));
    m.toneCoefficient2 = float(std::pow(250.0, -4000.0 / double(rate)));
}

float rangeFactor(const ConnectionDescriptor& d) {
    const int n = d.rangeFactorNumber();
    return (n >= 0 && n < kModulationRangeCount) ? ModulationRangeTable[n] : 0.0f;
}

const float* samplesOf(const PortEntry* source) { return source ? portBuffer(*source) : nullptr; }

// Where each input's connections lie among the slot's: the same for every voice of the slot, so
// a run of voices works it out once.
struct InputShape {
    const ConnectionDescriptor* descriptors[OscillatorInput::Count] = {};
    uint32_t first[OscillatorInput::Count] = {};
    uint32_t count[OscillatorInput::Count] = {};

    constexpr InputShape() = default;
    InputShape(const ConnectionDescriptor* d, const uint32_t* counts) {
        if (counts == nullptr || d == nullptr) return;
        uint32_t at = 0;
        for (int i = 0; i < OscillatorInput::Count; ++i) {
            descriptors[i] = d + at;
            first[i] = at;
            count[i] = counts[i];
            at += counts[i];
        }
    }
};

constexpr InputShape kNoInputs{};

// The connections of one block, split by input: the shape bound to one voice's sources, and a voice
// without sources has no connections. Left unset until read: a run keeps room for many voices' plans
// and fills only those it prepares.
struct Inputs {
    const InputShape* shape;
    const PortEntry* const* bound;

    void read(const InputShape& s, const PortEntry* const* sources) {
        shape = sources != nullptr ? &s : &kNoInputs;
        bound = sources;
    }
    bool wired() const { return bound != nullptr && shape->descriptors[0] != nullptr; }
    uint32_t count(int input) const { return shape->count[input]; }
    const PortEntry* source(int input, uint32_t i) const { return bound[shape->first[input] + i]; }
    const ConnectionDescriptor& descriptor(int input, uint32_t i) const { return shape->descriptors[input][i]; }
    const PortEntry* first(int input) const { return count(input) > 0 ? source(input, 0) : nullptr; }
    float firstAmount(int input) const { return count(input) > 0 ? descriptor(input, 0).amount() : 0.0f; }
};

// The pulse width this block aims at: the setting, or with a modulation route the route's depth
// around a fixed centre. Held to a real share of the period. Inlined, as the block's preparation is.
[[gnu::always_inline]] inline
float widthTarget(const OscillatorParams& p, const Inputs& in, float modulation) {
    float w = p.pulseWidth;
    if (in.count(OscillatorInput::PulseWidth) > 0) {
        const float depth = pointCurve(PwmDepthCurve, in.firstAmount(OscillatorInput::PulseWidth));
        w = kPwmCentre + depth * (1.0f - modulation) * 0.5f;
    }
    if (!(w >= 0.0f)) return w < 0.0f ? 0.0f : 0.5f;
    return w > 1.0f ? 1.0f : w;
}

// Fills b.frequency: sample 0 only in the block-rate path. Returns whether the path is audio rate.
// This and the other per-voice steps below are inlined into the run's loops: they run for every voice of
// every block, and a call's saved and restored registers cost more than many of their lines.
[[gnu::always_inline]] inline
bool blockFrequencies(COscillator& m, const OscillatorParams& p, const EngineContext& context, const Inputs& in,
                      float pitch, bool pitchSampled, OscillatorBlock& b) {
    // Audio-rate pitch sources each add their own samples on top of the block-rate sum; the sum has
    // told whether there are any.
    bool audioRate = false;
    bool modulated = false;
    float semitones[kBlockFrames];
    const uint32_t pitchSources = pitchSampled ? in.count(OscillatorInput::Pitch) : 0;
    for (uint32_t i = 0; i < pitchSources; ++i) {
        const PortEntry* source = in.source(OscillatorInput::Pitch, i);
        if (source == nullptr || source->isValuePort()) continue;
        audioRate = true;
        const ConnectionDescriptor& d = in.descriptor(OscillatorInput::Pitch, i);
        const float scale = d.amount() * rangeFactor(d) * kAudioPitchScale;
        const float* x = portBuffer(*source);
        if (x == nullptr || scale == 0.0f) continue;
        if (!modulated)
            for (float& s : semitones) s = pitch;
        modulated = true;
        for (int k = 0; k < kBlockFrames; ++k) semitones[k] += (x[k] + 0.5f) * scale;
    }

    // Each voice sits a fixed distance off, odd voices three times as far and all of them flat.
    const int voice = m.head.initArgument();
    if (m.detuneVoice != voice) {
        m.detuneVoice = voice;
        m.detuneScale = std::log(float(voice + 1)) * ((voice & 1) ? -3.0f : -1.0f) * kDetuneHz;
    }
    const float detune = (context.detuneAmount + kDetuneOffset) * m.detuneScale;
    const float tuned = context.tuning * p.frequencyFactor;
    const float linearAmount = in.firstAmount(OscillatorInput::LinearFm) * kLinearFmHz;
    const PortEntry* linearSource = in.first(OscillatorInput::LinearFm);
    const float* linear = samplesOf(linearSource);
    const float linearValue =
        (linear == nullptr && linearSource != nullptr && linearSource->isValuePort()) ? linearSource->value : 0.0f;

    const int frames = audioRate ? kBlockFrames : 1;
    const float highest = b.rate * kHighestShareOfRate;
    if (p.lowFrequencyOn != 0 && p.mode == kLowFrequencyMode) {
        const float slow = clampFrequency(p.frequencyFactor * kLowFrequencyHz, kLowestSlowFrequency, highest);
        for (int k = 0; k < frames; ++k) b.frequency[k] = slow;
        return audioRate;
    }
    // The pitch's frequency, plus the linear modulation's hertz and the detune, held in range: one pass.
    if (modulated) {
        // Only an audio-rate pitch source sets this, so the block has all its samples.
        float ratios[kBlockFrames];
        semitonesToRatios(semitones, ratios);
        if (linear != nullptr) {
            sumFrequencies(b.frequency, ratios, tuned, linear, linearAmount, detune, {kLowestFrequency, highest});
        } else {
            const float hertz = linearValue * linearAmount + detune;
            for (int k = 0; k < kBlockFrames; ++k) b.frequency[k] = ratios[k] * tuned + hertz;
            holdFrequencies(b.frequency, {kLowestFrequency, highest});
        }
    } else if (linear != nullptr && audioRate) {
        sumFrequencies(b.frequency, semitonesToRatio(pitch) * tuned, linear, linearAmount, detune,
                       {kLowestFrequency, highest});
    } else if (linear != nullptr) {
        const float base = semitonesToRatio(pitch) * tuned;
        b.frequency[0] = clampFrequency(base + (linear[0] * linearAmount + detune), kLowestFrequency, highest);
    } else {
        const float f = clampFrequency(semitonesToRatio(pitch) * tuned + (linearValue * linearAmount + detune),
                                       kLowestFrequency, highest);
        for (int k = 0; k < frames; ++k) b.frequency[k] = f;
    }
    return audioRate;
}

} // namespace
} // namespace corvex

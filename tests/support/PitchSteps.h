// When a held note moves from one pitch step to the next: what tests of a stepping pitch (a sequencer
// driving an oscillator) measure step lengths by.
#pragma once

#include <cmath>
#include <vector>

#include "tests/support/SignalChecks.h"

namespace corvex::testing {

// A parameter of the instrument by its key, and its normalised value.
struct KeyedSetting {
    const char* key;
    float value;
};

// The Upper layer's sequencer stepping a held note's pitch: started by the song's transport, one step a beat
// of the song's clock, steps 1 to 4 raising the first oscillator 3, 6, 9 and 12 semitones (kPitchSteps, with
// the key's own pitch when stopped); the one oscillator alone, through an envelope that opens at once.
inline constexpr KeyedSetting kPitchSteppingSequencer[] = {
    {"USqPlMS", 1.0f},           {"USqOut1S", 0.75f},       {"USqOut1D", 1.5f / 9.0f},
    {"USeqSync", 0.75f},         {"USeqLen", 3.5f / 32.0f}, {"USeqS 1", 0.5625f},
    {"USeqS 2", 0.625f},         {"USeqS 3", 0.6875f},      {"USeqS 4", 0.75f},
    {"UEnv2Att", 0.0f},          {"UEnv2Dec", 0.0f},        {"UEnv2Sus", 0.8f},
    {"UEnv2Rel", 0.0f},          {"UOscMix", 0.0f},
};
inline const std::vector<double> kPitchSteps = {0.0, 3.0, 6.0, 9.0, 12.0};

// The times, in seconds, at which the pitch of x settles on another of `semitones` (above keyHz) between
// `from` and `to`. Each millisecond a 10 ms stretch is named by its nearest step; a change counts once the
// new step holds for 5 ms, and dates from the first stretch that heard it.
inline std::vector<double> pitchStepChanges(const std::vector<float>& x, double rate, double keyHz,
                                            const std::vector<double>& semitones, double from, double to) {
    const size_t window = static_cast<size_t>(0.010 * rate), hop = static_cast<size_t>(0.001 * rate);
    const double lowHz = keyHz * std::pow(2.0, (semitones.front() - 2.0) / 12.0);
    const double highHz = keyHz * std::pow(2.0, (semitones.back() + 2.0) / 12.0);
    auto stepAt = [&](size_t start) {
        const std::vector<float> stretch(x.begin() + long(start), x.begin() + long(start + window));
        const double hz = autocorrelationFrequency(stretch, rate, lowHz, highHz);
        if (!(hz > 0.0)) return -1;
        const double heard = 12.0 * std::log2(hz / keyHz);
        int nearest = 0;
        for (size_t i = 1; i < semitones.size(); ++i)
            if (std::fabs(heard - semitones[i]) < std::fabs(heard - semitones[size_t(nearest)])) nearest = int(i);
        return nearest;
    };
    constexpr int kHolds = 5;
    std::vector<double> changes;
    const size_t end = std::min(x.size(), static_cast<size_t>(to * rate));
    int current = -2, candidate = -2, held = 0;
    size_t candidateStart = 0;
    for (size_t start = static_cast<size_t>(from * rate); start + window <= end; start += hop) {
        const int step = stepAt(start);
        if (step == current) {
            held = 0;
            continue;
        }
        if (step != candidate) {
            candidate = step;
            candidateStart = start;
            held = 0;
        }
        if (++held < kHolds) continue;
        if (current != -2) changes.push_back((static_cast<double>(candidateStart) + 0.5 * double(window)) / rate);
        current = candidate;
        held = 0;
    }
    return changes;
}

// The lengths, in seconds, of the whole steps heard between `from` and `to`.
inline std::vector<double> pitchStepLengths(const std::vector<float>& x, double rate, double keyHz, double from,
                                            double to) {
    const std::vector<double> changes = pitchStepChanges(x, rate, keyHz, kPitchSteps, from, to);
    std::vector<double> lengths;
    for (size_t i = 1; i < changes.size(); ++i) lengths.push_back(changes[i] - changes[i - 1]);
    return lengths;
}

} // namespace corvex::testing

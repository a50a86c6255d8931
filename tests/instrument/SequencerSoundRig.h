// The instrument with the product's preset library in a settings folder of its own, played by MIDI events at
// given times and heard on its left output: what the step sequencer's sound tests share.
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include "instrument/CorvanAudioFilter.h"
#include "instrument/params/ParameterIndex.h"
#include "presets/CorvanPresetServices.h"
#include "tests/support/SignalChecks.h"

namespace corvex::testing {

inline constexpr double kSequencerRate = 44100.0;
inline constexpr int kSequencerBlock = 64;
inline constexpr double kStepSeconds = 0.5; // the initial program's sequencer: one step a beat at 120 bpm

// A MIDI message at a time in seconds from the start of a render.
struct TimedMessage {
    double seconds;
    juce::MidiMessage message;
};

class SequencerSoundRig : public ::testing::Test {
protected:
    SequencerSoundRig() {
        root = juce::File::getSpecialLocation(juce::File::tempDirectory)
                   .getChildFile("corvex-sequencer-test-" + juce::String::toHexString(juce::Random().nextInt64()));
        folder = std::make_unique<MorvaneFindFolder>(root, "Corvex2");
        makeInstrument();
    }

    // A fresh instrument on the same settings folder: no voice or sequencer state of an earlier case is left.
    void makeInstrument() {
        filter.reset();
        auto library = std::make_unique<CorvanPresetServices>(*folder);
        services = library.get();
        filter = CorvanAudioFilter::createPluginFilter(*folder, std::move(library));
        filter->prepareToPlay(kSequencerRate, kSequencerBlock);
    }
    ~SequencerSoundRig() override {
        filter.reset();
        root.deleteRecursively();
    }

    // Env 2 opens the amplifier at once, holds a sustain and releases in under a millisecond, so a release
    // begun anywhere silences the rest of the render; one oscillator alone keeps the level steady.
    void setQuickEnvelope() {
        set("UEnv2Att", 0.0f);
        set("UEnv2Dec", 0.0f);
        set("UEnv2Sus", 0.8f);
        set("UEnv2Rel", 0.0f);
        set("UOscMix", 0.0f);
    }

    void set(const char* key, float value) {
        for (int index = 0; index < ParameterIndex::kCount; ++index) {
            if (filter->getParameterName(index) == key) {
                filter->setParameter(index, value);
                return;
            }
        }
        FAIL() << "no parameter " << key;
    }

    // The left output of `seconds`, with `midi` at its start.
    std::vector<float> render(juce::MidiBuffer midi, double seconds) {
        std::vector<float> out, left(kSequencerBlock), right(kSequencerBlock);
        for (int b = 0; b < int(seconds * kSequencerRate / kSequencerBlock); ++b) {
            float* outs[2] = {left.data(), right.data()};
            filter->processBlock(outs, 2, kSequencerBlock, false, midi);
            midi.clear();
            out.insert(out.end(), left.begin(), left.end());
        }
        return out;
    }

    // The left output of `seconds`, each message arriving in the block that holds its time.
    std::vector<float> play(std::vector<TimedMessage> messages, double seconds) {
        std::stable_sort(messages.begin(), messages.end(),
                         [](const TimedMessage& a, const TimedMessage& b) { return a.seconds < b.seconds; });
        std::vector<float> out, left(kSequencerBlock), right(kSequencerBlock);
        size_t next = 0;
        for (int b = 0; b < int(seconds * kSequencerRate / kSequencerBlock); ++b) {
            juce::MidiBuffer midi;
            const int first = b * kSequencerBlock;
            for (; next < messages.size(); ++next) {
                const int at = int(messages[next].seconds * kSequencerRate);
                if (at >= first + kSequencerBlock) break;
                midi.addEvent(messages[next].message, std::max(at - first, 0));
            }
            float* outs[2] = {left.data(), right.data()};
            filter->processBlock(outs, 2, kSequencerBlock, false, midi);
            out.insert(out.end(), left.begin(), left.end());
        }
        return out;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    juce::File root;
    std::unique_ptr<MorvaneFindFolder> folder;
    CorvanPresetServices* services = nullptr; // owned by the filter
    std::unique_ptr<CorvanAudioFilter> filter;
};

// The RMS level from one time to another, or to the end of the render if that comes first.
inline double level(const std::vector<float>& x, double fromSeconds, double toSeconds) {
    const size_t to = std::min(x.size(), size_t(toSeconds * kSequencerRate));
    return rms(std::vector<float>(x.begin() + long(fromSeconds * kSequencerRate), x.begin() + long(to)));
}

// The amplitude of one frequency from one time to another, through a Hann window: one key's share of a chord.
inline double toneLevel(const std::vector<float>& x, double fromSeconds, double toSeconds, double hz) {
    const size_t from = size_t(fromSeconds * kSequencerRate);
    const size_t to = std::min(x.size(), size_t(toSeconds * kSequencerRate));
    std::complex<double> sum;
    double weights = 0.0;
    for (size_t i = from; i < to; ++i) {
        const double w = 0.5 - 0.5 * std::cos(2.0 * M_PI * double(i - from) / double(to - from));
        sum += w * double(x[i]) * std::polar(1.0, -2.0 * M_PI * hz * double(i) / kSequencerRate);
        weights += w;
    }
    return weights > 0.0 ? 2.0 * std::abs(sum) / weights : 0.0;
}

inline double keyHz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

} // namespace corvex::testing

// The step sequencer started by the song's transport, as a player meets it: MIDI Start, clock, Stop and
// Continue reach the instrument through its MIDI input, and the pattern plays only between Start and Stop.
#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "tests/instrument/SequencerSoundRig.h"

namespace corvex {
namespace {

using testing::keyHz;
using testing::kStepSeconds;
using testing::level;
using testing::TimedMessage;

constexpr float kTransportTrigger = 1.0f; // the last of the three starters: manual, first key, transport

class SequencerTransportSoundTest : public testing::SequencerSoundRig {
protected:
    // The song's clock at 120 bpm, 24 to a beat, from `from` to `to` seconds.
    static void addClock(std::vector<TimedMessage>& messages, double from, double to) {
        for (double t = from; t < to; t += 60.0 / (120.0 * 24.0)) messages.push_back({t, juce::MidiMessage::midiClock()});
    }
};

// The frequency of the held note in a stretch, which the sequencer's pitch output moves step by step.
double pitchAt(const std::vector<float>& x, double from, double to) {
    const size_t a = size_t(from * testing::kSequencerRate);
    const size_t b = std::min(x.size(), size_t(to * testing::kSequencerRate));
    return testing::autocorrelationFrequency(std::vector<float>(x.begin() + long(a), x.begin() + long(b)),
                                             testing::kSequencerRate, 150.0, 800.0);
}

// Four steps three semitones apart route to the first oscillator's pitch, so each step is told by the pitch
// of a held A3 (220 Hz): 3, 6, 9 and 12 semitones up; a stopped sequencer leaves the key's own pitch. Start
// comes a quarter into the render and every step lasts half a second after it.
TEST_F(SequencerTransportSoundTest, StartStopAndContinueDriveTheSteps) {
    set("USqPlMS", kTransportTrigger);
    set("USqOut1S", 0.75f); // the pitch-quantised output
    set("USqOut1D", 1.5f / 9.0f); // to oscillator 1's pitch
    set("USeqSync", 0.75f); // steps follow the song's clock
    set("USeqLen", 3.5f / 32.0f); // steps 1 to 4
    const float values[] = {0.5625f, 0.625f, 0.6875f, 0.75f};
    set("USeqS 1", values[0]);
    set("USeqS 2", values[1]);
    set("USeqS 3", values[2]);
    set("USeqS 4", values[3]);
    setQuickEnvelope();
    render({}, 0.2);

    constexpr int kNote = 57; // A3
    std::vector<TimedMessage> song = {
        {0.0, juce::MidiMessage::noteOn(1, kNote, juce::uint8(100))},
        {0.25, juce::MidiMessage::midiStart()},
        {1.5, juce::MidiMessage::midiStop()},   // half way through the third step
        {2.5, juce::MidiMessage::midiContinue()},
    };
    addClock(song, 0.25, 1.5);
    addClock(song, 2.5, 3.6);
    const std::vector<float> x = play(song, 3.6);

    const double key = pitchAt(x, 0.05, 0.24);
    ASSERT_NEAR(key, keyHz(kNote), 3.0) << "before Start the key plays its own pitch";
    auto semitones = [&](double from, double to) { return 12.0 * std::log2(pitchAt(x, from, to) / key); };
    struct Stretch {
        const char* what;
        double from, to, semitones;
    };
    const Stretch stretches[] = {
        {"Start: the first step", 0.3, 0.7, 3.0},
        {"the second step", 0.8, 1.2, 6.0},
        {"the third step", 1.3, 1.49, 9.0},
        {"stopped", 1.55, 2.45, 0.0},
        {"Continue: the third step again, for the rest of it", 2.55, 2.73, 9.0},
        {"the fourth step", 2.8, 3.2, 12.0},
        {"round to the first step", 3.3, 3.55, 3.0},
    };
    for (const Stretch& s : stretches) EXPECT_NEAR(semitones(s.from, s.to), s.semitones, 0.3) << s.what;
}

// The factory program "Gated Sequence" opens and closes the amplifier from the sequencer's value, its eight
// steps open, shut, open, open, shut, open, shut, open. With the transport as its starter, a held note plays
// the same with or without the song's clock until Start; from Start each step's level against the still
// note's follows the pattern.
TEST_F(SequencerTransportSoundTest, GatedSequenceWaitsForTheSongsStart) {
    auto take = [&](bool started) {
        makeInstrument();
        MorvanePreset* gated = nullptr;
        for (const auto& [id, preset] : services->getProgramManager()->getPresets())
            if (preset->getName() == "Gated Sequence") gated = preset.get();
        EXPECT_NE(gated, nullptr);
        if (gated == nullptr) return std::vector<float>();
        EXPECT_TRUE(gated->load(&filter->upperChunk()));
        set("USqPlMS", kTransportTrigger);
        render({}, 0.2);
        std::vector<TimedMessage> song = {{0.0, juce::MidiMessage::noteOn(1, 60, juce::uint8(100))}};
        if (started) song.push_back({0.1, juce::MidiMessage::midiStart()});
        addClock(song, 0.1, 4.2);
        return play(song, 4.2);
    };
    const std::vector<float> still = take(false);
    ASSERT_EQ(take(false), still) << "the instrument plays the same twice";
    const std::vector<float> started = take(true);
    ASSERT_EQ(started.size(), still.size());
    EXPECT_EQ(std::vector<float>(started.begin(), started.begin() + long(0.09 * testing::kSequencerRate)),
              std::vector<float>(still.begin(), still.begin() + long(0.09 * testing::kSequencerRate)))
        << "nothing moves before Start";

    // Measured: +2.4 dB on open steps, -3.4 dB on shut ones.
    constexpr bool kOpen[8] = {true, false, true, true, false, true, false, true};
    for (int step = 0; step < 8; ++step) {
        const double at = 0.1 + step * kStepSeconds;
        const double stillLevel = level(still, at + 0.1, at + 0.4);
        ASSERT_GT(stillLevel, 1e-3) << "the note sounds";
        const double gainDb = 20.0 * std::log10(level(started, at + 0.1, at + 0.4) / stillLevel);
        if (kOpen[step])
            EXPECT_GT(gainDb, 1.5) << "open step " << step + 1;
        else
            EXPECT_LT(gainDb, -1.5) << "shut step " << step + 1;
    }
}

} // namespace
} // namespace corvex

// The step sequencer following the song's MIDI clock across a pause, as a player hears it: most hosts stop
// their clock while the song is stopped, and the steps after Start or Continue must keep to the clock at
// once, at its tempo before the pause or at a new one.
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "tests/instrument/SequencerSoundRig.h"
#include "tests/support/PitchSteps.h"

namespace corvex {
namespace {

using testing::TimedMessage;

constexpr int kNote = 69; // A4

class ClockPauseSoundTest : public testing::SequencerSoundRig {
protected:
    // A fresh instrument whose sequencer steps a held note's pitch, one step a beat of the song's clock.
    void makeSequencer() {
        makeInstrument();
        for (const testing::KeyedSetting& setting : testing::kPitchSteppingSequencer) set(setting.key, setting.value);
        render({}, 0.2);
    }

    static void addClock(std::vector<TimedMessage>& song, double bpm, double from, double to) {
        for (double t = from; t < to; t += 60.0 / (bpm * 24.0)) song.push_back({t, juce::MidiMessage::midiClock()});
    }

    std::vector<double> stepLengths(const std::vector<float>& x, double from, double to) {
        return testing::pitchStepLengths(x, testing::kSequencerRate, testing::keyHz(kNote), from, to);
    }
};

// The song plays at 120 bpm from Start, stops with its clock, and after a second's pause goes on: by Start
// (from the first step), by Continue (from where it stopped), or by Start at 90 bpm. Every step from the
// resume lasts a beat of the clock after it, within 2%.
TEST_F(ClockPauseSoundTest, StepsAfterAPauseLastTheirClockTime) {
    const struct {
        const char* what;
        juce::MidiMessage resume;
        double bpmAfter;
    } cases[] = {
        {"Start again", juce::MidiMessage::midiStart(), 120.0},
        {"Continue", juce::MidiMessage::midiContinue(), 120.0},
        {"Start again at 90 bpm", juce::MidiMessage::midiStart(), 90.0},
    };
    constexpr double kStart = 0.25, kStop = 1.5, kResume = 2.5;
    for (const auto& c : cases) {
        makeSequencer();
        const double beat = 60.0 / c.bpmAfter;
        const double end = kResume + 4.6 * beat;
        std::vector<TimedMessage> song = {
            {0.0, juce::MidiMessage::noteOn(1, kNote, juce::uint8(100))},
            {kStart, juce::MidiMessage::midiStart()},
            {kStop, juce::MidiMessage::midiStop()}, // half way through the third step
            {kResume, c.resume},
        };
        addClock(song, 120.0, kStart, kStop);
        addClock(song, c.bpmAfter, kResume, end);
        const std::vector<float> x = play(song, end);

        const std::vector<double> before = stepLengths(x, kStart - 0.1, kStop - 0.1);
        ASSERT_EQ(before.size(), 2u) << c.what << ": two whole steps before the pause";
        for (double length : before) EXPECT_NEAR(length, 0.5, 0.01) << c.what << ": before the pause";

        // After Start every step is whole; after Continue the first is the rest of the third step.
        const std::vector<double> after = stepLengths(x, kResume - 0.1, end);
        ASSERT_GE(after.size(), 4u) << c.what;
        const size_t firstWhole = c.resume.isMidiContinue() ? 1 : 0;
        if (firstWhole == 1) {
            EXPECT_NEAR(after[0], 0.25, 0.02) << c.what << ": the rest of the third step";
        }
        for (size_t i = firstWhole; i < after.size(); ++i)
            EXPECT_NEAR(after[i], beat, 0.02 * beat) << c.what << ": step " << i + 1 << " after the pause";
    }
}

} // namespace
} // namespace corvex

// A held key under the step sequencer's gate: steps without their gate bit tie, stopping the sequencer keeps
// the note, and the key's release still ends it. The gate strikes only keys that are down (or held by the
// pedal): a released key finishes its release whatever the steps do.
#include <vector>

#include <gtest/gtest.h>

#include "tests/instrument/SequencerSoundRig.h"

namespace corvex {
namespace {

using testing::keyHz;
using testing::kStepSeconds;
using testing::level;
using testing::TimedMessage;
using testing::toneLevel;

class SequencerGateSoundTest : public testing::SequencerSoundRig {};

// Four steps, the first gated and the other three not; both envelopes follow the sequencer's gate
// beside the key's. With the key held the gate-off steps hold the note at its sustain; the key's release
// ends it.
TEST_F(SequencerGateSoundTest, GateOffStepsTieAHeldKeyAndTheReleaseEndsTheNote) {
    set("USeqTgMd", 1.0f); // every step gated, then a step switched on loses its gate
    for (const char* step : {"USeqTg 2", "USeqTg 3", "USeqTg 4"}) set(step, 1.0f);
    set("USeqLen", 3.5f / 32.0f); // steps 1 to 4
    setQuickEnvelope();
    render({}, 0.2);

    juce::MidiBuffer on;
    on.addEvent(juce::MidiMessage::noteOn(1, 60, juce::uint8(100)), 0);
    const std::vector<float> held = render(on, 4.0 * kStepSeconds);
    juce::MidiBuffer off;
    off.addEvent(juce::MidiMessage::noteOff(1, 60), 0);
    const std::vector<float> released = render(off, 1.2);

    const double gated = level(held, 0.2, 0.45);
    ASSERT_GT(gated, 1e-3) << "the note sounds in its gated step";
    for (int step = 1; step < 4; ++step) {
        const double start = step * kStepSeconds;
        EXPECT_NEAR(level(held, start, start + 0.05) / gated, 1.0, 0.1) << "as the gate-off step " << step + 1
                                                                          << " begins";
        EXPECT_NEAR(level(held, start + 0.05, start + kStepSeconds) / gated, 1.0, 0.1) << "through step "
                                                                                     << step + 1;
    }
    EXPECT_LT(level(released, 0.05, 0.1), 1e-3 * gated) << "released";
    EXPECT_LT(level(released, 0.5, 1.0), 1e-4 * gated) << "and ended";
}

// Every step gated, the sequencer started and stopped by its button while a key is held: the sequencer's
// gate leaves as the key's stays, so the note holds its sustain until the key's release ends it.
TEST_F(SequencerGateSoundTest, StoppingTheSequencerKeepsAHeldKeysNoteAndTheReleaseEndsIt) {
    set("USqPlMS", 0.0f); // the button runs the sequencer
    set("USeqTgMd", 1.0f);
    setQuickEnvelope();
    render({}, 0.2);

    juce::MidiBuffer on;
    on.addEvent(juce::MidiMessage::noteOn(1, 60, juce::uint8(100)), 0);
    const std::vector<float> held = render(on, 0.5);
    set("USeqTrBt", 1.0f);
    const std::vector<float> running = render({}, 3.0 * kStepSeconds);
    set("USeqTrBt", 0.0f);
    const std::vector<float> stopped = render({}, 1.0);
    juce::MidiBuffer off;
    off.addEvent(juce::MidiMessage::noteOff(1, 60), 0);
    const std::vector<float> released = render(off, 1.2);

    const double sustained = level(held, 0.2, 0.5);
    ASSERT_GT(sustained, 1e-3) << "the key alone sounds";
    EXPECT_NEAR(level(running, 0.2, 3.0 * kStepSeconds) / sustained, 1.0, 0.1) << "while the sequencer runs";
    EXPECT_NEAR(level(stopped, 0.0, 0.05) / sustained, 1.0, 0.1) << "as the sequencer stops";
    EXPECT_NEAR(level(stopped, 0.05, 1.0) / sustained, 1.0, 0.1) << "with the sequencer stopped";
    EXPECT_LT(level(released, 0.05, 0.1), 1e-3 * sustained) << "released";
    EXPECT_LT(level(released, 0.5, 1.2), 1e-4 * sustained) << "and ended";
}

// Every step gated; Env 2 strikes to full and falls to nothing within a step (decay 115 ms, no sustain), so
// each strike is heard as a burst at its step's start, and a key not struck again stays silent. The key under
// test is C#6; C3, held under it where a case says, keeps the sequencer running and its gate going (a last key
// up would stop it). C#6 lies half way between two of C3's harmonics, so each key is measured by its own
// fundamental; a released C#6 is silent when it is 40 dB below its strike.
TEST_F(SequencerGateSoundTest, TheGateStrikesOnlyKeysThatAreDown) {
    constexpr int kTested = 85, kUnder = 48; // C#6, C3
    enum class Heard { Struck, Silent };
    struct Check {
        int step;
        int note;
        Heard heard;
    };
    struct Case {
        const char* what;
        std::vector<TimedMessage> messages;
        std::vector<Check> checks;
    };
    auto on = [](double t, int note) { return TimedMessage{t, juce::MidiMessage::noteOn(1, note, juce::uint8(100))}; };
    auto off = [](double t, int note) { return TimedMessage{t, juce::MidiMessage::noteOff(1, note)}; };
    auto pedal = [](double t, int value) { return TimedMessage{t, juce::MidiMessage::controllerEvent(1, 64, value)}; };
    const Heard struck = Heard::Struck, silent = Heard::Silent;
    const Case cases[] = {
        {"held key", {on(0.0, kTested)}, {{1, kTested, struck}, {2, kTested, struck}, {3, kTested, struck}}},
        {"released key under a held key",
         {on(0.0, kUnder), on(0.0, kTested), off(0.3, kTested)},
         {{1, kUnder, struck}, {2, kUnder, struck}, {3, kUnder, struck}, {2, kTested, silent}, {3, kTested, silent}}},
        {"hold pedal",
         {on(0.0, kUnder), pedal(0.0, 127), on(0.0, kTested), off(0.3, kTested), pedal(1.3, 0)},
         {{1, kTested, struck}, {2, kTested, struck}, {4, kTested, silent}, {4, kUnder, struck}}},
        {"retrigger",
         {on(0.0, kUnder), on(0.0, kTested), off(0.3, kTested), on(1.2, kTested)},
         {{2, kTested, silent}, {3, kTested, struck}, {4, kTested, struck}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        makeInstrument();
        set("USeqTgMd", 1.0f);
        set("UEnv2Att", 0.0f);
        set("UEnv2Dec", 0.25f);
        set("UEnv2Sus", 0.0f);
        set("UEnv2Rel", 0.2f);
        set("UOscMix", 0.0f);
        render({}, 0.2);

        const std::vector<float> x = play(c.messages, 4.6 * kStepSeconds);
        for (const Check& check : c.checks) {
            const double hz = keyHz(check.note);
            const double strike = toneLevel(x, 0.0, 0.1, hz);
            ASSERT_GT(strike, 1e-3) << "key " << check.note << " sounds when it is struck";
            const double at = check.step * kStepSeconds;
            const double heard = toneLevel(x, at, at + 0.1, hz) / strike;
            if (check.heard == Heard::Struck)
                EXPECT_GT(heard, 0.5) << "key " << check.note << " struck by step " << check.step + 1;
            else
                EXPECT_LT(heard, 1e-2) << "key " << check.note << " silent at step " << check.step + 1;
        }
    }
}

} // namespace
} // namespace corvex

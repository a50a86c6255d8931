// MIDI clock tempo: timed by sample positions, read from a run's own clocks, never dividing by zero.
#include "instrument/midi/MidiClockTempo.h"

#include <cmath>

#include <gtest/gtest.h>

namespace corvex {
namespace {

constexpr double kRate = 44100.0;

// A clock on a time line in seconds: `play` sends `clocks` clocks at `bpm`, the first at `seconds`.
struct ClockFeed {
    MidiClockTempo& tempo;
    double seconds = 0.0;

    void play(double bpm, int clocks) {
        for (int i = 0; i < clocks; ++i) {
            tempo.clock(std::llround(seconds * kRate));
            seconds += 60.0 / (bpm * MidiClockTempo::kClocksPerBeat);
        }
    }
};

TEST(MidiClockTempo, ReadsTheTempoFromTheSecondClockAndThenFromThreeBeats) {
    MidiClockTempo tempo;
    tempo.setSampleRate(kRate);
    ClockFeed feed{tempo};
    feed.play(130.0, 1);
    EXPECT_EQ(tempo.bpm(), 0.0) << "one clock tells no tempo";
    feed.play(130.0, 1);
    EXPECT_NEAR(tempo.bpm(), 130.0, 0.2);
    feed.play(130.0, 10 * MidiClockTempo::kClocksPerBeat);
    EXPECT_NEAR(tempo.bpm(), 130.0, 0.01);
}

// The clock stops for a pause and comes back, after a Start or Continue or on its own. From the new run's
// second clock on the tempo is the new clock's, at every clock; the one before stands until then.
TEST(MidiClockTempo, ARunAfterAPauseIsTimedOnItsOwnClocks) {
    const struct {
        const char* what;
        bool restart;
        double pauseSeconds, before, after;
    } cases[] = {
        {"Start after a second", true, 1.0, 120.0, 120.0},
        {"Start after a fifth of a second, less than a beat", true, 0.2, 120.0, 120.0},
        {"Start after a second, at another tempo", true, 1.0, 120.0, 90.0},
        {"Start after a long pause, faster", true, 30.0, 90.0, 174.0},
        {"the clock alone, after two beats' silence", false, 1.0, 120.0, 120.0},
        {"the clock alone, after a pause, at another tempo", false, 1.5, 120.0, 90.0},
    };
    for (const auto& c : cases) {
        MidiClockTempo tempo;
        tempo.setSampleRate(kRate);
        ClockFeed feed{tempo};
        feed.play(c.before, 8 * MidiClockTempo::kClocksPerBeat + 5);
        ASSERT_NEAR(tempo.bpm(), c.before, 0.01) << c.what;
        feed.seconds += c.pauseSeconds;
        if (c.restart) tempo.restart();
        feed.play(c.after, 1);
        EXPECT_NEAR(tempo.bpm(), c.before, 0.01) << c.what << ": the first clock after the pause";
        for (int clock = 1; clock < 6 * MidiClockTempo::kClocksPerBeat; ++clock) {
            feed.play(c.after, 1);
            ASSERT_NEAR(tempo.bpm(), c.after, c.after * 0.002) << c.what << ", clock " << clock;
        }
    }
}

TEST(MidiClockTempo, ClocksSharingOneSamplePositionKeepTheTempoFinite) {
    MidiClockTempo tempo;
    tempo.setSampleRate(48000.0);
    for (int clock = 0; clock < 10 * 24; ++clock)
        tempo.clock(1000);
    EXPECT_EQ(tempo.bpm(), 0.0);

    // After a real tempo, a burst of clocks at nearly one position clamps instead of exploding.
    MidiClockTempo burst;
    burst.setSampleRate(48000.0);
    for (int clock = 0; clock < 4 * 24; ++clock)
        burst.clock(clock * 1000);
    const double before = burst.bpm();
    EXPECT_NEAR(before, 3.0 * 60.0 * 48000.0 / 72000.0, 1e-9);
    for (int clock = 0; clock < 4 * 24; ++clock)
        burst.clock(96000 + clock / 48);
    EXPECT_TRUE(std::isfinite(burst.bpm()));
    EXPECT_EQ(burst.bpm(), MidiClockTempo::kMaxBpm);
}

} // namespace
} // namespace corvex

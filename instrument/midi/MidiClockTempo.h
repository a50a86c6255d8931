// Tempo of an incoming MIDI clock (24 per beat), timed by the sample position of each clock.
#pragma once

#include <atomic>
#include <cstdint>

namespace corvex {

// A run is the clock from a Start, a Continue or a gap on. A host that stops its clock while the song is
// stopped would otherwise leave the pause inside the measured span, and the first beats after it would
// play far too slowly. So a run is timed afresh: from its own clocks over its first three beats, then over
// its last three beats at every beat. Until a run's second clock the tempo before it stands.
class MidiClockTempo {
public:
    static constexpr int kClocksPerBeat = 24;
    static constexpr int kBeatsMeasured = 3;
    // A clock burst or a stalled sender must not make the tempo absurd.
    static constexpr double kMinBpm = 20.0;
    static constexpr double kMaxBpm = 400.0;

    void setSampleRate(double rate) { sampleRate_ = rate > 0.0 ? rate : 44100.0; }

    // Audio thread: samplePosition counts samples since the stream started.
    void clock(int64_t samplePosition);
    // Audio thread, on MIDI Start or Continue: the next clock begins a new run.
    void restart() { inRun_ = false; }

    // 0 until a run has had two clocks; readable from any thread.
    double bpm() const { return bpm_.load(std::memory_order_relaxed); }

private:
    void beginRun(int64_t samplePosition);
    void measure(int64_t span, int clocks);
    bool isGap(int64_t sinceLastClock) const;

    double sampleRate_ = 44100.0;
    bool inRun_ = false;
    int runClocks_ = 0; // clocks of the run after its first
    int64_t lastClock_ = 0;
    int64_t beats_[kBeatsMeasured + 1] = {}; // the run's last beats, oldest first
    std::atomic<double> bpm_{0.0};
};

} // namespace corvex

// Tempo of an incoming MIDI clock (24 per beat), timed by the sample position of each clock.
#include "instrument/midi/MidiClockTempo.h"

#include <algorithm>

namespace corvex {

namespace {
constexpr int kRunClocksMeasured = MidiClockTempo::kBeatsMeasured * MidiClockTempo::kClocksPerBeat;
} // namespace

void MidiClockTempo::clock(int64_t samplePosition) {
    if (!inRun_ || isGap(samplePosition - lastClock_)) {
        beginRun(samplePosition);
        return;
    }
    lastClock_ = samplePosition;
    ++runClocks_;
    const bool onBeat = runClocks_ % kClocksPerBeat == 0;
    if (onBeat) {
        std::copy(beats_ + 1, beats_ + kBeatsMeasured + 1, beats_);
        beats_[kBeatsMeasured] = samplePosition;
    }
    // Early in a run every clock refines the reading, so that the first beat already plays at the clock's
    // tempo; later three whole beats are averaged at each beat, so that one late clock moves it little.
    // Until three beats have passed, the oldest beat kept is still the run's first clock.
    if (runClocks_ < kRunClocksMeasured)
        measure(samplePosition - beats_[0], runClocks_);
    else if (onBeat)
        measure(samplePosition - beats_[0], kRunClocksMeasured);
    // The count only tells the beats apart from here on; held in range, a clock may run for months.
    if (runClocks_ == kRunClocksMeasured + kClocksPerBeat) runClocks_ = kRunClocksMeasured;
}

void MidiClockTempo::beginRun(int64_t samplePosition) {
    inRun_ = true;
    runClocks_ = 0;
    lastClock_ = samplePosition;
    std::fill(beats_, beats_ + kBeatsMeasured + 1, samplePosition);
}

void MidiClockTempo::measure(int64_t span, int clocks) {
    if (span <= 0) return;
    const double bpm = 60.0 * sampleRate_ * clocks / (kClocksPerBeat * static_cast<double>(span));
    bpm_.store(std::clamp(bpm, kMinBpm, kMaxBpm), std::memory_order_relaxed);
}

// Longer than a beat at the tempo read so far, or at the slowest tempo before there is one.
bool MidiClockTempo::isGap(int64_t sinceLastClock) const {
    const double bpm = bpm_.load(std::memory_order_relaxed);
    const double beat = 60.0 * sampleRate_ / (bpm > 0.0 ? bpm : kMinBpm);
    return static_cast<double>(sinceLastClock) > beat;
}

} // namespace corvex

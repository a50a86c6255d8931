// Per-sample loops of the voice oscillator for many voices at once, one voice per vector lane.
#pragma once

#include "engine/dsp/OscillatorLaneTypes.h"

namespace corvex {

// The loops over `count` lanes (any count; they run in vector groups internally).
struct OscillatorLaneKernels {
    void (*steppedSaw)(SteppedSawLane* lanes, int count);
    void (*parabolaSaw)(ParabolaSawLane* lanes, int count);
    void (*sync)(SyncLane* lanes, int count);
    void (*tone)(ToneLane* lanes, int count);
    const char* name;
};

// The set for a run of `voices` oscillators of one slot: unless one is forced, each loop in the width that
// runs that many voices fastest on this processor.
const OscillatorLaneKernels& oscillatorLaneKernels(int voices);
// Every set this processor can run (the baseline first, the one that picks by voices next to last, the
// one-voice loops last), for comparing them.
int availableOscillatorLaneKernels(const OscillatorLaneKernels** out, int capacity);
// Makes oscillatorLaneKernels answer `set` (one of the available ones) for every run, or with null choose by
// voices again: for benchmarks and tests that compare the widths, never while a block renders.
void forceOscillatorLaneKernels(const OscillatorLaneKernels* set);

// The one-voice loops the lanes must equal: the oscillator's own for a voice alone.
void steppedSawOneLane(SteppedSawLane& lane);
void parabolaSawOneLane(ParabolaSawLane& lane);
void syncOneLane(SyncLane& lane);
void toneOneLane(ToneLane& lane);

} // namespace corvex

// Per-sample loops of the voice modules for many voices at once, one voice per vector lane.
#pragma once

#include "engine/dsp/FilterLaneTypes.h"

namespace corvex {

// The loops over `count` lanes (any count; they are run in vector groups internally).
struct FilterLaneKernels {
    void (*cascade)(CascadeLane* lanes, int count);
    void (*highPass)(HighPassLane* lanes, int count);
    void (*phaser)(PhaserLane* lanes, int count);
    void (*distortion)(DistortionLane* lanes, int count);
    void (*chorus)(ChorusLane* lanes, int count);
    const char* name;
};

// The set for a run of `voices` voices of one slot: unless one is forced, each loop in the width that runs
// that many voices fastest on this processor.
const FilterLaneKernels& filterLaneKernels(int voices);
// Unless one is forced, the set whose loops choose that width at every call from the lanes they are given:
// for modules that hand a run's voices to one loop.
const FilterLaneKernels& filterLaneKernels();
// Every set this processor can run (the baseline first, the one that picks by voices next to last, the
// one-voice loops last), for comparing them.
int availableFilterLaneKernels(const FilterLaneKernels** out, int capacity);
// Makes filterLaneKernels answer `set` (one of the available ones) for every run, or with null choose by
// voices again: for benchmarks and tests that compare the widths, never while a block renders.
void forceFilterLaneKernels(const FilterLaneKernels* set);

} // namespace corvex

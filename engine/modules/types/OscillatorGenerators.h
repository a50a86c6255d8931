// The oscillator's waveform generators: stepped rings, differentiated parabolas, sines and the sync pulse.
#pragma once

#include <cstdint>

#include "engine/dsp/OscillatorLanes.h"
#include "engine/modules/BlockBufferStore.h"
#include "engine/modules/types/OscillatorModule.h"

namespace corvex {

// The reader trails the writer by one block, so every step has reached a sample before it is read.
constexpr int kRingLatency = kBlockFrames;

// The share of the faint ramp mixed under the sine and the triangle: all of it below 5 kHz, none
// above, with a smooth knee between.
float addedRampShare(float frequency);

// sin(x) for any x of a phase accumulator (|x| below a few thousand), to float precision.
float fastSine(float x);

// The sawtooth ring (read back negated), the pulse ring, the square ring of the block-rate triangle.
void generateSawtooth(COscillator& m, const OscillatorBlock& block);
void generatePulse(COscillator& m, const OscillatorBlock& block);
void generateSquare(COscillator& m, const OscillatorBlock& block);
// One block of the sine straight into `out`.
void generateSine(COscillator& m, const OscillatorBlock& block, float* out);
// Zero except at each wrap, where it holds how far past the wrap the sample lies, in 1/64 samples.
// Only the samples that differ from the block before are written.
void generateSyncOutput(COscillator& m, const OscillatorBlock& block, float* out);

// A sync sample resets the receiving oscillator when it is any number but 0 (a NaN names no
// position and resets nothing); the position it names is kept within one sample.
inline bool isSyncReset(float s) { return s != 0.0f && s == s; }
inline float syncOffset(float s) {
    const float x = s < 0.0f ? -s : s;
    return x < 64.0f ? x : 64.0f;
}

} // namespace corvex

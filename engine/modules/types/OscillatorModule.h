// The audio oscillator's module as its pool holds it (the head, the ports, the states its generators carry
// from block to block), and the block its generators and lane steps share. It stands apart from Oscillator.h
// so that the pools hold the module without the module framework, and the generators and the lane steps
// reach it without each other; OscillatorGenerators.cpp runs the decimator and inserts the steps.
#pragma once

#include <cstdint>

#include "engine/modules/BlockBufferStore.h"
#include "engine/modules/ModuleHead.h"
#include "engine/modules/ModulePort.h"

namespace corvex {

constexpr int kOscillatorPorts = 5;

constexpr int kRingSize = 64;
constexpr int kRingMask = kRingSize - 1;

// A generator writes a block at `write`; the port fill reads the block before it at `read`.
struct DelayRing {
    float data[kRingSize];
    int32_t read;
    int32_t write;
};

// One differentiated-parabola sawtooth: its phase (0 .. 1) and the last squared value.
struct ParabolaState {
    float phase;
    float previous;
};

// Two cascades of first-order allpass sections whose sum halves the rate of a twice-rate signal.
struct HalfBandDecimator {
    float a[5]; // the first cascade's input, then each section's output, from the last pair
    float b[4];

    float process(float first, float second);
    // Moves every state by the same constant, as if that much less had always come in; the
    // output moves by twice the constant (both cascades pass a constant unchanged).
    void shift(float amount);
    void clear();
};

// Phases, glide history and the parabola states sit behind the ports, so a rebuilt voice carries
// a sounding oscillator on without a jump; rings and filters start again at every init.
struct COscillator {
    ModuleHead head;
    PortEntry ports[kOscillatorPorts];

    int32_t firstBlock;
    uint32_t marker; // set by the pool item's first init, never cleared

    float sawPhase;  // -0.5 .. 0.5, falling
    float syncPhase; // the sync port's own phase, same range
    float* syncBuffer;    // the block the sync output last went into, or null when it may hold anything
    uint32_t syncWritten; // the samples of that block that may not be zero
    float increment; // of the block's frequency, per sample
    float period;    // samples
    float period64;  // whole sixty-fourths of a sample
    float previousFrequency;
    int32_t detuneVoice; // the voice index detuneScale was made for
    float detuneScale;   // hertz per unit of detune: ln(voice + 1) x sign x 0.085

    float pulseLevel;   // -0.5 or +0.5
    float pulseCounter; // sixty-fourths of a sample into the period
    float targetWidth;
    float smoothedWidth;
    float previousWidth;
    float pulseOrTriangle;
    float squareLevel;
    float squareCounter;

    ParabolaState parabola[2]; // the sawtooth (and the pulse's first), the pulse's second

    float sinePhase; // radians
    float sineRamp;
    float sineRampIncrement;

    float triangleIntegrator;
    float triangleTracker;
    float triangleRamp;
    float triangleIncrement;
    // The frequency each sample of the pulse ring's next block to read was made at: the integrator
    // weighs a pulse sample by its own frequency, which under audio-rate modulation is not this block's.
    float triangleWeights[kBlockFrames];

    float syncedSineSum;
    float syncedSineTracker;
    int32_t syncedSineWrite;
    int32_t syncedSineRead;
    HalfBandDecimator decimator;

    float toneLow1;
    float toneLow2;
    float coefficientRate; // the rate the coefficients below were made for
    float inverseRate;
    float trackerCoefficient;
    float triangleStep;  // the triangle integrator's gain per hertz at this rate
    float toneCoefficient1;
    float toneCoefficient2;

    DelayRing sawRing;
    DelayRing pulseRing;
    DelayRing squareRing; // the block-rate triangle integrates this one
    float syncedSineRing[2 * kRingSize];
};

// What one block's generators share. In the block-rate path only frequency[0] is meaningful and
// the generators glide to it from the previous block's frequency themselves.
struct OscillatorBlock {
    float rate;
    float inverseRate;
    bool audioRate;
    const float* sync; // the sync source's 32 samples; null plays unsynced
    float frequency[kBlockFrames];
};

// Adds a band-limited step of the given height to the current ring slot and the 30 before it,
// positioned `offset` sixty-fourths of a sample after the discontinuity.
void insertStep(float* ring, int current, float offset, float amplitude);

} // namespace corvex

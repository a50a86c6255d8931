// The audio oscillator of a voice (type 3): five ports, a block-rate and an audio-rate pitch path, hard sync.
#pragma once

#include <cstdint>

#include "engine/modules/ModuleFramework.h"
#include "engine/modules/WordRange.h"
#include "engine/modules/types/OscillatorGenerators.h"
#include "engine/modules/types/OscillatorModule.h"

namespace corvex {

constexpr int kOscillatorWavePorts = 4;
constexpr int kOscillatorSyncPort = 4;

// Port selectors; any other value generates nothing for the port.
namespace OscillatorWave {
constexpr int32_t None = -1;
constexpr int32_t Sawtooth = 0;
constexpr int32_t Pulse = 1;
constexpr int32_t Sine = 2;
constexpr int32_t Triangle = 3;
constexpr int32_t PassThrough = 5;
} // namespace OscillatorWave

// Inputs in the order of the connection counts.
namespace OscillatorInput {
constexpr int Pitch = 0; // semitones
constexpr int Spare = 1; // summed, never used
constexpr int PulseWidth = 2;
constexpr int Sync = 3;        // first connection only
constexpr int PassThrough = 4; // first connection only
constexpr int LinearFm = 5;    // first connection only
constexpr int Count = 6;
} // namespace OscillatorInput

constexpr int32_t kLowFrequencyMode = 8;

// Block words, as the setter numbers them.
namespace OscillatorWord {
constexpr int Mode = 3;
constexpr int Octave = 7;     // whole octaves
constexpr int PulseWidth = 8;
constexpr int FineTune = 9;
constexpr int CoarseTune = 10;
constexpr int Sync = 11;
constexpr int FirstPortWave = 12; // one OscillatorWave per wave port
constexpr int SyncPortWave = 16;
constexpr int LowFrequency = 17;
constexpr int SpareFraction = 18;
} // namespace OscillatorWord

// Every wave selector lies between Off and the pass-through.
inline constexpr WordRange kOscillatorWordRanges[] = {
    {OscillatorWord::FirstPortWave, OscillatorWave::None, OscillatorWave::PassThrough},
    {OscillatorWord::FirstPortWave + 1, OscillatorWave::None, OscillatorWave::PassThrough},
    {OscillatorWord::FirstPortWave + 2, OscillatorWave::None, OscillatorWave::PassThrough},
    {OscillatorWord::FirstPortWave + 3, OscillatorWave::None, OscillatorWave::PassThrough},
    {OscillatorWord::SyncPortWave, OscillatorWave::None, OscillatorWave::PassThrough},
};

struct OscillatorParams {
    int32_t mode;           // 0 tunes the coarse ratio continuously, others in whole semitones
    float octave;           // semitones
    float pulseWidth;       // fraction of the period
    float fineTune;         // frequency factor 0.95 .. 1.05
    float coarseRatio;
    int32_t syncOn;
    int32_t portWave[kOscillatorWavePorts];
    int32_t spareInt;       // also the selector that the sync port answers to
    float spareFraction;
    float modeGain;
    float frequencyFactor;  // everything but the pitch and the tuning
    int32_t lowFrequencyOn; // with mode 8: a fixed slow rate, pitch inputs ignored
};

void initOscillator(void* module, EngineContext* context);
void processOscillator(void* module, const ConnectionDescriptor* descriptors, const PortEntry* const* sources,
                       const uint32_t* counts);
// The oscillators of one slot in several voices, each playing exactly what processOscillator plays.
void processOscillators(void* const* modules, int count, const ConnectionDescriptor* descriptors,
                        const PortEntry* const* const* sources, const uint32_t* counts);
void loadOscillatorBlock(const uint16_t* data, int wordCount, ParameterRecord* record, EngineContext* context);
void setOscillatorParameter(int16_t value, int parameter, float* echoValue, int* echoCode, ParameterRecord* record,
                            EngineContext* context);

inline constexpr ModuleOps kOscillatorOps{initOscillator, processOscillator, loadOscillatorBlock,
                                          setOscillatorParameter};

} // namespace corvex

// A step sequencer outside a kernel: a pattern written as a whole block, a transport input and the
// first track's four outputs read back block by block.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/modules/EngineContext.h"
#include "engine/modules/ModuleFramework.h"
#include "engine/modules/ModulePools.h"
#include "engine/modules/ModuleSlots.h"
#include "engine/modules/types/StepSequencer.h"
#include "tests/engine/ModuleRig.h"

namespace corvex::testing {

inline constexpr int kSequencerType = ModuleType::StepSequencer;
// The block's words are numbered 0 to 416; load puts the last track's last step value at 18 + 133
// x 2 + 132 = 416.
inline constexpr int kBlockWords = 417;
// One block is 32 samples at the rig's 44.1 kHz, about 0.726 ms.
inline constexpr double kBlockMs = 32000.0 / 44100.0;
inline constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Transport words.
inline constexpr int kStopped = 0, kStart = 1, kRunning = 2, kStop = 3, kContinue = 4;
// Rate words: the free rate is 240 x the value.
inline constexpr int16_t kRate120 = 8192, kRate60 = 4096;

// Step n's value word gives n/16 - 1, so each step can be told by its raw value.
inline int16_t stepMarkWord(int n) { return int16_t(512 * n); }
// Undoes the value mark. Step 2's word 1024 reads as 2 x 1024 / 16384 - 1 = -0.875, and (-0.875 +
// 1) x 16 rounds back to 2.
inline int stepOfValue(float v) { return int(std::lround((v + 1.0f) * 16.0f)); }

// One track's settings in block order; accents, glides and gates hold step n in bit n.
struct Track {
    int16_t range = 24, glide = 0, attack = 0, level = 16384, decay = 0;
    uint32_t accents = 0, glides = 0, gates = 0;
    std::array<int16_t, kSequencerSteps> values{};
};

// Defaults: one track at the 120 free rate, stepsPerBeat 16 for four steps per beat, steps 0 to 7
// forward, with the restart and stop switches on.
struct Pattern {
    int16_t report = 0, tracks = 1, rate = kRate120, stepsPerBeat = 16, first = 0, last = 7, swing = 0,
            mode = SequencerMode::Forward, followTempo = 0, restart = 1, stopClears = 1;
    std::array<Track, kSequencerTracks> track{};

    // Every step of every track carries its value mark, so the raw output names the step.
    Pattern() {
        for (Track& t : track)
            for (int n = 0; n < kSequencerSteps; ++n) t.values[size_t(n)] = stepMarkWord(n);
    }
};

class StepSequencerRig : public ModuleRig {
protected:
    // Each test starts at 44.1 kHz and 120 bpm, with the transport source stopped and wired to
    // input 0.
    void SetUp() override {
        ModuleRig::SetUp();
        context.setSampleRate(44100.0);
        context.tempo = 120.0f;
        setRecordHeader(record, SlotIndex::Sequencer, 1);
        transport.word = 0;
        transport.intValue = kStopped;
        wiring.connect(0, &transport);
    }

    void load(const Pattern& p) {
        // Two leading words come first, then block word j at data[j + 2].
        std::array<uint16_t, 2 + kBlockWords> data{};
        auto word = [&data](int j) -> uint16_t& { return data[size_t(j + 2)]; };
        // Header words: the module type goes in the high byte of word 1 and the block length in
        // word 2.
        word(1) = uint16_t(kSequencerType << 8);
        word(2) = kBlockWords;
        word(3) = 8;
        const int16_t module[] = {p.report, p.tracks, p.rate, p.stepsPerBeat, p.first, p.last,
                                  p.swing, p.mode, p.followTempo, p.restart, p.stopClears};
        // Module words 7 to 17 follow Pattern's field order, each int16 stored as its bit pattern.
        for (int j = 0; j < 11; ++j) word(7 + j) = uint16_t(module[j]);
        for (int t = 0; t < kSequencerTracks; ++t) {
            const Track& tr = p.track[size_t(t)];
            // Track t takes 133 words from 18 + 133t: five settings, then the accent, glide and
            // gate flags (0 or 1, one per step) at offsets 5, 37 and 69, then the step values at
            // 101.
            auto at = [&](int k) -> uint16_t& { return word(18 + 133 * t + k); };
            at(0) = uint16_t(tr.range);
            at(1) = uint16_t(tr.glide);
            at(2) = uint16_t(tr.attack);
            at(3) = uint16_t(tr.level);
            at(4) = uint16_t(tr.decay);
            for (int n = 0; n < kSequencerSteps; ++n) {
                at(5 + n) = (tr.accents >> n) & 1u;
                at(37 + n) = (tr.glides >> n) & 1u;
                at(69 + n) = (tr.gates >> n) & 1u;
                at(101 + n) = uint16_t(tr.values[size_t(n)]);
            }
        }
        blockLoaderFor(kSequencerType)(data.data(), kBlockWords, &record, &context);
    }

    float set(int parameter, int16_t word, int* code = nullptr) {
        // The echo stays -999 if the setter writes none; the word goes in through inOut and the
        // code comes back out in it.
        float echo = -999.0f;
        int inOut = word;
        parameterSetterFor(kSequencerType)(word, parameter, &echo, &inOut, &record, &context);
        if (code) *code = inOut;
        return echo;
    }

    StepSequencerModule& make() {
        // Every module made is kept in made, so TearDown returns it to its pool.
        void* m = pools->poolForType(kSequencerType)->allocate();
        initModuleByType(m, kSequencerType, &record, 0, &context);
        made.push_back(m);
        return *static_cast<StepSequencerModule*>(m);
    }
    void TearDown() override {
        for (void* m : made) pools->poolForType(kSequencerType)->release(m);
    }

    struct Out {
        float raw, pitch, accent;
        int gate;
    };
    Out run(StepSequencerModule& m, int transportWord, int track = 0) {
        return run(m, transportWord, wiring, track);
    }
    Out run(StepSequencerModule& m, int transportWord, const Wiring<2>& w, int track = 0) {
        // Written before processing, so the module sees this word in this block.
        transport.intValue = transportWord;
        processModuleByType(&m, w.descriptors.data(), w.sources.data(), w.counts.data());
        // Each track's four outputs start at port 4 x track: raw value, pitch, accent and gate.
        const PortEntry* p = m.ports + 4 * track;
        return {p[0].value, p[1].value, p[2].value, p[3].intValue};
    }

    // Starts the transport and plays `blocks` blocks in all: the block of each new step and its step.
    struct Step {
        int block, step;
    };
    std::vector<Step> play(StepSequencerModule& m, int blocks, const Wiring<2>* w = nullptr) {
        std::vector<Step> steps;
        // NaN compares unequal to everything, so block 0 is always recorded. After that a step is
        // seen only when the raw value changes.
        float last = kNaN;
        for (int b = 0; b < blocks; ++b) {
            const Out o = run(m, b == 0 ? kStart : kRunning, w ? *w : wiring);
            if (o.raw != last) steps.push_back({b, stepOfValue(o.raw)});
            last = o.raw;
        }
        return steps;
    }
    // With every step gated, a repeated step is seen too: each new step raises its gate.
    std::vector<int> gatedSteps(StepSequencerModule& m, int count) {
        std::vector<int> steps;
        // Stops after count strikes or 100000 blocks, whichever comes first.
        for (int b = 0; steps.size() < size_t(count) && b < 100000; ++b) {
            const Out o = run(m, b == 0 ? kStart : kRunning);
            if (o.gate == 1) steps.push_back(stepOfValue(o.raw));
        }
        return steps;
    }

    ParameterRecord record;
    PortEntry transport;
    Wiring<2> wiring{SlotIndex::Sequencer};
    std::vector<void*> made;
};

} // namespace corvex::testing

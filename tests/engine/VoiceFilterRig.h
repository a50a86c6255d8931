// A voice filter outside a kernel: its block loaded from words, its inputs wired, one port read back;
// signals to feed it and the levels its tests measure.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "engine/dsp/ScopedNoDenormals.h"
#include "engine/dsp/ConnectionDescriptor.h"
#include "engine/modules/EngineContext.h"
#include "engine/modules/BlockBufferStore.h"
#include "engine/modules/ModuleFramework.h"
#include "engine/modules/ModulePools.h"
#include "engine/modules/types/VoiceFilter.h"
#include "engine/modules/ConnectionRecord.h"
#include "engine/program/CorvanKernelProgram.h"
#include "tests/engine/KernelTestHelpers.h"
#include "tests/engine/ModuleRig.h"
#include "tests/support/SignalChecks.h"

namespace corvex::voice_filter_rig {

inline constexpr int kFilterType = ModuleType::VoiceFilter;
inline constexpr int kFilterSlot = 5;
inline constexpr double kPi = 3.14159265358979323846;
inline constexpr float kNoSpread[kSpreadTableASize] = {};

// Words of a filter block; the defaults are the initial low-pass but with the cutoff at 814 Hz.
struct Block {
    int form = VoiceFilterForm::LowPassCascade;
    int model = 1;
    int cutoff = 8192;
    int resonance = 0;
    int format = 8;
    int gainWord = 1;
};

using Signal = std::function<float(int)>;

inline Signal sine(double hz, double rate, float amplitude = 0.5f) {
    return [=](int i) { return amplitude * float(std::sin(2.0 * kPi * hz * double(i) / rate)); };
}

inline double decibels(double ratio) { return 20.0 * std::log10(ratio); }

class VoiceFilterTest : public testing::ModuleRig {
protected:
    using Wiring = testing::Wiring<VoiceFilterInput::Count>;

    void SetUp() override {
        ModuleRig::SetUp();
        // Without the spread the cutoff is exactly the curve's value; one case puts it back.
        context.spreadA = kNoSpread;
        context.spreadB = kNoSpread;
        audio = bufferPort();
        modulation = bufferPort();
        cutoffSum.word = 0;
        cutoffSum.value = 0.0f;
        resonanceSum.word = 0;
        resonanceSum.value = 0.0f;
    }


    // Block words 0..17; the loader finds word j at data[j + 2].
    using Words = std::array<uint16_t, 18>;

    static Words words(const Block& b) {
        Words w{};
        w[0] = 0x200;
        w[1] = uint16_t(kFilterType << 8);
        w[2] = 18;
        w[3] = uint16_t(b.format);
        w[7] = uint16_t(b.cutoff);
        w[8] = uint16_t(b.resonance);
        w[11] = uint16_t(b.model);
        w[13] = uint16_t(b.gainWord);
        w[17] = uint16_t(b.form);
        return w;
    }
    void load(const Words& w, ParameterRecord& into, int wordCount = 18) {
        std::array<uint16_t, 2 + 18> data{};
        std::copy(w.begin(), w.end(), data.begin() + 2);
        blockLoaderFor(kFilterType)(data.data(), wordCount, &into, &context);
    }
    void load(const Block& b, ParameterRecord& into) { load(words(b), into); }
    void load(const Block& b) { load(b, record); }

    VoiceFilterModule& filter(ParameterRecord& from, int voice = 0) {
        void* m = pools->poolForType(kFilterType)->allocate();
        initModuleByType(m, kFilterType, &from, voice, &context);
        auto& f = *static_cast<VoiceFilterModule*>(m);
        acquirePortBuffer(f.ports[0]); // a reader connects
        return f;
    }
    VoiceFilterModule& filter() { return filter(record); }
    void release(VoiceFilterModule& f) {
        resetModuleByType(&f);
        pools->poolForType(kFilterType)->release(&f);
    }

    Wiring wiring(int16_t modulationAmount = 0) {
        Wiring w(kFilterSlot);
        w.connect(VoiceFilterInput::Audio, &audio);
        w.connect(VoiceFilterInput::Cutoff, &cutoffSum);
        w.connect(VoiceFilterInput::Resonance, &resonanceSum);
        if (modulationAmount != 0) w.connect(VoiceFilterInput::AudioRateModulation, &modulation, modulationAmount);
        return w;
    }

    // Runs blocks of the signal through the filter and appends what comes out; the signal's clock
    // is the number of samples already in out.
    void render(VoiceFilterModule& f, const Wiring& w, int blocks, const Signal& signal, std::vector<float>& out) {
        for (int b = 0; b < blocks; ++b) {
            float* in = portBuffer(audio);
            const int at = int(out.size());
            for (int n = 0; n < kBlockFrames; ++n) in[n] = signal(at + n);
            processModuleByType(&f, w.descriptors.data(), w.sources.data(), w.counts.data());
            const float* o = portBuffer(f.ports[0]);
            out.insert(out.end(), o, o + kBlockFrames);
        }
    }

    // Steady-state gain of a sine through a fresh filter with the loaded record.
    double sineGain(double hz, int settleBlocks = 200, int measureBlocks = 400) {
        VoiceFilterModule& f = filter();
        std::vector<float> out;
        render(f, wiring(), settleBlocks + measureBlocks, sine(hz, context.sampleRate), out);
        release(f);
        const std::vector<float> tail(out.begin() + settleBlocks * kBlockFrames, out.end());
        return testing::rms(tail) / (0.5 / std::sqrt(2.0));
    }

    struct Echo {
        float value;
        int code;
    };
    Echo set(int parameter, int word) {
        Echo e{-999.0f, word};
        parameterSetterFor(kFilterType)(int16_t(word), parameter, &e.value, &e.code, &record, &context);
        return e;
    }
    const VoiceFilterParams& params() const { return record.as<VoiceFilterParams>(); }

    ParameterRecord record;
    PortEntry audio, modulation, cutoffSum, resonanceSum;
};

} // namespace corvex::voice_filter_rig

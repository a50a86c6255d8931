// An oscillator outside a kernel, measured from its ports: its words loaded or set, its inputs wired,
// its ports' samples read back block by block; and the measures the oscillator's tests take of them
// (frequency from the sync port's wraps or from zero crossings, duty cycle, harmonics, aliasing).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "engine/dsp/ScopedNoDenormals.h"
#include "engine/dsp/BandLimitedStepTable.h"
#include "engine/modules/EngineContext.h"
#include "engine/modules/BlockBufferStore.h"
#include "engine/modules/ModuleFramework.h"
#include "engine/modules/ModulePools.h"
#include "engine/modules/types/Oscillator.h"
#include "tests/engine/ModuleRig.h"
#include "tests/support/SignalChecks.h"
#include "tests/support/Spectrum.h"

namespace corvex::oscillator_rig {

inline constexpr int kOscillatorType = ModuleType::Oscillator;
inline constexpr int kSlot = 2;
inline constexpr float kUntouched = 42.0f;
inline constexpr double kMiddleC = 0.5946 * 440.0; // pitch 0 at the default tuning

struct Wiring : testing::Wiring<OscillatorInput::Count> {
    Wiring() : testing::Wiring<OscillatorInput::Count>(kSlot) {}
};

struct Settings {
    int16_t mode = 8;
    int16_t octave = 0;
    int16_t width = 8192;
    int16_t fine = 8192;
    int16_t coarse = 5461; // 0 semitones
    int16_t sync = 0;
    std::array<int16_t, 4> waves = {OscillatorWave::Sawtooth, OscillatorWave::None, OscillatorWave::None,
                                    OscillatorWave::None};
    int16_t spare = 1;
    int16_t lowFrequency = 0;
};

inline double cents(double measured, double expected) { return 1200.0 * std::log2(measured / expected); }

// The time of every wrap from the sync port, each placed by its sub-sample offset, gives the
// oscillator's frequency far more exactly than zero crossings of a waveform can.
inline double wrapFrequency(const std::vector<float>& sync, double rate) {
    double first = -1.0, last = -1.0;
    int wraps = 0;
    for (size_t i = 0; i < sync.size(); ++i) {
        if (sync[i] == 0.0f) continue;
        const double t = double(i) - double(sync[i]) / 64.0;
        if (first < 0.0) first = t;
        last = t;
        ++wraps;
    }
    return wraps < 2 ? 0.0 : double(wraps - 1) * rate / (last - first);
}

// Rising zero crossings, interpolated between samples, each counted once: a band-limited edge
// rings near Nyquist for a few samples, which can cross zero again on a short ramp.
inline double crossingFrequency(const std::vector<float>& x, double rate) {
    double first = -1.0, last = -1.0;
    int crossings = 0;
    bool armed = false;
    for (size_t i = 1; i < x.size(); ++i) {
        if (x[i] < -0.2f) armed = true;
        if (!armed || !(x[i - 1] < 0.0f && x[i] >= 0.0f)) continue;
        armed = false;
        const double t = double(i - 1) + x[i - 1] / (x[i - 1] - x[i]);
        if (first < 0.0) first = t;
        last = t;
        ++crossings;
    }
    return crossings < 2 ? 0.0 : (crossings - 1) * rate / (last - first);
}

// The share of whole periods (from the first rise to the last) spent high.
inline double dutyCycle(const std::vector<bool>& high) {
    size_t first = 0, last = 0;
    for (size_t i = 1; i < high.size(); ++i) {
        if (high[i] && !high[i - 1]) {
            if (first == 0) first = i;
            last = i;
        }
    }
    if (last <= first) return 0.0;
    return double(std::count(high.begin() + long(first), high.begin() + long(last), true)) / double(last - first);
}

inline int countWraps(const std::vector<float>& sync) {
    return int(std::count_if(sync.begin(), sync.end(), [](float s) { return s != 0.0f; }));
}

// The Hann-windowed stretch's magnitude per bin up to Nyquist; n is a power of two.
inline std::vector<double> spectrum(const std::vector<float>& x, size_t from, size_t n) {
    return testing::hannSpectrum(x, from, n);
}

// Level of harmonic h of f0 against the fundamental, in dB: the energy of the window's main lobe
// around each, so that where the harmonic falls between bins does not matter.
inline double harmonicDb(const std::vector<double>& mag, double f0, int h, double rate, size_t n) {
    auto level = [&](double f) {
        const long centre = std::lround(f * double(n) / rate);
        double e = 0.0;
        for (long b = centre - 3; b <= centre + 3; ++b)
            if (b > 0 && size_t(b) < mag.size()) e += mag[size_t(b)] * mag[size_t(b)];
        return e;
    };
    return 10.0 * std::log10(level(f0 * h) / level(f0));
}

// Energy away from the harmonics of f0 (aliases) against the energy on them, in dB.
inline double aliasDb(const std::vector<float>& x, double f0, double rate, double below = 1e9) {
    constexpr size_t n = 16384;
    const std::vector<double> mag = spectrum(x, x.size() - n, n);
    double onHarmonics = 0.0, elsewhere = 0.0;
    for (size_t b = 6; b < mag.size(); ++b) {
        const double f = double(b) * rate / double(n);
        const double nearest = std::round(f / f0) * f0;
        const double e = mag[b] * mag[b];
        if (nearest > 0.0 && std::fabs(f - nearest) < 6.0 * rate / double(n))
            onHarmonics += e;
        else if (f < below)
            elsewhere += e;
    }
    return 10.0 * std::log10(elsewhere / onHarmonics);
}

class OscillatorTest : public testing::ModuleRig {
protected:
    static void SetUpTestSuite() { prepareBandLimitedStepTable(); }

    void SetUp() override {
        ModuleRig::SetUp();
        context.setSampleRate(44100.0);
        context.random.seed(7);
    }

    void load(const Settings& s) {
        std::array<uint16_t, 2 + 20> data{};
        auto word = [&data](int j) -> uint16_t& { return data[size_t(j + 2)]; };
        word(0) = 0x200;
        word(1) = uint16_t(kOscillatorType << 8);
        word(2) = 20;
        word(3) = uint16_t(s.mode);
        word(7) = uint16_t(s.octave);
        word(8) = uint16_t(s.width);
        word(9) = uint16_t(s.fine);
        word(10) = uint16_t(s.coarse);
        word(11) = uint16_t(s.sync);
        for (size_t k = 0; k < 4; ++k) word(12 + int(k)) = uint16_t(s.waves[k]);
        word(16) = uint16_t(s.spare);
        word(17) = uint16_t(s.lowFrequency);
        blockLoaderFor(kOscillatorType)(data.data(), 20, &record, &context);
    }

    float set(int parameter, int16_t word, int* code = nullptr) {
        float echo = -999.0f;
        int inOut = word;
        parameterSetterFor(kOscillatorType)(word, parameter, &echo, &inOut, &record, &context);
        if (code) *code = inOut;
        return echo;
    }

    // Ports listed get a reader, and so a buffer, marked so that an unwritten block shows.
    COscillator& make(std::initializer_list<int> readPorts = {0, 4}, int voice = 0) {
        void* m = pools->poolForType(kOscillatorType)->allocate();
        initModuleByType(m, kOscillatorType, &record, voice, &context);
        for (int k : readPorts) {
            acquirePortBuffer(*modulePortAddress(m, k));
            std::fill_n(portBuffer(*modulePortAddress(m, k)), kBlockFrames, kUntouched);
        }
        return *static_cast<COscillator*>(m);
    }

    PortEntry& value(float v) {
        PortEntry& p = sources_.emplace_back();
        p.word = 0;
        p.value = v;
        return p;
    }
    PortEntry& buffer(float fill = 0.0f) { return sources_.emplace_back(bufferPort(fill)); }

    // A pitch in semitones from a block-rate source (range factor 1, no curve).
    Wiring pitched(float semitones) {
        Wiring w;
        w.connect(OscillatorInput::Pitch, &value(semitones));
        return w;
    }

    static void run(COscillator& m, const Wiring& w) {
        processModuleByType(&m, w.descriptors.data(), w.sources.data(), w.counts.data());
    }

    // The given ports' samples over that many blocks, one vector per port in the order asked.
    std::vector<std::vector<float>> play(COscillator& m, const Wiring& w, int blocks, std::vector<int> ports = {0, 4}) {
        std::vector<std::vector<float>> out(ports.size());
        for (int b = 0; b < blocks; ++b) {
            run(m, w);
            for (size_t i = 0; i < ports.size(); ++i) {
                const float* x = portBuffer(m.ports[ports[i]]);
                out[i].insert(out[i].end(), x, x + kBlockFrames);
            }
        }
        return out;
    }

    int blocksFor(double seconds) const { return int(seconds * context.sampleRate / kBlockFrames); }

    ParameterRecord record;
    std::deque<PortEntry> sources_;
};

// Equal temperament from the tuning frequency's A (note 69); the oscillator plays note n at pitch n - 60.
inline double noteFrequency(int note, double tuning) { return tuning * std::pow(2.0, (note - 69) / 12.0); }

} // namespace corvex::oscillator_rig

// The oscillator's wave shapes from its ports: pulse widths, sines and triangles by their harmonics, aliasing
// against a naive ramp, and no DC offset at a note's start.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/engine/OscillatorRig.h"

namespace corvex {
namespace {

using namespace oscillator_rig;

// The block-rate pulse is high (+0.5) for the width's share of the period. The audio-rate path's
// colour filter turns its output over, so there the width is the share below zero.
TEST_F(OscillatorTest, PulseWidthSetsTheDutyCycle) {
    struct Case {
        int16_t mode;
        int16_t width;
        int16_t pwmAmount; // 0: no modulation route
        float pwmValue;
        bool audioRate;
        double duty;
    };
    const Case cases[] = {
        {0, 4096, 0, 0.0f, false, 0.25},
        {0, 8192, 0, 0.0f, false, 0.5},
        {0, 12288, 0, 0.0f, false, 0.75},
        {8, 8192, 0, 0.0f, false, 0.7194},     // the width curve's middle point
        {8, 0, 0, 0.0f, false, 0.5040864},
        {8, 16384, 0, 0.0f, false, 0.9701198},
        {8, 8192, 12288, 1.0f, false, 0.506 + 0.3771 * (1.0 - 0.75) / 2.0}, // depth curve at 0.75
        {8, 8192, 12288, 0.0f, false, 0.506 + 0.3771 / 2.0},
        {0, 4096, 16384, -1.0f, false, 0.506 + 0.4671},
        {0, 4096, 0, 0.0f, true, 0.25},
        {0, 12288, 0, 0.0f, true, 0.75},
        {8, 8192, 12288, 1.0f, true, 0.506 + 0.3771 * (1.0 - 0.75) / 2.0},
    };
    for (const Case& c : cases) {
        Settings s;
        s.mode = c.mode;
        s.width = c.width;
        s.waves[0] = OscillatorWave::Pulse;
        load(s);
        COscillator& m = make();
        Wiring w = pitched(-24.0f); // about 65 Hz: edges are a small part of every period
        if (c.pwmAmount != 0) w.connect(OscillatorInput::PulseWidth, &value(c.pwmValue), c.pwmAmount);
        if (c.audioRate) w.connect(OscillatorInput::Pitch, &buffer(0.0f), 0);
        const auto out = play(m, w, blocksFor(1.0));
        std::vector<bool> high(out[0].size());
        for (size_t i = 0; i < high.size(); ++i) high[i] = c.audioRate ? out[0][i] < 0.0f : out[0][i] > 0.0f;
        EXPECT_NEAR(dutyCycle(high), c.duty, 0.002)
            << "mode " << c.mode << " width " << c.width << " pwm " << c.pwmAmount << " x " << c.pwmValue
            << (c.audioRate ? " audio rate" : " block rate");
    }
}

// Sines and triangles by their harmonics at 1 kHz: the block-rate sine carries a faint ramp and a
// soft saturation, the audio-rate sine none; the triangle's odd harmonics fall as 1/n^2.
TEST_F(OscillatorTest, SineAndTriangleHaveTheirHarmonics) {
    struct Case {
        int16_t wave;
        bool audioRate;
        double secondBelow, thirdLow, thirdHigh, fifthLow, fifthHigh;
    };
    const Case cases[] = {
        {OscillatorWave::Sine, false, -35.0, -200.0, -32.0, -200.0, -40.0},
        {OscillatorWave::Sine, true, -100.0, -200.0, -100.0, -200.0, -100.0},
        {OscillatorWave::Triangle, false, -35.0, -20.5, -17.5, -29.5, -26.0}, // 1/9 is -19.1 dB, 1/25 -28 dB
        {OscillatorWave::Triangle, true, -30.0, -20.5, -17.5, -29.5, -26.0},
    };
    constexpr size_t n = 16384;
    for (const Case& c : cases) {
        Settings s;
        s.mode = 0;
        s.waves[0] = c.wave;
        load(s);
        COscillator& m = make();
        Wiring w = pitched(float(12.0 * std::log2(1000.0 / kMiddleC)));
        if (c.audioRate) w.connect(OscillatorInput::Pitch, &buffer(0.0f), 0);
        const auto out = play(m, w, blocksFor(0.6));
        const double f0 = wrapFrequency(out[1], 44100.0);
        const std::vector<double> mag = spectrum(out[0], out[0].size() - n, n);
        const std::string what = std::string(c.wave == OscillatorWave::Sine ? "sine" : "triangle") +
                                 (c.audioRate ? ", audio rate" : ", block rate");
        EXPECT_LT(harmonicDb(mag, f0, 2, 44100.0, n), c.secondBelow) << what;
        const double third = harmonicDb(mag, f0, 3, 44100.0, n);
        const double fifth = harmonicDb(mag, f0, 5, 44100.0, n);
        EXPECT_GT(third, c.thirdLow) << what;
        EXPECT_LT(third, c.thirdHigh) << what;
        EXPECT_GT(fifth, c.fifthLow) << what;
        EXPECT_LT(fifth, c.fifthHigh) << what;
        EXPECT_GT(testing::rms(out[0]), 0.2) << what;
    }
}

// A 5 kHz sawtooth at 44.1 kHz folds its upper harmonics back into the audible band unless its
// edges are band-limited. The block-rate path's steps remove nearly all of it; the audio-rate
// path's parabolas remove it where it is most audible, below the fundamental.
TEST_F(OscillatorTest, HighSawtoothAliasesFarLessThanANaiveRamp) {
    load({});
    for (bool audioRate : {false, true}) {
        COscillator& m = make();
        Wiring w = pitched(float(12.0 * std::log2(5000.0 / kMiddleC)));
        if (audioRate) w.connect(OscillatorInput::Pitch, &buffer(0.0f), 0);
        const auto out = play(m, w, blocksFor(0.6));
        const double f0 = wrapFrequency(out[1], 44100.0);
        std::vector<float> naive(out[0].size());
        double phase = 0.3;
        for (float& x : naive) {
            phase += f0 / 44100.0;
            phase -= std::floor(phase);
            x = float(phase - 0.5);
        }
        if (!audioRate) {
            EXPECT_LT(aliasDb(out[0], f0, 44100.0), aliasDb(naive, f0, 44100.0) - 40.0);
        } else {
            EXPECT_LT(aliasDb(out[0], f0, 44100.0, f0), aliasDb(naive, f0, 44100.0, f0) - 20.0);
            EXPECT_LT(aliasDb(out[0], f0, 44100.0), aliasDb(naive, f0, 44100.0) - 6.0);
        }
    }
}

// A DC offset at the start of a note is a step that the voice's high-pass turns into a thump. The
// mean over the note's first whole periods stays a small share of its peak-to-peak at every rate,
// in both paths. (Measured: below 0.02 %; a correction fixed for 44.1 kHz leaves 22 % at 48 kHz
// and 135 % at 96 kHz.)
TEST_F(OscillatorTest, HighSawtoothStartsWithoutADcOffsetAtEveryRate) {
    constexpr int kNote = 108;
    for (double rate : {44100.0, 48000.0, 96000.0}) {
        for (bool audioRate : {false, true}) {
            context.setSampleRate(rate);
            load({});
            COscillator& m = make();
            Wiring w = pitched(float(kNote - 60));
            if (audioRate) w.connect(OscillatorInput::Pitch, &buffer(0.0f), 0);
            const std::vector<float> out = play(m, w, blocksFor(0.02) + 1)[0];
            // The ring's first block is the latency; the note starts after it.
            const double period = rate / noteFrequency(kNote, 440.0);
            const int periods = int(double(out.size() - kBlockFrames) / period);
            const auto first = out.begin() + kBlockFrames;
            const auto last = first + std::lround(periods * period);
            double mean = 0.0;
            for (auto it = first; it != last; ++it) mean += *it;
            mean /= double(last - first);
            const auto [low, high] = std::minmax_element(first, last);
            const double share = std::fabs(mean) / double(*high - *low);
            EXPECT_LT(share, 0.02) << rate << " Hz" << (audioRate ? ", audio rate" : ", block rate") << ": DC "
                                   << mean << " over " << periods << " periods";
        }
    }
}

} // namespace
} // namespace corvex

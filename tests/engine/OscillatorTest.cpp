// The oscillator's pitch from its ports: notes across the keyboard in both paths, audio-rate pitch sources,
// tuning parameters and their echoes, the frequency clamps, the low-frequency mode, detune and linear FM.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/engine/OscillatorRig.h"

namespace corvex {
namespace {

using namespace oscillator_rig;

TEST_F(OscillatorTest, NotesAcrossTheKeyboardSoundAtTheirPitch) {
    struct Case {
        double rate;
        float tuning;
    };
    const int notes[] = {21, 33, 48, 60, 69, 72, 84, 96, 108};
    for (const Case c : {Case{44100.0, 440.0f}, Case{48000.0, 440.0f}, Case{44100.0, 442.0f}, Case{48000.0, 442.0f}}) {
        context.setSampleRate(c.rate);
        context.tuning = c.tuning;
        load({});
        for (int note : notes) {
            COscillator& m = make();
            const auto out = play(m, pitched(float(note - 60)), blocksFor(0.5));
            const std::vector<float> settled(out[0].begin() + 2 * kBlockFrames, out[0].end());
            const double hz = crossingFrequency(settled, c.rate);
            EXPECT_NEAR(cents(hz, noteFrequency(note, c.tuning)), 0.0, 1.0)
                << "note " << note << " at " << c.rate << " Hz, tuning " << c.tuning << ": " << hz << " Hz";
        }
    }
}

// Oscillator 1 always takes the audio-rate path (the other oscillator feeds its pitch input, at
// amount 0 until cross-modulation is turned up); it must play the same notes as oscillator 2.
TEST_F(OscillatorTest, AudioRatePathPlaysTheSamePitchAsTheBlockRatePath) {
    load({});
    for (int note : {24, 45, 60, 81, 100}) {
        COscillator& blockRate = make();
        COscillator& audioRate = make();
        const Wiring plain = pitched(float(note - 60));
        Wiring crossModulated = plain;
        crossModulated.connect(OscillatorInput::Pitch, &buffer(0.3f), 0, 49);
        const auto a = play(blockRate, plain, blocksFor(0.5));
        const auto b = play(audioRate, crossModulated, blocksFor(0.5));
        const std::vector<float> settled(b[0].begin() + 4 * kBlockFrames, b[0].end());
        const double expected = noteFrequency(note, 440.0);
        EXPECT_NEAR(cents(wrapFrequency(a[1], 44100.0), expected), 0.0, 0.1) << note;
        EXPECT_NEAR(cents(wrapFrequency(b[1], 44100.0), expected), 0.0, 0.1) << note;
        EXPECT_NEAR(cents(crossingFrequency(settled, 44100.0), expected), 0.0, 1.0) << note;
    }
}

// Every audio-rate pitch source adds (x + 0.5) x amount x range x 1.7 semitones, sample by sample,
// on top of the block-rate sum; no amount curve applies to them.
TEST_F(OscillatorTest, AudioRatePitchSourcesAddUp) {
    struct Case {
        std::vector<std::pair<float, int16_t>> sources; // constant sample, amount word
        uint16_t selector;
        double semitones;
    };
    const Case cases[] = {
        {{{0.5f, 16384}}, 0, 1.7},
        {{{0.5f, 16384}, {0.5f, 16384}}, 0, 3.4},
        {{{0.5f, 16384}, {-0.5f, 16384}, {0.0f, -8192}}, 0, 1.7 - 0.425},
        {{{0.5f, 4096}}, 49, 0.25 * 48.0 * 1.7}, // curve 1 is not applied, range 48 is
    };
    load({});
    for (const Case& c : cases) {
        COscillator& m = make();
        Wiring w = pitched(-5.0f);
        for (const auto& [sample, amount] : c.sources)
            w.connect(OscillatorInput::Pitch, &buffer(sample), amount, c.selector);
        const auto out = play(m, w, blocksFor(0.5));
        EXPECT_NEAR(cents(wrapFrequency(out[1], 44100.0), kMiddleC * std::pow(2.0, (c.semitones - 5.0) / 12.0)), 0.0,
                    1.0)
            << c.semitones;
    }
}

TEST_F(OscillatorTest, OctaveCoarseAndFineMoveThePitchByTheirIntervals) {
    struct Case {
        Settings settings;
        double ratio;
    };
    auto with = [](int16_t mode, int16_t octave, int16_t coarse, int16_t fine) {
        Settings s;
        s.mode = mode;
        s.octave = octave;
        s.coarse = coarse;
        s.fine = fine;
        return s;
    };
    const Case cases[] = {
        {with(8, 1, 5461, 8192), 2.0},
        {with(8, -2, 5461, 8192), 0.25},
        {with(8, 0, 0, 8192), 0.5},          // coarse -12
        {with(8, 0, -300, 8192), 0.5},       // below the curve holds its first point
        {with(8, 0, 10923, 8192), 2.0},      // +12
        {with(8, 0, 16384, 8192), 4.0},      // +24
        {with(8, 0, 32767, 8192), 4.0},
        {with(8, 0, 6000, 8192), std::pow(2.0, 1.0 / 12.0)},          // whole semitones: 1.18 -> 1
        {with(0, 0, 6000, 8192), std::pow(2.0, 1.18359375 / 12.0)},   // mode 0 keeps the fraction
        {with(8, 0, 5000, 8192), std::pow(2.0, -1.0 / 12.0)},         // -1.01 truncates toward zero
        {with(8, 0, 5461, 0), 0.95},
        {with(8, 0, 5461, 16384), 1.05},
        {with(8, 0, 5461, 12288), 1.025},
        {with(8, 1, 16384, 16384), 2.0 * 4.0 * 1.05},
    };
    for (const Case& c : cases) {
        load(c.settings);
        COscillator& m = make();
        const auto out = play(m, pitched(0.0f), blocksFor(1.0));
        EXPECT_NEAR(cents(wrapFrequency(out[1], 44100.0), kMiddleC * c.ratio), 0.0, 1.0)
            << "mode " << c.settings.mode << " octave " << c.settings.octave << " coarse " << c.settings.coarse
            << " fine " << c.settings.fine;
    }
}

TEST_F(OscillatorTest, SetterStoresAndEchoesEachParameter) {
    struct Case {
        int parameter;
        int16_t word;
        float echo;
        int code;
    };
    load({}); // mode 8: widths go through the curve, coarse steps are whole semitones
    const Case cases[] = {
        {7, 2, 24.0f, 6},       {7, -1, -12.0f, 6},       {8, 8192, 0.7194f, 4},  {8, 0, 0.5040864f, 4},
        {8, 16384, 0.9701198f, 4}, {9, 16384, 1.05f, 4},   {9, 0, 0.95f, 4},       {10, 16384, 24.0f, 6},
        {10, 0, -12.0f, 6},     {10, 10923, 12.0f, 6},    {10, 5461, 0.0f, 6},    {11, 1, 1.0f, 8},
        {12, 5, 5.0f, 7},       {15, 2, 2.0f, 7},         {16, 5, 5.0f, 8},       {17, 1, 1.0f, 7},
        {18, 8192, 0.5f, 4},    {3, 0, 0.0f, 7},          {8, 4096, 0.25f, 4}, // mode 0 from here: width as set
    };
    for (const Case& c : cases) {
        int code = -1;
        EXPECT_NEAR(set(c.parameter, c.word, &code), c.echo, 1e-5f) << c.parameter << " <- " << c.word;
        EXPECT_EQ(code, c.code) << c.parameter;
    }
    const OscillatorParams& p = record.as<OscillatorParams>();
    EXPECT_EQ(p.portWave[0], 5);
    EXPECT_EQ(p.portWave[3], 2);
    EXPECT_EQ(p.spareInt, 5);
    EXPECT_FLOAT_EQ(p.pulseWidth, 0.25f);

    int code = 77;
    EXPECT_EQ(set(4, 100, &code), -999.0f) << "words without a parameter change nothing";
    EXPECT_EQ(set(19, 100, &code), -999.0f);
    EXPECT_EQ(code, 100);
}

// The sync port's wraps read the frequency exactly; the tuning sets it directly at pitch 0.
TEST_F(OscillatorTest, FrequenciesAreHeldWhereEveryPeriodIsFinite) {
    struct Case {
        double rate;
        float requested;
        double sounding;
    };
    const float nan = std::nanf("");
    const Case cases[] = {
        {44100.0, 18500.0f, 18500.0}, {44100.0, 18990.0f, 18990.0}, {44100.0, 19000.0f, 17900.0},
        {44100.0, 1.0e9f, 17900.0},   {48000.0, 25000.0f, 17900.0}, {44100.0, 4.5f, 4.5},
        {44100.0, 3.0f, 4.0},         {44100.0, 0.0f, 4.0},         {44100.0, -300.0f, 4.0},
        {44100.0, nan, 4.0},
        {22050.0, 15000.0f, 0.45 * 22050.0}, // a low rate keeps the step below half a cycle
    };
    load({});
    for (const Case& c : cases) {
        context.setSampleRate(c.rate);
        context.tuning = c.requested / 0.5946f;
        COscillator& m = make();
        const auto out = play(m, pitched(0.0f), blocksFor(c.sounding < 10.0 ? 3.0 : 0.5));
        EXPECT_NEAR(wrapFrequency(out[1], c.rate), c.sounding, c.sounding * 2e-4) << c.requested;
        EXPECT_EQ(testing::badSamples(out[0].data(), out[0].size()), 0);
    }
}

TEST_F(OscillatorTest, LowFrequencyModeRunsAtTwentySixHertzTimesTheFactorWhateverThePitch) {
    Settings s;
    s.lowFrequency = 1;
    s.octave = 1;
    load(s);
    for (float pitch : {-30.0f, 0.0f, 40.0f}) {
        COscillator& m = make();
        const auto out = play(m, pitched(pitch), blocksFor(2.0));
        EXPECT_NEAR(wrapFrequency(out[1], 44100.0), 0.5946 * 2.0 * 26.0, 0.01) << pitch;
    }
    s.mode = 7; // only mode 8 has the switch
    load(s);
    COscillator& m = make();
    const auto out = play(m, pitched(0.0f), blocksFor(0.5));
    EXPECT_NEAR(wrapFrequency(out[1], 44100.0), 2.0 * kMiddleC, 0.05);
}

// The voice's own detune and the linear FM input add hertz, not semitones.
TEST_F(OscillatorTest, VoiceDetuneAndLinearFmAddHertz) {
    load({});
    context.detuneAmount = 1.0f;
    for (int voice : {0, 1, 2, 5}) {
        COscillator& m = make({0, 4}, voice);
        const auto out = play(m, pitched(0.0f), blocksFor(2.0));
        const double detune = 1.3 * std::log(voice + 1.0) * (voice % 2 ? -3.0 : -1.0) * 0.085;
        EXPECT_NEAR(wrapFrequency(out[1], 44100.0), kMiddleC + detune, 0.005) << voice;
    }
    context.detuneAmount = 0.0f;
    struct Case {
        float value;
        int16_t amount;
        double hertz;
    };
    for (const Case c : {Case{0.5f, 16384, 5.0}, Case{0.5f, 40960 - 65536, -5.0 * 1.5}, Case{-1.0f, 8192, -5.0}}) {
        COscillator& m = make();
        Wiring w = pitched(0.0f);
        w.connect(OscillatorInput::LinearFm, &buffer(c.value), c.amount);
        const auto out = play(m, w, blocksFor(1.0));
        EXPECT_NEAR(wrapFrequency(out[1], 44100.0), kMiddleC + c.hertz, 0.005) << c.value << " x " << c.amount;
    }
}

} // namespace
} // namespace corvex

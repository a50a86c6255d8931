// Every shape the oscillators play keeps its level at every device rate, on both of the oscillator's paths
// (the audio-rate path the first oscillator always takes, the block-rate path of the second).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/engine/OscillatorRig.h"

namespace corvex {
namespace {

using namespace oscillator_rig;

constexpr double kRates[] = {44100.0, 48000.0, 88200.0, 96000.0, 192000.0};

struct Shape {
    const char* name;
    int16_t wave;
    int16_t width; // mode 8: 0 is the square, the middle word a rectangle of 72 %
};
constexpr Shape kShapes[] = {
    {"saw", OscillatorWave::Sawtooth, 8192}, {"rectangle", OscillatorWave::Pulse, 8192},
    {"square", OscillatorWave::Pulse, 0},    {"triangle", OscillatorWave::Triangle, 8192},
    {"sine", OscillatorWave::Sine, 8192},
};

// The second oscillator's pitch ratio in the bell-like programs that modulate the first one's pitch with it.
constexpr double kModulatorSemitones = 19.0;
constexpr uint16_t kRangeOf48Semitones = 3 << 4;

class OscillatorRateTest : public OscillatorTest {
protected:
    // RMS in dB of a held note once the start has settled, over the same stretch of time at every rate. A
    // depth above 0 modulates the pitch from an audio-rate sine, as the second oscillator does the first's.
    double levelDb(const Shape& shape, bool audioRate, double rate, float semitones, int16_t depth = 0) {
        ModuleRig::SetUp(); // a fresh store for the buffers of every take
        sources_.clear();
        context.setSampleRate(rate);
        Settings s;
        s.width = shape.width;
        s.waves[0] = shape.wave;
        load(s);
        COscillator& m = make({0});
        Wiring w = pitched(semitones);
        PortEntry& modulator = buffer(0.0f);
        if (audioRate) w.connect(OscillatorInput::Pitch, &modulator, depth, kRangeOf48Semitones);
        const double step = 2.0 * M_PI * kMiddleC * std::pow(2.0, (semitones + kModulatorSemitones) / 12.0) / rate;
        double phase = 0.0;
        std::vector<float> x;
        for (int b = 0; b < blocksFor(0.5); ++b) {
            float* in = portBuffer(modulator);
            for (int k = 0; k < kBlockFrames; ++k, phase += step)
                in[k] = depth != 0 ? 0.5f * float(std::sin(phase)) : 0.0f;
            run(m, w);
            const float* out = portBuffer(m.ports[0]);
            x.insert(x.end(), out, out + kBlockFrames);
        }
        resetModuleByType(&m);
        pools->poolForType(kOscillatorType)->release(&m);
        const std::vector<float> held(x.begin() + long(0.2 * rate), x.end());
        return 20.0 * std::log10(testing::rms(held));
    }
};

TEST_F(OscillatorRateTest, EveryShapeKeepsItsLevelAtEveryRate) {
    for (const float semitones : {0.0f, 24.0f}) // middle C and two octaves above
        for (const bool audioRate : {true, false})
            for (const Shape& shape : kShapes) {
                const double reference = levelDb(shape, audioRate, 44100.0, semitones);
                EXPECT_GT(reference, -30.0) << shape.name << " sounds";
                for (const double rate : kRates)
                    EXPECT_NEAR(levelDb(shape, audioRate, rate, semitones), reference, 0.5)
                        << shape.name << (audioRate ? ", audio rate" : ", block rate") << ", " << semitones
                        << " semitones, at " << rate << " Hz";
            }
}

// Under a deep, fast pitch modulation the triangle's integrator weighs every square sample by its own
// frequency; a rate at which it met another sample's frequency would play louder or softer.
TEST_F(OscillatorRateTest, TheTriangleUnderDeepPitchModulationKeepsItsLevelAtEveryRate) {
    const Shape& triangle = kShapes[3];
    for (const int16_t depth : {int16_t(3000), int16_t(8192)}) {
        const double reference = levelDb(triangle, true, 44100.0, 0.0f, depth);
        for (const double rate : kRates)
            EXPECT_NEAR(levelDb(triangle, true, rate, 0.0f, depth), reference, 0.5)
                << "depth " << depth << " at " << rate << " Hz";
    }
}

} // namespace
} // namespace corvex

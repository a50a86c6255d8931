// The audio-rate triangle under frequency modulation from another oscillator, as the cross-modulation
// plays it: its level follows the unmodulated triangle's at every key.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/engine/OscillatorRig.h"

namespace corvex {
namespace {

using namespace oscillator_rig;

constexpr double kRate = 44100.0;
// Range 7 (11.9) at half amount: the modulator sweeps the carrier's pitch over about ten semitones.
constexpr uint16_t kWideRange = 7 << 4;
constexpr int16_t kHalfAmount = 8192;
// A fifth above the carrier, as the bank's metallic programs tune the modulator.
constexpr double kModulatorRatio = 1.4983;

class TriangleFm : public OscillatorTest {
protected:
    // The level in dB of the last 0.2 s of oscillator 1's triangle: a block-rate pitch for the note and
    // an audio-rate sine (+-0.5, as oscillator 2's port plays it) on the same input.
    double levelDb(int note, bool modulated) {
        Settings s;
        s.mode = 0;
        s.waves[0] = OscillatorWave::Triangle;
        load(s);
        COscillator& m = make({0});
        Wiring w = pitched(float(note - 60));
        PortEntry& modulator = buffer(-0.5f);
        w.connect(OscillatorInput::Pitch, &modulator, modulated ? kHalfAmount : 0, kWideRange);
        const double step = 2.0 * M_PI * noteFrequency(note, 440.0) * kModulatorRatio / kRate;
        std::vector<float> out;
        double phase = 0.0;
        for (int b = 0; b < blocksFor(0.4); ++b) {
            float* x = portBuffer(modulator);
            for (int k = 0; k < kBlockFrames; ++k, phase += step) x[k] = float(0.5 * std::sin(phase));
            run(m, w);
            const float* y = portBuffer(m.ports[0]);
            if (b >= blocksFor(0.2)) out.insert(out.end(), y, y + kBlockFrames);
        }
        return 20.0 * std::log10(testing::rms(out));
    }
};

// Weighing each sample of the integrated pulse by another block's frequency left a slow beat in the
// integrator, as loud as the triangle itself: single notes jumped by 5 dB from one key to the next and
// stood up to 8 dB above the unmodulated triangle.
TEST_F(TriangleFm, ModulationKeepsTheTrianglesLevelAtEveryKey) {
    double previous = 0.0;
    for (int note = 48; note <= 96; note += 2) {
        const double fm = levelDb(note, true);
        EXPECT_NEAR(fm, levelDb(note, false), 2.0) << "note " << note;
        if (note > 48) {
            EXPECT_NEAR(fm, previous, 1.0) << "from note " << note - 2 << " to " << note;
        }
        previous = fm;
    }
}

} // namespace
} // namespace corvex

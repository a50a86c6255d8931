// The insert distortion: its shaper modes, bypass, mix and output, the settling of its high-passes, the
// aliasing its oversampling saves, the bounded exponential mode and its settings as loaded and as set.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <vector>

#include "engine/dsp/ConnectionDescriptor.h"
#include "engine/modules/BlockBufferStore.h"
#include "engine/modules/EngineContext.h"
#include "engine/modules/ModuleFramework.h"
#include "engine/modules/ModulePools.h"
#include "engine/modules/types/Distortion.h"
#include "tests/engine/ModuleRig.h"
#include "tests/support/SignalChecks.h"
#include "tests/support/Spectrum.h"

namespace corvex {
namespace {

constexpr int kType = ModuleType::Distortion;
// The 19 words counted from the block's start: the four header words that block() writes, then one
// parameter word for each Words member at offsets 7 to 18.
constexpr int kBlockLength = 19;
constexpr double kRate = 44100.0;
constexpr double kPi = 3.14159265358979323846;
// A gain of +12 dB is an amplitude factor of 10^(12/20), about 3.981. The setter echoes the 12 in
// dB, while the record holds this linear gain.
constexpr float kPlus12dB = 3.9810717f; // output word 16384

struct Wiring : testing::Wiring<DistortionInput::Count> {
    Wiring() : testing::Wiring<DistortionInput::Count>(14) {}
};

// Every parameter word of the block, at values that leave the shapers plain: no feedback, the
// smallest symmetry offset (0.001), full wet mix, unity output.
struct Words {
    // The members run in parameter order, from 7 (feedback) to 18 (bypass); the loader test relies
    // on this when it indexes them by parameter - 7. Output 12288 is the word the setter turns
    // into 0 dB, a gain of 1.
    int16_t feedback = 0, drive = 0, mode = 0, spare10 = 0, damping = 0, quality = 0, spare13 = 0, mix = 16384,
            symmetry = 0, wet = 0, output = 12288, bypass = 0;

    // Lays out a block as the loader reads it: two leading zero words, then the header at offsets
    // 0 to 3, with the type in the high byte of offset 1 and the length at offset 2.
    std::array<uint16_t, 2 + kBlockLength> block() const {
        std::array<uint16_t, 2 + kBlockLength> data{};
        data[2 + 0] = 0x200;
        data[2 + 1] = uint16_t(kType << 8);
        data[2 + 2] = kBlockLength;
        data[2 + 3] = 8;
        const int16_t words[] = {feedback, drive,    mode,     spare10, damping, quality,
                                 spare13,   mix,      symmetry, wet,     output,  bypass};
        // The twelve words land at offsets 7 to 18, in the same order as the members.
        for (int i = 0; i < 12; ++i) data[size_t(2 + 7 + i)] = uint16_t(words[i]);
        return data;
    }
};

class DistortionTest : public testing::ModuleRig {
protected:
    // The sample rate is set before any module is made, so make() initialises at 44.1 kHz. The
    // port audio is the buffer that play() writes the input into.
    void SetUp() override {
        ModuleRig::SetUp();
        context.setSampleRate(kRate);
        audio = bufferPort();
    }

    // Loads into the given record. The one-argument overload fills the fixture's record, which
    // make() and set() both use, so a load has to come before make() for its words to reach the
    // module.
    void load(const Words& w, ParameterRecord& into) {
        const auto data = w.block();
        blockLoaderFor(kType)(data.data(), kBlockLength, &into, &context);
    }
    void load(const Words& w) { load(w, record); }

    // The echo starts at -999 and the code starts at the word itself, so a parameter the setter
    // ignores comes back as exactly these two values.
    float set(int parameter, int16_t word, int* code = nullptr) {
        float echo = -999.0f;
        int c = word;
        parameterSetterFor(kType)(word, parameter, &echo, &c, &record, &context);
        if (code) *code = c;
        return echo;
    }

    // Initialises the module from the fixture's record as voice 0 and gives output port 0 its
    // buffer. Each caller hands the module back to the pool when it is done.
    DistortionModule& make() {
        void* m = pools->poolForType(kType)->allocate();
        initModuleByType(m, kType, &record, 0, &context);
        acquirePortBuffer(*modulePortAddress(m, 0));
        return *static_cast<DistortionModule*>(m);
    }

    // Amount 16384 passes the input at full level and 8192 halves it, as the first mode 1 case
    // shows with 0.3 in and 0.15 out.
    Wiring audioOnly(int16_t amount = 16384) {
        Wiring w;
        w.connect(DistortionInput::Audio, &audio, amount);
        return w;
    }

    // Plays `blocks` blocks with the audio input reading signal(sample index).
    std::vector<float> play(DistortionModule& m, const Wiring& w, int blocks,
                            const std::function<float(int)>& signal) {
        std::vector<float> taken;
        for (int b = 0; b < blocks; ++b) {
            // The signal is indexed by the running sample number, so a sine stays continuous
            // across block borders.
            for (int n = 0; n < kBlockFrames; ++n) portBuffer(audio)[n] = signal(b * kBlockFrames + n);
            processModuleByType(&m, w.descriptors.data(), w.sources.data(), w.counts.data());
            // Each block overwrites port 0, so its samples are copied out before the next process
            // call.
            const float* out = portBuffer(m.ports[0]);
            taken.insert(taken.end(), out, out + kBlockFrames);
        }
        return taken;
    }
    std::vector<float> playConstant(DistortionModule& m, const Wiring& w, int blocks, float v) {
        return play(m, w, blocks, [v](int) { return v; });
    }

    ParameterRecord record;
    PortEntry audio;
};

// A port carrying one fixed float value, wired below as drive or feedback modulation.
PortEntry valueSource(float v) {
    PortEntry p;
    p.word = 0;
    p.value = v;
    return p;
}

// Modes 1 to 6 and both bypass rules with a constant input: without feedback each shaper is a plain
// curve, so every sample of the block is the curve's value, worked out here from the written formulas.
TEST_F(DistortionTest, ModesShapeAConstantInputAsTheirCurvesSay) {
    // One row per setting: the words, the audio amount, the constant input, the drive modulation
    // and the value every output sample must equal.
    struct Case {
        const char* what;
        int16_t mode, quality, drive, mix, wet, output, bypass, amount;
        float input, driveModulation, expected;
    };
    // Every expected value that passes a shaper subtracts c from the driven input. In "mode 2
    // bends towards 1", 0.5 - 0.001 = 0.499 gives 2 - 3 × 0.499 = 0.503, and (3 - 0.503²)/3 ≈
    // 0.9156.
    const float c = 0.001f; // the symmetry offset of word 0
    const Case cases[] = {
        {"mode 1 copies input x level", 1, 0, 0, 16384, 0, 0, 0, 8192, 0.3f, 0.0f, 0.15f},
        {"mode 1 ignores bypass and output", 1, 0, 0, 8192, 0, 16384, 1, 8192, 0.3f, 0.0f, 0.15f},
        {"mode 2 doubles below a third", 2, 0, 0, 16384, 0, 12288, 0, 16384, 0.2f, 0.0f, 2.0f * (0.2f - c)},
        {"mode 2 bends towards 1", 2, 0, 0, 16384, 0, 12288, 0, 16384, 0.5f, 0.0f,
         (3.0f - (2.0f - 3.0f * (0.5f - c)) * (2.0f - 3.0f * (0.5f - c))) / 3.0f},
        {"mode 2 clips at 1, mix twice on the wet path, dry path without the output gain", 2, 0, 0, 8192, 0, 16384,
         0, 16384, 2.0f, 0.0f, 1.0f * 0.5f * 0.5f * kPlus12dB + 2.0f * 0.5f},
        {"mode 2 bypassed passes the input unscaled", 2, 0, 0, 8192, 0, 16384, 1, 16384, 2.0f, 0.0f, 2.0f},
        {"mode 2 negative", 2, 0, 16384, 16384, 0, 12288, 0, 16384, -0.3f, 0.0f, -1.0f},
        {"mode 3 sine of the drive", 3, 1, 0, 16384, 0, 12288, 0, 16384, 0.5f, 0.0f,
         std::sin(1.44f * (0.5f * 1.44f - c))},
        {"mode 3 with the drive doubled by modulation", 3, 1, 0, 16384, 0, 12288, 0, 16384, 0.5f, 1.0f,
         std::sin(2.88f * (0.5f * 2.88f - c))},
        {"mode 3 quality off: ten times the drive, output on both paths", 3, 0, 0, 8192, 0, 16384, 0, 16384, 0.5f,
         0.0f, (0.5f * 0.5f + std::sin(14.4f * (0.5f * 1.44f - c)) * 0.5f) * kPlus12dB},
        {"mode 4 cubic knee", 4, 0, 16384, 16384, 0, 12288, 0, 16384, 0.00105f, 0.0f, 0.6875f},
        {"mode 4 ignores bypass and output", 4, 0, 0, 16384, 0, 16384, 1, 16384, 0.00105f, 0.0f, 0.6875f},
        {"mode 4 clips and mixes with the stored mix", 4, 0, 0, 8192, 0, 12288, 0, 16384, -0.5f, 0.0f,
         -0.5f * 0.5f - 1.0f * 0.5f},
        {"mode 5 one drive unit", 5, 0, 9000, 16384, 0, 16384, 0, 16384, 0.006f, 0.0f,
         -0.01f * (1.0f - 0.5f + 1.0f / 6.0f)},
        {"mode 5 inverts and holds at 0.01", 5, 0, 0, 16384, 0, 12288, 0, 16384, 1.0f, 0.0f, -0.01f},
        {"mode 5 negative", 5, 0, 0, 16384, 0, 12288, 0, 16384, -1.0f, 0.0f, 0.01f},
        {"mode 5 bypassed", 5, 0, 0, 16384, 0, 16384, 1, 8192, -1.0f, 0.0f, -0.5f},
        {"mode 6 passes the positive half", 6, 0, 8192, 16384, 16384, 12288, 0, 16384, 0.8f, 0.0f, 0.4f - c},
        {"mode 6 drops the negative half", 6, 0, 8192, 8192, 16384, 12288, 0, 16384, -0.8f, 0.0f, -0.4f},
        {"mode 6 tops at 1, plays parameter 16, ignores bypass", 6, 0, 8192, 16384, 8192, 16384, 1, 16384, 4.0f,
         0.0f, 0.5f},
        {"mode 0 bypassed: the input times the output gain", 0, 1, 16384, 16384, 0, 16384, 1, 8192, 0.3f, 0.0f,
         0.15f * kPlus12dB},
        {"mode 0 quality off bypassed", 0, 0, 16384, 16384, 0, 16384, 1, 8192, 0.3f, 0.0f, 0.15f * kPlus12dB},
    };
    // Each case gets a fresh module and its own wiring. Two blocks show that the value also holds
    // past the first block, within 2e-4 plus a relative 1e-4.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Words w;
        w.mode = k.mode;
        w.quality = k.quality;
        w.drive = k.drive;
        w.mix = k.mix;
        w.wet = k.wet;
        w.output = k.output;
        w.bypass = k.bypass;
        load(w);
        // The modulation is connected at the default amount. A value of 1.0 doubles the drive, so
        // the second mode 3 case expects 2.88 where the first has 1.44.
        const PortEntry modulation = valueSource(k.driveModulation);
        Wiring wiring = audioOnly(k.amount);
        wiring.connect(DistortionInput::Drive, &modulation);
        DistortionModule& m = make();
        const std::vector<float> out = playConstant(m, wiring, 2, k.input);
        for (size_t n = 0; n < out.size(); ++n)
            ASSERT_NEAR(out[n], k.expected, 2e-4f + std::fabs(k.expected) * 1e-4f) << n;
        // The module is reset before release, so the pool item carries no state into the next
        // case.
        resetModuleByType(&m);
        pools->poolForType(kType)->release(&m);
    }
}

// The pre-stage mixes the driven input with the feedback state by the damping, the state follows the
// shaped output through tanh; with full damping the pre-stage is -4x + 5s. Mode 6 passes 0..1 as it
// is, so the output shows the loop itself.
TEST_F(DistortionTest, FeedbackRunsThroughTheDampedPreStage) {
    struct Case {
        // Each word comes with the value the setter turns it into. The setter test confirms
        // feedback 8192 as 0.2 and damping 16384 as 5.
        int16_t feedbackWord, dampingWord;
        float feedback, damping, modulation;
    };
    for (const Case k : {Case{8192, 16384, 0.2f, 5.0f, 0.0f}, Case{8192, 16384, 0.2f, 5.0f, 1.0f},
                         Case{12000, 4096, 0.5972656f, 0.03f, 0.0f}}) {
        SCOPED_TRACE(k.feedbackWord);
        Words w;
        w.mode = 6;
        w.drive = 16384;
        w.wet = 16384;
        w.feedback = k.feedbackWord;
        w.damping = k.dampingWord;
        load(w);
        const PortEntry modulation = valueSource(k.modulation);
        Wiring wiring = audioOnly();
        wiring.connect(DistortionInput::Feedback, &modulation);
        DistortionModule& m = make();
        // With drive word 16384, the model takes x = 0.1: the 0.101 input less the 0.001 symmetry
        // offset.
        const std::vector<float> out = playConstant(m, wiring, 2, 0.101f);
        // A modulation of 1.0 doubles the feedback, so the second case runs the loop at 0.4.
        const double fe = k.feedback * (1.0 + k.modulation);
        double s = 0.0;
        for (size_t n = 0; n < out.size(); ++n) {
            const double x = 0.1;
            // First sample of the first case: s = 0 and fe = 0.2, so u = 0.1 + 0.2 × (-4 × 0.1) =
            // 0.02. Then y = 0.02, and s becomes tanh(0.004) for the next sample.
            const double u = x + fe * ((1.0 - k.damping) * x + k.damping * s);
            // The model repeats mode 6's clamp to 0..1.
            const double y = u < 0.0 ? 0.0 : (u < 1.0 ? u : 1.0);
            s = std::tanh(fe * y);
            ASSERT_NEAR(out[n], y, 2e-3) << n;
        }
        pools->poolForType(kType)->release(&m);
    }
}

// Both high-passes remove a constant: with the mix at 1, a held input fades to nothing.
TEST_F(DistortionTest, AConstantInputSettlesToZeroInModeZero) {
    // Both the oversampled path (quality 1) and the plain path (quality 0) must drop the constant.
    for (const int16_t quality : {int16_t(1), int16_t(0)}) {
        SCOPED_TRACE(quality);
        Words w;
        w.mode = 0;
        w.quality = quality;
        w.drive = 16384;
        load(w);
        DistortionModule& m = make();
        const std::vector<float> out = playConstant(m, audioOnly(), 100, 0.5f);
        float peak = 0.0f;
        // The first 64 samples must show the step before the high-passes take it away.
        for (size_t n = 0; n < 64; ++n) peak = std::max(peak, std::fabs(out[n]));
        EXPECT_GT(peak, 0.1f) << "the step comes through at first";
        // After 100 blocks, the last 32 samples must lie within 1e-6 of zero.
        for (size_t n = out.size() - 32; n < out.size(); ++n) ASSERT_NEAR(out[n], 0.0f, 1e-6f) << n;
        pools->poolForType(kType)->release(&m);
    }
}

TEST_F(DistortionTest, TheExponentialModeStaysWithinAHundredth) {
    Words w;
    w.mode = 5;
    load(w);
    PortEntry huge = valueSource(1000.0f);
    Wiring wiring = audioOnly();
    wiring.connect(DistortionInput::Drive, &huge, 32767, uint16_t(6 << 4)); // x 108 x 2 x 1000
    DistortionModule& m = make();
    // The level grows by 1.5 at each of the 60 steps, from 1e-4 to about 2.5e6, while the drive
    // stays pushed far up. No sample may leave ±0.01.
    double level = 1e-4;
    for (int step = 0; step < 60; ++step, level *= 1.5) {
        const auto out = play(m, wiring, 1, [level](int n) { return float(level * std::sin(0.3 * n)); });
        for (float v : out) ASSERT_LE(std::fabs(v), 0.0100001f) << level;
    }
    // Small p: y is about -0.01 p.
    Wiring plain = audioOnly();
    const auto small = playConstant(m, plain, 1, 0.001f + 0.00005f); // x = 5e-5, p = 0.01
    EXPECT_NEAR(small[5], -0.01f * 0.01f, 2e-6f);
    pools->poolForType(kType)->release(&m);
}

TEST_F(DistortionTest, AnUnknownModeOrAMissingInputWritesSilence) {
    // Three modes outside 0..6, both below and above that range.
    for (const int16_t mode : {int16_t(7), int16_t(-1), int16_t(300)}) {
        Words w;
        w.mode = mode;
        load(w);
        DistortionModule& m = make();
        // The output is prefilled with 7, so a module that skipped writing its buffer would fail
        // the exact zero check.
        std::fill_n(portBuffer(m.ports[0]), kBlockFrames, 7.0f);
        for (float v : playConstant(m, audioOnly(), 1, 0.5f)) ASSERT_EQ(v, 0.0f) << mode;
        pools->poolForType(kType)->release(&m);
    }
    Words w;
    w.mode = 4; // a mode that would turn the symmetry offset alone into a constant
    load(w);
    DistortionModule& m = make();
    std::fill_n(portBuffer(m.ports[0]), kBlockFrames, 7.0f);
    const PortEntry drive = valueSource(1.0f);
    // An empty wiring given only a drive connection, so nothing reaches the Audio input.
    Wiring noAudio;
    noAudio.connect(DistortionInput::Drive, &drive);
    processModuleByType(&m, noAudio.descriptors.data(), noAudio.sources.data(), noAudio.counts.data());
    for (int n = 0; n < kBlockFrames; ++n) ASSERT_EQ(portBuffer(m.ports[0])[n], 0.0f);
}

// The window is a power of two, as powerSpectrum needs. With 151 cycles, the bins up to 4096 hold
// harmonics 1 to 27 at 151 k.
constexpr int kWindow = 8192;
constexpr int kCycles = 151;

// The power per bin up to Nyquist of x, whose size is a power of two.
std::vector<double> powerSpectrum(const std::vector<float>& x) {
    const size_t n = x.size();
    std::vector<std::complex<double>> a(x.begin(), x.end());
    testing::transformInPlace(a);
    std::vector<double> p(n / 2);
    // Squared magnitude per bin. For a real input the upper half mirrors the lower half, so it is
    // dropped.
    for (size_t k = 0; k < n / 2; ++k) p[k] = std::norm(a[k]);
    return p;
}

// A sine of exactly 151 cycles in 8192 samples: the driven output is periodic in the window, so its
// harmonics fall on bins 151 k and everything else that sounds is aliasing folded back from above
// half the rate. Below the fundamental, where no harmonic lives and aliases sound as inharmonic
// rumble, the fourfold oversampling takes most of it away.
TEST_F(DistortionTest, OversamplingModeZeroCutsItsAliasing) {
    // Returns, in dB, the non-harmonic power below the fundamental over the power on harmonic
    // bins. An alias power 1e-5 times the harmonic power gives -50 dB.
    auto aliasShare = [&](int16_t quality) {
        Words w;
        w.mode = 0;
        w.quality = quality;
        w.drive = 16384;
        load(w);
        DistortionModule& m = make();
        // Plays two windows' worth of blocks and analyses only the last 8192 samples, so the
        // start-up of the high-passes stays out of the spectrum.
        const auto out = play(m, audioOnly(), 2 * kWindow / kBlockFrames, [](int n) {
            return float(0.8 * std::sin(2.0 * kPi * kCycles * double(n) / kWindow));
        });
        pools->poolForType(kType)->release(&m);
        const std::vector<float> settled(out.end() - kWindow, out.end());
        const std::vector<double> p = powerSpectrum(settled);
        double harmonic = 0.0, alias = 0.0;
        // Bin 0 is skipped, so a remaining offset counts on neither side. Non-harmonic bins above
        // 151 are not counted at all.
        for (size_t k = 1; k < p.size(); ++k) {
            if (k % kCycles == 0)
                harmonic += p[k];
            else if (k < kCycles)
                alias += p[k];
        }
        return 10.0 * std::log10(alias / harmonic);
    };
    const double plain = aliasShare(0);
    const double oversampled = aliasShare(1);
    // The plain path must alias above -60 dB, and the oversampled path must come out at least 20
    // dB below it.
    EXPECT_GT(plain, -60.0) << "a hard-driven saturator at the base rate aliases audibly";
    EXPECT_LT(oversampled, plain - 20.0) << "plain " << plain << " dB, oversampled " << oversampled << " dB";
}

// What a stored block gives must be what the same words give one by one; the switch words come as the
// effect rows write them (0 or 1), the stored drive follows the mode whichever arrives first.
TEST_F(DistortionTest, TheLoaderDecodesEveryWordAsTheSetterDoes) {
    struct Case {
        int parameter;
        int16_t word;
    };
    // Every parameter from 7 to 18 appears, with words inside and outside their range (drive -5,
    // output -20000, wet 32767) and the modes 0, 3, 4 and 6.
    const Case cases[] = {
        {18, 1}, {18, 0}, {12, 1}, {12, 0}, {7, 8192},  {7, 16384}, {8, 9000},  {8, 16384}, {9, 0},
        {9, 3},  {9, 6},  {9, 4},  {10, 4096}, {11, 16384}, {11, 13107}, {13, 5}, {14, 8192}, {15, 0},
        {15, 16384}, {16, 8192}, {17, 12288}, {17, 0}, {17, -20000}, {8, -5}, {16, 32767},
    };
    // The stored drive depends on the mode, so the same list runs on two base modes.
    for (const int16_t baseMode : {int16_t(2), int16_t(6)}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << "mode " << baseMode << ", parameter " << c.parameter << " = "
                                              << c.word);
            // The base has non-default drive, wet, feedback and bypass, so a setter that touches
            // the wrong field shows up in the comparison.
            Words base;
            base.mode = baseMode;
            base.drive = 12000;
            base.wet = 10000;
            base.feedback = 3000;
            base.bypass = 1;
            load(base);
            set(c.parameter, c.word);
            // The single-word edit went into the fixture's record; the same edit as a whole block
            // goes into this second record.
            ParameterRecord loaded;
            Words edited = base;
            // Maps parameter numbers 7..18 onto the Words members, in block order.
            int16_t* fields[] = {&edited.feedback, &edited.drive,  &edited.mode,     &edited.spare10,
                                 &edited.damping,  &edited.quality, &edited.spare13,  &edited.mix,
                                 &edited.symmetry, &edited.wet,     &edited.output,  &edited.bypass};
            *fields[c.parameter - 7] = c.word;
            load(edited, loaded);
            // A bytewise compare of the whole parameter struct, so every field must match down to
            // its float bits.
            EXPECT_EQ(std::memcmp(&record.as<DistortionParams>(), &loaded.as<DistortionParams>(),
                                  sizeof(DistortionParams)),
                      0);
        }
    }
    Words bypassed;
    bypassed.bypass = 1;
    load(bypassed);
    EXPECT_EQ(record.as<DistortionParams>().bypass, 1) << "the row's word 1 is a bypass once stored";
}

TEST_F(DistortionTest, SetterEchoesTheConvertedValues) {
    struct Case {
        int16_t mode;
        int parameter;
        int16_t word;
        float echo;
        int code;
    };
    const Case cases[] = {
        {0, 8, 16384, 6.0f, 4},    {4, 8, 16384, 1.0f, 4},   {2, 8, 16384, 10.0f, 4},  {3, 8, 16384, 7.799997f, 4},
        {6, 8, 8192, 0.5f, 4},     {1, 8, 4096, 0.25f, 4},   {0, 8, 8192, 2.6f, 4},    {0, 7, 16384, 1.0f, 4},
        {0, 7, 8192, 0.2f, 4},     {0, 11, 16384, 5.0f, 4},  {0, 11, 13107, 0.8f, 4},  {0, 15, 0, 0.001f, 4},
        {0, 15, -100, 0.001f, 4},  {0, 17, 12288, 0.0f, 0},  {0, 17, 16384, 12.0f, 0}, {0, 14, 8192, 0.5f, 9},
        {0, 12, 1, 1.0f, 7},       {0, 13, 5, 5.0f, 8},      {0, 18, 1, 1.0f, 8},      {0, 9, 6, 6.0f, 7},
        {0, 10, 4096, 0.25f, 4},   {6, 16, 8192, 0.5f, 4},   {0, 16, 8192, 0.3f, 4},   {1, 16, 8192, 1e-6f, 4},
        {3, 16, 8192, 1.0f, 4},
    };
    // The mode goes in first because the drive and parameter 16 echo differently per mode. Drive
    // 16384 echoes 6 in mode 0, 1 in mode 4 and 10 in mode 2; wet 8192 echoes 0.5 in mode 6 but
    // 0.3 in mode 0.
    for (const Case& c : cases) {
        set(9, c.mode);
        int code = -1;
        // The tolerance is 1e-3 times the echo, and at least 1e-3 absolute.
        EXPECT_NEAR(set(c.parameter, c.word, &code), c.echo, 1e-3f * std::max(1.0f, std::fabs(c.echo)))
            << "mode " << c.mode << ", parameter " << c.parameter << " = " << c.word;
        EXPECT_EQ(code, c.code) << c.parameter;
    }
    // The last output word in the list was 16384. It was echoed as 12 dB, while the record holds
    // the linear gain.
    EXPECT_FLOAT_EQ(record.as<DistortionParams>().outputGain, kPlus12dB) << "after the +12 dB word";
    set(17, 12288);
    EXPECT_FLOAT_EQ(record.as<DistortionParams>().outputGain, 1.0f);
    // For parameters outside the distortion's set, the echo stays at -999 and the code keeps the
    // word passed in.
    for (const int ignored : {3, 6, 19}) {
        int code = 0;
        EXPECT_EQ(set(ignored, 77, &code), -999.0f) << ignored;
        EXPECT_EQ(code, 77);
    }
    // A mode changed on its own brings the drive under its own curve.
    set(9, 2);
    set(8, 16384);
    set(9, 0);
    // Drive 16384 was stored as 10 under mode 2. Switching to mode 0 stores it again as 6, the
    // value the mode 0 case echoes.
    EXPECT_EQ(record.as<DistortionParams>().drive, 6.0f);
}

// Random and extreme words and inputs (NaN, infinities, huge values on audio and modulation), without
// flush-to-zero, then a long silent tail: every sample stays finite and never turns denormal.
TEST_F(DistortionTest, ExtremeSettingsAndInputsStayFinite) {
    // A fixed seed makes every run draw the same words and inputs.
    std::mt19937 random(0xD157);
    auto word = [&random] { return int16_t(std::uniform_int_distribution<int>(-32768, 32767)(random)); };
    // The specials include a denormal (1e-40), values near the float maximum and both infinities.
    const float specials[] = {0.0f,   1.0f,  -1.0f,  1e30f, -1e30f, 1e-30f, std::numeric_limits<float>::quiet_NaN(),
                              INFINITY, -INFINITY, 1e-40f, 3e38f};
    auto pick = [&] { return specials[random() % std::size(specials)]; };
    struct Case {
        Words words;
        bool randomInput;
    };
    std::vector<Case> cases;
    // Four fixed word sets per mode 0..6: all zero, the nominal full scale, and the largest and
    // smallest 16-bit words.
    for (int16_t mode = 0; mode < 7; ++mode) {
        Words zero;
        zero.feedback = zero.drive = zero.damping = zero.mix = zero.symmetry = zero.wet = zero.output = 0;
        zero.mode = mode;
        // The brace order follows the member order, feedback first and bypass last.
        Words full{16384, 16384, mode, 16384, 16384, 1, 1, 16384, 16384, 16384, 16384, 0};
        Words most{32767, 32767, mode, 32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767};
        Words least{-32768, -32768, mode, -32768, -32768, -32768, -32768, -32768, -32768, -32768, -32768, -32768};
        for (const Words& w : {zero, full, most, least}) cases.push_back({w, false});
    }
    // Random cases draw modes 0..8, so modes 7 and 8 fall outside the known set, and bypass words
    // 0..2.
    for (int r = 0; r < 40; ++r) {
        Words w{word(), word(), int16_t(random() % 9), word(), word(), int16_t(random() % 2), word(),
                word(), word(),  word(),                 word(), int16_t(random() % 3)};
        cases.push_back({w, true});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words.mode);
        load(c.words);
        // The fixed cases drive with 1e30, feed back -1e30 and play 3e38 at amount 32767. The
        // random cases draw all three from the specials.
        PortEntry drive = valueSource(c.randomInput ? pick() : 1e30f);
        PortEntry feedback = valueSource(c.randomInput ? pick() : -1e30f);
        Wiring wiring = audioOnly(c.randomInput ? word() : 32767);
        // Both modulation inputs get random amounts and random selector words.
        wiring.connect(DistortionInput::Drive, &drive, word(), uint16_t(random()));
        wiring.connect(DistortionInput::Feedback, &feedback, word(), uint16_t(random()));
        DistortionModule& m = make();
        const auto loud = play(m, wiring, 8, [&](int) { return c.randomInput ? pick() : 3e38f; });
        ASSERT_EQ(testing::badSamples(loud.data(), loud.size()), 0);
        // Four hundred silent blocks follow the loud ones, so any decaying state has time to fall
        // into the denormal range.
        const auto tail = playConstant(m, wiring, 400, 0.0f);
        ASSERT_EQ(testing::badSamples(tail.data(), tail.size()), 0);
        // The module's stored states are checked directly, not only through the output.
        ASSERT_TRUE(std::isfinite(m.feedbackState) && std::isfinite(m.inputHighPass) &&
                    std::isfinite(m.outputHighPass));
        pools->poolForType(kType)->release(&m);
    }
}

} // namespace
} // namespace corvex

// The voice filter at its limits: silence for unknown forms and the switched-off cascade, full resonance at
// the cutoff's extremes, extreme words and inputs, a broken block, and the filter in a playing kernel.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/engine/VoiceFilterRig.h"

namespace corvex {
namespace {

using namespace voice_filter_rig;

// Runs each unknown form value, and the cascade with the integer switch at 0 or 2, for eight
// blocks of a steady 0.9 input, and requires every output sample to be exactly zero. It then
// processes a module with no wiring at all and requires zeros there too.
TEST_F(VoiceFilterTest, UnknownFormsAndTheSwitchedOffCascadeWriteSilence) {
    struct Case {
        const char* what;
        int form;
        int32_t integerSwitch;
    };
    const Case cases[] = {
        {"form 1", 1, 1},   {"form 3", 3, 1},   {"form 65535", 65535, 1}, {"form 100", 100, 1},
        {"cascade switched off", VoiceFilterForm::LowPassCascade, 0},
        {"cascade, switch 2", VoiceFilterForm::LowPassCascade, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        context.integerSwitch = c.integerSwitch;
        load(Block{c.form, 1, 8192, 16384});
        VoiceFilterModule& f = filter();
        const Wiring w = wiring();
        for (int b = 0; b < 8; ++b) {
            // The output is refilled with 7.0 before every block, so a module that leaves its
            // buffer untouched fails the zero check: silence has to be written, not just left in
            // place.
            std::fill(portBuffer(f.ports[0]), portBuffer(f.ports[0]) + kBlockFrames, 7.0f); // a stale block
            std::fill(portBuffer(audio), portBuffer(audio) + kBlockFrames, 0.9f);
            processModuleByType(&f, w.descriptors.data(), w.sources.data(), w.counts.data());
            for (int n = 0; n < kBlockFrames; ++n) ASSERT_EQ(portBuffer(f.ports[0])[n], 0.0f) << "block " << b;
        }
        // Only the cascade cases reuse the same module with the switch set back to 1, with no
        // reload. Four blocks of constant 0.9 input must then lift the last output sample above
        // 0.1.
        if (c.form == VoiceFilterForm::LowPassCascade) {
            context.integerSwitch = 1;
            std::vector<float> out;
            render(f, w, 4, [](int) { return 0.9f; }, out);
            EXPECT_GT(out.back(), 0.1f) << "switched on again, the cascade plays";
        }
        // Each case allocates a fresh module from the pool, so the one just used has to be reset
        // and returned here.
        release(f);
    }
    context.integerSwitch = 1;

    // `Block{}` gives the default cascade, model 1, cutoff word 8192 and resonance 0.
    load(Block{});
    VoiceFilterModule& unwired = filter();
    std::fill(portBuffer(unwired.ports[0]), portBuffer(unwired.ports[0]) + kBlockFrames, 7.0f);
    // Null descriptors, sources and counts mean no input is connected at all; the output must
    // still be overwritten with zeros.
    processModuleByType(&unwired, nullptr, nullptr, nullptr);
    for (int n = 0; n < kBlockFrames; ++n) EXPECT_EQ(portBuffer(unwired.ports[0])[n], 0.0f) << "no input, no sound";
}

// Drives full resonance at the highest and lowest cutoffs, at three sample rates, with white noise
// or sparse impulses, for 3000 blocks each. The output must stay finite, stay under a peak of 20,
// stop growing, and show no DC drift.
TEST_F(VoiceFilterTest, FullResonanceAtTheCutoffExtremesStaysBounded) {
    struct NamedSignal {
        const char* what;
        Signal signal;
    };
    // A fixed seed gives the same noise on every run, so a failure can be reproduced.
    std::mt19937 random(0xF117);
    // The noise is indexed by the render clock, and `render` appends one block per call over 3000
    // calls. So the index never goes past the 3000 blocks generated here.
    std::vector<float> white(3000 * kBlockFrames);
    for (float& s : white) s = std::uniform_real_distribution<float>(-1.0f, 1.0f)(random);
    // The impulses come once every 441 samples, e.g. at samples 0, 441 and 882, and are 0 in
    // between.
    const NamedSignal signals[] = {
        {"white noise", [&white](int i) { return white[size_t(i)]; }},
        {"impulses", [](int i) { return i % 441 == 0 ? 1.0f : 0.0f; }},
    };
    struct Extreme {
        const char* what;
        int form;
        int cutoffWord;
        float semitones;
        int16_t noiseAmount; // white noise on the audio-rate input
    };
    const Extreme extremes[] = {
        {"cascade at the top", VoiceFilterForm::LowPassCascade, 16384, 192.0f, 0},
        {"cascade at the bottom", VoiceFilterForm::LowPassCascade, 0, -120.0f, 0},
        {"cascade at the top, noise on its coefficient", VoiceFilterForm::LowPassCascade, 16384, 192.0f, 16384},
        {"high-pass at the top", VoiceFilterForm::HighPass, 16384, 192.0f, 0},
    };
    corvex::ScopedNoDenormals flush;
    // A cutoff word at 16384 plus 192 semitones lands on a different ratio to the sample rate at
    // each rate, so each rate tests the top of the cutoff range anew.
    for (double rate : {44100.0, 48000.0, 96000.0}) {
        context.setSampleRate(rate);
        for (const Extreme& e : extremes) {
            for (const NamedSignal& s : signals) {
                SCOPED_TRACE(::testing::Message() << rate << " Hz, " << e.what << ", " << s.what);
                load(Block{e.form, 1, e.cutoffWord, 16384});
                cutoffSum.value = e.semitones;
                resonanceSum.value = 1.0f; // twice the full resonance: held at 3.5
                VoiceFilterModule& f = filter();
                // Only the third extreme has a nonzero amount, and `wiring` connects the
                // audio-rate input only when the amount is nonzero. The other cases leave that
                // input unwired.
                const Wiring w = wiring(e.noiseAmount);
                std::vector<float> out;
                for (int b = 0; b < 3000; ++b) {
                    float* coefficientNoise = portBuffer(modulation);
                    // The coefficient noise is read at (b × 37 + n) mod 96000, e.g. block 2,
                    // sample 5 reads index 79. This keeps it out of step with the audio noise,
                    // which is read at the render clock.
                    for (int n = 0; n < kBlockFrames; ++n) coefficientNoise[n] = white[size_t((b * 37 + n) % 96000)];
                    render(f, w, 1, s.signal, out);
                }
                release(f);
                ASSERT_EQ(testing::badSamples(out.data(), out.size()), 0);
                // The middle and last thirds of the run are compared, so the first third is left
                // to settle.
                const std::vector<float> middle(out.begin() + 1000 * kBlockFrames, out.begin() + 2000 * kBlockFrames);
                const std::vector<float> last(out.begin() + 2000 * kBlockFrames, out.end());
                float peak = 0.0f;
                for (float v : out) peak = std::max(peak, std::fabs(v));
                double mean = 0.0;
                for (float v : last) mean += v;
                mean /= double(last.size());
                EXPECT_LT(peak, 20.0f);
                // If the last third's RMS exceeds 1.2 times the middle third's, the output is
                // still growing. The 1e-6 lets a near-silent run, such as the bottom cutoff, pass.
                EXPECT_LT(testing::rms(last), 1.2 * testing::rms(middle) + 1e-6) << "no growth";
                EXPECT_LT(std::fabs(mean), 0.05) << "no DC runaway";
            }
        }
    }
}

// Runs 96 rounds of random block words, sample rates, switch values, detune, voices, slots and
// input amounts. About one block in four is filled with NaN, infinities, near-maximum, zero or
// subnormal values. Every block's output must contain no bad samples.
TEST_F(VoiceFilterTest, ExtremeWordsAndInputsStayFinite) {
    std::mt19937 random(0xF11E);
    auto word = [&random] { return uint16_t(std::uniform_int_distribution<int>(0, 65535)(random)); };
    auto value = [&random] { return std::uniform_real_distribution<float>(-1e4f, 1e4f)(random); };
    const float awkward[] = {0.0f, 1e30f, -1e30f, 3.4e38f, std::nanf(""), INFINITY, -INFINITY, 1e-40f};
    const double rates[] = {22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0};
    corvex::ScopedNoDenormals flush;
    for (int r = 0; r < 96; ++r) {
        SCOPED_TRACE(r);
        context.setSampleRate(rates[size_t(r) % 6]);
        context.integerSwitch = int32_t(word() % 3);
        context.detuneAmount = std::fabs(value());
        context.spreadA = kSpreadTableA;
        context.spreadB = kSpreadTableB;
        Words w{};
        for (uint16_t& x : w) x = word();
        // Word 17 holds the form. Every third round tries a random form from 0 to 3; the others
        // alternate between 0 (high-pass) and 2 (cascade).
        w[17] = r % 3 == 0 ? uint16_t(word() % 4) : uint16_t(r % 2 == 0 ? 0 : 2);
        load(w, record);
        VoiceFilterModule& f = filter(record, r % 32);
        Wiring wired(word() % 41);
        wired.connect(VoiceFilterInput::Audio, &audio, int16_t(word()), word());
        // The cutoff and resonance connections take a random fourth argument with bits 4 and 5
        // cleared by the 0xCF mask.
        wired.connect(VoiceFilterInput::Cutoff, &cutoffSum, int16_t(word()), word() & 0xCF);
        wired.connect(VoiceFilterInput::Resonance, &resonanceSum, int16_t(word()), word() & 0xCF);
        wired.connect(VoiceFilterInput::AudioRateModulation, &modulation, int16_t(word()), word());
        for (int b = 0; b < 16; ++b) {
            const bool odd = word() % 4 == 0;
            for (int n = 0; n < kBlockFrames; ++n) {
                portBuffer(audio)[n] = odd ? awkward[word() % 8] : value();
                // In ordinary blocks the modulation is scaled by 1e-4, which keeps it within ±1
                // while the audio spans ±1e4.
                portBuffer(modulation)[n] = odd ? awkward[word() % 8] : value() * 1e-4f;
            }
            cutoffSum.value = odd ? awkward[word() % 8] : value();
            resonanceSum.value = odd ? awkward[word() % 8] : value();
            // `processModuleByType` is called directly instead of `render`, because the audio
            // buffer has already been filled by hand.
            processModuleByType(&f, wired.descriptors.data(), wired.sources.data(), wired.counts.data());
            ASSERT_EQ(testing::badSamples(portBuffer(f.ports[0]), kBlockFrames), 0) << "block " << b;
        }
        release(f);
    }
}

// Replaces eight blocks of a 300 Hz tone with NaN, infinity or the largest float. Afterwards the
// output must stay finite, and the last 3200 samples must play the tone at the gain a fresh filter
// gives.
TEST_F(VoiceFilterTest, ABrokenBlockDoesNotStick) {
    struct Case {
        const char* what;
        int model;
        float sample;
    };
    // The largest float goes through model 0; NaN and infinity go through model 1.
    const Case cases[] = {{"NaN", 1, std::nanf("")}, {"infinity", 1, INFINITY}, {"the largest float", 0, 3.4e38f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load(Block{VoiceFilterForm::LowPassCascade, c.model, 8192, 12288});
        const Signal tone = sine(300.0, context.sampleRate);
        // The bad value replaces samples 3200 up to 3200 + 8 blocks; every other sample is the
        // tone.
        auto broken = [&](int i) { return i >= 3200 && i < 3200 + 8 * kBlockFrames ? c.sample : tone(i); };
        VoiceFilterModule& f = filter();
        std::vector<float> out;
        render(f, wiring(), 400, broken, out);
        release(f);
        ASSERT_EQ(testing::badSamples(out.data(), out.size()), 0);
        const std::vector<float> tail(out.end() - 3200, out.end());
        // Dividing by 0.5/√2, the RMS of a 0.5-amplitude sine, turns the tail's RMS into a gain.
        // `sineGain` then measures a new filter with the same record, so any state stuck after the
        // bad blocks shows up as a mismatch.
        EXPECT_NEAR(testing::rms(tail) / (0.5 / std::sqrt(2.0)), sineGain(300.0), 0.01) << "the tone plays on";
    }
}

// A layer wired white noise -> mixer -> high-pass -> low-pass -> voice output, its level from
// "Env 2": both filters as the initial program sets them, then the low-pass turned down.
TEST(VoiceFilterSound, LayerLowPassDarkensNoiseInAPlayingKernel) {
    // These are the slot indices that the connection records and parameter words address.
    constexpr int kGate = 0, kEnv2 = 6, kNoise = 26, kMixer = 9, kHighPass = 4, kLowPass = 5, kOutput = 8;
    auto kernel = testing::makeKernel(44100.0);
    auto program = std::make_unique<CorvanKernelProgram>(*kernel);
    program->initialise();
    ConnectionRecord records[] = {
        packConnection(0, 0, 0, kGate, 0, kEnv2, 16384, 0),
        packConnection(0, 0, 0, kNoise, 3, kMixer, 16384, 0),
        packConnection(0, 0, 0, kMixer, 0, kHighPass, 16384, 0),
        packConnection(0, 0, 0, kHighPass, 0, kLowPass, 16384, 0),
        packConnection(0, 0, 0, kLowPass, 0, kOutput, 16384, 0),
        packConnection(0, 4, 0, kEnv2, 0, kOutput, 16384, 0),
    };
    // The records must sort successfully before they are sent to part 1.
    ASSERT_TRUE(sortConnections(records, 6));
    // Part 1 is stopped while its connections and words change, and only started again once all of
    // them are set.
    program->stopPart(1);
    program->sendConnections(1, records, 6);
    program->setParameterWord(1, kNoise, 10, -1, 8192); // output 3: white noise at 0.5
    program->setParameterWord(1, kNoise, 15, -1, 2);
    program->setParameterWord(1, kMixer, 7, -1, 6000);
    program->setParameterWord(1, kEnv2, 15, -1, 16384);
    program->startPart(1);
    testing::Block block;
    // One block is rendered before the note-on, so the note starts on a running kernel.
    testing::render(*kernel, block);
    kernel->sendMidiNote(0x90, 60, 100);

    auto play = [&](int blocks) {
        std::vector<float> out;
        for (int b = 0; b < blocks; ++b) {
            testing::render(*kernel, block);
            out.insert(out.end(), block.left, block.left + kBlockFrames);
        }
        // Only the last 100 blocks are returned, so the earlier blocks of each call let the
        // envelope and any cutoff glide settle. This requires at least 100 blocks per call.
        return std::vector<float>(out.end() - 100 * kBlockFrames, out.end());
    };
    const std::vector<float> open = play(200);
    program->setParameterWord(1, kLowPass, 7, -1, 4096); // 16050 Hz down to 125 Hz
    // After the cutoff drops, 400 blocks give the glide time to finish before the last 100 are
    // measured.
    const std::vector<float> closed = play(400);

    EXPECT_EQ(testing::badSamples(open.data(), open.size()) + testing::badSamples(closed.data(), closed.size()), 0);
    EXPECT_GT(testing::rms(open), 0.001);
    // White noise crosses zero often. An open low-pass keeps the crossing rate above 5 kHz; the
    // closed one must bring it below 400 Hz.
    EXPECT_GT(testing::zeroCrossingFrequency(open, 44100.0), 5000.0) << "wide open, the noise stays bright";
    EXPECT_LT(testing::zeroCrossingFrequency(closed, 44100.0), 400.0);
    EXPECT_LT(testing::rms(closed), 0.15 * testing::rms(open));
}

} // namespace
} // namespace corvex

// The voice filter's settings and responses: curves, formats and models, whole-block settings, slopes,
// corner, resonance, the cutoff and audio-rate inputs, spread and smoothing.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/engine/VoiceFilterRig.h"

namespace corvex {
namespace {

using namespace voice_filter_rig;

// Sets the format (parameter 3) and model (parameter 11), then reads back the value that the
// cutoff (7) or resonance (8) setter computes for a word. The code returned is 1 for cutoff and 4
// for resonance.
TEST_F(VoiceFilterTest, CutoffAndResonanceCurvesEchoTheirPoints) {
    struct Case {
        int format, model, parameter, word;
        float value;
    };
    // The exponential curves worked out by hand: 5 x 1.059^82 (model 4 at x = 1), 5 x 1.059^41
    // (model 4 at x = 0.5) and 10 x 1.059^120 (model 0 outside format 8, at x = 1).
    constexpr float model4Top = 550.09631f;
    constexpr float model4Middle = 52.445034f;
    constexpr float model0Top = 9716.6199f;
    // Words beyond the range clamp: -3000 echoes the value for 0, and 30000 echoes the value for
    // 16384. In format 0, model 6 keeps x itself, so word 8192 gives 0.5. Format 0 resonance is
    // four times x, e.g. 8192 / 16384 × 4 = 2.0.
    const Case cases[] = {
        // cutoff, Hz
        {8, 1, 7, 0, 13.9f},        {8, 1, 7, 16384, 16050.0f}, {8, 1, 7, 4096, 125.0f},
        {8, 1, 7, 8192, 814.0f},    {8, 1, 7, 12288, 6456.0f},  {8, 1, 7, 2048, 50.61f},
        {8, 1, 7, -3000, 13.9f},    {8, 1, 7, 30000, 16050.0f}, {8, 0, 7, 8192, 814.0f},
        {8, 6, 7, 0, 3.0f},         {8, 6, 7, 4096, 462.71563f}, {8, 6, 7, 8192, 1263.0f},
        {8, 6, 7, 16384, 2914.0f},  {8, 4, 7, 0, 5.0f},          {8, 4, 7, 8192, model4Middle},
        {8, 4, 7, 16384, model4Top}, {0, 4, 7, 16384, model4Top}, {0, 4, 7, 20000, model4Top},
        {0, 0, 7, 0, 10.0f},        {0, 0, 7, 16384, model0Top}, {0, 1, 7, 8192, 814.0f},
        {0, 6, 7, 8192, 0.5f},
        // resonance
        {8, 1, 8, 0, 0.0004f},      {8, 1, 8, 8192, 1.68f},     {8, 1, 8, 16384, 3.53584f},
        {8, 0, 8, 2048, 0.062f},    {8, 4, 8, 0, 0.04f},        {8, 4, 8, 8192, 3.04f},
        {8, 4, 8, 16384, 4.0f},     {8, 6, 8, 8192, 0.5f},      {0, 1, 8, 8192, 2.0f},
        {0, 6, 8, 16384, 4.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "format " << c.format << " model " << c.model << " parameter "
                                          << c.parameter << " word " << c.word);
        set(3, c.format);
        set(11, c.model);
        const Echo e = set(c.parameter, c.word);
        // The tolerance scales with the value: 2e-5 for small values, but 0.321 for 16050 Hz.
        EXPECT_NEAR(e.value, c.value, 2e-5f * std::max(1.0f, c.value));
        EXPECT_EQ(e.code, c.parameter == 7 ? 1 : 4);
    }
}

TEST_F(VoiceFilterTest, FormatAndModelReevaluateTheStoredSettings) {
    // The fifth field sets format 0, so model 6 stores x = 0.5 for the cutoff and 4 × 0.5 = 2.0
    // for the resonance.
    load(Block{VoiceFilterForm::LowPassCascade, 6, 8192, 8192, 0});
    EXPECT_EQ(params().cutoffHz, 0.5f) << "model 6 outside format 8 keeps x";
    EXPECT_EQ(params().resonance, 2.0f);

    // Changing the format echoes 8 with code 7, and recomputes the stored cutoff and resonance
    // from the words already in the record.
    const Echo format = set(3, 8);
    EXPECT_EQ(format.value, 8.0f);
    EXPECT_EQ(format.code, 7);
    EXPECT_FLOAT_EQ(params().cutoffHz, 1263.0f) << "the stored words pass through the format-8 curves again";
    EXPECT_FLOAT_EQ(params().resonance, 0.5f);

    struct Case {
        int model;
        float gainDecibels;
    };
    // Models 0 and 1 bring their own input gain; the others keep the last one.
    for (const Case c : {Case{0, 0.8278537f}, Case{1, 0.0f}, Case{4, 0.0f}, Case{6, 0.0f}, Case{0, 0.8278537f},
                         Case{3, 0.8278537f}}) {
        // The order matters. Model 0 sets 0.8278537 dB and model 1 resets it to 0, which models 4
        // and 6 keep. Model 0 sets it again, and model 3 then keeps 0.8278537.
        const Echo model = set(11, c.model);
        EXPECT_EQ(model.value, float(c.model));
        EXPECT_EQ(model.code, 7);
        // Word 999 is ignored: parameter 13 echoes the stored gain in dB, with code 0.
        const Echo gain = set(13, 999);
        EXPECT_NEAR(gain.value, c.gainDecibels, 1e-5f) << "model " << c.model;
        EXPECT_EQ(gain.code, 0);
    }
}

// Loads words 9 to 17 through a whole block, then calls each setter with word 1234. Each must echo
// what the block stored rather than 1234, e.g. word 14 at 65534 reads as -2, and words 9 and 10
// read 8192/16384 and 4096/16384.
TEST_F(VoiceFilterTest, WholeBlockSettingsAnswerTheSetterWithWhatIsStored) {
    Words w = words(Block{VoiceFilterForm::LowPassCascade, 1, 8192, 0});
    w[9] = 8192;
    w[10] = 4096;
    w[12] = 3;
    w[14] = 65534;
    w[15] = 1;
    w[16] = 77;
    load(w, record);
    struct Case {
        int parameter;
        float value;
        int code;
    };
    const Case cases[] = {{9, 0.5f, 9},   {10, 0.25f, 1}, {12, 3.0f, 7}, {14, -2.0f, 7},
                          {15, 1.0f, 8},  {16, 77.0f, 1}, {17, 2.0f, 4}, {13, 0.0f, 0}};
    for (const Case& c : cases) {
        const Echo e = set(c.parameter, 1234);
        EXPECT_EQ(e.value, c.value) << c.parameter;
        EXPECT_EQ(e.code, c.code) << c.parameter;
    }
    // Parameter 17 echoes the stored form 2, but the setter leaves the form as it is.
    EXPECT_EQ(params().form, VoiceFilterForm::LowPassCascade) << "the form changes only with a whole block";

    // An unknown parameter leaves the -999 marker from `set` untouched and hands the word back as
    // the code.
    const Echo unknown = set(18, 5);
    EXPECT_EQ(unknown.value, -999.0f);
    EXPECT_EQ(unknown.code, 5);
}

TEST_F(VoiceFilterTest, InitialProgramBlocksLoad) {
    // Word 17 is 0 for the high-pass block and 2 for the low-pass one. Word 11 is model 6 for the
    // high-pass and model 1 for the low-pass.
    Words highPass{0x200, 0x400, 18, 8, 0, 0, 0, 163, 16, 0, 1, 6, 1, 1, 1, 1, 1, 0};
    Words lowPass{0x200, 0x401, 18, 8, 0, 0, 0, 16384, 0, 0, 1, 1, 1, 1, 1, 1, 1, 2};
    load(lowPass, record);
    EXPECT_EQ(params().form, VoiceFilterForm::LowPassCascade);
    EXPECT_EQ(params().cutoffHz, 16050.0f);
    EXPECT_FLOAT_EQ(params().resonance, 0.0004f);
    EXPECT_EQ(set(13, 0).value, 0.0f) << "model 1's own gain, not the block's word";

    load(highPass, record);
    EXPECT_EQ(params().form, VoiceFilterForm::HighPass);
    EXPECT_NEAR(params().cutoffHz, 16.5021f, 1e-3f);
    EXPECT_FLOAT_EQ(params().resonance, 16.0f / 16384.0f);
    // A word of 1 over 2^28 gives 20 × log10(2^-28) ≈ -168.58 dB.
    EXPECT_NEAR(set(13, 0).value, -168.5768f, 1e-3f) << "model 6 keeps the block's word / 2^28";

    // With a count of 17 the loader rejects the block, so the high-pass form loaded before stays.
    load(lowPass, record, 17);
    EXPECT_EQ(params().form, VoiceFilterForm::HighPass) << "a truncated block changes nothing";
}

TEST_F(VoiceFilterTest, TwentyFourDecibelModelFallsTwiceAsSteeply) {
    struct Case {
        int model;
        int cutoffWord;
        double cutoff;
        double passGain;     // input gain x the cascade at a sixteenth of the cutoff
        double atCutoff;     // dB below the passband
        double octaveAbove;
        double twoOctavesAbove;
    };
    // Stages of 3 dB at the cutoff: two for the 12 dB output, four for the 24 dB one.
    const Case cases[] = {
        {0, 8192, 814.0, 1.1 * 0.99610, -6.0, -14.0, -24.6},
        {1, 8192, 814.0, 1.0 * 0.99222, -12.0, -28.0, -49.2},
        {6, 8192, 1263.0, 65535.0 / 268435456.0 * 0.99610, -6.0, -14.0, -24.6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "model " << c.model);
        // Gain word 65535 enters model 6's pass gain as 65535 / 2^28. Models 0 and 1 use their own
        // gains of 1.1 and 1.0.
        load(Block{VoiceFilterForm::LowPassCascade, c.model, c.cutoffWord, 0, 8, 65535});
        // A sixteenth of the cutoff is a slow sine, so 800 blocks are measured.
        const double pass = sineGain(c.cutoff / 16.0, 200, 800);
        EXPECT_NEAR(pass / c.passGain, 1.0, 0.01);
        EXPECT_NEAR(decibels(sineGain(c.cutoff) / pass), c.atCutoff, 0.3);
        EXPECT_NEAR(decibels(sineGain(2.0 * c.cutoff) / pass), c.octaveAbove, 0.5);
        EXPECT_NEAR(decibels(sineGain(4.0 * c.cutoff) / pass), c.twoOctavesAbove, 1.0);
    }
}

TEST_F(VoiceFilterTest, ResonancePeakNearTheCutoffGrowsWithResonance) {
    double previousPeak = 0.0;
    for (int word : {0, 4096, 8192, 12288, 16384}) {
        SCOPED_TRACE(::testing::Message() << "resonance word " << word);
        load(Block{VoiceFilterForm::LowPassCascade, 1, 8192, word});
        const double pass = sineGain(814.0 / 16.0, 200, 800);
        const double peak = sineGain(814.0);
        // On the first word the previous peak is 0, so only later words must beat the one before
        // by 5%.
        EXPECT_GT(peak, previousPeak * 1.05);
        previousPeak = peak;
        if (word == 16384) {
            EXPECT_GT(decibels(peak / pass), 18.0) << "full resonance rings well above the passband";
            // Sines at 0.8 and 1.25 times the cutoff must both come out below the one at the
            // cutoff.
            EXPECT_GT(peak, sineGain(814.0 * 0.8)) << "the peak sits at the cutoff";
            EXPECT_GT(peak, sineGain(814.0 * 1.25));
        }
    }
}

TEST_F(VoiceFilterTest, NegativeResonanceIsHeldAtTheFloorNotTurnedIntoPositiveFeedback) {
    // Format 0 stores 4x: a full word is 4.0, and a resonance sum of -2 aims the smoothing at -4.
    load(Block{VoiceFilterForm::LowPassCascade, 1, 8192, 16384, 0});
    resonanceSum.value = -2.0f;
    const double floored = sineGain(814.0 / 16.0, 200, 800);
    load(Block{VoiceFilterForm::LowPassCascade, 1, 8192, 0, 0});
    resonanceSum.value = 0.0f;
    const double none = sineGain(814.0 / 16.0, 200, 800);
    EXPECT_NEAR(floored / none, 1.0, 1e-4) << "a feedback of -4 x 1.03 would run away; the floor plays it flat";
    EXPECT_NEAR(none, 0.99222, 0.005) << "and flat is the plain four stages";

    // The resonance input scales the stored resonance by (1 + sum).
    load(Block{VoiceFilterForm::LowPassCascade, 1, 8192, 16384, 0});
    // A sum of -0.5 scales the format-0 resonance of 4.0 to 4.0 × 0.5 = 2.0. That matches word
    // 8192, so the two filters must play alike.
    resonanceSum.value = -0.5f;
    const double halved = sineGain(100.0);
    load(Block{VoiceFilterForm::LowPassCascade, 1, 8192, 8192, 0});
    resonanceSum.value = 0.0f;
    EXPECT_NEAR(halved / sineGain(100.0), 1.0, 1e-3);
}

TEST_F(VoiceFilterTest, HighPassCornerPassesAQuarterAboveAndCutsBelow) {
    load(Block{VoiceFilterForm::HighPass, 1, 4096, 0}); // 125 Hz
    EXPECT_NEAR(sineGain(5000.0), 0.25, 0.0025) << "the high-pass works on a quarter of its input";
    EXPECT_NEAR(sineGain(15000.0), 0.25, 0.0025);
    EXPECT_NEAR(sineGain(125.0), 0.25 / std::sqrt(2.0), 0.005) << "3 dB down at the corner";
    // 12.5 Hz is a decade below the corner. A single pole gives 1 / √(1 + 10²) ≈ 0.0995 there, and
    // this slow sine needs 3000 measured blocks.
    EXPECT_NEAR(sineGain(12.5, 100, 3000), 0.25 * 0.0995, 0.002) << "6 dB per octave below";

    VoiceFilterModule& f = filter();
    std::vector<float> out;
    // A constant 1.0 input: the first sample shows the quarter gain, and the last shows the DC
    // removed.
    render(f, wiring(), 400, [](int) { return 1.0f; }, out);
    EXPECT_FLOAT_EQ(out[0], 0.25f) << "a step passes at first";
    EXPECT_LT(std::fabs(out.back()), 1e-4f) << "but no DC stays";
}

TEST_F(VoiceFilterTest, CutoffInputTransposesInSemitones) {
    struct Case {
        float semitones;
        float ratio; // the semitone table's entry
    };
    for (const Case c : {Case{12.0f, 1.999998f}, Case{-12.0f, 0.500001f}, Case{-2.5f, 0.865898f}}) {
        SCOPED_TRACE(c.semitones);
        load(Block{VoiceFilterForm::LowPassCascade, 1, 8192, 0});
        cutoffSum.value = c.semitones;
        const double transposed = sineGain(814.0 * c.ratio);
        cutoffSum.value = 0.0f;
        // This writes the record directly, bypassing the setter, so the words and curves are not
        // involved.
        record.as<VoiceFilterParams>().cutoffHz = 814.0f * c.ratio;
        const double moved = sineGain(814.0 * c.ratio);
        EXPECT_NEAR(transposed / moved, 1.0, 2e-3);
        // Model 1 sits 12 dB down at its cutoff, as in the slope test, so each tone must land at
        // its own moved cutoff.
        EXPECT_NEAR(decibels(moved), -12.0, 0.6) << "both sit at their cutoff";
    }
}

TEST_F(VoiceFilterTest, VoiceAndSlotSpreadScaleTheCutoff) {
    // Voice 3 and slot 5 of the engine's tables, detune at 0 dB: 1 + (0.5458 - 0.3066) x (0.08 + 0.03).
    const float spread = 1.0f + (0.5458f - 0.3066f) * 0.11f;
    load(Block{VoiceFilterForm::LowPassCascade, 1, 8192, 12288});
    // The second record carries the cutoff already multiplied by the spread, to compare against
    // the spread voice.
    ParameterRecord shifted;
    load(Block{VoiceFilterForm::LowPassCascade, 1, 8192, 12288}, shifted);
    shifted.as<VoiceFilterParams>().cutoffHz = 814.0f * spread;
    // The noise is deterministic, e.g. i = 1 gives (7919 mod 2001 − 1000) × 0.0005 = 0.4595, and
    // it stays within ±0.5 for these indices.
    const Signal noise = [](int i) { return float((i * 7919) % 2001 - 1000) * 0.0005f; };

    context.spreadA = kSpreadTableA;
    context.spreadB = kSpreadTableB;
    context.detuneAmount = 1.0f;
    VoiceFilterModule& spreadVoice = filter(record, 3);
    std::vector<float> withSpread;
    render(spreadVoice, wiring(), 100, noise, withSpread);

    // With the spread tables cleared, the moved and plain voices play exactly their stored
    // cutoffs.
    context.spreadA = kNoSpread;
    context.spreadB = kNoSpread;
    std::vector<float> moved, unmoved;
    VoiceFilterModule& movedVoice = filter(shifted, 3);
    render(movedVoice, wiring(), 100, noise, moved);
    VoiceFilterModule& plainVoice = filter(record, 3);
    render(plainVoice, wiring(), 100, noise, unmoved);

    double differenceToMoved = 0.0, differenceToPlain = 0.0;
    // This takes the largest per-sample difference over all 100 blocks.
    for (size_t i = 0; i < withSpread.size(); ++i) {
        differenceToMoved = std::max(differenceToMoved, double(std::fabs(withSpread[i] - moved[i])));
        differenceToPlain = std::max(differenceToPlain, double(std::fabs(withSpread[i] - unmoved[i])));
    }
    EXPECT_LT(differenceToMoved, 1e-5) << "the spread voice plays the cutoff x " << spread;
    EXPECT_GT(differenceToPlain, 1e-3) << "and that is not the plain cutoff";
}

TEST_F(VoiceFilterTest, AudioRateInputMovesTheCascadePerSample) {
    load(Block{VoiceFilterForm::LowPassCascade, 1, 4096, 0}); // 125 Hz
    const Signal tone = sine(4000.0, context.sampleRate);
    VoiceFilterModule& still = filter();
    std::vector<float> closed;
    render(still, wiring(), 100, tone, closed);

    // 6 x 0.5 x 0.05 = 0.15 on the coefficient, on every sample of the block.
    VoiceFilterModule& pushed = filter();
    for (int n = 0; n < kBlockFrames; ++n) portBuffer(modulation)[n] = 0.05f;
    std::vector<float> opened;
    // `wiring(8192)` connects the audio-rate input with amount 8192, which is the 0.5 in the sum
    // above.
    render(pushed, wiring(8192), 100, tone, opened);
    const std::vector<float> closedTail(closed.end() - 3200, closed.end());
    const std::vector<float> openedTail(opened.end() - 3200, opened.end());
    // At a 125 Hz cutoff, a 4 kHz tone through the closed cascade is nearly silent; the pushed one
    // must be over 100 times louder.
    EXPECT_LT(testing::rms(closedTail), 1e-4);
    EXPECT_GT(testing::rms(openedTail), 100.0 * testing::rms(closedTail));
}

TEST_F(VoiceFilterTest, CutoffStepGlidesOverManyBlocks) {
    load(Block{VoiceFilterForm::LowPassCascade, 1, 4096, 0}); // 125 Hz
    VoiceFilterModule& f = filter();
    const Wiring w = wiring();
    const Signal tone = sine(4000.0, context.sampleRate);
    std::vector<float> out;
    // The tone settles at 125 Hz before the cutoff word jumps to 12288 mid-run. Clearing `out`
    // makes block 0 the first block after the step.
    render(f, w, 100, tone, out);
    EXPECT_EQ(set(7, 12288).value, 6456.0f);
    out.clear();
    render(f, w, 400, tone, out);

    // A fresh filter at the new cutoff gives the settled gain that the glide is measured against.
    load(Block{VoiceFilterForm::LowPassCascade, 1, 12288, 0});
    const double settled = sineGain(4000.0);
    auto blockGain = [&out](int b) {
        const std::vector<float> block(out.begin() + b * kBlockFrames, out.begin() + (b + 1) * kBlockFrames);
        return testing::rms(block) / (0.5 / std::sqrt(2.0));
    };
    EXPECT_LT(blockGain(0), 0.01 * settled) << "one block after the step the cutoff has hardly moved";
    int halfway = -1;
    for (int b = 1; b < 400; ++b) {
        // Each block may dip by up to 2% of the settled gain below the one before.
        EXPECT_GT(blockGain(b), blockGain(b - 1) - 0.02 * settled) << "the glide only rises, block " << b;
        if (halfway < 0 && blockGain(b) >= 0.5 * settled) halfway = b;
    }
    // 2 % per block into the first stage: the cutoff reaches 4088 Hz (half the settled gain at
    // 4 kHz) after ln(2368 / 6331) / ln(0.98) = 49 blocks, the second stage a block behind.
    EXPECT_GE(halfway, 45);
    EXPECT_LE(halfway, 54);
    // After 400 blocks the gain must be within 3% of the settled gain.
    EXPECT_NEAR(blockGain(399) / settled, 1.0, 0.03);
}

} // namespace
} // namespace corvex

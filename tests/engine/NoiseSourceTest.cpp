// The noise source's outputs and generators, its table choice by rate, and the recordings themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "engine/dsp/ScopedNoDenormals.h"
#include "engine/modules/EngineContext.h"
#include "engine/modules/BlockBufferStore.h"
#include "engine/modules/ModuleFramework.h"
#include "engine/modules/ModulePools.h"
#include "engine/modules/types/NoiseSource.h"
#include "engine/modules/types/NoiseTables.h"
#include "tests/support/SignalChecks.h"
#include "tests/support/Spectrum.h"
#include "tests/engine/ModuleRig.h"

namespace corvex {
namespace {

// Module type under test, used to pick its pool, loader, setter and processing.
constexpr int kNoiseType = ModuleType::NoiseSource;
// Sentinel written into read buffers so the tests can tell whether the module wrote an output.
constexpr float kUntouched = 42.0f;

class NoiseSourceTest : public testing::ModuleRig {
protected:
    // The shared recordings are built once for the whole suite, before any test loads a record.
    static void SetUpTestSuite() { prepareNoiseTables(); }

    void SetUp() override {
        ModuleRig::SetUp();
        // 44.1 kHz belongs to the Base family, so the recorded sources start on the Base tables.
        context.setSampleRate(44100.0);
    }

    // Outputs with a selector listed get a reader (and so a buffer); the rest have none.
    void load(std::array<int16_t, 5> selectors, std::array<int16_t, 5> levels = {16384, 16384, 16384, 16384, 16384},
              int16_t format = 8) {
        // Two leading words, then 17 block words. Block word 2 holds the length 17 and word 3 the
        // format (8 is the recorded format, 7 in the silence test). Words 7 to 11 hold the five
        // levels and words 12 to 16 the five selectors. A level of 16384 reads as 1.0.
        std::array<uint16_t, 2 + 17> data{};
        data[2 + 2] = 17;
        data[2 + 3] = uint16_t(format);
        for (size_t k = 0; k < 5; ++k) {
            data[2 + 7 + k] = uint16_t(levels[k]);
            data[2 + 12 + k] = uint16_t(selectors[k]);
        }
        // The loader gets the data from its two leading words on, together with the block length
        // 17, and fills the fixture's record.
        blockLoaderFor(kNoiseType)(data.data(), 17, &record, &context);
    }

    // Initialises a module from the current record. Only the listed outputs get a buffer, each
    // filled with the sentinel. The module stays in the pool unless the test releases it.
    NoiseSourceModule& make(std::initializer_list<int> readOutputs) {
        void* m = pools->poolForType(kNoiseType)->allocate();
        initModuleByType(m, kNoiseType, &record, 0, &context);
        for (int k : readOutputs) {
            acquirePortBuffer(*modulePortAddress(m, k));
            std::fill_n(out(m, k), kBlockFrames, kUntouched);
        }
        return *static_cast<NoiseSourceModule*>(m);
    }

    static float* out(void* m, int k) { return portBuffer(*modulePortAddress(m, k)); }
    // Copies one output's block, so it can be compared after later runs overwrite the buffer.
    static std::vector<float> block(void* m, int k) { return {out(m, k), out(m, k) + kBlockFrames}; }

    void run(NoiseSourceModule& m) { processModuleByType(&m, nullptr, nullptr, nullptr); }

    ParameterRecord record;
};

// Selector 2 is the generator. Word 4096 gives level 0.25 and word 16384 gives level 1.0.
TEST_F(NoiseSourceTest, WhiteNoiseFillsTheHalfOpenRangeAroundItsLevel) {
    for (const int16_t word : {int16_t(16384), int16_t(4096)}) {
        const float level = float(word) / 16384.0f;
        load({2, -1, -1, -1, -1}, {word, 0, 0, 0, 0});
        NoiseSourceModule& m = make({0});
        // The recurrence as written, from state 0: x = x * 296314169 + 970633518 (mod 2^32), each
        // sample level x 0.5 x (1 + x / 2^31). Dropping the low bits of x moves a sample by 1.2e-7
        // at most.
        uint32_t x = 0;
        // Compares the first four blocks to the recurrence in the comment above, sample by sample.
        for (int b = 0; b < 4; ++b) {
            run(m);
            for (int n = 0; n < kBlockFrames; ++n) {
                x = x * 296314169u + 970633518u;
                ASSERT_NEAR(out(&m, 0)[n], level * 0.5 * (1.0 + double(x) / 2147483648.0), 2e-7 * level)
                    << "block " << b << ", sample " << n;
            }
        }
        // Starts the low mark at 2 × level so that any sample lowers it. After 4000 blocks, the
        // extremes must lie in [0.5, 1.5) × level and come within 0.001 × level of both ends.
        float low = 2.0f * level, high = 0.0f;
        for (int b = 0; b < 4000; ++b) {
            run(m);
            const auto x = block(&m, 0);
            low = std::min(low, *std::min_element(x.begin(), x.end()));
            high = std::max(high, *std::max_element(x.begin(), x.end()));
        }
        EXPECT_GE(low, 0.5f * level);
        EXPECT_LT(high, 1.5f * level);
        EXPECT_LT(low, 0.501f * level) << "the noise spans its range";
        EXPECT_GT(high, 1.499f * level);
    }
}

// Two outputs on one source read one stream: the second output gets what a lone output would
// have played in the following block.
TEST_F(NoiseSourceTest, OutputsOnOneSourceShareItsStream) {
    // Sources 0 through 3 are tried: the two recordings, the generator and the jitter.
    for (const int16_t source : {int16_t(0), int16_t(1), int16_t(2), int16_t(3)}) {
        load({source, -1, -1, source, -1});
        NoiseSourceModule& shared = make({0, 3});
        run(shared);
        // Outputs 0 and 3 both select the same source, so together they take two blocks' worth of
        // one stream.
        const auto first = block(&shared, 0), second = block(&shared, 3);

        load({source, -1, -1, -1, -1});
        NoiseSourceModule& lone = make({0});
        run(lone);
        EXPECT_EQ(block(&lone, 0), first) << source;
        run(lone);
        EXPECT_EQ(block(&lone, 0), second) << source;
        // The two blocks differ, which shows the stream advanced between the outputs.
        EXPECT_NE(first, second) << source;
    }
}

TEST_F(NoiseSourceTest, SkippedOutputsKeepTheirBufferAndAdvanceNothing) {
    // Outputs 0, 2 and 3 have selectors -1, 9 and -7, which are out of range. Output 1 selects the
    // generator but gets no buffer.
    load({-1, 2, 9, -7, 2});
    NoiseSourceModule& m = make({0, 2, 3, 4}); // output 1 selects noise but has no reader
    run(m);
    // Outputs with an unplayable selector are not written, so the sentinel stays.
    for (int k : {0, 2, 3})
        for (int n = 0; n < kBlockFrames; ++n) EXPECT_EQ(out(&m, k)[n], kUntouched) << k;

    load({2, -1, -1, -1, -1});
    NoiseSourceModule& reference = make({0});
    run(reference);
    // Output 4 matches a fresh generator, so output 1 without a reader did not advance it.
    EXPECT_EQ(block(&m, 4), block(&reference, 0)) << "output 4 starts the generator from the beginning";
}

TEST_F(NoiseSourceTest, JitterOutputCarriesTheDitherOrOnlyTheDither) {
    const float* jitter = noiseTable(NoiseRecording::Jitter, NoiseRateFamily::Base);
    for (const int16_t levelWord : {int16_t(16384), int16_t(0), int16_t(-8192)}) {
        const float level = float(levelWord) / 16384.0f;
        load({3, -1, -1, -1, -1}, {levelWord, 0, 0, 0, 0});
        context.integerSwitch = 0;
        NoiseSourceModule& m = make({0});
        run(m);
        // With switch 0 the output is the constant 0.00001 for every level, including 0 and
        // negative levels.
        for (int n = 0; n < kBlockFrames; ++n) ASSERT_EQ(out(&m, 0)[n], 0.00001f) << "not scaled by the level";

        context.integerSwitch = 1;
        // Switch 1 plays level × recording plus a dither in [0.5e-5, 1.5e-5). The block compared
        // first is matched from the recording's start, so the switch-0 block did not move the
        // position.
        for (int b = 0; b < 3; ++b) {
            run(m);
            for (int n = 0; n < kBlockFrames; ++n) {
                const float dither = out(&m, 0)[n] - level * jitter[b * kBlockFrames + n];
                // The recorded part rounds the sum to its own float steps, a few 1e-8 at most.
                ASSERT_GE(dither, 0.5e-5f - 5e-8f);
                ASSERT_LT(dither, 1.5e-5f + 5e-8f);
            }
        }
        // With switch 2 the output is not written. The sentinel is filled again first so the check
        // sees only this run.
        context.integerSwitch = 2;
        std::fill_n(out(&m, 0), kBlockFrames, kUntouched);
        run(m);
        EXPECT_EQ(out(&m, 0)[0], kUntouched);
    }
    // Leaves the switch at 1 once the test ends.
    context.integerSwitch = 1;
}

TEST_F(NoiseSourceTest, RecordingsWrapAtTheirFixedLoopPointsAtEveryRate) {
    struct Case {
        double rate;
        int16_t source;
        NoiseRecording recording;
        NoiseRateFamily family;
        int loop;
    };
    // Each case plays one source at level 8192 (0.5). The expected loop length is set per rate,
    // recording and family.
    const Case cases[] = {
        {44100.0, 0, NoiseRecording::Broadband, NoiseRateFamily::Base, 88100},
        {48000.0, 1, NoiseRecording::Dark, NoiseRateFamily::Base, 88100},
        {96000.0, 0, NoiseRecording::Broadband, NoiseRateFamily::Double, 88100},
        {88200.0, 3, NoiseRecording::Jitter, NoiseRateFamily::Double, 15938},
        {44100.0, 3, NoiseRecording::Jitter, NoiseRateFamily::Base, 15938},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        context.setSampleRate(c.rate);
        load({c.source, -1, -1, -1, -1}, {8192, 0, 0, 0, 0});
        NoiseSourceModule& m = make({0});
        const float* table = noiseTable(c.recording, c.family);
        std::vector<float> played;
        // Collects played samples until 200 past the loop point, so the seam and 150 samples after
        // it can be checked.
        while (played.size() < size_t(c.loop) + 200) {
            run(m);
            const auto x = block(&m, 0);
            played.insert(played.end(), x.begin(), x.end());
        }
        // The jitter source adds its dither, so its tolerance widens by the dither's upper bound.
        const float dither = c.source == 3 ? 1.5e-5f : 0.0f;
        // Samples just before, at and after the loop must match the table read modulo the loop
        // length, which shows the wrap.
        for (int n : {0, 1, c.loop - 1, c.loop, c.loop + 1, c.loop + 150})
            EXPECT_NEAR(played[size_t(n)], 0.5f * table[n % c.loop], dither + 1e-7f) << n;
    }
}

TEST_F(NoiseSourceTest, TablesFollowTheRateFamilyAndStayAtOtherRates) {
    load({0, 1, 3, -1, -1});
    // The load alone picks the Base tables and loop lengths for 44.1 kHz.
    const auto& p = record.as<NoiseSourceParams>();
    EXPECT_EQ(recordedNoise(p, NoiseRecording::Broadband), noiseTable(NoiseRecording::Broadband, NoiseRateFamily::Base));
    EXPECT_EQ(p.loopLength[0], 88200);
    EXPECT_EQ(p.loopLength[2], 7321);

    NoiseSourceModule& m = make({0});
    // The rate change shows up only after the next run, which is when the tables are chosen again.
    context.setSampleRate(96000.0);
    run(m);
    EXPECT_EQ(recordedNoise(p, NoiseRecording::Dark), noiseTable(NoiseRecording::Dark, NoiseRateFamily::Double));
    EXPECT_EQ(recordedNoise(p, NoiseRecording::Jitter), noiseTable(NoiseRecording::Jitter, NoiseRateFamily::Double));
    EXPECT_EQ(p.loopLength[1], 176400);
    EXPECT_EQ(p.loopLength[2], 15938);

    // 32000 Hz belongs to neither family, so the Double tables and their loop lengths stay.
    context.setSampleRate(32000.0);
    run(m);
    EXPECT_EQ(recordedNoise(p, NoiseRecording::Broadband), noiseTable(NoiseRecording::Broadband, NoiseRateFamily::Double)) << "kept";
    EXPECT_EQ(p.loopLength[0], 176400);
    // The module still plays at this rate.
    EXPECT_NE(out(&m, 0)[0], kUntouched) << "and played";
}

// A kernel that first runs at a rate of neither family still plays recordings: the nearer family's.
TEST_F(NoiseSourceTest, FirstRateOutsideTheFamiliesTakesTheNearerOne) {
    // 32000 and 22050 Hz take the Base family, and 192000 Hz takes Double.
    for (const auto& [rate, family] : {std::pair{32000.0, NoiseRateFamily::Base}, std::pair{22050.0, NoiseRateFamily::Base},
                                       std::pair{192000.0, NoiseRateFamily::Double}}) {
        // Both SetUp and the record reset run so that the tables are chosen fresh for this rate.
        SetUp();
        record = ParameterRecord{};
        context.setSampleRate(rate);
        load({0, -1, -1, -1, -1});
        NoiseSourceModule& m = make({0});
        run(m);
        const NoiseSourceParams& p = record.as<NoiseSourceParams>();
        EXPECT_EQ(recordedNoise(p, NoiseRecording::Broadband), noiseTable(NoiseRecording::Broadband, family)) << rate;
        EXPECT_NE(out(&m, 0)[5], kUntouched) << rate;
    }
}

// A record that never took the recorded format has no tables: the recorded sources play silence.
TEST_F(NoiseSourceTest, WithoutRecordingsTheRecordedSourcesAreSilent) {
    // Format 7 is not the recorded one. Output 3 has level 0, so it carries the dither alone.
    load({0, 1, 2, 3, -1}, {16384, 16384, 16384, 0, 0}, 7);
    NoiseSourceModule& m = make({0, 1, 2, 3});
    run(m);
    for (int n = 0; n < kBlockFrames; ++n) {
        EXPECT_EQ(out(&m, 0)[n], 0.0f);
        EXPECT_EQ(out(&m, 1)[n], 0.0f);
        EXPECT_GE(out(&m, 2)[n], 0.5f) << "the generator needs no table";
        EXPECT_GE(out(&m, 3)[n], 0.5e-5f * 0.999f) << "the dither needs no table";
        EXPECT_LT(out(&m, 3)[n], 1.5e-5f);
    }
}

TEST_F(NoiseSourceTest, SetterStoresLevelsAndSelectorsAndEchoesNothing) {
    load({0, 0, 0, 0, 0});
    struct Case {
        int parameter;
        int16_t word;
    };
    // Parameters 7 and 11 set levels 0 and 4, and 12 and 16 set selectors 0 and 4. Parameter 3
    // (the format) and 17 are sent as well but store nothing that the checks find.
    for (const Case c : {Case{7, 8192}, Case{11, -4096}, Case{12, -1}, Case{16, 3}, Case{3, 5}, Case{17, 2}}) {
        float echo = 123.0f;
        int code = 77;
        // Echo and code are preset to values the setter must leave alone.
        parameterSetterFor(kNoiseType)(c.word, c.parameter, &echo, &code, &record, &context);
        EXPECT_EQ(echo, 123.0f);
        EXPECT_EQ(code, 77);
    }
    const auto& p = record.as<NoiseSourceParams>();
    // Each level is word / 16384: 8192 gives 0.5 and −4096 gives −0.25.
    EXPECT_EQ(p.level[0], 0.5f);
    EXPECT_EQ(p.level[4], -0.25f);
    EXPECT_EQ(p.selector[0], -1);
    EXPECT_EQ(p.selector[4], 3);
    EXPECT_EQ(p.dataFormat, 8) << "the format comes with whole blocks only";
}

struct TableCase {
    const char* name;
    NoiseRecording recording;
    NoiseRateFamily family;
    int loop;
};

// Two Base and two Double loops of long length for the broadband and dark recordings, and a short
// loop for jitter in each family.
const TableCase kTables[] = {
    {"broadband 44.1", NoiseRecording::Broadband, NoiseRateFamily::Base, kNoiseLongLoop},
    {"dark 44.1", NoiseRecording::Dark, NoiseRateFamily::Base, kNoiseLongLoop},
    {"jitter 44.1", NoiseRecording::Jitter, NoiseRateFamily::Base, kNoiseShortLoop},
    {"broadband 88.2", NoiseRecording::Broadband, NoiseRateFamily::Double, kNoiseLongLoop},
    {"dark 88.2", NoiseRecording::Dark, NoiseRateFamily::Double, kNoiseLongLoop},
    {"jitter 88.2", NoiseRecording::Jitter, NoiseRateFamily::Double, kNoiseShortLoop},
};

// Energy of the sample-to-sample steps against the energy of the signal: a high-frequency share.
double stepShare(const float* x, int n) {
    // For independent samples of variance s², each step has variance 2s², so white noise gives a
    // ratio near 2. The ratio is steps / total, which has no finite value when total is 0 (n below
    // 2 or a silent signal).
    double steps = 0.0, total = 0.0;
    for (int i = 1; i < n; ++i) {
        steps += double(x[i] - x[i - 1]) * (x[i] - x[i - 1]);
        total += double(x[i]) * x[i];
    }
    return steps / total;
}

TEST(NoiseTables, RecordingsArePeakScaledSixteenBitLoopsWithoutAClick) {
    prepareNoiseTables();
    // One 16-bit step at the table's peak scale. Every sample must lie within 1% of a whole number
    // of these steps.
    const float step = kNoisePeak / 32767.0f;
    for (const TableCase& c : kTables) {
        SCOPED_TRACE(c.name);
        const float* t = noiseTable(c.recording, c.family);
        const int length = noiseTableLength(c.recording, c.family);
        ASSERT_GE(length, c.loop);
        float peak = 0.0f;
        int offGrid = 0;
        for (int i = 0; i < length; ++i) {
            peak = std::max(peak, std::fabs(t[i]));
            const float q = t[i] / step;
            offGrid += std::fabs(q - std::round(q)) > 1e-2f;
        }
        EXPECT_NEAR(peak, 0.7079f, 1e-6f);
        EXPECT_EQ(offGrid, 0) << "every sample is a 16-bit step";

        float largestStep = 0.0f;
        for (int i = 1; i < c.loop; ++i) largestStep = std::max(largestStep, std::fabs(t[i] - t[i - 1]));
        // The jump from the last loop sample back to the first must be no larger than any step
        // inside the loop.
        EXPECT_LE(std::fabs(t[0] - t[c.loop - 1]), largestStep) << "the seam is no larger than any step";
    }
    // Slow signals show a seam that an unfaded loop would not hide.
    const float* jitter = noiseTable(NoiseRecording::Jitter, NoiseRateFamily::Base);
    // The jitter's mean step is small, so here the seam must be within four mean steps.
    double meanStep = 0.0;
    for (int i = 1; i < kNoiseShortLoop; ++i) meanStep += std::fabs(jitter[i] - jitter[i - 1]);
    meanStep /= kNoiseShortLoop - 1;
    EXPECT_LE(std::fabs(jitter[0] - jitter[kNoiseShortLoop - 1]), 4.0 * meanStep);
}

TEST(NoiseTables, TheDarkRecordingHasLessHighFrequencyEnergy) {
    prepareNoiseTables();
    for (const NoiseRateFamily family : {NoiseRateFamily::Base, NoiseRateFamily::Double}) {
        const double broadband = stepShare(noiseTable(NoiseRecording::Broadband, family), kNoiseLongLoop);
        const double dark = stepShare(noiseTable(NoiseRecording::Dark, family), kNoiseLongLoop);
        const double jitter = stepShare(noiseTable(NoiseRecording::Jitter, family), kNoiseShortLoop);
        // The dark recording's share must be under a quarter of the broadband's, and the jitter's
        // under 1% of the dark's.
        EXPECT_LT(dark, 0.25 * broadband);
        EXPECT_LT(jitter, 0.01 * dark) << "the jitter moves slowly";
    }
    EXPECT_GT(stepShare(noiseTable(NoiseRecording::Broadband, NoiseRateFamily::Base), kNoiseLongLoop), 1.5)
        << "white noise steps carry twice its energy";
}

// The broadband recording made for 88.2 kHz carries the band of the one made for 44.1 kHz, at its level, so that
// a noise sound is heard alike at 96 kHz and at 48 kHz: nothing above 24 kHz, the same level and colour below.
TEST(NoiseTables, BothBroadbandRecordingsCarryOneBand) {
    prepareNoiseTables();
    struct Band {
        double levelDb, centroidHz, aboveDb; // the share of the power above 24 kHz
    };
    // Returns the level in dB of the RMS, the spectral centroid, and the share of power above 24
    // kHz in dB. The 1e-30 keeps the logarithm finite when nothing lies above.
    const auto band = [](NoiseRateFamily family, double rate) {
        const float* table = noiseTable(NoiseRecording::Broadband, family);
        const std::vector<float> x(table, table + kNoiseLongLoop);
        const std::vector<double> mag = testing::hannSpectrum(x, 0, x.size());
        // Bin width, taking the spectrum's bins as spanning 0 to half the rate.
        const double binHz = rate / (2.0 * double(mag.size()));
        double total = 0.0, weighted = 0.0, above = 0.0;
        // Bin 0 (DC) is skipped in every sum.
        for (size_t b = 1; b < mag.size(); ++b) {
            const double power = mag[b] * mag[b];
            total += power;
            weighted += power * double(b) * binHz;
            if (double(b) * binHz > 24000.0) above += power;
        }
        return Band{20.0 * std::log10(testing::rms(x)), weighted / total, 10.0 * std::log10(above / total + 1e-30)};
    };
    const Band base = band(NoiseRateFamily::Base, 44100.0);
    const Band twice = band(NoiseRateFamily::Double, 88200.0);
    // The Double recording must hold under −50 dB above 24 kHz, stay within 0.5 dB in level, and
    // keep its centroid within 3%.
    EXPECT_LT(twice.aboveDb, -50.0);
    EXPECT_NEAR(twice.levelDb, base.levelDb, 0.5);
    EXPECT_NEAR(twice.centroidHz / base.centroidHz, 1.0, 0.03) << twice.centroidHz << " Hz against " << base.centroidHz;
}

TEST_F(NoiseSourceTest, ExtremeSettingsStayFinite) {
    // The fixed seed repeats the same 40 rounds on every run.
    std::mt19937 random(0x44);
    auto word = [&random] { return int16_t(std::uniform_int_distribution<int>(-32768, 32767)(random)); };
    const double rates[] = {44100.0, 48000.0, 32000.0, 96000.0, 192000.0};
    const int32_t switches[] = {0, 1, 2, -1};
    for (int r = 0; r < 40; ++r) {
        // Denormals are flushed for each round's processing.
        corvex::ScopedNoDenormals flush;
        context.setSampleRate(rates[r % 5]);
        context.integerSwitch = switches[r % 4];
        std::array<int16_t, 5> selectors{}, levels{};
        for (size_t k = 0; k < 5; ++k) {
            // The first 20 rounds use selectors from −1 to 4, and the later rounds use any 16-bit
            // word.
            selectors[k] = int16_t(r < 20 ? int(random() % 6) - 1 : word());
            // Every third round sets all levels to the 16-bit extremes.
            levels[k] = r % 3 == 0 ? int16_t(r % 2 ? 32767 : -32768) : word();
        }
        // Every seventh round loads a random format word instead of 8.
        load(selectors, levels, r % 7 == 0 ? word() : int16_t(8));
        NoiseSourceModule& m = make({0, 1, 2, 3, 4});
        for (int b = 0; b < 50; ++b) {
            run(m);
            for (int k = 0; k < 5; ++k) ASSERT_EQ(testing::badSamples(out(&m, k), kBlockFrames), 0) << r;
        }
        // Each round's module is reset and returned to the pool, so allocations do not pile up
        // over the 40 rounds.
        resetModuleByType(&m);
        pools->poolForType(kNoiseType)->release(&m);
    }
}

} // namespace
} // namespace corvex

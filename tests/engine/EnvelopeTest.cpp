// The envelope measured from its published level: stage shapes and times, gate handling, setter curves.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "engine/modules/ModuleSlots.h"
#include "engine/dsp/ScopedNoDenormals.h"
#include "engine/dsp/ConnectionDescriptor.h"
#include "engine/modules/EngineContext.h"
#include "engine/modules/BlockBufferStore.h"
#include "engine/modules/ModuleFramework.h"
#include "engine/modules/ModulePools.h"
#include "engine/modules/types/Envelope.h"
#include "tests/support/SignalChecks.h"
#include "tests/engine/ModuleRig.h"

namespace corvex {
namespace {

constexpr int kEnvelopeType = ModuleType::Envelope;
// Samples per millisecond at 44.1 kHz, used to turn stage times into samples. The tests below
// count 32 samples to a block.
constexpr double kRatePerMs = 44.1;

// Envelope inputs: 0 gate, then modulation inputs m0..m6; m1 attack, m2 decay, m4 release.
constexpr int kAttackModInput = 2;
// Each input index is the modulation number plus one, since the gate takes input 0.
constexpr int kDecayModInput = 3;
constexpr int kReleaseModInput = 5;

struct Wiring : testing::Wiring<9> {
    Wiring() : testing::Wiring<9>(SlotIndex::Envelope1) {}
};

// The brace order is attack, decay, sustain, release, polarity, so load({0, 2000, 8192, 2000})
// leaves the polarity at 0.
struct Settings {
    int attack = 0, decay = 0, sustain = 8192, release = 0, polarity = 0;
};

class EnvelopeTest : public testing::ModuleRig {
protected:
    // The gate is an integer port on input 0 of the fixture's wiring. Copies of that wiring point
    // at the same gate, so run() steers every copy by setting gate.intValue.
    void SetUp() override {
        ModuleRig::SetUp();
        gate.word = 0;
        gate.intValue = 0;
        wiring.connect(0, &gate);
    }

    // A never-used pool item: no state from an earlier envelope.
    EnvelopeModule& fresh(int voice = 0) {
        // Only the extreme-settings test returns items to the pool; elsewhere each call takes
        // another item. The voice number goes to init and changes the stage times through the
        // spread, as the voice 3 attack case shows.
        void* m = pools->poolForType(kEnvelopeType)->allocate();
        initModuleByType(m, kEnvelopeType, &record, voice, &context);
        return *static_cast<EnvelopeModule*>(m);
    }

    // Parameter numbers equal word indices: 8 attack, 10 decay, 11 release, 15 sustain and 21
    // polarity, as the setter tests use them. Word 3 holds 8, which loads as model 8.
    void load(const Settings& s) {
        std::array<uint16_t, 2 + 22> data{};
        // word(j) skips the two leading zero words ahead of the block.
        auto word = [&data](int j) -> uint16_t& { return data[size_t(j + 2)]; };
        word(0) = 0x200;
        word(1) = uint16_t(kEnvelopeType << 8);
        word(2) = 22;
        word(3) = 8;
        word(8) = uint16_t(s.attack);
        word(10) = uint16_t(s.decay);
        word(11) = uint16_t(s.release);
        word(15) = uint16_t(s.sustain);
        word(21) = uint16_t(s.polarity);
        // A length of 22 covers word 21. A shorter length leaves the record as it was.
        blockLoaderFor(kEnvelopeType)(data.data(), 22, &record, &context);
    }

    // The echo starts at -999 and the code at the word, so an ignored parameter returns both
    // unchanged.
    float set(int parameter, int16_t word, int* code = nullptr) {
        float echo = -999.0f;
        int inOut = word;
        parameterSetterFor(kEnvelopeType)(word, parameter, &echo, &inOut, &record, &context);
        if (code) *code = inOut;
        return echo;
    }

    // One call processes one block. Gate 1 starts, 2 holds, 3 begins the release and 0 lets go;
    // the call returns port 0's published level.
    float run(EnvelopeModule& m, int gateState, const Wiring& w) {
        gate.intValue = gateState;
        processModuleByType(&m, w.descriptors.data(), w.sources.data(), w.counts.data());
        return m.ports[0].value;
    }
    float run(EnvelopeModule& m, int gateState) { return run(m, gateState, wiring); }

    // Gate 1, then held until the level sits still at the sustain level.
    void holdToSustain(EnvelopeModule& m, float sustain) {
        // Stops at the first block that reads exactly the sustain level, or after 100000 blocks.
        run(m, 1);
        for (int b = 0; b < 100000 && run(m, 2) != sustain; ++b) {
        }
        // The decay's last blocks can round to the sustain level before the stage moves on.
        for (int b = 0; b < 4; ++b) ASSERT_EQ(run(m, 2), sustain);
    }

    ParameterRecord record;
    PortEntry gate;
    Wiring wiring;
};

// Under model 8, sustain word 8192 gives 0.571, where a plain model gives 0.5.
constexpr float kSustainHalf = 0.571f; // sustain word 8192

TEST_F(EnvelopeTest, FastestAttackRisesInTwoBlocksThenOvershootsIntoTheDecay) {
    // Attack word 0 is the shortest attack, 0.79 ms; decay and release at 2000 lie between the
    // curve's points.
    load({0, 2000, 8192, 2000});
    EnvelopeModule& m = fresh();
    // 0.79 ms at 44.1 kHz is 34.839 samples; the trigger block does not count, so two blocks
    // share the first step.
    EXPECT_NEAR(run(m, 1), 0.977f, 5e-4f);
    EXPECT_NEAR(run(m, 2), 0.977f, 5e-4f);
    // The attack heads for about 1.111111 rather than 1, as the one-block case shows with 0.9 ×
    // 1.111111. So its level passes 1.0 at 1.0949, and the next block belongs to the decay.
    EXPECT_NEAR(run(m, 2), 1.0949f, 5e-4f);
    float previous = run(m, 2);
    EXPECT_LT(previous, 1.0f) << "the block after the overshoot is the decay";
    // For 200 blocks the decay must never rise or undershoot the sustain level, and then it must
    // sit on that level exactly.
    for (int b = 0; b < 200; ++b) {
        const float level = run(m, 2);
        EXPECT_LE(level, previous);
        EXPECT_GE(level, kSustainHalf);
        previous = level;
    }
    EXPECT_EQ(previous, kSustainHalf);
}

TEST_F(EnvelopeTest, SustainWordsReachTheSustainCurve) {
    struct Case {
        int16_t word;
        float level;
    };
    // Full sustain stays below 1.0 and zero sustain above 0.
    for (const Case c : {Case{16384, 0.98253f}, Case{0, 0.0001f}, Case{8192, 0.571f}, Case{4096, 0.255264f},
                         Case{-300, 0.0001f}, Case{32767, 0.98253f}}) {
        load({0, 0, c.word, 0});
        EnvelopeModule& m = fresh();
        // The fastest attack and decay are over in a few blocks; the level then holds.
        run(m, 1);
        for (int b = 0; b < 50; ++b) run(m, 2);
        // The tolerance is 2e-6. The next block must repeat the level bit for bit, and the setter
        // must echo the same curve value with code 4.
        EXPECT_NEAR(m.ports[0].value, c.level, 2e-6f) << c.word;
        EXPECT_EQ(run(m, 2), m.ports[0].value) << c.word;
        int code = -1;
        EXPECT_NEAR(set(15, c.word, &code), c.level, 2e-6f) << c.word;
        EXPECT_EQ(code, 4);
    }
}

TEST_F(EnvelopeTest, ReleaseFallsToTheEndLevelAfterItsTimeThenReadsZero) {
    load({0, 0, 8192, 8192}); // release 3810 ms
    EnvelopeModule& m = fresh();
    holdToSustain(m, kSustainHalf);
    // 3810 ms is 168021 samples, about 5250.7 blocks of 32.
    const double samples = 3810.0 * kRatePerMs;
    // The release starts from the sustain level less 0.0001 and falls by a total ratio of 0.0001.
    // It therefore ends near 0.0001 × 0.5709 ≈ 5.71e-5 before the level reads zero.
    const float endLevel = 0.0001f * (kSustainHalf - 0.0001f);

    int sounding = 0;
    // Gate 3 gives the first release block, which counts toward the sounding time.
    float last = run(m, 3);
    ASSERT_GT(last, 0.0f);
    ++sounding;
    // Counts blocks until the level reads 0, each block strictly below the one before. The
    // 10000-block limit bounds the loop.
    for (float level = run(m, 0); level != 0.0f && sounding < 10000; level = run(m, 0)) {
        EXPECT_LT(level, last);
        last = level;
        ++sounding;
    }
    // The count in samples must land within 33 samples, about one block, of the release time.
    EXPECT_NEAR(sounding * 32.0, samples, 33.0);
    EXPECT_GE(last, endLevel * 0.999f);
    EXPECT_LE(last, endLevel * 1.003f);
    for (int b = 0; b < 10; ++b) EXPECT_EQ(run(m, 0), 0.0f);
}

// Times are read where the level crosses a mark: the attack reaches 1.0 after its time, the decay
// and the release cover 99% of their way after half of theirs (their ratio falls to 0.0001).
TEST_F(EnvelopeTest, MeasuredStageTimesFollowTheCurves) {
    enum Stage { Attack, Decay, Release };
    struct Case {
        const char* what;
        Stage stage;
        int16_t word;
        double ms;
        float modulation = 0.0f;
        float detune = 0.0f;
        int voice = 0;
    };
    // Voice 3 and slot 7 of the engine's spread tables, B[3] = 0.5458 and A[7] = -0.1972, at detune 1.
    const double spread = 1.0 + 0.5 * (0.5458 - 0.1972);
    // The times follow the setter's curve: words 4096 and 8192 sit on points, and 6144 lies
    // between them at 190.5 ms.
    const Case cases[] = {
        {"attack on a point", Attack, 4096, 51.0},
        {"slow attack", Attack, 8192, 453.0},
        {"attack between points", Attack, 6144, 190.5},
        {"decay on a point", Decay, 4096, 115.03},
        {"slow decay", Decay, 8192, 1569.522},
        {"release between points", Release, 4096, 379.5},
        {"slow release", Release, 8192, 3810.0},
        {"modulation halves the attack", Attack, 8192, 453.0 * 0.5, 0.5f},
        {"negative modulation lengthens the decay", Decay, 4096, 115.03 * 1.5, -0.5f},
        {"modulation shortens the release", Release, 8192, 3810.0 * 0.25, 0.75f},
        {"voice and slot spread the attack", Attack, 8192, 453.0 * spread, 0.0f, 1.0f, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Detune is set on the shared context in every case, so only the spread case sees detune
        // 1.
        context.detuneAmount = c.detune;
        PortEntry mod;
        mod.word = 0;
        mod.value = c.modulation;
        // The copy keeps the gate on input 0 and adds only this stage's modulation.
        Wiring w = wiring;
        w.connect(c.stage == Attack ? kAttackModInput : c.stage == Decay ? kDecayModInput : kReleaseModInput, &mod);

        // Only the measured stage gets its word. The other stages stay at 0, their fastest, with
        // sustain at 8192.
        load({c.stage == Attack ? c.word : 0, c.stage == Decay ? c.word : 0, 8192, c.stage == Release ? c.word : 0});
        EnvelopeModule& m = fresh(c.voice);
        double measured = 0.0;
        if (c.stage == Attack) {
            run(m, 1, w);
            int block = 1;
            while (run(m, 2, w) <= 1.0f && block < 100000) ++block;
            // The count includes the trigger block; the attack time is read where the level first
            // exceeds 1.0.
            measured = 32.0 * block;
        } else if (c.stage == Decay) {
            run(m, 1, w);
            // Runs through the attack. The loop ends on the block that overshoots 1.0, so counting
            // starts with the first decay block.
            while (run(m, 2, w) <= 1.0f) {
            }
            // Measures the fraction of the way from 1.0 down to sustain still left. That fraction
            // reaches 0.01 at half the decay time, because the whole stage falls by 0.0001 =
            // 0.01².
            int block = 1;
            while ((run(m, 2, w) - kSustainHalf) / (1.0f - kSustainHalf) > 0.01f && block < 100000) ++block;
            // Doubles the half-time mark. For example, the slow decay of 1569.522 ms is 69216
            // samples, which the 1% mark meets after about 1081.5 blocks.
            measured = 2.0 * 32.0 * block;
        } else {
            run(m, 1, w);
            for (int b = 0; b < 10; ++b) run(m, 2, w);
            // Eleven blocks at the fastest attack and decay are enough for the level to sit
            // exactly on sustain.
            ASSERT_EQ(m.ports[0].value, kSustainHalf);
            int block = 1;
            float level = run(m, 3, w);
            // The release's way runs from sustain less 0.0001 toward zero and is measured the same
            // way as the decay.
            while (level / (kSustainHalf - 0.0001f) > 0.01f && block < 100000) {
                level = run(m, 0, w);
                ++block;
            }
            measured = 2.0 * 32.0 * block;
        }
        const double expected = c.ms * kRatePerMs;
        // The tolerance is 2% plus 64 samples, which is one block after doubling.
        EXPECT_NEAR(measured, expected, 0.02 * expected + 64.0) << measured / kRatePerMs << " ms";
    }
}

// Modulation can push a stage time to zero or below; one block is the shortest stage.
TEST_F(EnvelopeTest, StagesLastAtLeastOneBlock) {
    // A modulation of 1 brings the stage time to zero, and 1.5 and 40 push it below zero; all
    // three must behave alike.
    for (const float modulation : {1.0f, 1.5f, 40.0f}) {
        PortEntry mod;
        mod.word = 0;
        mod.value = modulation;
        Wiring w = wiring;
        w.connect(kAttackModInput, &mod);
        w.connect(kReleaseModInput, &mod);
        load({0, 0, 8192, 0});
        EnvelopeModule& m = fresh();
        // One block of attack: a ratio of 0.1 per block, so the third block passes 1.0.
        EXPECT_NEAR(run(m, 1, w), 0.9f * 1.111111f, 1e-6f) << modulation;
        EXPECT_NEAR(run(m, 2, w), 0.9f * 1.111111f, 1e-6f) << modulation;
        EXPECT_NEAR(run(m, 2, w), 0.99f * 1.111111f, 1e-6f) << modulation;
        // Twenty blocks take the level to sustain before the release starts.
        for (int b = 0; b < 20; ++b) run(m, 2, w);
        // One block of release: the first block falls by 0.0001, the second finishes.
        EXPECT_NEAR(run(m, 3, w), (kSustainHalf - 0.0001f) * 0.0001f, 1e-9f) << modulation;
        EXPECT_EQ(run(m, 0, w), 0.0f) << modulation;
    }
}

TEST_F(EnvelopeTest, GateConnectionsCombineIntoOneGate) {
    enum Seen { Released, Started, Held, ReleaseStarted, Unclear };
    load({0, 0, 8192, 4096});
    // The release's ratio per block at 379.5 ms: 32 samples out of 16736 give 0.0001^0.001912 ≈
    // 0.9825.
    const float releaseStep = std::pow(0.0001f, 32.0f / float(379.5 * kRatePerMs));
    // Sorts a block's level: near zero, exactly sustain, exactly the first release block, above
    // 0.9 for a fresh start, or unclear.
    auto classify = [&](float level) {
        if (std::fabs(level) < 1e-3f) return Released;
        if (level == kSustainHalf) return Held;
        if (std::fabs(level - (kSustainHalf - 0.0001f) * releaseStep) < 1e-5f) return ReleaseStarted;
        if (level > 0.9f) return Started;
        return Unclear;
    };
    struct Case {
        std::vector<int> states; // -1: a connection without a source
        Seen seen;
    };
    // The table shows that a 3 on any connection wins, then 1 beats 2, then 2 beats 0. An empty
    // source alone, a 7 alone, and -4 with 0 all read as released.
    const Case cases[] = {
        {{1}, Started},          {{2}, Held},         {{3}, ReleaseStarted}, {{0}, Released},
        {{1, 3}, ReleaseStarted}, {{3, 1}, ReleaseStarted}, {{2, 3, 1}, ReleaseStarted},
        {{1, 2}, Started},       {{2, 0}, Held},      {{0, 2}, Held},        {{3, 2}, ReleaseStarted},
        {{-1}, Released},        {{-1, 2}, Held},     {{7}, Released},       {{-4, 0}, Released},
    };
    for (const Case& c : cases) {
        EnvelopeModule& m = fresh();
        // Every case starts from sustain on a new module.
        holdToSustain(m, kSustainHalf);
        std::vector<PortEntry> ports(c.states.size());
        Wiring w;
        for (size_t k = 0; k < c.states.size(); ++k) {
            ports[k].word = 0;
            ports[k].intValue = c.states[k];
            // A state of -1 connects a null source on input 0.
            w.connect(0, c.states[k] == -1 ? nullptr : &ports[k]);
        }
        processModuleByType(&m, w.descriptors.data(), w.sources.data(), w.counts.data());
        EXPECT_EQ(classify(m.ports[0].value), c.seen) << ::testing::PrintToString(c.states);
    }
}

// Envelopes of several voices in one call, each with its own gate, voice spread and release
// modulation, run exactly as they run one call each.
TEST_F(EnvelopeTest, VoicesTogetherRunAsEachRunsAlone) {
    // Mid-range words throughout, with detune 0.3 so that the voices' spreads differ.
    load({3000, 5000, 6000, 4000});
    context.detuneAmount = 0.3f;
    // Per voice, the gate of each block: start, hold, release, let go, start again from the release.
    const std::vector<std::vector<int>> scripts = {
        {1, 2, 2, 2, 2, 2, 2, 2, 3, 0, 0, 0, 1, 2, 2, 3, 0, 0},
        {0, 0, 1, 2, 2, 3, 0, 0, 0, 0, 0, 1, 2, 2, 2, 2, 2, 2},
        {1, 3, 0, 0, 0, 0, 1, 2, 3, 1, 2, 2, 2, 2, 3, 0, 0, 0},
        {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2},
        {1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 0},
    };
    const size_t voices = scripts.size();
    std::vector<PortEntry> gates(voices), releases(voices);
    std::vector<Wiring> wirings(voices);
    std::vector<EnvelopeModule*> together, alone;
    for (size_t v = 0; v < voices; ++v) {
        gates[v].word = 0;
        releases[v].word = 0;
        // Release modulations of -0.3, -0.1, 0.1, 0.3 and 0.5 at amount 9000, different for each
        // voice.
        releases[v].value = 0.2f * float(v) - 0.3f;
        wirings[v].connect(0, &gates[v]);
        wirings[v].connect(kReleaseModInput, &releases[v], 9000);
        // Voice numbers 0, 5, 10, 15 and 20 each go to both the batched module and the single one,
        // so their spreads match.
        together.push_back(&fresh(int(v) * 5));
        alone.push_back(&fresh(int(v) * 5));
    }
    // Script 3 holds from its first block without ever being started.
    for (size_t b = 0; b < scripts[0].size(); ++b) {
        for (size_t v = 0; v < voices; ++v) gates[v].intValue = scripts[v][b];
        std::vector<void*> modules(together.begin(), together.end());
        std::vector<const PortEntry* const*> sources;
        for (const Wiring& w : wirings) sources.push_back(w.sources.data());
        // One call runs all voices with per-voice source arrays, but with the descriptors and
        // counts of wirings[0], since every voice wires the same inputs in the same order.
        processEnvelopes(modules.data(), int(voices), wirings[0].descriptors.data(), sources.data(),
                         wirings[0].counts.data());
        for (size_t v = 0; v < voices; ++v) run(*alone[v], scripts[v][b], wirings[v]);
        for (size_t v = 0; v < voices; ++v) {
            const EnvelopeModule& t = *together[v];
            const EnvelopeModule& a = *alone[v];
            // The state floats are compared as bytes, so the results must match bit for bit, not
            // merely closely.
            const float got[] = {t.ports[0].value, t.ratio, t.elapsed, t.releaseStart, t.base, t.decayOutput};
            const float want[] = {a.ports[0].value, a.ratio, a.elapsed, a.releaseStart, a.base, a.decayOutput};
            ASSERT_EQ(0, std::memcmp(got, want, sizeof(got))) << "block " << b << ", voice " << v;
            ASSERT_EQ(t.stageWord, a.stageWord) << "block " << b << ", voice " << v;
        }
    }
}

TEST_F(EnvelopeTest, WithoutAGateConnectionTheLevelIsZeroAndTheStageWaits) {
    load({0, 0, 8192, 4096});
    EnvelopeModule& m = fresh();
    holdToSustain(m, kSustainHalf);
    Wiring unwired;
    // A wiring with no connections reads level 0. The next gate-2 block is back at sustain, so the
    // stage was kept.
    processModuleByType(&m, unwired.descriptors.data(), unwired.sources.data(), unwired.counts.data());
    EXPECT_EQ(m.ports[0].value, 0.0f);
    EXPECT_EQ(run(m, 2), kSustainHalf);
    // Null descriptor, source and count arrays give the same result.
    processModuleByType(&m, nullptr, nullptr, nullptr);
    EXPECT_EQ(m.ports[0].value, 0.0f);
    EXPECT_EQ(run(m, 2), kSustainHalf);
}

TEST_F(EnvelopeTest, PolarityNegatesOnlyThePublishedLevel) {
    load({4096, 4096, 8192, 4096});
    EnvelopeModule& plain = fresh();
    EnvelopeModule& inverted = fresh();
    // One start block, 150 held blocks, one release block and 150 released blocks.
    std::vector<int> gates = {1};
    gates.insert(gates.end(), 150, 2);
    gates.push_back(3);
    gates.insert(gates.end(), 150, 0);
    // The polarity word is written into the shared record before each block, so each module sees
    // its own polarity when it is processed.
    for (size_t b = 0; b < gates.size(); ++b) {
        set(21, 0);
        const float up = run(plain, gates[b]);
        set(21, 1);
        const float down = run(inverted, gates[b]);
        // Each block must be an exact negation, so polarity may change nothing but the sign of the
        // published level.
        ASSERT_EQ(down, -up) << "block " << b;
    }
}

TEST_F(EnvelopeTest, ASecondReleaseFallsFromTheCurrentLevelAndAHeldGateKeepsIt) {
    load({0, 0, 16384, 4096});
    // The per-block release ratio at 379.5 ms, as in the gate test.
    const float step = std::pow(0.0001f, 32.0f / float(379.5 * kRatePerMs));
    EnvelopeModule& m = fresh();
    // The full sustain word reads 0.98253 under model 8.
    holdToSustain(m, 0.98253f);
    run(m, 3);
    float level = 0.0f;
    for (int b = 0; b < 20; ++b) level = run(m, 0);

    // The second release starts from the level reached, less 0.0001, just as the first started
    // from sustain less 0.0001.
    const float again = run(m, 3);
    EXPECT_NEAR(again, (level - 0.0001f) * step, 1e-6f) << "no jump back up to the sustain level";
    for (int b = 0; b < 5; ++b) EXPECT_EQ(run(m, 2), again) << "a held gate while releasing keeps the level";
    float previous = again;
    for (int b = 0; b < 5; ++b) {
        const float falling = run(m, 0);
        EXPECT_LT(falling, previous);
        previous = falling;
    }

    // Runs until the level reads 0.
    while (run(m, 0) != 0.0f) {
    }
    EXPECT_EQ(run(m, 2), 0.0f) << "a finished envelope stays finished under a held gate";
    EXPECT_LE(std::fabs(run(m, 3)), 0.0001f) << "a release from silence stays silent";
    // Allows up to 2000 blocks for the release from silence to read exactly 0 again.
    for (int b = 0; b < 2000 && m.ports[0].value != 0.0f; ++b) run(m, 0);
    EXPECT_EQ(m.ports[0].value, 0.0f);
}

// A rebuilt module list initialises its envelopes again; a sounding one carries on where it was.
TEST_F(EnvelopeTest, ReinitialisationKeepsASoundingEnvelope) {
    load({0, 0, 8192, 4096});
    const float step = std::pow(0.0001f, 32.0f / float(379.5 * kRatePerMs));
    EnvelopeModule& m = fresh();
    holdToSustain(m, kSustainHalf);
    // Re-initialising a held module makes the level read 0 at once, but the next held block is
    // back at sustain.
    initModuleByType(&m, kEnvelopeType, &record, 0, &context);
    EXPECT_EQ(m.ports[0].value, 0.0f);
    EXPECT_EQ(run(m, 2), kSustainHalf);

    run(m, 3);
    const float releasing = run(m, 0);
    initModuleByType(&m, kEnvelopeType, &record, 0, &context);
    // There is no 0.0001 step here: only the start of a release subtracts it, so the next level is
    // the last one times the ratio.
    EXPECT_NEAR(run(m, 0), releasing * step, 1e-6f) << "the release goes on falling";

    while (run(m, 0) != 0.0f) {
    }
    initModuleByType(&m, kEnvelopeType, &record, 0, &context);
    EXPECT_EQ(run(m, 0), 0.0f) << "a finished envelope stays silent";
}

TEST_F(EnvelopeTest, SetterConvertsThroughTheCurvesAndEchoes) {
    struct Case {
        int parameter;
        int16_t word;
        float echo;
        int code;
    };
    // Defaults: every word 0 except sustain 8192, with model 8 from the block.
    load({});
    // Stage times come back in ms with code 5. Attack runs from 0.79 to 6166 ms, negative words
    // are held at 0.79, and words past 16384 go further, such as release 32767 at 40194 ms; plain
    // values come back with code 4.
    const Case cases[] = {
        {8, 0, 0.79f, 5},          {8, 16384, 6166.0f, 5},        {8, 6144, 190.5f, 5},
        {8, -2000, 0.79f, 5},      {9, 9000, 0.5f, 5},            {10, 4096, 115.03f, 5},
        {10, 16384, 34625.371f, 5}, {10, 16000, 35143.48f, 5},      {11, 8192, 3810.0f, 5},
        {11, 32767, 40194.0f, 5},  {12, 8192, 0.5f, 4},           {14, -4096, -0.25f, 4},
        {15, 12288, 0.661605f, 4},  {16, 300, 300.0f, 7},          {19, -2, -2.0f, 7},
        {20, 4096, 0.25f, 4},      {21, 1, 1.0f, 8},              {3, 8, 8.0f, 7},
    };
    for (const Case& c : cases) {
        int code = -1;
        EXPECT_NEAR(set(c.parameter, c.word, &code), c.echo, std::fabs(c.echo) * 2e-6f + 1e-6f) << c.parameter << ":" << c.word;
        EXPECT_EQ(code, c.code) << c.parameter;
    }
    // Parameters 2, 4, 7, 22 and 40 are not envelope settings: the echo stays at -999 and the code
    // keeps the word.
    for (const int ignored : {2, 4, 7, 22, 40}) {
        int code = -1;
        EXPECT_EQ(set(ignored, 1234, &code), -999.0f) << ignored;
        EXPECT_EQ(code, 1234) << ignored;
    }
}

TEST_F(EnvelopeTest, OnlyModelEightShapesTheSustain) {
    set(3, 2);
    // After parameter 3 sets model 2, sustain 8192 echoes the plain 0.5.
    EXPECT_EQ(set(15, 8192), 0.5f) << "other models keep the plain value";
    // Loading a block sets model 8 again from word 3, and the stored sustain takes the curve value
    // 0.571.
    load({0, 0, 8192, 0});
    EXPECT_EQ(record.as<EnvelopeParams>().model, 8);
    EXPECT_EQ(record.as<EnvelopeParams>().sustain, kSustainHalf);
}

TEST_F(EnvelopeTest, ATruncatedBlockLeavesTheRecordAlone) {
    load({4096, 4096, 8192, 4096});
    const EnvelopeParams before = record.as<EnvelopeParams>();
    std::array<uint16_t, 2 + 22> data{};
    // Every word at 16384 would change both attack and sustain if the block were taken.
    data.fill(16384);
    // A length of 21 is one short of the 22 this block needs to reach word 21.
    blockLoaderFor(kEnvelopeType)(data.data(), 21, &record, &context);
    EXPECT_EQ(record.as<EnvelopeParams>().attackMs, before.attackMs);
    EXPECT_EQ(record.as<EnvelopeParams>().sustain, before.sustain);
}

TEST_F(EnvelopeTest, ExtremeSettingsAndInputsStayFinite) {
    struct Case {
        const char* what;
        std::array<int16_t, 5> words; // attack, decay, sustain, release, model
        float modulation;
        int16_t amount;
        uint16_t selector;
        float detune;
    };
    std::mt19937 random(0x6E7);
    auto word = [&random] { return int16_t(std::uniform_int_distribution<int>(-32768, 32767)(random)); };
    std::vector<Case> cases = {
        {"all zero", {0, 0, 0, 0, 8}, 0.0f, 0, 0, 0.0f},
        {"all full", {16384, 16384, 16384, 16384, 8}, 1.0f, 16384, 0, 0.0f},
        {"largest words", {32767, 32767, 32767, 32767, 8}, 1e30f, 32767, uint16_t(6 << 4), 4.0f},
        {"smallest words", {-32768, -32768, -32768, -32768, 8}, -1e30f, -32768, uint16_t(6 << 4), 4.0f},
        {"plain sustain beyond 1", {0, 0, 32767, 0, 3}, 2.0f, 32767, 0, 1.0f},
        {"plain sustain below 0", {0, 0, -32768, 0, 3}, -2.0f, 32767, 15, 1.0f},
    };
    // Random cases cycle through models 0..8 and detune values 0..4.
    for (int r = 0; r < 24; ++r)
        cases.push_back({"random", {word(), word(), word(), word(), int16_t(r % 9)}, float(word()) * 0.01f, word(),
                         uint16_t(word()), float(r % 5)});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Denormal flushing is on within each case's scope, and the level must still be finite and
        // not denormal.
        corvex::ScopedNoDenormals flush;
        context.detuneAmount = c.detune;
        // The words go in through the setter, model first, so the sustain is converted under the
        // case's model. Model 3 lets a plain sustain go above 1 or below 0.
        load({0, 0, 0, 0});
        set(3, c.words[4]);
        set(8, c.words[0]);
        set(10, c.words[1]);
        set(15, c.words[2]);
        set(11, c.words[3]);
        PortEntry mod;
        mod.word = 0;
        mod.value = c.modulation;
        Wiring w = wiring;
        // The same source feeds all seven modulation inputs, with the case's amount and selector.
        for (int input = 1; input <= 7; ++input) w.connect(input, &mod, c.amount, c.selector);
        // Each case runs a random voice from 0 to 63.
        EnvelopeModule& m = fresh(int(random() % 64));
        for (int b = 0; b < 300; ++b) {
            // A start every 50 blocks keeps the envelope sounding. Other blocks draw gates from -1
            // to 4, including values outside 0..3.
            const int g = (b % 50 == 0) ? 1 : int(random() % 6) - 1;
            const float level = run(m, g, w);
            ASSERT_TRUE(std::isfinite(level)) << "block " << b;
            ASSERT_EQ(testing::badSamples(&level, 1), 0) << "block " << b;
        }
        pools->poolForType(kEnvelopeType)->release(&m);
    }
}

} // namespace
} // namespace corvex

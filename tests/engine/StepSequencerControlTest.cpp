// The step sequencer's controls and its robustness: transport, setters and their echoes, step reports,
// tempos that are no tempo, extreme settings and inputs, and the initial program's sequencer.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <vector>

#include "engine/dsp/ScopedNoDenormals.h"
#include "engine/program/CorvanKernelProgram.h"
#include "tests/engine/KernelTestHelpers.h"
#include "tests/engine/StepSequencerRig.h"
#include "tests/support/SignalChecks.h"

namespace corvex {
namespace {

using namespace testing;

// Adds nothing to the rig: each test loads its own pattern, and every run without its own wiring
// reads the transport word from the rig's input 0.
class StepSequencerControl : public StepSequencerRig {};

TEST_F(StepSequencerControl, TransportStartsStopsAndClears) {
    // The same start, run and stop sequence is played once with the stop switch (module word 17)
    // off and once with it on.
    for (const int16_t stopClears : {int16_t(0), int16_t(1)}) {
        SCOPED_TRACE(stopClears);
        Pattern p;
        p.stopClears = stopClears;
        // Every step is gated, so each new step strikes. The default pattern walks steps 0 to 7 at
        // four steps per beat, which is 125 ms a step at 120 bpm.
        p.track[0].gates = ~0u;
        load(p);
        StepSequencerModule& m = make();
        for (int b = 0; b < 20; ++b) EXPECT_EQ(run(m, kStopped).raw, 0.0f) << "idle until started";
        EXPECT_EQ(run(m, kRunning).raw, 0.0f) << "running without a start is not a start";
        run(m, kStart);
        // A block is 32 samples at 44.1 kHz, about 0.726 ms. The start block and 201 running
        // blocks reach about 146 ms, past the first 125 ms step and into step 1.
        for (int b = 0; b < 200; ++b) run(m, kRunning);
        const Out playing = run(m, kRunning);
        ASSERT_EQ(stepOfValue(playing.raw), 1);
        const Out stopping = run(m, kStop);
        if (stopClears) {
            EXPECT_EQ(stopping.raw, 0.0f);
            EXPECT_EQ(stopping.pitch, 0.0f);
            // The stop block itself clears the raw value and pitch and reports gate 2; only the
            // block after it reads 0.
            EXPECT_EQ(stopping.gate, 2) << "never through just off";
            EXPECT_EQ(run(m, kStopped).gate, 0);
            for (int b = 0; b < 300; ++b) EXPECT_EQ(run(m, kStopped).raw, 0.0f);
        } else {
            // Without the stop switch the pattern plays on through the transport's stop.
            for (int b = 0; b < 200; ++b) run(m, kStopped);
            // About 402 blocks after the start is roughly 292 ms, inside step 2 (250 to 375 ms),
            // so the clock kept counting while the transport read stopped.
            EXPECT_EQ(stepOfValue(run(m, kStopped).raw), 2);
        }
    }
    // The input unconnected: nothing moves.
    Pattern p;
    load(p);
    StepSequencerModule& m = make();
    // This wiring has no source on the transport input, so the kStart word that run writes never
    // reaches the module.
    const testing::Wiring<2> none{SlotIndex::Sequencer};
    for (int b = 0; b < 50; ++b) EXPECT_EQ(run(m, kStart, none).gate, 0);
}

// The song's transport also resumes: Continue strikes the step it stopped on again and plays on from where
// it was in that step; while playing it changes nothing, and a Start while playing goes back to the top.
TEST_F(StepSequencerControl, ContinueResumesTheStepItStoppedOn) {
    Pattern p;
    p.track[0].gates = ~0u;
    load(p);
    StepSequencerModule& m = make();
    // int(125 / 0.7256) = 172 blocks to a step.
    const int stepBlocks = int(125.0 / kBlockMs); // 125 ms steps: 120 bpm, four to a beat

    Out o = run(m, kStart);
    // The start block plus 430 running blocks come to about 313 ms, half way through step 2 (250
    // to 375 ms).
    for (int b = 0; b < 2 * stepBlocks + stepBlocks / 2; ++b) o = run(m, kRunning);
    ASSERT_EQ(stepOfValue(o.raw), 2) << "half way through the third step";
    run(m, kStop);
    // Four whole steps of stopped blocks: with the default stop switch on, nothing sounds and the
    // position must not move on.
    for (int b = 0; b < 4 * stepBlocks; ++b) {
        o = run(m, kStopped);
        ASSERT_EQ(o.raw, 0.0f) << "stopped, block " << b;
        ASSERT_EQ(o.gate, 0) << "stopped, block " << b;
    }

    o = run(m, kContinue);
    EXPECT_EQ(o.gate, 1) << "the step it stopped on strikes again";
    EXPECT_EQ(stepOfValue(o.raw), 2);
    int blocksToNext = 1;
    // Counts blocks up to the next strike, capped at four steps so that a clock which never
    // strikes still ends the loop. About 86 blocks are expected, the half of step 2 that was left.
    for (o = run(m, kRunning); o.gate != 1 && blocksToNext < 4 * stepBlocks; o = run(m, kRunning)) ++blocksToNext;
    EXPECT_EQ(stepOfValue(o.raw), 3);
    EXPECT_NEAR(blocksToNext, stepBlocks / 2, 2) << "the rest of the step it stopped in, not a whole one";

    o = run(m, kContinue);
    EXPECT_NE(o.gate, 1) << "Continue while playing changes nothing";
    EXPECT_EQ(stepOfValue(o.raw), 3);
    o = run(m, kStart);
    EXPECT_EQ(o.gate, 1);
    EXPECT_EQ(stepOfValue(o.raw), 0) << "Start while playing goes back to the top";

    // Never started, Continue plays from the first step.
    StepSequencerModule& fresh = make();
    // A second module made from the same loaded record, with no transport history of its own.
    o = run(fresh, kContinue);
    EXPECT_EQ(o.gate, 1);
    EXPECT_EQ(stepOfValue(o.raw), 0);
}

// Parameter numbers are the block's word positions as the rig's load writes them: 9 rate, 10 steps
// per beat, 13 swing, 19 to 22 track 0's glide, attack, level and decay, and 133 more for each
// further track.
TEST_F(StepSequencerControl, SettersConvertAndEchoTheirWords) {
    load(Pattern{});
    // Each case pairs a word with the echo the setter writes back and the code it leaves in its
    // in/out argument.
    struct Case {
        int parameter;
        int16_t word;
        float echo;
        int code;
    };
    // Rate 8192 is half scale, and the free rate is 240 x the value, so it echoes 120. The glide
    // and attack words echo glideTimeFromValue's figures (8192 gives 240, 16384 gives 13600),
    // except that word 0 echoes 0.001 rather than 0.
    const Case cases[] = {
        {9, 8192, 120.0f, 2},      {9, 0, 0.001f, 2},           {13, 8192, 50.0f, 9},
        {13, 16384, 98.0f, 9},     {19, 0, 0.001f, 5},          {19, 8192, 240.0f, 5},
        {20, 16384, 13600.0f, 5},  {20, 1365, 7.498169f, 5},    {21, 4096, 0.25f, 4},
        {22 + 133, 12288, 1720.0f, 5}, {22 + 266, 32767, 13600.0f, 5},
    };
    for (const Case& c : cases) {
        int code = 0;
        EXPECT_FLOAT_EQ(set(c.parameter, c.word, &code), c.echo) << c.parameter << " " << c.word;
        EXPECT_EQ(code, c.code) << c.parameter;
    }
    // Words without an echo keep the word as it came.
    for (int parameter : {7, 8, 10, 11, 12, 14, 15, 18, 30, 119, 416}) {
        int code = 0;
        // -999 is the rig's starting echo, so an unchanged -999 shows that the setter wrote none.
        EXPECT_EQ(set(parameter, 3, &code), -999.0f) << parameter;
        EXPECT_EQ(code, 3);
    }
    // The record holds the last word set at each position. Word 3 at position 10 is stored as
    // 0.75, just as the default 16 gives four steps per beat. Word 3 at position 416, track 2's
    // last step value, is stored as 2 x 3 / 16384 - 1.
    const StepSequencerParams& r = record.as<StepSequencerParams>();
    EXPECT_EQ(r.stepsPerBeat, 0.75f);
    EXPECT_EQ(r.track[2].value[31], 2.0f * 3.0f / 16384.0f - 1.0f);
    EXPECT_EQ(r.track[0].enabled, 1) << "the track count changes only with a whole block";
    EXPECT_EQ(r.track[1].enabled, 0);
}

// A tempo of 0, below 0 or no number, and modulation that stretches a step to nothing, neither stop
// the clock for good nor leave a backlog of steps: the pattern goes on in time once they recover.
TEST_F(StepSequencerControl, BrokenTempoNeitherStallsNorFloods) {
    struct Case {
        const char* what;
        float tempo, modulation;
        bool standsStill;
    };
    // In the standsStill cases no block may strike during the 500 broken blocks. In the others the
    // steps come so fast that every block strikes exactly once.
    const Case cases[] = {
        {"tempo 0", 0.0f, 0.0f, true},          {"negative tempo", -120.0f, 0.0f, true},
        {"tempo NaN", kNaN, 0.0f, true},        {"modulation below -1", 120.0f, -3.0f, true},
        {"modulation NaN", 120.0f, kNaN, true}, {"tempo beyond any clock", 1e30f, 0.0f, false},
        {"infinite tempo", kInfinity, 0.0f, false}, {"modulation -1", 120.0f, -1.0f, false},
    };
    // A modulation source on input 1; its value is set separately for the healthy and the broken
    // phase.
    PortEntry mod;
    mod.word = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pattern p;
        // Steps follow the context's tempo over steps 0 to 31, all gated, so each new step shows
        // as a strike.
        p.followTempo = 1;
        p.last = 31;
        p.track[0].gates = ~0u;
        load(p);
        testing::Wiring<2> w = wiring;
        w.connect(1, &mod);
        StepSequencerModule& m = make();
        // Tempo and modulation are put back before each case starts, because the previous case
        // left them broken.
        context.tempo = 120.0f;
        mod.value = 0.0f;
        run(m, kStart, w);
        // About 73 ms at 120 bpm before the tempo breaks, so the clock is part way through a step.
        for (int b = 0; b < 100; ++b) run(m, kRunning, w);
        context.tempo = c.tempo;
        mod.value = c.modulation;
        int strikes = 0;
        // Raw value and pitch must stay finite through all 500 blocks of the broken setting.
        for (int b = 0; b < 500; ++b) {
            const Out o = run(m, kRunning, w);
            ASSERT_TRUE(std::isfinite(o.raw) && std::isfinite(o.pitch));
            if (o.gate == 1) ++strikes;
        }
        if (c.standsStill)
            EXPECT_EQ(strikes, 0);
        else
            EXPECT_EQ(strikes, 500) << "at most one step in a block";
        context.tempo = 120.0f;
        mod.value = 0.0f;
        std::vector<int> strikeBlocks;
        // 1200 ms is 1653 blocks, room for nine or ten 125 ms steps.
        for (int b = 0; b < int(1200.0 / kBlockMs); ++b)
            if (run(m, kRunning, w).gate == 1) strikeBlocks.push_back(b);
        ASSERT_GE(strikeBlocks.size(), 9u) << "125 ms steps again";
        // The first strike must come no later than one step and one block after recovery, which
        // rules out both a stalled clock and a burst of catch-up steps.
        EXPECT_LE(strikeBlocks[0] * kBlockMs, 125.0 + kBlockMs) << "within one step, no backlog";
        // Each later strike follows the one before it by 125 ms, give or take one 0.726 ms block.
        for (size_t k = 1; k < strikeBlocks.size(); ++k)
            EXPECT_NEAR((strikeBlocks[k] - strikeBlocks[k - 1]) * kBlockMs, 125.0, kBlockMs);
    }
}

TEST_F(StepSequencerControl, ExtremeSettingsAndInputsStayFinite) {
    corvex::ScopedDenormalsAllowed denormals;
    // A fixed seed makes every trial reproducible.
    std::mt19937 rng(0x5E9);
    const float specials[] = {0.0f, 1.0f, -1.0f, 1e30f, -1e30f, 1e-30f, 1e-40f, kNaN, kInfinity, -kInfinity};
    auto pick = [&] { return specials[rng() % std::size(specials)]; };
    auto word = [&] { return int16_t(rng() % 3 == 0 ? int(rng() % 40) - 4 : int(rng() % 65536) - 32768); };
    const double rates[] = {22050.0, 44100.0, 48000.0, 96000.0, 192000.0};
    // A real kernel receives any reports the module sends; the context borrows the kernel's
    // module-data reservation.
    auto kernel = testing::makeKernel();
    context.kernel = kernel.get();
    context.reserveModuleData = kernel->context().reserveModuleData;
    testing::Block block;
    for (int trial = 0; trial < 80; ++trial) {
        context.setSampleRate(rates[rng() % std::size(rates)]);
        context.tempo = rng() % 2 ? pick() : 120.0f;
        std::array<uint16_t, 2 + kBlockWords> data{};
        // Trial 0 loads every word as 0 and trial 1 every word as 16384. Later trials load random
        // words, header positions included.
        for (auto& v : data) v = uint16_t(trial < 2 ? (trial == 0 ? 0 : 16384) : word());
        blockLoaderFor(kSequencerType)(data.data(), kBlockWords, &record, &context);
        StepSequencerModule& m = make();
        PortEntry mod;
        mod.word = 0;
        testing::Wiring<2> w = wiring;
        // Zero to two extra connections are made on input 1, each with a random word and a random
        // 16-bit value.
        for (int n = int(rng() % 3); n > 0; --n) w.connect(1, &mod, word(), uint16_t(rng() % 65536));
        for (int b = 0; b < 400; ++b) {
            mod.value = pick();
            // About one block in eight sets a random parameter; 7 + rng() % 410 covers positions 7
            // to 416, every module and track word.
            if (rng() % 8 == 0) set(int16_t(7 + rng() % 410), word());
            // Transport words run from -1 to 4: the five named words and one below kStopped.
            run(m, int(rng() % 6) - 1, w);
            for (int port = 0; port < kSequencerOutputs; ++port) {
                // Each track has four outputs, one of them at SequencerOutput::Gate within the
                // group. Gates must stay between 0 and 3; the other outputs must be finite and
                // within 1e6.
                if (port % 4 == SequencerOutput::Gate) {
                    ASSERT_GE(m.ports[port].intValue, 0);
                    ASSERT_LE(m.ports[port].intValue, 3);
                } else {
                    ASSERT_EQ(testing::badSamples(&m.ports[port].value, 1), 0) << "trial " << trial << " port " << port;
                    ASSERT_LE(std::fabs(m.ports[port].value), 1e6f);
                }
            }
            // The step index must stay inside the step array whatever the settings are.
            ASSERT_LT(m.currentStep, kSequencerSteps);
            // Every 50 blocks a kernel block is rendered and its notifications are drained, taking
            // in whatever the module reported.
            if (b % 50 == 0) {
                testing::render(*kernel, block);
                kernel->drainNotifications();
            }
        }
    }
    // The context outlives this test's kernel, so its pointers are cleared before the kernel goes.
    context.kernel = nullptr;
    context.reserveModuleData = nullptr;
}

// With step reports on, every new step reaches the editor as its number.
TEST_F(StepSequencerControl, ReportsEachNewStep) {
    auto kernel = testing::makeKernel();
    testing::RecordingListener listener;
    kernel->addListener(&listener);
    context.kernel = kernel.get();
    context.reserveModuleData = kernel->context().reserveModuleData;
    testing::Block block;
    // The report switch is on first, then off, with the same listener cleared between the two
    // passes.
    for (const int16_t report : {int16_t(1), int16_t(0)}) {
        listener.data.clear();
        Pattern p;
        p.report = report;
        p.last = 3;
        // Steps 0 to 3 at 128 / 4 = 32 steps per beat are about 15.6 ms, or 21.5 blocks, each. So
        // 200 blocks play nine or ten steps and wrap.
        p.stepsPerBeat = 128;
        load(p);
        StepSequencerModule& m = make();
        std::vector<int> played;
        // play records a step each time the raw value changes; with steps 0 to 3 each new step has
        // a new value.
        for (const Step& s : play(m, 200)) played.push_back(s.step);
        // Reports reach the listener only after a kernel render and a drain.
        testing::render(*kernel, block);
        kernel->drainNotifications();
        if (report == 0) {
            EXPECT_TRUE(listener.data.empty());
            continue;
        }
        ASSERT_EQ(listener.data.size(), played.size());
        for (size_t k = 0; k < played.size(); ++k) {
            EXPECT_EQ(listener.data[k].slot, SlotIndex::Sequencer);
            // Each report carries the step as a 4-byte int32, copied out with memcpy because the
            // payload bytes need not be aligned.
            ASSERT_EQ(listener.data[k].payload.size(), 4u);
            int32_t step = -1;
            std::memcpy(&step, listener.data[k].payload.data(), 4);
            EXPECT_EQ(step, played[k]) << k;
        }
    }
    kernel->removeListener(&listener);
    context.kernel = nullptr;
    context.reserveModuleData = nullptr;
}

// The initial program starts its sequencer with the layer's first key: one step per beat at 120 bpm,
// each step reported. Its single track has no gates and no accents, so the voice it feeds is untouched.
TEST(StepSequencerInProgram, InitialProgramStepsFromTheFirstKey) {
    auto kernel = testing::makeKernel();
    CorvanKernelProgram program(*kernel);
    program.initialise();
    testing::RecordingListener listener;
    kernel->addListener(&listener);
    testing::Block block;
    // 100 blocks to settle. Whatever they reported is then dropped, so only reports after the key
    // count.
    for (int b = 0; b < 100; ++b) testing::render(*kernel, block);
    kernel->drainNotifications();
    listener.data.clear();
    // MIDI note-on on the first channel: key 60, velocity 100.
    kernel->sendMidiNote(0x90, 60, 100);
    std::vector<int> reportBlocks, reportedSteps;
    size_t seen = 0;
    // 1600 ms is 2205 blocks. At one 500 ms step per beat, steps start near 0, 500, 1000 and 1500
    // ms.
    for (int b = 0; b < int(1600.0 / kBlockMs); ++b) {
        testing::render(*kernel, block);
        kernel->drainNotifications();
        for (; seen < listener.data.size(); ++seen) {
            const testing::DataRecord& r = listener.data[seen];
            // Only 4-byte reports from the sequencer slot are steps; anything else the program
            // reports is skipped.
            if (r.slot != SlotIndex::Sequencer || r.payload.size() != 4) continue;
            int32_t step = -1;
            std::memcpy(&step, r.payload.data(), 4);
            reportBlocks.push_back(b);
            reportedSteps.push_back(step);
        }
    }
    EXPECT_EQ(reportedSteps, (std::vector<int>{0, 1, 2, 3})) << "four steps in 1.6 s";
    for (size_t k = 1; k < reportBlocks.size(); ++k)
        EXPECT_NEAR((reportBlocks[k] - reportBlocks[k - 1]) * kBlockMs, 500.0, kBlockMs);
    kernel->removeListener(&listener);
}

} // namespace
} // namespace corvex

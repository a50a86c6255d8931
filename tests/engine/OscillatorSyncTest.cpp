// The oscillator's sync and ports: hard sync, an unread sync output, sync with nothing to read, the
// pass-through, which port a block writes, start phases, and extreme settings and inputs.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/engine/OscillatorRig.h"

namespace corvex {
namespace {

using namespace oscillator_rig;

// A master at 441 Hz wraps every 100 samples; a slave synced to it repeats every 100 samples
// whatever its own pitch, in every variant of every path; unsynced it does not. 700 blocks are
// 22400 samples, 224 whole master periods: 224 wraps from any start phase.
TEST_F(OscillatorTest, HardSyncRestartsTheSlaveAtEveryWrapOfTheMaster) {
    struct Case {
        int16_t wave;
        bool audioRate;
        double tolerance;
    };
    // The triangle's faint ramp runs on at the slave's own pitch; the audio-rate sine has no sync.
    const Case cases[] = {
        {OscillatorWave::Sawtooth, false, 0.01}, {OscillatorWave::Pulse, false, 0.01},
        {OscillatorWave::Sine, false, 0.01},     {OscillatorWave::Sawtooth, true, 0.01},
        {OscillatorWave::Pulse, true, 0.01},     {OscillatorWave::Triangle, false, 0.04},
        {OscillatorWave::Triangle, true, 0.04},
    };
    context.tuning = 441.0f / 0.5946f;
    for (const Case& c : cases) {
        for (int16_t syncOn : {1, 0}) {
            load({});
            COscillator& master = make();
            Settings s;
            s.sync = syncOn;
            s.waves[0] = c.wave;
            load(s);
            COscillator& slave = make({0});
            const Wiring masterWiring = pitched(0.0f);
            Wiring w = pitched(7.3f);
            w.connect(OscillatorInput::Sync, &master.ports[kOscillatorSyncPort]);
            if (c.audioRate) w.connect(OscillatorInput::Pitch, &buffer(0.0f), 0);
            std::vector<float> out, wraps;
            for (int b = 0; b < 700; ++b) {
                run(master, masterWiring);
                run(slave, w);
                out.insert(out.end(), portBuffer(slave.ports[0]), portBuffer(slave.ports[0]) + kBlockFrames);
                const float* sync = portBuffer(master.ports[kOscillatorSyncPort]);
                wraps.insert(wraps.end(), sync, sync + kBlockFrames);
            }
            EXPECT_EQ(countWraps(wraps), 224) << "one sync sample per master period";
            double worst = 0.0;
            for (size_t i = out.size() / 2; i + 100 < out.size(); ++i)
                worst = std::max(worst, double(std::fabs(out[i] - out[i + 100])));
            const std::string what = "wave " + std::to_string(c.wave) + (c.audioRate ? " audio rate" : " block rate");
            if (syncOn)
                EXPECT_LT(worst, c.tolerance) << what;
            else
                EXPECT_GT(worst, 0.1) << what << " unsynced";
            pools->poolForType(kOscillatorType)->release(&master);
            pools->poolForType(kOscillatorType)->release(&slave);
        }
    }
}

// An oscillator whose sync output nobody reads skips writing it, yet its sync phase keeps the master's cycle:
// a reader that connects later sees the wraps where an oscillator read all along has them. The audio-rate
// pitch sweeps within each block, so a phase that moved by one sample's frequency per block would drift.
TEST_F(OscillatorTest, AnUnreadSyncOutputKeepsItsPhase) {
    for (const bool audioRate : {false, true}) {
        load({});
        COscillator& read = make({0, kOscillatorSyncPort});
        COscillator& unread = make({0});
        ASSERT_EQ(portBuffer(unread.ports[kOscillatorSyncPort]), nullptr);
        unread.syncPhase = read.syncPhase; // each instance starts at a random point of its cycle
        Wiring w = pitched(5.0f);
        if (audioRate) {
            // A rise of 1.7 semitones from the block's first sample to its last.
            PortEntry& sweep = buffer();
            for (int k = 0; k < kBlockFrames; ++k) portBuffer(sweep)[k] = float(k) / float(kBlockFrames - 1) - 0.5f;
            w.connect(OscillatorInput::Pitch, &sweep, 16384);
        }
        float worst = 0.0f;
        for (int b = 0; b < 500; ++b) {
            run(read, w);
            run(unread, w);
            const float apart = unread.syncPhase - read.syncPhase;
            worst = std::max(worst, std::fabs(apart - std::round(apart)));
        }
        EXPECT_LT(worst, 2e-3f) << (audioRate ? "audio rate" : "block rate");
        EXPECT_GE(unread.syncPhase, -0.5f);
        EXPECT_LE(unread.syncPhase, 0.5f);
        pools->poolForType(kOscillatorType)->release(&read);
        pools->poolForType(kOscillatorType)->release(&unread);
    }
}

// Sync switched on with nothing to read plays exactly as sync switched off.
TEST_F(OscillatorTest, SyncWithoutASyncBufferPlaysFree) {
    auto render = [this](int16_t syncOn, int wiringCase) {
        Settings s;
        s.sync = syncOn;
        s.waves[0] = OscillatorWave::Pulse;
        load(s);
        context.random.seed(11);
        COscillator& m = make();
        Wiring w = pitched(3.0f);
        if (wiringCase == 1) w.connect(OscillatorInput::Sync, &value(5.0f));
        if (wiringCase == 2) w.connect(OscillatorInput::Sync, nullptr);
        return play(m, w, 40)[0];
    };
    const std::vector<float> free = render(0, 0);
    EXPECT_EQ(render(1, 0), free) << "no sync connection";
    EXPECT_EQ(render(1, 1), free) << "a block-rate source has no samples";
    EXPECT_EQ(render(1, 2), free) << "a missing source";
}

// Oscillator 2's "Noise" wave: port 0 plays the pass-through input times its amount.
TEST_F(OscillatorTest, NoiseWavePlaysThePassThroughInput) {
    Settings s;
    s.waves[0] = OscillatorWave::PassThrough;
    load(s);
    PortEntry& noise = buffer();
    for (int k = 0; k < kBlockFrames; ++k) portBuffer(noise)[k] = std::sin(0.7f * float(k)) * 0.8f;
    struct Case {
        int16_t amount;
        float gain;
    };
    for (const Case c : {Case{16384, 1.0f}, Case{8192, 0.5f}, Case{0, 0.0f}, Case{-16384, -1.0f}}) {
        COscillator& m = make();
        Wiring w = pitched(0.0f);
        w.connect(OscillatorInput::PassThrough, &noise, c.amount);
        run(m, w);
        for (int k = 0; k < kBlockFrames; ++k)
            ASSERT_FLOAT_EQ(portBuffer(m.ports[0])[k], portBuffer(noise)[k] * c.gain) << c.amount << " @" << k;
    }
    COscillator& unconnected = make();
    run(unconnected, pitched(0.0f));
    for (int k = 0; k < kBlockFrames; ++k) ASSERT_EQ(portBuffer(unconnected.ports[0])[k], 0.0f);
}

// One port is written per block: the first read port, with the first waveform asked for in the
// order sawtooth, pulse, triangle, pass-through, sine; the sync port keeps its own pulse.
TEST_F(OscillatorTest, OnlyTheFirstReadPortIsWrittenWithTheFirstWaveformAskedFor) {
    Settings sawOnly;
    load(sawOnly);
    context.random.seed(3);
    COscillator& reference = make({0, 4});
    const auto expected = play(reference, pitched(0.0f), 20);

    Settings mixed;
    mixed.waves = {OscillatorWave::Pulse, OscillatorWave::Sawtooth, OscillatorWave::Sine, OscillatorWave::None};
    load(mixed);
    context.random.seed(3);
    COscillator& m = make({0, 1, 2, 4});
    const auto out = play(m, pitched(0.0f), 20, {0, 1, 2, 4});
    EXPECT_EQ(out[0], expected[0]) << "port 0 plays the sawtooth that port 1 asked for";
    EXPECT_EQ(out[1], std::vector<float>(out[1].size(), kUntouched));
    EXPECT_EQ(out[2], std::vector<float>(out[2].size(), kUntouched));
    EXPECT_EQ(out[3], expected[1]);
    EXPECT_EQ(countWraps(out[3]), int(20 * 32 * kMiddleC / 44100.0 + 0.5));

    // A port that no one reads asks for nothing: port 1's sawtooth without a reader leaves the pulse.
    Settings pulseOnly;
    pulseOnly.waves[0] = OscillatorWave::Pulse;
    load(pulseOnly);
    context.random.seed(3);
    const auto pulse = play(make({0}), pitched(0.0f), 20, {0});
    load(mixed);
    context.random.seed(3);
    EXPECT_EQ(play(make({0}), pitched(0.0f), 20, {0})[0], pulse[0]);
}

// Start phases come from the kernel's random source: two instances differ, a reseeded source
// repeats them, and a rebuilt voice's oscillator carries on without a jump.
TEST_F(OscillatorTest, StartPhasesAreRandomRepeatableAndSurviveARebuild) {
    load({});
    context.random.seed(99);
    COscillator& a = make();
    COscillator& b = make();
    const auto outA = play(a, pitched(0.0f), 20);
    const auto outB = play(b, pitched(0.0f), 20);
    EXPECT_NE(outA[0], outB[0]);
    context.random.seed(99);
    COscillator& again = make();
    EXPECT_EQ(play(again, pitched(0.0f), 20)[0], outA[0]);

    // The same pool item built again for a voice keeps its phase: wraps stay one period apart.
    std::vector<float> wraps = play(again, pitched(0.0f), 50)[1];
    resetModuleByType(&again);
    initModuleByType(&again, kOscillatorType, &record, 0, &context);
    acquirePortBuffer(again.ports[0]);
    acquirePortBuffer(again.ports[4]);
    const auto after = play(again, pitched(0.0f), 50)[1];
    wraps.insert(wraps.end(), after.begin(), after.end());
    std::vector<double> times;
    for (size_t i = 0; i < wraps.size(); ++i)
        if (wraps[i] != 0.0f) times.push_back(double(i) - wraps[i] / 64.0);
    for (size_t i = 1; i < times.size(); ++i) EXPECT_NEAR(times[i] - times[i - 1], 44100.0 / kMiddleC, 0.01) << i;
}

// Random words and random inputs, including NaN, infinities and huge values on the modulation,
// sync and frequency inputs: every written sample stays finite and bounded.
TEST_F(OscillatorTest, ExtremeSettingsAndInputsStayFinite) {
    corvex::ScopedNoDenormals ftz;
    std::mt19937 rng(2024);
    const float specials[] = {0.0f, 1.0f, -1.0f, 1e30f, -1e30f, 1e-30f, std::nanf(""), INFINITY, -INFINITY, 0.5f};
    auto pick = [&] { return specials[rng() % std::size(specials)]; };
    auto word = [&] { return int16_t(rng() % 3 == 0 ? int(rng() % 20) - 2 : int(rng() % 65536) - 32768); };
    const double rates[] = {22050.0, 44100.0, 48000.0, 96000.0, 192000.0};
    for (int trial = 0; trial < 300; ++trial) {
        SetUp();
        sources_.clear();
        context.setSampleRate(rates[rng() % std::size(rates)]);
        context.tuning = rng() % 4 == 0 ? pick() : 440.0f;
        context.detuneAmount = rng() % 4 == 0 ? pick() : 0.0f;
        std::array<uint16_t, 2 + 20> data{};
        for (auto& v : data) v = uint16_t(word());
        if (rng() % 2) data[2 + 3] = 8;
        blockLoaderFor(kOscillatorType)(data.data(), 20, &record, &context);
        std::vector<int> read;
        for (int port = 0; port < kOscillatorPorts; ++port)
            if (rng() % 2) read.push_back(port);
        COscillator& m = make({}, int(rng() % 32));
        for (int port : read) acquirePortBuffer(m.ports[port]);

        Wiring w;
        for (int input = 0; input < OscillatorInput::Count; ++input) {
            for (int n = int(rng() % 3); n > 0; --n) {
                // The pass-through carries what it gets; its source is a finite signal.
                const bool finite = input == OscillatorInput::PassThrough;
                auto sample = [&] { return finite ? float(int(rng() % 2001) - 1000) : pick(); };
                PortEntry* source = nullptr;
                switch (rng() % 3) {
                case 0: source = &value(sample()); break;
                case 1:
                    source = &buffer();
                    for (int k = 0; k < kBlockFrames; ++k) portBuffer(*source)[k] = sample();
                    break;
                default: break; // a source module that is missing
                }
                w.connect(input, source, word(), uint16_t(rng() % 65536));
            }
        }
        for (int b = 0; b < 12; ++b) {
            if (rng() % 3 == 0) set(3 + int(rng() % 16), word());
            run(m, w);
            for (int port : read) {
                const float* x = portBuffer(m.ports[port]);
                ASSERT_EQ(testing::badSamples(x, kBlockFrames), 0) << "trial " << trial << " port " << port;
                for (int k = 0; k < kBlockFrames; ++k) ASSERT_LT(std::fabs(x[k]), 1e7f) << trial;
            }
        }
        pools->poolForType(kOscillatorType)->release(&m);
    }
}

} // namespace
} // namespace corvex

// The widths of the lane loops side by side: each loop of the oscillator and of the voice modules over 1 to
// 16 lanes in 256-bit and in 512-bit vectors, and the initial program's held voices, 1 to 32 of them, with
// every loop in 256-bit vectors, in 512-bit ones, or in the width chosen by the voices of each run. The
// widths take turns on the same lanes or the same kernel, block by block, so that where memory lies and
// what else the machine runs weigh on each alike; each reports nanoseconds per voice-sample. Where the
// processor lacks a width, the case is skipped.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "engine/dsp/FilterLanes.h"
#include "engine/dsp/OscillatorLanes.h"
#include "engine/kernel/CorvexKernel.h"
#include "engine/modules/VoiceLaneRuns.h"
#include "engine/program/CorvanKernelProgram.h"

namespace {

using namespace corvex;

enum Width { k256, k512, kChosen };
constexpr const char* kWidthNames[] = {"AVX2", "AVX-512"};

template <typename Kernels>
const Kernels* setOfWidth(int width, int (*available)(const Kernels**, int)) {
    const Kernels* sets[8];
    const int n = available(sets, 8);
    for (int i = 0; i < n; ++i)
        if (std::strncmp(sets[i]->name, kWidthNames[width], std::strlen(kWidthNames[width])) == 0) return sets[i];
    return nullptr;
}

// Plausible lanes of sounding voices: notes spread over the keyboard, filters open to half closed.
struct LaneBlocks {
    std::vector<float> in, frequency, out;
    std::vector<float> lines;
    explicit LaneBlocks(int lanes)
        : in(size_t(lanes) * 32), frequency(size_t(lanes) * 32), out(size_t(lanes) * 32),
          lines(size_t(lanes) * kChorusLaneLines * kChorusLaneLength) {
        for (size_t k = 0; k < in.size(); ++k) in[k] = 0.5f * std::sin(0.37f * float(k));
        for (size_t k = 0; k < frequency.size(); ++k) frequency[k] = 110.0f * float(1 + k / 32) + 0.1f * float(k % 32);
        for (size_t k = 0; k < lines.size(); ++k) lines[k] = 0.3f * std::sin(0.01f * float(k));
    }
    float* at(std::vector<float>& v, int lane) { return v.data() + size_t(lane) * 32; }
};

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Each width's turns, timed one by one: the median turn stands for the width, so that a turn the system
// preempted weighs no more than any other. The widths take their turns in an order that changes every
// time, so that each follows each of the others alike.
struct Turns {
    std::vector<double> seconds[3];
    Turns() {
        for (auto& s : seconds) s.reserve(1u << 20);
    }
    void add(int width, double s) {
        if (seconds[width].size() < seconds[width].capacity()) seconds[width].push_back(s);
    }
    // Nanoseconds per voice-sample of each width's median turn of `samples` voice-samples.
    void report(benchmark::State& state, const char* const* names, int widths, double samples) {
        for (int w = 0; w < widths; ++w) {
            std::vector<double>& s = seconds[w];
            if (s.empty()) continue;
            std::nth_element(s.begin(), s.begin() + s.size() / 2, s.end());
            state.counters[names[w]] = s[s.size() / 2] * 1e9 / samples;
        }
    }
};

constexpr const char* kLoopCounters[] = {"ns_256", "ns_512"};

// Both widths' loop over the same lanes, in turns of a few calls each, timed after one more.
template <typename Kernels, typename Lane>
void runLoop(benchmark::State& state, void (*Kernels::*loop)(Lane*, int), const Kernels* const* sets,
             std::vector<Lane>& lanes) {
    constexpr int kCalls = 8;
    Turns turns;
    int first = 0;
    for (auto _ : state) {
        first ^= 1;
        for (int t = 0; t < 2; ++t) {
            const int w = first ^ t;
            (sets[w]->*loop)(lanes.data(), int(lanes.size())); // untimed: the turn starts warm
            const auto start = Clock::now();
            for (int c = 0; c < kCalls; ++c) (sets[w]->*loop)(lanes.data(), int(lanes.size()));
            benchmark::ClobberMemory();
            turns.add(w, secondsSince(start));
        }
    }
    turns.report(state, kLoopCounters, 2, double(kCalls) * 32.0 * double(lanes.size()));
}

enum OscillatorLoop { kSteppedSaw, kParabolaSaw, kSync, kTone };

// Range 0: the loop; 1: the lanes.
void BM_OscillatorLaneLoop(benchmark::State& state) {
    const OscillatorLaneKernels* sets[2] = {setOfWidth(k256, availableOscillatorLaneKernels),
                                            setOfWidth(k512, availableOscillatorLaneKernels)};
    if (sets[0] == nullptr || sets[1] == nullptr) return state.SkipWithError("this processor lacks a width");
    const int n = int(state.range(1));
    LaneBlocks blocks(n);
    const float rate = 44100.0f;
    switch (state.range(0)) {
    case kSteppedSaw: {
        std::vector<SteppedSawLane> lanes(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            SteppedSawLane& l = lanes[size_t(i)];
            l = SteppedSawLane{};
            l.out = blocks.at(blocks.out, i);
            l.frequency = 110.0f * float(i + 1);
            l.rate = rate;
            l.inverseRate = 1.0f / rate;
            l.offsetPerHertz = 0.000641091f;
        }
        return runLoop(state, &OscillatorLaneKernels::steppedSaw, sets, lanes);
    }
    case kParabolaSaw: {
        std::vector<ParabolaSawLane> lanes(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            lanes[size_t(i)] = {blocks.at(blocks.frequency, i), blocks.at(blocks.out, i), rate, 1.0f / rate,
                                0.3f, 0.1f};
        return runLoop(state, &OscillatorLaneKernels::parabolaSaw, sets, lanes);
    }
    case kSync: {
        std::vector<SyncLane> lanes(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            const float f = 110.0f * float(i + 1);
            lanes[size_t(i)] = {nullptr, blocks.at(blocks.out, i), ~0u, f / rate, std::trunc(rate / f * 64.0f),
                                rate, 1.0f / rate, 0.0f};
        }
        return runLoop(state, &OscillatorLaneKernels::sync, sets, lanes);
    }
    default: {
        std::vector<ToneLane> lanes(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) lanes[size_t(i)] = {blocks.at(blocks.out, i), {0.99f, 0.98f}, {0.0f, 0.0f}};
        return runLoop(state, &OscillatorLaneKernels::tone, sets, lanes);
    }
    }
}
BENCHMARK(BM_OscillatorLaneLoop)
    ->ArgsProduct({{kSteppedSaw, kParabolaSaw, kSync, kTone}, benchmark::CreateDenseRange(1, kVoicesPerLaneRun, 1)})
    ->ArgNames({"loop", "lanes"});

enum FilterLoop { kCascade, kHighPass, kPhaser, kDistortion, kChorus };

void BM_FilterLaneLoop(benchmark::State& state) {
    const FilterLaneKernels* sets[2] = {setOfWidth(k256, availableFilterLaneKernels),
                                        setOfWidth(k512, availableFilterLaneKernels)};
    if (sets[0] == nullptr || sets[1] == nullptr) return state.SkipWithError("this processor lacks a width");
    const int n = int(state.range(1));
    LaneBlocks blocks(n);
    switch (state.range(0)) {
    case kCascade: {
        std::vector<CascadeLane> lanes(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            CascadeLane& l = lanes[size_t(i)];
            l = CascadeLane{};
            l.audio = blocks.at(blocks.in, i);
            l.modulation = blocks.at(blocks.frequency, i); // read only as a small term below
            l.out = blocks.at(blocks.out, i);
            l.coefficient = l.previousCoefficient = 0.05 + 0.02 * i;
            l.tuning = l.previousTuning = 1.0;
            l.resonance = 2.0;
            l.gain = 1.0;
            l.fourthWeight = 1.0;
            l.highestCoefficient = 0.9;
        }
        for (float& v : blocks.frequency) v = 0.0f;
        return runLoop(state, &FilterLaneKernels::cascade, sets, lanes);
    }
    case kHighPass: {
        std::vector<HighPassLane> lanes(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            lanes[size_t(i)] = {blocks.at(blocks.in, i), blocks.at(blocks.out, i), 0.01, 0.0, 0.0, 0.0, true};
        return runLoop(state, &FilterLaneKernels::highPass, sets, lanes);
    }
    case kPhaser: {
        std::vector<PhaserLane> lanes(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            PhaserLane& l = lanes[size_t(i)];
            l = PhaserLane{};
            l.in = blocks.at(blocks.in, i);
            l.out = blocks.at(blocks.out, i);
            l.inputGain = 1.0;
            l.firstGain = 0.6;
            l.gain = 0.5;
            l.feedback = 0.5;
            l.wet = 0.5;
            l.level = 1.0;
            l.taken = kPhaserLaneStages - 1;
        }
        return runLoop(state, &FilterLaneKernels::phaser, sets, lanes);
    }
    case kDistortion: {
        std::vector<DistortionLane> lanes(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            DistortionLane& l = lanes[size_t(i)];
            l = DistortionLane{};
            for (int k = 0; k < 32; ++k) l.scaled[k] = blocks.at(blocks.in, i)[k];
            l.out = blocks.at(blocks.out, i);
            l.driven = 4.0f;
            l.dry = 0.3f;
            l.wetMix = 0.7f;
            l.output = 0.8f;
            l.drive = 3.0;
            l.pole = 0.995;
            l.input = 0.005;
        }
        return runLoop(state, &FilterLaneKernels::distortion, sets, lanes);
    }
    default: {
        std::vector<ChorusLane> lanes(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            ChorusLane& l = lanes[size_t(i)];
            l = ChorusLane{};
            for (int k = 0; k < 32; ++k) l.in[k] = blocks.at(blocks.in, i)[k];
            l.out = blocks.at(blocks.out, i);
            l.lines = blocks.lines.data() + size_t(i) * kChorusLaneLines * kChorusLaneLength;
            l.mix = 0.5;
            l.gain = 1.0;
            l.feedback = 0.3;
            for (int line = 0; line < kChorusLaneLines; ++line) {
                l.taps[line] = 200.0 + 50.0 * line;
                l.reach[line] = 100.0;
                l.writeIndex[line] = 64 * line;
                l.written[line] = kChorusLaneLength;
            }
            l.tapSetting = kChorusLaneLines - 1;
            l.feedbackDelay = 300.0f;
            for (int s = 0; s < 2; ++s) {
                const double step = 0.0005 * (s + 1);
                l.sweepLast[s] = std::sin(-step);
                l.sweepBeforeLast[s] = std::sin(-2.0 * step);
                l.sweepTwoCos[s] = 2.0 * std::cos(step);
            }
        }
        return runLoop(state, &FilterLaneKernels::chorus, sets, lanes);
    }
    }
}
BENCHMARK(BM_FilterLaneLoop)
    ->ArgsProduct({{kCascade, kHighPass, kPhaser, kDistortion, kChorus},
                   benchmark::CreateDenseRange(1, kVoicesPerLaneRun, 1)})
    ->ArgNames({"loop", "lanes"});

// Held notes of the initial program, a part's voices rendered together: the blocks in turns of each width,
// two blocks to a turn, the second timed.
void BM_InitialProgramWidths(benchmark::State& state) {
    const int voices = static_cast<int>(state.range(0));
    // The chosen width is what the kernel runs when no set is forced.
    const OscillatorLaneKernels* oscillators[3] = {};
    const FilterLaneKernels* filters[3] = {};
    for (int w : {k256, k512}) {
        oscillators[w] = setOfWidth(w, availableOscillatorLaneKernels);
        filters[w] = setOfWidth(w, availableFilterLaneKernels);
        if (oscillators[w] == nullptr || filters[w] == nullptr)
            return state.SkipWithError("this processor lacks a width");
    }
    auto kernel = std::make_unique<CorvexKernel>();
    kernel->initialise();
    kernel->setSampleRate(44100.0);
    kernel->setVoicesTogether(true);
    CorvanKernelProgram program(*kernel);
    program.initialise();
    program.setAssignParameters(32, 2, 2);
    program.setPartAssignMode(0, 0);
    float left[32], right[32];
    float* outputs[2] = {left, right};
    kernel->processBlock(2, outputs, 32);
    for (int n = 0; n < voices; ++n) kernel->sendMidiNote(0x90, 36 + 2 * n, 100);
    for (int i = 0; i < 100; ++i) kernel->processBlock(2, outputs, 32); // past the attacks
    Turns turns;
    std::mt19937 shuffler(7);
    int order[3] = {k256, k512, kChosen};
    for (auto _ : state) {
        std::shuffle(order, order + 3, shuffler);
        for (int w : order) {
            forceOscillatorLaneKernels(oscillators[w]);
            forceFilterLaneKernels(filters[w]);
            kernel->processBlock(2, outputs, 32); // untimed: the turn starts warm, after a block of its own
            const auto start = Clock::now();
            kernel->processBlock(2, outputs, 32);
            benchmark::DoNotOptimize(left[0]);
            turns.add(w, secondsSince(start));
        }
    }
    forceOscillatorLaneKernels(nullptr);
    forceFilterLaneKernels(nullptr);
    constexpr const char* kCounters[] = {"ns_256", "ns_512", "ns_chosen"};
    state.counters["voices"] = kernel->soundingVoiceCount();
    turns.report(state, kCounters, 3, 32.0 * std::max(kernel->soundingVoiceCount(), 1));
}
BENCHMARK(BM_InitialProgramWidths)->DenseRange(1, 32, 1)->ArgName("voices");

} // namespace

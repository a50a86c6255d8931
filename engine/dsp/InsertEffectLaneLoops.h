// The insert effects' per-sample loops (phaser, distortion, chorus) written once over a lane type, on the
// lane operations of FilterLaneLoops.h. Included by the files that build each instruction set; everything
// here is internal to the including file.
#pragma once

#include "engine/dsp/ChorusFlangerLines.h"
#include "engine/dsp/FilterLaneLoops.h"

namespace corvex {
namespace {

// |v| by its bits, as std::fabs takes it: the sign of a zero or a NaN is dropped alike.
template <typename D>
D absLane(D v) {
    using M = decltype(v < v);
    // M is the comparison result type of D, an integer vector whose lanes are as wide as D's, so
    // the casts reinterpret each lane's bits and the mask clears only the top bit of a 64-bit
    // lane: -2.0 becomes 2.0, and -0.0 becomes 0.0.
    return (D)((M)v & (M{} + 0x7FFFFFFFFFFFFFFFLL));
}

// tanhApprox6, lane by lane, in its own order of operations.
template <typename D>
D tanhLane(D x) {
    // Uses tanh(|x|) = 1 - 2 / (e^{2|x|} + 1) and then restores the sign. e6PlusOne is e^y by its
    // series up to y^6/720, plus one, in Horner form. At x = 0, y = 0 gives e6PlusOne = 2 and a
    // magnitude of 0.
    const D y = laneSplat<D>(2.0) * absLane(x);
    const D e6PlusOne =
        y * (((((y / 720.0 + 1.0 / 120.0) * y + 1.0 / 24.0) * y + 1.0 / 6.0) * y + 0.5) * y + 1.0) + 2.0;
    const D magnitude = laneSplat<D>(1.0) - laneSplat<D>(2.0) / e6PlusOne;
    // A NaN x fails x < 0.0 and keeps the magnitude, which is NaN as well.
    return laneSelect(x < 0.0, -magnitude, magnitude);
}


// toSample, lane by lane: a NaN leaves as silence.
template <typename D>
D guardedSampleLane(D y) {
    const D loud = laneSplat<D>(kLoudest);
    const D zero{};
    // Values at or past kLoudest are pinned to it by their sign, so an infinity becomes
    // +-kLoudest. A NaN fails all three comparisons here and the one below, so it becomes zero.
    const D pinned = laneSelect(y > zero, loud, laneSelect(y < zero, -loud, zero));
    return flushedLane(laneSelect(absLane(y) < loud, y, pinned));
}

// Voice i sits in vector i / W at lane i % W, with N = W * K voices to a group. The inputs are
// gathered into sample-major rows and each voice's parameters and stage state are loaded into
// lanes. The block then runs with no per-voice branches, and the state and output rows go back to
// the voices.
template <typename D, typename F, int W, int K>
void phaserGroup(PhaserLane* lanes) {
    constexpr int N = W * K;
    constexpr int S = kPhaserLaneStages;
    alignas(64) F in[kLaneBlockFrames][K];
    alignas(64) F out[kLaneBlockFrames][K];
    lanesToRows<F, W, K>(in, [lanes](int i) { return lanes[i].in; });
    D inputGain[K], firstGain[K], gain[K], feedback[K], dry[K], wet[K], level[K], taken[K], last[K];
    D state[S][K], previous[S][K];
    for (int i = 0; i < N; ++i) {
        const PhaserLane& l = lanes[i];
        const int j = i / W, e = i % W;
        inputGain[j][e] = l.inputGain;
        firstGain[j][e] = l.firstGain;
        gain[j][e] = l.gain;
        feedback[j][e] = l.feedback;
        dry[j][e] = 1.0 - l.wet;
        wet[j][e] = l.wet;
        level[j][e] = l.level;
        // Kept as a double so it can be compared lane-wise with the stage index s below.
        taken[j][e] = double(l.taken);
        last[j][e] = l.lastOutput;
        for (int s = 0; s < S; ++s) {
            state[s][j][e] = l.state[s];
            previous[s][j][e] = l.previousInput[s];
        }
    }
    const D zero{};
    // The largest finite double. An input gained to an infinity, or a NaN, fails the test below
    // and enters as zero.
    const D finite = laneSplat<D>(1.7976931348623157e308);
    const D towards = laneSplat<D>(-2.0 / 3.0);
    for (int n = 0; n < kLaneBlockFrames; ++n) {
        D x[K], y[K], o[K];
        for (int j = 0; j < K; ++j) {
            x[j] = inputGain[j] * __builtin_convertvector(in[n][j], D);
            x[j] = laneSelect(absLane(x[j]) <= finite, x[j], zero);
            y[j] = x[j];
        }
        for (int s = 0; s < S; ++s) {
            for (int j = 0; j < K; ++j) {
                const D step = s == 0 ? firstGain[j] : gain[j];
                // The new state reads previous[s] from the last sample, so previous[s] is
                // overwritten only after this line. Stage 0 steps by firstGain and every later
                // stage by gain.
                state[s][j] = flushedLane(tanhLane((y[j] + previous[s][j] + state[s][j]) * towards) * step + state[s][j]);
                previous[s][j] = y[j];
                y[j] = y[j] + state[s][j];
                // Feedback enters after stage 0 only, as the tanh of feedback times the last
                // sample's output.
                if (s == 0) y[j] = y[j] - tanhLane(feedback[j] * last[j]);
                // Stage 0 always sets o, so a lane whose taken names no stage keeps stage 0's
                // output. With taken = 2, the tap is y after the third stage.
                o[j] = s == 0 ? y[j] : laneSelect(taken[j] == double(s), y[j], o[j]);
            }
        }
        for (int j = 0; j < K; ++j) {
            // Flushed and kept as the next sample's feedback source.
            last[j] = flushedLane(o[j]);
            // The dry part is the gained input x, not the raw sample. The mix times level is
            // guarded and then narrowed to float.
            out[n][j] = __builtin_convertvector(guardedSampleLane((x[j] * dry[j] + last[j] * wet[j]) * level[j]), F);
        }
    }
    // Only the state the block changed goes back; the gains, feedback and mix are only read here.
    for (int i = 0; i < N; ++i) {
        PhaserLane& l = lanes[i];
        const int j = i / W, e = i % W;
        l.lastOutput = last[j][e];
        for (int s = 0; s < S; ++s) {
            l.state[s] = state[s][j][e];
            l.previousInput[s] = previous[s][j][e];
        }
    }
    rowsToLanes<F, W, K>(out, [lanes](int i) { return lanes[i].out; });
}

// The float forms the distortion's sample path needs.
template <typename F>
F floatSplat(float v) {
    // Adding the scalar to a zero vector broadcasts it to every lane.
    return F{} + v;
}

template <typename F>
F flushedFloatLane(F v) {
    const F quiet = floatSplat<F>(kFlushBelowFloat);
    // Values strictly inside +-kFlushBelowFloat become zero. A NaN fails both comparisons and
    // passes through as it is.
    return laneSelect((v > -quiet) & (v < quiet), F{}, v);
}

template <typename F>
F heldDrivenLane(F v) {
    const F loud = floatSplat<F>(kLoudestDriven);
    const F held = laneSelect(v > loud, loud, laneSelect(v < -loud, -loud, v));
    // A NaN is the only value unequal to itself, so it leaves as zero. Infinities are held at
    // +-kLoudestDriven.
    return laneSelect(v != v, F{}, held);
}

// tanhApprox5, lane by lane, in its own order of operations.
template <typename D>
D tanhFifthLane(D x) {
    const D y = laneSplat<D>(2.0) * absLane(x);
    // The float-rounded values of 1/120, 1/24 and 1/6 are widened to double, so these constants
    // differ from the exact double quotients.
    const double c5 = double(1.0f / 120.0f);
    const double c4 = double(1.0f / 24.0f);
    const double c3 = double(1.0f / 6.0f);
    // Computes e^y by its series up to y^5/120, plus one. The magnitude follows the same 1 - 2 /
    // (e^{2|x|} + 1) form as tanhLane.
    const D e5PlusOne = y * ((((y * c5 + c4) * y + c3) * y + 0.5) * y + 1.0) + 2.0;
    const D magnitude = laneSplat<D>(1.0) - laneSplat<D>(2.0) / e5PlusOne;
    return laneSelect(x < 0.0, -magnitude, magnitude);
}

template <typename D>
void halfBandLane(const D* window, D& afterSample, D& afterZero) {
    D even{}, odd{};
    // Both outputs come from one pass over the same H samples, with one sum for each tap set.
    for (int m = 0; m < kHalfBandHistory; ++m) {
        even += kEvenTaps[size_t(m)] * window[m];
        odd += kOddTaps[size_t(m)] * window[m];
    }
    afterSample = even;
    afterZero = odd;
}

// Each voice's history windows sit at the front of first and second, and the block's new samples
// are appended behind them, so every window is a plain pointer into its line. Per sample, the path
// is: drive and hold, input high-pass, two half-band stages to four samples, tanh on each, output
// high-pass, then the dry and wet mix.
template <typename D, typename F, int W, int K>
void distortionGroup(DistortionLane* lanes) {
    constexpr int N = W * K;
    constexpr int H = kHalfBandHistory;
    constexpr int B = kLaneBlockFrames;
    alignas(64) F scaled[B][K];
    alignas(64) F out[B][K];
    // Per group, each stage's samples in a line behind its window, as in the one-voice loop.
    D first[K][H + B], second[K][H + 2 * B];
    F driven[K], offset[K], dry[K], wetMix[K], output[K];
    D a[K], b[K], k[K], h1[K], h2[K];
    for (int i = 0; i < N; ++i) {
        const DistortionLane& l = lanes[i];
        const int j = i / W, e = i % W;
        for (int n = 0; n < B; ++n) scaled[n][j][e] = l.scaled[n];
        driven[j][e] = l.driven;
        offset[j][e] = l.offset;
        dry[j][e] = l.dry;
        wetMix[j][e] = l.wetMix;
        output[j][e] = l.output;
        a[j][e] = l.pole;
        b[j][e] = l.input;
        k[j][e] = l.drive;
        h1[j][e] = l.inputHighPass;
        h2[j][e] = l.outputHighPass;
        for (int m = 0; m < H; ++m) {
            first[j][m][e] = l.firstWindow[m];
            second[j][m][e] = l.secondWindow[m];
        }
    }
    for (int n = 0; n < B; ++n) {
        for (int j = 0; j < K; ++j) {
            // Drive and offset are applied in float, and the result is held before widening to
            // double.
            const D x = __builtin_convertvector(heldDrivenLane(scaled[n][j] * driven[j] - offset[j]), D);
            // This is the one-pole state on the input, and x - h1 is the high-passed sample. The
            // same a and b also serve the output high-pass.
            h1[j] = a[j] * h1[j] + b[j] * x;
            D y1, y2, z1, z2, z3, z4;
            first[j][H + n] = x - h1[j];
            // The window spans indices n + 1 to n + H and ends at the sample just written. At n =
            // 0 it starts at index 1, so the oldest stored value is not read.
            halfBandLane(first[j] + n + 1, y1, y2);
            // Each first-stage output is appended before the window ending on it is filtered. y1
            // yields z1 and z2, then y2 yields z3 and z4: four samples per frame.
            second[j][H + 2 * n] = y1;
            halfBandLane(second[j] + 2 * n + 1, z1, z2);
            second[j][H + 2 * n + 1] = y2;
            halfBandLane(second[j] + 2 * n + 2, z3, z4);
            // The four shaped samples are summed, not averaged.
            const D v = tanhFifthLane(k[j] * z1) + tanhFifthLane(k[j] * z2) + tanhFifthLane(k[j] * z3) +
                        tanhFifthLane(k[j] * z4);
            h2[j] = a[j] * h2[j] + b[j] * v;
            // Flushed once after narrowing, and again after the mix and output gain.
            const F y = flushedFloatLane(__builtin_convertvector(v - h2[j], F));
            out[n][j] = flushedFloatLane((scaled[n][j] * dry[j] + y * wetMix[j]) * output[j]);
        }
    }
    for (int i = 0; i < N; ++i) {
        DistortionLane& l = lanes[i];
        const int j = i / W, e = i % W;
        for (int n = 0; n < B; ++n) l.out[n] = out[n][j][e];
        for (int m = 0; m < H; ++m) {
            // The last H entries of each line become the next block's windows: indices B to B + H
            // - 1 of first, and 2B to 2B + H - 1 of second.
            l.firstWindow[m] = first[j][B + m][e];
            l.secondWindow[m] = second[j][2 * B + m][e];
        }
        // Cut at the float flush level, as the one-voice loop cuts them.
        l.inputHighPass = flushedLane(h1[j], double(kFlushBelowFloat))[e];
        l.outputHighPass = flushedLane(h2[j], double(kFlushBelowFloat))[e];
    }
}

// The chorus's arithmetic runs across the lanes; each lane's reads and writes of its own lines stay
// one voice at a time, in the order the one-voice loop makes them.
template <typename D, typename F, int W, int K>
void chorusGroup(ChorusLane* lanes) {
    // Per frame, both sweeps step first. Then, for each line, the delays are worked out across
    // lanes and each voice reads its own line in scalar code. The allpass and feedback arithmetic
    // runs across lanes, and each voice writes and advances that line before the next line is
    // read.
    constexpr int N = W * K;
    constexpr int L = kChorusLaneLines;
    // kLast caps the delay and masks the write index; that mask wraps as a modulo only while
    // kChorusLaneLength is a power of two.
    constexpr int32_t kLast = kChorusLaneLength - 1;
    using I = decltype(F{} < F{}); // W whole numbers of 32 bits
    alignas(64) F in[kLaneBlockFrames][K];
    alignas(64) F out[kLaneBlockFrames][K];
    lanesToRows<F, W, K>(in, [lanes](int i) -> const float* { return lanes[i].in; });
    D mix[K], gain[K], g[K], setting[K], taps[L][K], reach[L][K], previous[L][K];
    D last[2][K], beforeLast[2][K], twoCos[2][K];
    for (int i = 0; i < N; ++i) {
        const ChorusLane& l = lanes[i];
        const int j = i / W, e = i % W;
        mix[j][e] = l.mix;
        gain[j][e] = l.gain;
        g[j][e] = l.feedback;
        // Kept as a double so it can be matched lane-wise against each line's index.
        setting[j][e] = double(l.tapSetting);
        for (int line = 0; line < L; ++line) {
            taps[line][j][e] = l.taps[line];
            reach[line][j][e] = l.reach[line];
            previous[line][j][e] = l.previousRead[line];
        }
        for (int s = 0; s < 2; ++s) {
            last[s][j][e] = l.sweepLast[s];
            beforeLast[s][j][e] = l.sweepBeforeLast[s];
            twoCos[s][j][e] = l.sweepTwoCos[s];
        }
    }
    const D zero{};
    const D shortest = laneSplat<D>(1.0);
    const D longest = laneSplat<D>(double(kLast));
    for (int n = 0; n < kLaneBlockFrames; ++n) {
        // Zeroed only to quiet GCC's uninitialised-use warning at -O1: line 0 sets both before any read.
        D x[K], sum[K] = {}, wet[K] = {};
        for (int j = 0; j < K; ++j) {
            for (int s = 0; s < 2; ++s) {
                // The two-term recurrence y = twoCos * last - beforeLast runs a sinusoid when
                // twoCos is twice the cosine of its step. Line L reads sweep L % 2, so the lines
                // alternate between the two sweeps.
                const D y = twoCos[s][j] * last[s][j] - beforeLast[s][j];
                beforeLast[s][j] = last[s][j];
                last[s][j] = y;
            }
            x[j] = __builtin_convertvector(in[n][j], D);
        }
        for (int line = 0; line < L; ++line) {
            D allpass[K], newer[K], older[K], fed[K];
            I whole[K];
            for (int j = 0; j < K; ++j) {
                // For example, taps 100, reach 10 and a sweep value of 0.4 give a delay of 100 +
                // 10 * 1.2 = 112.
                D delay = taps[line][j] + reach[line][j] * (1.0 + 0.5 * last[line % 2][j]);
                delay = laneSelect(delay >= shortest, delay, shortest); // NaN lands on the shortest
                // The delay ends in [1, kLast], so the whole part reads at least one sample back
                // and stays within the line.
                delay = laneSelect(delay > longest, longest, delay);
                // The conversion truncates, which for a delay of at least 1 is the floor. A delay
                // of 112.25 gives whole 112 and an allpass coefficient of 0.75.
                whole[j] = __builtin_convertvector(delay, I);
                allpass[j] = 1.0 - (delay - __builtin_convertvector(whole[j], D));
            }
            for (int i = 0; i < N; ++i) {
                const ChorusLane& l = lanes[i];
                const int j = i / W, e = i % W;
                const float* samples = l.lines + line * kChorusLaneLength;
                const int32_t w = l.writeIndex[line], written = l.written[line];
                // at is the slot whole samples behind the write index, and before is one slot
                // further back, both wrapped into the line. Slots at or past the written count
                // read as zero.
                int32_t at = w - whole[j][e];
                if (at < 0) at += kChorusLaneLength;
                const int32_t before = at == 0 ? kLast : at - 1;
                const int32_t q = chorusFeedbackIndex(w, l.feedbackDelay);
                newer[j][e] = at < written ? double(samples[at]) : 0.0;
                older[j][e] = before < written ? double(samples[before]) : 0.0;
                fed[j][e] = q < written ? double(samples[q]) : 0.0;
            }
            F put[K];
            for (int j = 0; j < K; ++j) {
                // First-order allpass interpolation between the two slots. previous keeps this
                // line's last result across frames and blocks.
                const D t = flushedLane(allpass[j] * newer[j] + older[j] - allpass[j] * previous[line][j]);
                previous[line][j] = t;
                // The taps add up in line order; the wet signal stops after the ones the setting names.
                sum[j] = line == 0 ? t : sum[j] + t;
                // wet takes the running sum at the line the setting names and keeps it afterwards.
                // With setting 1, wet is t0 + t1; a setting that names no line leaves wet at zero.
                wet[j] = laneSelect(setting[j] == double(line), sum[j], line == 0 ? zero : wet[j]);
                const D v = flushedLane(g[j] * fed[j]);
                // The stored value is x minus g times the flushed g * fed, guarded before
                // narrowing.
                put[j] = __builtin_convertvector(guardedSampleLane(x[j] - g[j] * v), F);
            }
            // Writes come only after every voice has read this line, and the feedback index was
            // taken from the write index before it advances.
            for (int i = 0; i < N; ++i) {
                ChorusLane& l = lanes[i];
                float* samples = l.lines + line * kChorusLaneLength;
                int32_t& w = l.writeIndex[line];
                samples[w] = put[i / W][i % W];
                w = (w + 1) & kLast;
                // written counts up to the line length and then stays there, so after one full
                // pass every slot reads back.
                if (l.written[line] < kChorusLaneLength) ++l.written[line];
            }
        }
        // Dry and wet are crossfaded by mix and scaled by gain, then guarded.
        for (int j = 0; j < K; ++j)
            out[n][j] = __builtin_convertvector(
                guardedSampleLane(gain[j] * ((1.0 - mix[j]) * x[j] + mix[j] * wet[j])), F);
    }
    // The lines, write indices and written counts were changed in place; previousRead is copied
    // back here.
    for (int i = 0; i < N; ++i) {
        ChorusLane& l = lanes[i];
        const int j = i / W, e = i % W;
        for (int line = 0; line < L; ++line) l.previousRead[line] = previous[line][j][e];
    }
    rowsToLanes<F, W, K>(out, [lanes](int i) { return lanes[i].out; });
}

} // namespace
} // namespace corvex

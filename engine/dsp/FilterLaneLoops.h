// The per-sample loops of the voice filter (cascade and high-pass) written once over a lane type: a plain
// double for one voice, a vector of doubles for several; with the lane operations, the moves between a
// lane's block and sample-major rows, and the grouping of lanes that the insert effects' loops
// (InsertEffectLaneLoops.h) share. Included by the files that build each instruction set; everything here
// is internal to the including file.
#pragma once

#include "engine/dsp/FilterLaneTypes.h"
#include "engine/dsp/LaneShuffles.h"
#include "engine/dsp/SampleGuards.h"

namespace corvex {
namespace {

constexpr double kLaneQuarter = 0.25;
constexpr double kLanePreFilterNow = 0.7692307829856873;
constexpr double kLanePreFilterBefore = 0.23076923191547394;

// The operations the loops need, for one double and for a vector of them. The vector forms give
// the same answer as the scalar ones in every lane, NaN included: `a > b ? a : b` is written out
// rather than taken from an instruction whose NaN rule might differ.
template <typename M, typename D>
D laneSelect(M mask, D a, D b) {
    return mask ? a : b;
}

template <typename D>
D laneSplat(double v) {
    return D{} + v;
}

template <typename D>
D heldWithinLane(D v, D lowest, D highest) {
    const D low = laneSelect(v > lowest, v, lowest); // NaN lands on the lowest
    return laneSelect(low < highest, low, highest);
}

// Anything below the flush level is silence; a float could not hold more than the loudest.
template <typename D>
D toSampleLane(D y) {
    const D loud = laneSplat<D>(kLoudest);
    const D clamped = laneSelect(y > loud, loud, laneSelect(y < -loud, -loud, y));
    const D quiet = laneSplat<D>(kFlushBelow);
    return laneSelect((y > -quiet) & (y < quiet), D{}, clamped);
}

// A mask of the lanes whose value is out of range, NaN included: what the voice filter's loops
// report of their blocks.
template <typename V, typename T>
auto outOfRangeLane(V v, T loudest) {
    return ~((v < loudest) & (v > -loudest));
}

template <typename D>
D flushedLane(D v, double below = kFlushBelow) {
    const D quiet = laneSplat<D>(below);
    return laneSelect((v > -quiet) & (v < quiet), D{}, v);
}

// Sample n of lane i moves to element i % W of vector i / W of row n, and back. Where a vector holds
// four or eight floats, that many lanes' samples go through a square transpose in registers: moving
// samples one at a time costs more than the high-pass's own arithmetic.
template <typename F, int W>
constexpr bool kSquareLanes = (W == 4 || W == 8) && sizeof(F) == W * sizeof(float);

template <typename F, int W, int K, typename Source>
void lanesToRows(F (&rows)[kLaneBlockFrames][K], Source source) {
    if constexpr (kSquareLanes<F, W>) {
        for (int j = 0; j < K; ++j)
            for (int n = 0; n < kLaneBlockFrames; n += W) {
                F v[W];
                for (int e = 0; e < W; ++e) v[e] = loadFloats<F>(source(W * j + e) + n);
                transposeSquare<F, W>(v);
                for (int r = 0; r < W; ++r) rows[n + r][j] = v[r];
            }
    } else {
        for (int n = 0; n < kLaneBlockFrames; ++n)
            for (int i = 0; i < W * K; ++i) rows[n][i / W][i % W] = source(i)[n];
    }
}

template <typename F, int W, int K, typename Sink>
void rowsToLanes(const F (&rows)[kLaneBlockFrames][K], Sink sink) {
    if constexpr (kSquareLanes<F, W>) {
        for (int j = 0; j < K; ++j)
            for (int n = 0; n < kLaneBlockFrames; n += W) {
                F v[W];
                for (int r = 0; r < W; ++r) v[r] = rows[n + r][j];
                transposeSquare<F, W>(v);
                for (int e = 0; e < W; ++e) storeFloats<F>(sink(W * j + e) + n, v[e]);
            }
    } else {
        for (int i = 0; i < W * K; ++i)
            for (int n = 0; n < kLaneBlockFrames; ++n) sink(i)[n] = rows[n][i / W][i % W];
    }
}

// One group is K vectors of W lanes each (N = W x K voices). The vectors are of the processor's own
// width, so the compiler keeps every operation whole; K of them side by side give the processor
// independent chains to overlap, as each cascade sample waits on the one before.
template <typename D, typename F, int W, int K>
void cascadeGroup(CascadeLane* lanes) {
    constexpr int N = W * K;
    alignas(64) F audio[kLaneBlockFrames][K];
    alignas(64) F modulation[kLaneBlockFrames][K];
    alignas(64) F out[kLaneBlockFrames][K];
    lanesToRows<F, W, K>(audio, [lanes](int i) { return lanes[i].audio; });
    lanesToRows<F, W, K>(modulation, [lanes](int i) { return lanes[i].modulation; });
    D k[K], kOld[K], h[K], hOld[K], resonance[K], gain[K], w2[K], w4[K], highest[K];
    D s1[K], s2[K], s3[K], s4[K], fb[K], s4Before[K];
    decltype(F{} < F{}) loudSamples[K] = {};
    decltype(D{} < D{}) loudStates[K];
    for (int i = 0; i < N; ++i) {
        const CascadeLane& l = lanes[i];
        const int j = i / W, e = i % W;
        k[j][e] = l.coefficient;
        kOld[j][e] = l.previousCoefficient;
        h[j][e] = l.tuning;
        hOld[j][e] = l.previousTuning;
        resonance[j][e] = l.resonance;
        gain[j][e] = l.gain;
        w2[j][e] = l.secondWeight;
        w4[j][e] = l.fourthWeight;
        highest[j][e] = l.highestCoefficient;
        s1[j][e] = l.state[0];
        s2[j][e] = l.state[1];
        s3[j][e] = l.state[2];
        s4[j][e] = l.state[3];
        fb[j][e] = l.state[4];
        s4Before[j][e] = l.state[5];
    }
    const D zero{};
    const D half = laneSplat<D>(0.5);
    const D one = laneSplat<D>(1.0);
    for (int n = 0; n < kLaneBlockFrames; ++n) {
        const D t = laneSplat<D>(double(n) * (1.0 / kLaneBlockFrames));
        D c[K], loop[K], x[K], keep[K], sum[K];
        for (int j = 0; j < K; ++j) {
            c[j] = heldWithinLane(t * k[j] + (one - t) * kOld[j] + __builtin_convertvector(modulation[n][j], D), zero,
                                  highest[j]);
            loop[j] = resonance[j] * (t * h[j] + (one - t) * hOld[j]);
            x[j] = gain[j] * __builtin_convertvector(audio[n][j], D);
            keep[j] = one - c[j];
            sum[j] = zero;
        }
        for (int pass = 0; pass < 2; ++pass) {
            for (int j = 0; j < K; ++j) {
                const D v = x[j] - loop[j] * fb[j];
                s1[j] = c[j] * v + keep[j] * s1[j];
                s2[j] = c[j] * s1[j] + keep[j] * s2[j];
                s3[j] = c[j] * s2[j] + keep[j] * s3[j];
                s4[j] = c[j] * s3[j] + keep[j] * s4[j];
                fb[j] = half * s4[j] + half * s4Before[j];
                s4Before[j] = s4[j];
                sum[j] += w2[j] * s2[j] + w4[j] * s4[j];
            }
        }
        for (int j = 0; j < K; ++j) {
            out[n][j] = __builtin_convertvector(toSampleLane(half * sum[j]), F);
            loudSamples[j] |= outOfRangeLane(out[n][j], kLoudestHealthySample);
        }
    }
    const D loudest = laneSplat<D>(kLoudest);
    for (int j = 0; j < K; ++j) {
        loudStates[j] = outOfRangeLane(s1[j], loudest) | outOfRangeLane(s2[j], loudest) |
                        outOfRangeLane(s3[j], loudest) | outOfRangeLane(s4[j], loudest) |
                        outOfRangeLane(fb[j], loudest) | outOfRangeLane(s4Before[j], loudest);
        s1[j] = flushedLane(s1[j]);
        s2[j] = flushedLane(s2[j]);
        s3[j] = flushedLane(s3[j]);
        s4[j] = flushedLane(s4[j]);
        fb[j] = flushedLane(fb[j]);
        s4Before[j] = flushedLane(s4Before[j]);
    }
    for (int i = 0; i < N; ++i) {
        CascadeLane& l = lanes[i];
        const int j = i / W, e = i % W;
        l.state[0] = s1[j][e];
        l.state[1] = s2[j][e];
        l.state[2] = s3[j][e];
        l.state[3] = s4[j][e];
        l.state[4] = fb[j][e];
        l.state[5] = s4Before[j][e];
        l.healthy = loudSamples[j][e] == 0 && loudStates[j][e] == 0;
    }
    rowsToLanes<F, W, K>(out, [lanes](int i) { return lanes[i].out; });
}

template <typename D, typename F, int W, int K>
void highPassGroup(HighPassLane* lanes) {
    constexpr int N = W * K;
    alignas(64) F audio[kLaneBlockFrames][K];
    alignas(64) F out[kLaneBlockFrames][K];
    lanesToRows<F, W, K>(audio, [lanes](int i) { return lanes[i].audio; });
    D gc[K], step[K], before[K], low[K];
    decltype(F{} < F{}) loudSamples[K] = {};
    for (int i = 0; i < N; ++i) {
        const int j = i / W, e = i % W;
        gc[j][e] = lanes[i].coefficient;
        step[j][e] = lanes[i].step;
        before[j][e] = lanes[i].before;
        low[j][e] = lanes[i].low;
    }
    const D quarter = laneSplat<D>(kLaneQuarter);
    const D now = laneSplat<D>(kLanePreFilterNow);
    const D earlier = laneSplat<D>(kLanePreFilterBefore);
    for (int n = 0; n < kLaneBlockFrames; ++n) {
        for (int j = 0; j < K; ++j) {
            const D q = quarter * __builtin_convertvector(audio[n][j], D);
            const D p = now * q + earlier * before[j];
            before[j] = q;
            low[j] += (p - low[j]) * gc[j];
            out[n][j] = __builtin_convertvector(toSampleLane(q - low[j]), F);
            loudSamples[j] |= outOfRangeLane(out[n][j], kLoudestHealthySample);
            gc[j] += step[j];
        }
    }
    const D loudest = laneSplat<D>(kLoudest);
    decltype(D{} < D{}) loudStates[K];
    for (int j = 0; j < K; ++j) {
        loudStates[j] = outOfRangeLane(before[j], loudest) | outOfRangeLane(low[j], loudest);
        before[j] = flushedLane(before[j]);
        low[j] = flushedLane(low[j]);
    }
    for (int i = 0; i < N; ++i) {
        const int j = i / W, e = i % W;
        lanes[i].before = before[j][e];
        lanes[i].low = low[j][e];
        lanes[i].healthy = loudSamples[j][e] == 0 && loudStates[j][e] == 0;
    }
    rowsToLanes<F, W, K>(out, [lanes](int i) { return lanes[i].out; });
}

// The vector types the sets' groups are made of (GCC and clang vector extensions).
typedef double LaneDouble2 __attribute__((vector_size(16)));
typedef float LaneFloat2 __attribute__((vector_size(8)));
typedef double LaneDouble4 __attribute__((vector_size(32)));
typedef float LaneFloat4 __attribute__((vector_size(16)));

// The one-voice loops as the last group of every set.
inline void cascadeOne(CascadeLane* lane) { cascadeOneLane(*lane); }
inline void highPassOne(HighPassLane* lane) { highPassOneLane(*lane); }
inline void phaserOne(PhaserLane* lane) { phaserOneLane(*lane); }
inline void distortionOne(DistortionLane* lane) { distortionOneLane(*lane); }
inline void chorusOne(ChorusLane* lane) { chorusOneLane(*lane); }

// The widest groups while they last, then narrower ones for the rest: a lane of a group that has
// no voice of its own would cost as much as one that has. Group sizes fall by halves down to one.
template <typename Lane, int Widest>
struct LaneGroups {
    void (*group[8])(Lane*); // group[g] takes Widest >> g lanes; the one-lane loop ends the list
};

template <typename Lane, int Widest>
void runInGroups(const LaneGroups<Lane, Widest>& groups, Lane* lanes, int count) {
    int i = 0;
    for (; count - i >= Widest; i += Widest) groups.group[0](lanes + i);
    for (int g = 1, size = Widest / 2; size >= 1; ++g, size /= 2) {
        if (count - i >= size) {
            groups.group[g](lanes + i);
            i += size;
        }
    }
}

// For loops whose every sample waits on a long chain (a division in each saturation), a group of
// one vector costs about what a group of two or four does: the voices left over after the widest
// groups run in one group wide enough for all of them, its spare lanes copies of the last voice
// writing into a scratch block.
template <typename Lane, int Widest>
void runInPaddedGroups(const LaneGroups<Lane, Widest>& groups, Lane* lanes, int count) {
    int i = 0;
    for (; count - i >= Widest; i += Widest) groups.group[0](lanes + i);
    const int rest = count - i;
    if (rest == 0) return;
    int g = 0, size = Widest;
    while (size / 2 >= rest) {
        size /= 2;
        ++g;
    }
    if (size == rest) {
        groups.group[g](lanes + i);
        return;
    }
    Lane padded[Widest];
    alignas(64) float scratch[kLaneBlockFrames];
    for (int k = 0; k < size; ++k) {
        padded[k] = lanes[i + (k < rest ? k : rest - 1)];
        if (k >= rest) padded[k].out = scratch;
    }
    groups.group[g](padded);
    for (int k = 0; k < rest; ++k) lanes[i + k] = padded[k];
}

} // namespace
} // namespace corvex

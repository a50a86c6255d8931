/*
 * Mixes four stereo input pairs into three effect buses, runs the three effect slots in order and
 * writes a weighted stereo mix of their outputs. graphRunnerLoad turns the block's words into the
 * GraphRunnerParams that graphRunnerProcess reads each block through the module's record. Within a
 * block every bus is first filled from the sends. Then slot s runs, and its output, scaled by
 * chainGain[s], is added to bus s + 1 before slot s + 1 runs. The final mix reads all three slots'
 * outputs after the last one has run.
 */
#include "engine/modules/types/GraphRunner.h"

#include <algorithm>

#include "engine/modules/BlockBufferStore.h"
#include "engine/modules/BlockSignals.h"

namespace corvex {

namespace {

// Stands in for any input or slot output that has no port or no buffer, so the mixing loops never
// test for null.
const float kSilence[kBlockFrames] = {};

const float* samplesOf(const PortEntry* port) {
    const float* s = port ? portBuffer(*port) : nullptr;
    return s ? s : kSilence;
}

const float* slotOutput(const EffectSlotBinding& slot, int port) {
    return samplesOf(slot.module ? modulePortAddress(slot.module, port) : nullptr);
}

// The mixing steps take their blocks as parameters, the written one restrict, so that the compiler
// may run them a vector at a time: it cannot rule out that a port block overlaps a source block.
void sendBus(float* __restrict out, const float* const* in, const float (&gains)[4]) {
    for (int n = 0; n < kBlockFrames; ++n) {
        float sum = 0.0f;
        // in holds eight interleaved channel blocks; stepping by two reads one channel of each
        // input pair, the left ones from in and the right ones from in + 1.
        for (int k = 0; k < 4; ++k) sum += in[2 * k][n] * gains[k];
        out[n] = sum;
    }
}

void finalMix(float* __restrict out, const float* const (&slots)[3], const float (&weights)[3], float volume) {
    for (int n = 0; n < kBlockFrames; ++n)
        out[n] = volume * (weights[0] * slots[0][n] + weights[1] * slots[1][n] + weights[2] * slots[2][n]);
}

} // namespace

void graphRunnerLoad(const uint16_t* data, int wordCount, ParameterRecord* record, EngineContext*) {
    // Word 28 is the last one read; a shorter block leaves the record as it was.
    if (record == nullptr || wordCount < GraphRunnerWord::Volume + 1) return;
    GraphRunnerParams& p = record->as<GraphRunnerParams>();
    // Words sit two places after their number in data, and 16384 is unity: a word of 8192 gives
    // 0.5 and 32768 gives 2.0.
    auto f = [data](int j) { return static_cast<float>(data[j + 2]) * (1.0f / 16384.0f); };
    for (int k = 0; k < 4; ++k) {
        // Pair k starts at word 7 + 4k: pair 0 uses words 7..10 and pair 3 uses words 19..22.
        const int pair = GraphRunnerWord::FirstPair + GraphRunnerWord::PairWords * k;
        p.level[k] = f(pair);
        for (int b = 0; b < 3; ++b) p.send[k][b] = f(pair + 1 + b);
    }
    p.chainGain[0] = f(GraphRunnerWord::FirstChainGain);
    p.chainGain[1] = f(GraphRunnerWord::FirstChainGain + 1);
    for (int w = 0; w < 3; ++w) p.weight[w] = f(GraphRunnerWord::FirstWeight + w);
    p.volume = f(GraphRunnerWord::Volume);
}

void graphRunnerProcess(void* module, const ConnectionDescriptor*, const PortEntry* const* sources,
                        const uint32_t* counts) {
    auto& m = *static_cast<GraphRunnerModule*>(module);
    // Without a record the output ports keep whatever the last block left in them.
    if (m.head.record == nullptr) return;
    const GraphRunnerParams& p = m.head.record->as<GraphRunnerParams>();

    // The first connection into each of the eight part inputs; a silent block where there is none.
    const float* in[8];
    int first = 0;
    // sources lists every input's connections back to back. first skips the earlier inputs'
    // counts, so only each input's first connection is mixed, and a null counts leaves all eight
    // inputs silent.
    for (int i = 0; i < 8; ++i) {
        const uint32_t n = counts ? counts[i] : 0;
        in[i] = n > 0 ? samplesOf(sources[first]) : kSilence;
        first += static_cast<int>(n);
    }

    float* out[8];
    for (int i = 0; i < 8; ++i) out[i] = portBuffer(m.ports[i]);

    for (int b = 0; b < kEffectBuses; ++b) {
        float* left = out[2 * b];
        float* right = out[2 * b + 1];
        if (!left || !right) continue;
        float gains[4];
        // The effective send: for a level of 0.8 and a send of 0.5, the pair enters the bus at
        // 0.4.
        for (int k = 0; k < 4; ++k) gains[k] = p.level[k] * p.send[k][b];
        sendBus(left, in, gains);
        sendBus(right, in + 1, gains);
    }

    // Each slot feeds the next one's bus through its chain gain.
    for (int s = 0; s < kEffectBuses; ++s) {
        const EffectSlotBinding& slot = m.slots[s];
        if (slot.module) processModuleByType(slot.module, slot.descriptors, slot.sources, slot.counts);
        // Bus s + 1 was already filled from the sends above. Adding slot s here, before slot s + 1
        // runs in the next pass, chains the slots in series.
        if (s + 1 < kEffectBuses) {
            float* left = out[2 * (s + 1)];
            float* right = out[2 * (s + 1) + 1];
            if (!left || !right) continue;
            const float* effectLeft = slotOutput(slot, 0);
            const float* effectRight = slotOutput(slot, 1);
            const float g = p.chainGain[s];
            addScaled(left, effectLeft, g);
            addScaled(right, effectRight, g);
        }
    }

    // Output ports 6 and 7 take the final mix, and each slot's ports 0 and 1 are its left and
    // right.
    float* finalLeft = out[6];
    float* finalRight = out[7];
    if (!finalLeft || !finalRight) return;
    const float* l[3] = {slotOutput(m.slots[0], 0), slotOutput(m.slots[1], 0), slotOutput(m.slots[2], 0)};
    const float* r[3] = {slotOutput(m.slots[0], 1), slotOutput(m.slots[1], 1), slotOutput(m.slots[2], 1)};
    finalMix(finalLeft, l, p.weight, p.volume);
    finalMix(finalRight, r, p.weight, p.volume);
}

} // namespace corvex

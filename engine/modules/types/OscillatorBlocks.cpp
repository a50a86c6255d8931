// The audio oscillator's blocks (type 3): its init, and a block for a voice alone or for a run of voices
// whose sawtooth, sync and tone loops run side by side in vector lanes.
#include "engine/modules/types/Oscillator.h"

#include <cmath>

#include "engine/dsp/ConversionCurves.h"
#include "engine/modules/ModulationSum.h"
#include "engine/modules/EngineContext.h"
#include "engine/modules/BlockBufferStore.h"
#include "engine/modules/VoiceLaneRuns.h"
#include "engine/modules/types/OscillatorBlockRate.h"
#include "engine/modules/types/OscillatorLaneSteps.h"

namespace corvex {

namespace {

constexpr uint32_t kStateMarker = 0x05C11A70u;

constexpr float kTriangleLevel = 0.05f;
constexpr float kAddedRampLevel = 0.03f;

// Above this the integrator and its tracker move down together; their difference is the output.
constexpr float kRecentreAbove = 1024.0f;
constexpr float kSmallest = 1e-30f;

void flushSmall(float& v) {
    if (v > -kSmallest && v < kSmallest) v = 0.0f;
}

// What the one port written this block receives.
enum class Fill { Nothing, Sawtooth, Pulse, Triangle, PassThrough, Sine };

int32_t selectorOf(const OscillatorParams& p, int port) {
    return port < kOscillatorWavePorts ? p.portWave[port] : p.spareInt;
}

// The first port with a buffer takes the first waveform any read port asked for, in this order,
// whatever its own selector; its own selector counts only for the pass-through.
Fill chooseFill(const OscillatorParams& p, float* const* buffers, unsigned marks, int& port) {
    for (port = 0; port < kOscillatorPorts; ++port) {
        if (buffers[port] == nullptr) continue;
        if (marks & (1u << OscillatorWave::Sawtooth)) return Fill::Sawtooth;
        if (marks & (1u << OscillatorWave::Pulse)) return Fill::Pulse;
        if (marks & (1u << OscillatorWave::Triangle)) return Fill::Triangle;
        if (selectorOf(p, port) == OscillatorWave::PassThrough) return Fill::PassThrough;
        if (marks & (1u << OscillatorWave::Sine)) return Fill::Sine;
    }
    port = -1;
    return Fill::Nothing;
}

void readRing(DelayRing& ring, float* out, float sign) {
    const int r = ring.read;
    if (r + kBlockFrames <= kRingSize) {
        for (int k = 0; k < kBlockFrames; ++k) out[k] = sign * ring.data[r + k];
    } else {
        for (int k = 0; k < kBlockFrames; ++k) out[k] = sign * ring.data[(r + k) & kRingMask];
    }
    ring.read = (r + kBlockFrames) & kRingMask;
}

// The integrated square (or pulse), with the integrator's drift tracked out; a faint ramp under it
// below 5 kHz, as under the sine.
void renderTriangle(COscillator& m, const OscillatorBlock& b, DelayRing& source, float* out) {
    const float c = m.trackerCoefficient;
    const float step = m.triangleStep;
    float ramp = m.triangleRamp;
    float increment = m.triangleIncrement;
    float integrator = m.triangleIntegrator;
    float tracker = m.triangleTracker;
    const float steadyShare = addedRampShare(b.frequency[0]);
    int r = source.read;
    for (int k = 0; k < kBlockFrames; ++k) {
        ramp -= increment;
        if (ramp < -0.5f) ramp += 1.0f;
        const float f = b.audioRate ? b.frequency[k] : b.frequency[0];
        increment = f * b.inverseRate;
        const float weight = b.audioRate ? m.triangleWeights[k] : f;
        integrator += weight * step * source.data[r];
        r = (r + 1) & kRingMask;
        tracker = (1.0f - c) * integrator + c * tracker;
        const float share = b.audioRate ? addedRampShare(f) : steadyShare;
        out[k] = (integrator - tracker) * kTriangleLevel + kAddedRampLevel * ramp * share;
    }
    // A pulse of any width but a half has a mean, so the integrator runs away; moving it and the
    // tracker together keeps the output and the precision.
    if (std::fabs(integrator) > kRecentreAbove) {
        tracker -= integrator;
        integrator = 0.0f;
    }
    source.read = r;
    for (int k = 0; k < kBlockFrames; ++k) m.triangleWeights[k] = b.frequency[k];
    m.triangleRamp = ramp;
    m.triangleIncrement = increment;
    m.triangleIntegrator = integrator;
    m.triangleTracker = tracker;
}

void passThrough(const Inputs& in, float* out) {
    const PortEntry* source = in.first(OscillatorInput::PassThrough);
    const float amount = in.firstAmount(OscillatorInput::PassThrough);
    if (const float* x = samplesOf(source)) {
        for (int k = 0; k < kBlockFrames; ++k) out[k] = x[k] * amount;
        return;
    }
    // A block-rate source passes its one value; nothing connected passes silence.
    const float v = (source != nullptr && source->isValuePort()) ? source->value * amount : 0.0f;
    for (int k = 0; k < kBlockFrames; ++k) out[k] = v;
}

// A fixed colour for the audio-rate path's output: a low-passed copy beside a high-passed one.
void takeTone(COscillator& m, float* io, ToneLane& lane) {
    lane.io = io;
    lane.coefficient[0] = m.toneCoefficient1;
    lane.coefficient[1] = m.toneCoefficient2;
    lane.state[0] = m.toneLow1;
    lane.state[1] = m.toneLow2;
}

void finishTone(COscillator& m, const ToneLane& lane) {
    m.toneLow1 = lane.state[0];
    m.toneLow2 = lane.state[1];
}

} // namespace

void initOscillator(void* module, EngineContext* context) {
    auto& m = *static_cast<COscillator*>(module);
    for (DelayRing* ring : {&m.sawRing, &m.pulseRing, &m.squareRing})
        for (float& v : ring->data) v = 0.0f;
    for (float& v : m.syncedSineRing) v = 0.0f;
    m.syncedSineSum = 0.0f;
    m.syncedSineTracker = 0.0f;
    m.syncedSineWrite = 0;
    m.syncedSineRead = 0;
    m.decimator.clear();
    m.sineRamp = 0.0f;
    m.sineRampIncrement = 0.0f;
    m.triangleIntegrator = 0.0f;
    m.triangleTracker = 0.0f;
    m.triangleRamp = 0.0f;
    m.triangleIncrement = 0.0f;
    for (float& f : m.triangleWeights) f = 0.0f;
    m.toneLow1 = 0.0f;
    m.toneLow2 = 0.0f;
    m.syncBuffer = nullptr;
    m.syncWritten = ~0u;
    m.firstBlock = 1;
    m.detuneVoice = -1;
    const float rate = (context != nullptr && context->sampleRate > 0.0f) ? context->sampleRate : 44100.0f;
    refreshCoefficients(m, rate, context != nullptr ? context->inverseReferenceRatio : 1.0);
    if (m.marker == kStateMarker) return;

    m.marker = kStateMarker;
    for (DelayRing* ring : {&m.sawRing, &m.pulseRing, &m.squareRing}) {
        ring->read = kRingLatency;
        ring->write = 0;
    }
    // Every instance starts somewhere else in its cycle, drawn from the kernel's random source so
    // that a seeded kernel plays the same every time.
    const uint32_t first = context ? context->random.next() : 0u;
    const uint32_t second = context ? context->random.next() : 0u;
    m.sawPhase = 0.0038f * float(first & 255u);
    m.syncPhase = 0.0038f * float(second & 255u);
    m.previousFrequency = 20.0f;
    m.increment = m.previousFrequency / rate;
    m.period = rate / m.previousFrequency;
    m.period64 = std::trunc(m.period * 64.0f);
    m.pulseLevel = -0.5f;
    m.pulseCounter = 0.0f;
    m.squareLevel = -0.5f;
    m.squareCounter = 0.0f;
    m.parabola[0] = {0.01187f, 0.953f};
    m.parabola[1] = {0.01187f, 0.953f};
    m.targetWidth = 0.5f;
    m.smoothedWidth = 0.5f;
    m.previousWidth = 0.5f;
    m.pulseOrTriangle = 0.0f;
    m.sinePhase = 0.0f;
}

namespace {

// One voice's block between its preparation and its port fill.
struct Plan {
    OscillatorBlock b;
    Inputs in;
    float* buffers[kOscillatorPorts];
    Fill fill;
    int port;
    bool squareForTriangle;
    float sine[kBlockFrames];
};

// The block-rate work: the modulation sums, the frequencies, which port takes which waveform.
// `given`, when there is one, holds this voice's sums already worked out, and `givenSampled` which of
// its inputs have sources with samples.
[[gnu::always_inline]] inline
bool prepare(COscillator& m, const InputShape& shape, const ConnectionDescriptor* descriptors,
             const PortEntry* const* sources, const uint32_t* counts, Plan& plan, const float* given = nullptr,
             uint32_t givenSampled = 0) {
    if (m.head.record == nullptr || m.head.context == nullptr) return false;
    const OscillatorParams& p = m.head.record->as<OscillatorParams>();
    const EngineContext& context = *m.head.context;
    const float rate = context.sampleRate;
    if (!(rate > 0.0f)) return false;
    if (m.coefficientRate != rate) refreshCoefficients(m, rate, context.inverseReferenceRatio);

    plan.in.read(shape, sources);
    const Inputs& in = plan.in;
    float own[3];
    const float* sums = given;
    uint32_t sampled = givenSampled;
    if (sums == nullptr) {
        sumBlockModulation(descriptors, sources, in.wired() ? counts : nullptr, 3, own, &sampled);
        sums = own;
    }
    const float pitch = sums[OscillatorInput::Pitch];

    const float width = widthTarget(p, in, sums[OscillatorInput::PulseWidth]);
    m.targetWidth = width;
    m.smoothedWidth += (width - m.smoothedWidth) * kWidthSmoothing;

    OscillatorBlock& b = plan.b;
    b.rate = rate;
    b.inverseRate = m.inverseRate;
    b.audioRate = blockFrequencies(m, p, context, in, pitch, (sampled >> OscillatorInput::Pitch) & 1u, b);
    if (m.firstBlock) {
        // No glide into the first block: it starts where it is meant to be.
        m.previousFrequency = b.frequency[0];
        m.smoothedWidth = width;
        m.previousWidth = width;
    }
    m.increment = b.frequency[0] * b.inverseRate;
    m.period = rate / b.frequency[0];
    m.period64 = std::trunc(m.period * 64.0f);

    // Without a sync buffer to read there is nothing to reset from: the oscillator runs free.
    b.sync = p.syncOn != 0 ? samplesOf(in.first(OscillatorInput::Sync)) : nullptr;

    unsigned marks = 0;
    for (int port = 0; port < kOscillatorPorts; ++port) {
        plan.buffers[port] = portBuffer(m.ports[port]);
        if (port < kOscillatorWavePorts && plan.buffers[port] != nullptr) {
            const int32_t selector = p.portWave[port];
            if (selector >= OscillatorWave::Sawtooth && selector <= OscillatorWave::Triangle) marks |= 1u << selector;
        }
    }
    const unsigned pulseOrTriangle = (1u << OscillatorWave::Pulse) | (1u << OscillatorWave::Triangle);
    m.pulseOrTriangle = (marks & pulseOrTriangle) ? 1.0f : 0.0f;

    // One port is written per block, so only the waveform it takes is generated: a generator
    // whose ring nobody reads would leave that ring's reader a block behind.
    plan.fill = chooseFill(p, plan.buffers, marks, plan.port);
    plan.squareForTriangle = !b.audioRate && b.sync == nullptr;
    return true;
}

void generate(COscillator& m, Plan& plan) {
    const OscillatorBlock& b = plan.b;
    switch (plan.fill) {
    case Fill::Sawtooth: generateSawtooth(m, b); break;
    case Fill::Pulse: generatePulse(m, b); break;
    case Fill::Triangle:
        if (plan.squareForTriangle)
            generateSquare(m, b);
        else
            generatePulse(m, b);
        break;
    case Fill::Sine: generateSine(m, b, plan.sine); break;
    case Fill::PassThrough:
    case Fill::Nothing: break;
    }
}

// Writes the port the block fills; answers the port's block when it still takes the tone colour.
[[gnu::always_inline]] inline
float* fillPort(COscillator& m, Plan& plan) {
    const int port = plan.port;
    if (port < 0) return nullptr;
    float* out = plan.buffers[port];
    switch (plan.fill) {
    case Fill::Sawtooth: readRing(m.sawRing, out, -1.0f); break;
    case Fill::Pulse: readRing(m.pulseRing, out, 1.0f); break;
    case Fill::Triangle: renderTriangle(m, plan.b, plan.squareForTriangle ? m.squareRing : m.pulseRing, out); break;
    case Fill::PassThrough: passThrough(plan.in, out); break;
    case Fill::Sine:
        for (int k = 0; k < kBlockFrames; ++k) out[k] = plan.sine[k];
        break;
    case Fill::Nothing: break;
    }
    // A waveform written over the sync port leaves it no longer zero between the wraps.
    if (port == kOscillatorSyncPort) m.syncBuffer = nullptr;
    return plan.b.audioRate && port == 0 ? out : nullptr;
}

// A state is flushed after every block that moved it; one left alone was flushed when it last moved.
void endBlock(COscillator& m, const Plan& plan, bool toned) {
    m.previousFrequency = plan.b.frequency[0];
    m.previousWidth = m.smoothedWidth;
    m.firstBlock = 0;
    if (toned) {
        flushSmall(m.toneLow1);
        flushSmall(m.toneLow2);
    }
    if (plan.fill == Fill::Triangle) flushSmall(m.triangleTracker);
    if (plan.fill == Fill::Sine) flushSmall(m.syncedSineTracker);
}

} // namespace

void processOscillator(void* module, const ConnectionDescriptor* descriptors, const PortEntry* const* sources,
                       const uint32_t* counts) {
    auto& m = *static_cast<COscillator*>(module);
    Plan plan;
    const InputShape shape(descriptors, counts);
    if (!prepare(m, shape, descriptors, sources, counts, plan)) return;
    generate(m, plan);
    if (float* sync = plan.buffers[kOscillatorSyncPort])
        generateSyncOutput(m, plan.b, sync);
    else
        advanceSyncPhase(m, plan.b);
    float* toned = fillPort(m, plan);
    if (toned != nullptr) {
        ToneLane lane;
        takeTone(m, toned, lane);
        toneOneLane(lane);
        finishTone(m, lane);
    }
    endBlock(m, plan, toned != nullptr);
}

// Each voice's block-rate work alone; the sawtooth and sync loops of all the voices together, one voice
// per lane; the other waveforms, which the initial sound never plays, a voice at a time.
static_assert(kVoicesPerLaneRun <= kVoicesPerModulationSum, "one call sums a run's voices");

void processOscillators(void* const* modules, int count, const ConnectionDescriptor* descriptors,
                        const PortEntry* const* const* sources, const uint32_t* counts) {
    if (count == 1) {
        processOscillator(modules[0], descriptors, sources[0], counts);
        return;
    }
    const InputShape shape(descriptors, counts);
    for (int first = 0; first < count; first += kVoicesPerLaneRun) {
        const int n = count - first < kVoicesPerLaneRun ? count - first : kVoicesPerLaneRun;
        const OscillatorLaneKernels& kernels = oscillatorLaneKernels(n);
        Plan plans[kVoicesPerLaneRun];
        bool prepared[kVoicesPerLaneRun];
        SawtoothLoop loops[kVoicesPerLaneRun];
        SteppedSawLane stepped[kVoicesPerLaneRun];
        ParabolaSawLane parabolas[kVoicesPerLaneRun];
        SyncLane syncs[kVoicesPerLaneRun];
        ToneLane tones[kVoicesPerLaneRun];
        bool toned[kVoicesPerLaneRun];
        int steppedCount = 0, parabolaCount = 0, syncCount = 0, toneCount = 0;
        // The voices' modulation sums at once: they share their connections' scales.
        float sums[kVoicesPerLaneRun][3];
        uint32_t sampled[kVoicesPerLaneRun];
        bool wired = counts != nullptr && descriptors != nullptr;
        for (int v = 0; v < n; ++v) wired = wired && sources[first + v] != nullptr;
        if (wired) sumBlockModulationOfVoices(descriptors, sources + first, 0, n, counts, 3, &sums[0][0], sampled);
        for (int v = 0; v < n; ++v) {
            auto& m = *static_cast<COscillator*>(modules[first + v]);
            Plan& plan = plans[v];
            prepared[v] = prepare(m, shape, descriptors, sources[first + v], counts, plan, wired ? sums[v] : nullptr,
                                  wired ? sampled[v] : 0u);
            loops[v] = SawtoothLoop::Other;
            if (!prepared[v]) continue;
            if (plan.fill == Fill::Sawtooth) loops[v] = sawtoothLoopOf(plan.b);
            if (loops[v] == SawtoothLoop::Stepped)
                takeSteppedSaw(m, plan.b, stepped[steppedCount++]);
            else if (loops[v] == SawtoothLoop::Parabola)
                takeParabolaSaw(m, plan.b, parabolas[parabolaCount++]);
            else
                generate(m, plan);
            if (float* sync = plan.buffers[kOscillatorSyncPort])
                takeSync(m, plan.b, sync, syncs[syncCount++]);
            else
                advanceSyncPhase(m, plan.b);
        }
        if (steppedCount > 0) kernels.steppedSaw(stepped, steppedCount);
        if (parabolaCount > 0) kernels.parabolaSaw(parabolas, parabolaCount);
        if (syncCount > 0) kernels.sync(syncs, syncCount);
        steppedCount = parabolaCount = syncCount = 0;
        for (int v = 0; v < n; ++v) {
            if (!prepared[v]) continue;
            auto& m = *static_cast<COscillator*>(modules[first + v]);
            if (loops[v] == SawtoothLoop::Stepped) finishSteppedSaw(m, stepped[steppedCount++]);
            if (loops[v] == SawtoothLoop::Parabola) finishParabolaSaw(m, parabolas[parabolaCount++]);
            if (plans[v].buffers[kOscillatorSyncPort] != nullptr) finishSync(m, syncs[syncCount++]);
            float* io = fillPort(m, plans[v]);
            toned[v] = io != nullptr;
            if (toned[v]) takeTone(m, io, tones[toneCount++]);
        }
        if (toneCount > 0) kernels.tone(tones, toneCount);
        toneCount = 0;
        for (int v = 0; v < n; ++v) {
            if (!prepared[v]) continue;
            auto& m = *static_cast<COscillator*>(modules[first + v]);
            if (toned[v]) finishTone(m, tones[toneCount++]);
            endBlock(m, plans[v], toned[v]);
        }
    }
}

} // namespace corvex

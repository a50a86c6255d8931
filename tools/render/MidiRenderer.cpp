/*
 * Drives one instrument instance offline, from MIDI to audio. Its settings live in a temporary
 * folder that is deleted when the renderer goes. The renderer cuts a song into 500-frame host
 * blocks. Each block gets the MIDI events that fall inside it, at their offset into the block, and
 * its samples go to a sink that can stop the render. Each parameter or state change is followed by
 * one silent 32-frame block, so the change is in place before the next song's time 0. `render`
 * gathers the blocks into one buffer, and `renderMidi` makes a new renderer for each call.
 */
#include "tools/render/MidiRenderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "instrument/CorvanAudioFilter.h"
#include "instrument/MorvaneFindFolder.h"
#include "instrument/params/ParameterIndex.h"
#include "instrument/state/ChunkStream.h"
#include "presets/CorvanPresetServices.h"

namespace corvex {

namespace {

// A host-like block that is not a multiple of the kernel's 32 frames, so the instrument's carry is used.
constexpr int kHostBlock = 500;
// The song length is rounded up to a multiple of this, and each silent block spent on a change has
// this many frames.
constexpr int kKernelBlock = 32;

} // namespace

// If the filter cannot be created, filter_ stays null: the public methods then return -1, 0, false
// or empty stats, and none of them calls renderSilence.
InstrumentRenderer::InstrumentRenderer(double sampleRate)
    : settingsRoot_(juce::File::createTempFile("corvex-render-settings")), sampleRate_(sampleRate) {
    folder_ = std::make_unique<MorvaneFindFolder>(settingsRoot_, "Corvex2");
    filter_ = CorvanAudioFilter::createPluginFilter(*folder_, std::make_unique<CorvanPresetServices>(*folder_));
    if (filter_ == nullptr) return;
    filter_->prepareToPlay(sampleRate, kHostBlock);
    // The initial program's messages take effect in the first render: spend it before time 0.
    renderSilence(kKernelBlock);
}

InstrumentRenderer::~InstrumentRenderer() {
    filter_.reset(); // writes its controller map into the private folder, which then goes
    settingsRoot_.deleteRecursively();
}

// Scans every parameter slot in order and returns the first whose name matches; -1 if the key is
// empty, there is no filter, or no name matches.
int InstrumentRenderer::findParameter(const juce::String& key) const {
    if (filter_ == nullptr || key.isEmpty()) return -1;
    for (int index = 0; index < ParameterIndex::kCount; ++index)
        if (filter_->getParameterName(index) == key) return index;
    return -1;
}

void InstrumentRenderer::setParameter(int index, float value) {
    if (filter_ == nullptr) return;
    filter_->setParameter(index, value);
    renderSilence(kKernelBlock);
}

float InstrumentRenderer::getParameter(int index) const {
    return filter_ != nullptr ? filter_->getParameter(index) : 0.0f;
}

bool InstrumentRenderer::loadState(const void* data, size_t size) {
    if (filter_ == nullptr) return false;
    const auto* bytes = static_cast<const uint8_t*>(data);
    // The chunk after 'info' tells a layer's sound from a patch.
    ChunksReader reader(bytes, size);
    int id = 0;
    std::vector<uint8_t> payload;
    // The stream must open with an 'info' chunk followed by a 'prog' or 'mult' chunk; any other
    // order is refused before the instrument sees it.
    const bool hasInfo = reader.readChunk(id, payload) == 0 && id == ChunkId::kInfo;
    if (!hasInfo || reader.readChunk(id, payload) != 0 || (id != ChunkId::kProg && id != ChunkId::kMult)) {
        std::fprintf(stderr, "corvex-render: the state is neither a layer nor a multi chunk stream\n");
        return false;
    }
    CorvanAudioFilter::PresetChunk& chunk = id == ChunkId::kProg ? filter_->upperChunk() : filter_->multiChunk();
    // The chunk is handed the whole stream from its first byte, not the payload just read.
    if (!chunk.read(bytes, size)) {
        std::fprintf(stderr, "corvex-render: the instrument refused the state\n");
        return false;
    }
    renderSilence(kKernelBlock);
    return true;
}

void InstrumentRenderer::renderSilence(int samples) {
    juce::AudioBuffer<float> scratch(2, samples);
    scratch.clear();
    juce::MidiBuffer none;
    filter_->processBlock(scratch.getArrayOfWritePointers(), 2, samples, false, none);
}

RenderStats InstrumentRenderer::renderTo(const juce::MidiFile& file, double tailSeconds, const BlockSink& sink) {
    return renderTo(timeSong(file, tailSeconds), sink);
}

RenderStats InstrumentRenderer::renderTo(const SongTiming& song, const BlockSink& sink) {
    RenderStats stats;
    if (!song.ok()) {
        std::fprintf(stderr, "corvex-render: %s\n", song.problem.toRawUTF8());
        stats.complete = false;
        return stats;
    }
    const juce::MidiMessageSequence& events = song.events;
    // Example: 1.0 s at 44100 Hz gives 44100 / 32 = 1378.125, rounded up to 1379 blocks, which is
    // 44128 samples; stats.seconds is then about 1.0006.
    const auto totalSamples = static_cast<int64_t>(std::ceil(song.seconds * sampleRate_ / kKernelBlock)) * kKernelBlock;
    stats.seconds = static_cast<double>(totalSamples) / sampleRate_;
    if (filter_ == nullptr) return stats;

    // One host block of scratch, whatever the length of the song.
    juce::AudioBuffer<float> block(2, kHostBlock);
    const auto start = std::chrono::steady_clock::now();
    juce::MidiBuffer midi;
    int next = 0;
    for (int64_t at = 0; at < totalSamples; at += kHostBlock) {
        // The last block may be short: 44128 = 88 × 500 + 128, so the final block has 128 samples.
        const int samples = static_cast<int>(std::min<int64_t>(kHostBlock, totalSamples - at));
        midi.clear();
        while (next < events.getNumEvents()) {
            const juce::MidiMessage& m = events.getEventPointer(next)->message;
            // The position is relative to this block. An event at or past the block's end stops
            // the scan and waits for a later block, which needs the events in time order. A
            // negative position is placed at offset 0.
            const int64_t position = static_cast<int64_t>(std::floor(m.getTimeStamp() * sampleRate_)) - at;
            if (position >= samples) break;
            ++next;
            // Tempo and text live in the file, not on the wire.
            if (!m.isMetaEvent()) midi.addEvent(m, static_cast<int>(std::max<int64_t>(position, 0)));
        }
        block.clear();
        filter_->processBlock(block.getArrayOfWritePointers(), 2, samples, false, midi);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < samples; ++i) stats.peak = std::max(stats.peak, std::fabs(block.getSample(c, i)));
        // A sink that returns false ends the render early. stats.seconds still gives the planned
        // length, not what was rendered.
        if (!sink(block.getReadPointer(0), block.getReadPointer(1), samples)) {
            stats.complete = false;
            break;
        }
    }
    stats.renderSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return stats;
}

RenderResult InstrumentRenderer::render(const juce::MidiFile& file, double tailSeconds) {
    RenderResult result;
    int written = 0;
    const RenderStats stats = renderTo(file, tailSeconds, [&](const float* left, const float* right, int samples) {
        if (written + samples > result.audio.getNumSamples())
            result.audio.setSize(2, std::max(written + samples, 2 * result.audio.getNumSamples()), true);
        result.audio.copyFrom(0, written, left, samples);
        result.audio.copyFrom(1, written, right, samples);
        written += samples;
        return true;
    });
    // Trims the spare capacity left by the doubling, so the buffer holds exactly the rendered
    // samples.
    result.audio.setSize(2, written, true);
    result.seconds = stats.seconds;
    result.renderSeconds = stats.renderSeconds;
    return result;
}

RenderResult renderMidi(const juce::MidiFile& file, double sampleRate, double tailSeconds) {
    InstrumentRenderer renderer(sampleRate);
    return renderer.render(file, tailSeconds);
}

// Largest absolute sample over all channels; 0 for a buffer with no channels or no samples.
float peakMagnitude(const juce::AudioBuffer<float>& audio) {
    float peak = 0.0f;
    for (int c = 0; c < audio.getNumChannels(); ++c) {
        const float* x = audio.getReadPointer(c);
        for (int i = 0; i < audio.getNumSamples(); ++i) peak = std::max(peak, std::fabs(x[i]));
    }
    return peak;
}

} // namespace corvex

// The offline renderer streams its output: the peak resident memory of a render, file written included,
// stays flat as the song grows from seconds to minutes. Counters: the song's length in seconds and the peak
// resident growth over the render in MB.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "tools/render/MidiRenderer.h"
#include "tools/render/WavOutput.h"

namespace {

long peakResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// The peak falls back to what is resident now, so that the next peak is this render's own.
void resetPeakResident() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5" << std::flush;
}

// A note struck every half second for the whole song.
juce::MidiFile song(double seconds) {
    juce::MidiMessageSequence track;
    constexpr int kTicksPerQuarter = 960; // 120 bpm: a half second per quarter
    for (int beat = 0; beat < static_cast<int>(seconds * 2.0); ++beat) {
        const int note = 48 + (beat * 7) % 24;
        track.addEvent(juce::MidiMessage::noteOn(1, note, static_cast<juce::uint8>(100)), beat * kTicksPerQuarter);
        track.addEvent(juce::MidiMessage::noteOff(1, note), beat * kTicksPerQuarter + kTicksPerQuarter / 2);
    }
    track.updateMatchedPairs();
    juce::MidiFile file;
    file.setTicksPerQuarterNote(kTicksPerQuarter);
    file.addTrack(track);
    return file;
}

void BM_RenderToWavFile(benchmark::State& state) {
    const double seconds = static_cast<double>(state.range(0));
    const juce::MidiFile midi = song(seconds);
    const juce::File wavFile = juce::File::createTempFile(".wav");
    double growthMb = 0.0;
    for (auto _ : state) {
        corvex::InstrumentRenderer renderer(44100.0);
        corvex::WavOutput wav;
        if (!wav.open(wavFile, 44100.0)) {
            state.SkipWithError("cannot write the WAV file");
            break;
        }
        resetPeakResident();
        const long before = peakResidentKb();
        renderer.renderTo(midi, 2.0, [&](const float* l, const float* r, int n) { return wav.write(l, r, n); });
        wav.finish();
        growthMb = static_cast<double>(peakResidentKb() - before) / 1024.0;
    }
    wavFile.deleteFile();
    state.counters["song_s"] = seconds;
    state.counters["peak_growth_MB"] = growthMb;
}
BENCHMARK(BM_RenderToWavFile)->Arg(10)->Arg(60)->Arg(240)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

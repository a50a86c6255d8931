// corvex-render: a MIDI file in, a 32-bit float WAV file out, played by the instrument.
#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "tools/render/MidiRenderer.h"
#include "tools/render/WavOutput.h"

namespace {

// Returns 2, the exit status for a command line that cannot be used. Failures to read, render or
// write return 1 instead.
int usage() {
    std::fprintf(stderr,
                 "usage: corvex-render in.mid out.wav [--rate 44100] [--max-seconds 10800] [--set KEY=VALUE]...\n"
                 "                     [--state FILE]\n"
                 "  --max-seconds S  the longest audio to write, tail included (3 hours unless given); a longer\n"
                 "                   song is refused before anything is written\n"
                 "  --set KEY=VALUE  a parameter by its key (e.g. ULpfCut) and a normalised value 0..1\n"
                 "  --state FILE     a saved layer chunk stream (played by the Upper layer) or multi chunk stream\n"
                 "                   (the patch), applied before the --set values\n"
                 "The WAV holds 32-bit float samples, never clipped; the peak level is printed at the end.\n");
    return 2;
}

// One --set option: a parameter key and its normalised value. parseSetting checks it before the
// instrument exists.
struct Setting {
    juce::String key;
    float value;
};

// KEY=VALUE with a finite VALUE from 0 to 1.
bool parseSetting(const juce::String& text, Setting& setting) {
    const int equals = text.indexOfChar('=');
    // A result of -1 means there is no '=', and 0 means an empty key; both are refused.
    if (equals <= 0) return false;
    setting.key = text.substring(0, equals);
    const juce::String number = text.substring(equals + 1).trim();
    // The character check refuses text that getDoubleValue would read only in part, such as 0.5x.
    // "ULpfCut=0.75" gives the key ULpfCut and the value 0.75.
    if (number.isEmpty() || !number.containsOnly("0123456789.eE+-")) return false;
    const double value = number.getDoubleValue();
    // Text like 1e3 passes the character check but fails here, because it lies outside 0 to 1.
    if (!std::isfinite(value) || value < 0.0 || value > 1.0) return false;
    setting.value = static_cast<float>(value);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    double rate = 44100.0;
    double maxSeconds = corvex::SongTiming::kDefaultMaxSeconds;
    std::vector<Setting> settings;
    juce::String statePath;
    // Options follow the two paths. An unknown option, or one with no value after it, ends the run
    // through usage.
    for (int i = 3; i < argc; ++i) {
        const juce::String arg(argv[i]);
        if (arg == "--rate" && i + 1 < argc) {
            // Text that is not a number reads as 0, which the range check after the loop refuses.
            rate = juce::String(argv[++i]).getDoubleValue();
        } else if (arg == "--max-seconds" && i + 1 < argc) {
            const juce::String number = juce::String(argv[++i]).trim();
            // A minus sign is not among the allowed characters, so a negative limit becomes 0 and
            // is refused.
            maxSeconds = number.containsOnly("0123456789.eE+") ? number.getDoubleValue() : 0.0;
            // Written as !(x > 0) so that a NaN fails as well.
            if (!(maxSeconds > 0.0) || !std::isfinite(maxSeconds)) {
                std::fprintf(stderr, "corvex-render: --max-seconds wants a number of seconds above 0, not \"%s\"\n",
                             argv[i]);
                return 2;
            }
        } else if (arg == "--set" && i + 1 < argc) {
            Setting setting;
            if (!parseSetting(argv[++i], setting)) {
                std::fprintf(stderr, "corvex-render: --set wants KEY=VALUE with a value from 0 to 1, not \"%s\"\n",
                             argv[i]);
                return 2;
            }
            settings.push_back(setting);
        } else if (arg == "--state" && i + 1 < argc) {
            statePath = argv[++i];
        } else {
            return usage();
        }
    }
    // The same negated form refuses a NaN rate along with one out of range.
    if (!(rate >= 8000.0 && rate <= 192000.0)) {
        std::fprintf(stderr, "corvex-render: the rate must lie between 8000 and 192000 Hz\n");
        return 2;
    }

    const juce::File cwd = juce::File::getCurrentWorkingDirectory();
    // Relative paths are resolved from the working directory.
    const juce::File input = cwd.getChildFile(argv[1]);
    const juce::File output = cwd.getChildFile(argv[2]);
    juce::FileInputStream in(input);
    juce::MidiFile midi;
    if (!in.openedOk() || !midi.readFrom(in)) {
        std::fprintf(stderr, "corvex-render: cannot read a MIDI file from %s\n", input.getFullPathName().toRawUTF8());
        return 1;
    }
    // Before the instrument is made and the output opened: a refused song writes nothing.
    constexpr double kTailSeconds = 2.0;
    const corvex::SongTiming song = corvex::timeSong(midi, kTailSeconds, maxSeconds);
    if (!song.ok()) {
        std::fprintf(stderr, "corvex-render: cannot render %s: %s\n", input.getFullPathName().toRawUTF8(),
                     song.problem.toRawUTF8());
        return 1;
    }

    // The state is applied first and the --set values after it, so a value given on the command
    // line overrides the saved one.
    corvex::InstrumentRenderer renderer(rate);
    if (statePath.isNotEmpty()) {
        const juce::File stateFile = cwd.getChildFile(statePath);
        juce::MemoryBlock state;
        if (!stateFile.loadFileAsData(state)) {
            std::fprintf(stderr, "corvex-render: cannot read the state file %s\n",
                         stateFile.getFullPathName().toRawUTF8());
            return 1;
        }
        // loadState prints its own message when it refuses the stream.
        if (!renderer.loadState(state.getData(), state.getSize())) return 1;
    }
    for (const Setting& setting : settings) {
        const int index = renderer.findParameter(setting.key);
        // An unknown key is a command-line error, so it exits with 2 before any audio is made.
        if (index < 0) {
            std::fprintf(stderr, "corvex-render: no parameter has the key \"%s\"\n", setting.key.toRawUTF8());
            return 2;
        }
        renderer.setParameter(index, setting.value);
    }

    // Block by block into the file: an hour of audio needs no more memory than a minute.
    corvex::WavOutput wav;
    // open prints its own message when the path cannot take the file.
    if (!wav.open(output, rate)) return 1;
    // The sink returns the write's result, so a failed write stops the render and leaves complete
    // false.
    const corvex::RenderStats result = renderer.renderTo(
        song, [&](const float* left, const float* right, int samples) { return wav.write(left, right, samples); });
    // When the render is incomplete, finish is skipped. The WavOutput destructor then removes the
    // temporary file, and the target keeps what it held.
    if (!result.complete || !wav.finish()) return 1;
    std::printf("rendered %.2f s of audio in %.3f s (%.1fx real time)\n", result.seconds, result.renderSeconds,
                result.renderSeconds > 0.0 ? result.seconds / result.renderSeconds : 0.0);
    if (result.peak > 0.0f)
        std::printf("peak %.2f dBFS\n", 20.0 * std::log10(static_cast<double>(result.peak)));
    else
        std::printf("peak -inf dBFS\n");
    return 0;
}

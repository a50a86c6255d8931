// A MIDI file as corvex-render reads it: parsed, its timing checked and its events put on a time line of
// seconds. What the check accepts must be a time line a render can follow: finite times within the length
// it asks for, and that length within the bound.
#include <cmath>
#include <cstdlib>

#include <juce_audio_basics/juce_audio_basics.h>

#include "fuzz/FuzzSupport.h"
#include "tools/render/SongTiming.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr double kTailSeconds = 2.0, kMaxSeconds = 600.0;
    juce::MemoryInputStream in(data, size, false);
    juce::MidiFile file;
    if (!file.readFrom(in)) return 0;
    const corvex::SongTiming song = corvex::timeSong(file, kTailSeconds, kMaxSeconds);
    if (!song.ok()) {
        if (song.problem.isEmpty() || song.events.getNumEvents() != 0) std::abort();
        return 0;
    }
    if (!(song.seconds >= kTailSeconds && song.seconds <= kMaxSeconds)) std::abort();
    for (const juce::MidiMessageSequence::MidiEventHolder* event : song.events) {
        const double t = event->message.getTimeStamp();
        if (!std::isfinite(t) || t < 0.0 || t > song.seconds) std::abort();
    }
    return 0;
}

// A MIDI file's events on a time line of seconds, and the length of audio a render of it makes, refused
// when the file's timing makes no sense or the audio would be too long to write.
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace corvex {

struct SongTiming {
    static constexpr double kDefaultMaxSeconds = 3.0 * 3600.0;

    juce::MidiMessageSequence events; // every track's events, stamped in seconds
    double seconds = 0.0;             // the audio to render: up to the last event, then the tail
    juce::String problem;             // empty when the file can be rendered

    bool ok() const { return problem.isEmpty(); }
};

// What is wrong with the file's division and tempo events, or nothing.
juce::String timingProblem(const juce::MidiFile& file);

// Every track's events in seconds, with `tailSeconds` after the last. A file whose timing makes no sense, or
// whose render would last longer than maxSeconds, comes back with a problem and no events.
SongTiming timeSong(const juce::MidiFile& file, double tailSeconds,
                    double maxSeconds = SongTiming::kDefaultMaxSeconds);

} // namespace corvex

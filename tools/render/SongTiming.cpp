// A MIDI file's events on a time line of seconds, and the length of audio a render of it makes.
#include "tools/render/SongTiming.h"

#include <cmath>

namespace corvex {

namespace {

// A set-tempo meta event holds its microseconds per quarter note in exactly three bytes, so any
// other length cannot be read as a tempo.
constexpr int kTempoBytes = 3; // microseconds per quarter note, 24 bits

// Returns an empty string when the tempo event can be used, otherwise a phrase that timingProblem
// completes with the track number.
juce::String tempoProblem(const juce::MidiMessage& m) {
    if (m.getMetaEventLength() != kTempoBytes)
        return "a tempo event of " + juce::String(m.getMetaEventLength()) + " bytes, not 3";
    // A tempo of 0 would leave no time between ticks, so every event after it would fall on one
    // instant.
    if (m.getTempoSecondsPerQuarterNote() <= 0.0) return "a tempo of 0 microseconds per quarter note";
    return {};
}

} // namespace

juce::String timingProblem(const juce::MidiFile& file) {
    const int division = file.getTimeFormat();
    if (division == 0) return "the division is 0 ticks per quarter note";
    if (division < 0) {
        // SMPTE time: the high byte is minus the frame rate, the low byte the ticks in a frame.
        const int framesPerSecond = -static_cast<int8_t>((division >> 8) & 0xFF);
        const int ticksPerFrame = division & 0xFF;
        if (framesPerSecond != 24 && framesPerSecond != 25 && framesPerSecond != 29 && framesPerSecond != 30)
            return "the SMPTE division's frame rate is " + juce::String(framesPerSecond) +
                   ", not 24, 25, 29 (drop frame) or 30 frames per second";
        if (ticksPerFrame == 0) return "the SMPTE division has 0 ticks per frame";
        // An SMPTE file returns here, so its tempo events are never scanned.
        return {};
    }
    for (int t = 0; t < file.getNumTracks(); ++t) {
        const juce::MidiMessageSequence& track = *file.getTrack(t);
        for (int i = 0; i < track.getNumEvents(); ++i) {
            const juce::MidiMessage& m = track.getEventPointer(i)->message;
            // Only set-tempo events (meta type 0x51 in the MIDI standard) are checked, and the
            // first bad one ends the scan.
            if (!m.isMetaEvent() || m.getMetaEventType() != 0x51) continue;
            const juce::String problem = tempoProblem(m);
            // Tracks are counted from 1 in the message, so the first track reads as track 1.
            if (problem.isNotEmpty()) return problem + " in track " + juce::String(t + 1);
        }
    }
    return {};
}

SongTiming timeSong(const juce::MidiFile& file, double tailSeconds, double maxSeconds) {
    SongTiming song;
    song.problem = timingProblem(file);
    if (!song.ok()) return song;

    // The conversion runs on a copy, so the caller's file keeps its tick times.
    juce::MidiFile timed(file);
    timed.convertTimestampTicksToSeconds();
    // All tracks are merged into one sequence at offset 0. updateMatchedPairs then links each
    // note-on with its note-off among the merged events.
    for (int t = 0; t < timed.getNumTracks(); ++t) song.events.addSequence(*timed.getTrack(t), 0.0);
    song.events.updateMatchedPairs();

    // A file with no events lasts only its tail.
    const double lastEvent = song.events.getNumEvents() > 0 ? song.events.getEndTime() : 0.0;
    // A negative tail counts as 0. Example: a last event at 180.0 s with a 2 s tail gives 182.0 s,
    // well under the default limit of 10800 s.
    song.seconds = lastEvent + std::max(tailSeconds, 0.0);
    // The isfinite test also refuses a length that overflowed to infinity. Clearing the events
    // means a refused song comes back with none, as the header promises.
    if (!std::isfinite(song.seconds) || song.seconds > maxSeconds) {
        song.problem = "the song would last " + juce::String(song.seconds, 1) +
                       " s with its tail, more than the limit of " + juce::String(maxSeconds, 1) +
                       " s (--max-seconds)";
        song.events.clear();
    }
    return song;
}

} // namespace corvex

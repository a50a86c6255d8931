// Where the renderer's WAV goes. A regular file (or a new one) is written to a hidden temporary file beside
// it and renamed over it only once complete and on disk, so a failed render leaves what was there. A
// character device such as /dev/null is written in place; any other kind of path is refused. Nothing at
// the path is ever deleted first.
#pragma once

#include <memory>

#include <juce_audio_formats/juce_audio_formats.h>

namespace corvex {

class WavOutput {
public:
    WavOutput() = default;
    ~WavOutput(); // an unfinished temporary file goes
    WavOutput(const WavOutput&) = delete;
    WavOutput& operator=(const WavOutput&) = delete;

    // False, with a message on stderr, when the path cannot take the file.
    bool open(const juce::File& target, double sampleRate);
    bool write(const float* left, const float* right, int samples);
    // Completes the file and puts it in place; false, with a message, when any step failed.
    bool finish();

private:
    bool fail(const char* what);

    juce::File target_;
    juce::File temporary_; // none when written in place
    std::unique_ptr<juce::AudioFormatWriter> writer_;
    int64_t written_ = 0;
    bool failed_ = false;
};

} // namespace corvex

#include "tools/render/WavOutput.h"

#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvex {

namespace {

bool syncToDisk(const juce::File& file) {
    const int fd = ::open(file.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced;
}

// What a finished WAV file says of itself: its length in sample frames, or -1 when it cannot be read.
int64_t framesInWav(const juce::File& file) {
    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader(format.createReaderFor(new juce::FileInputStream(file), true));
    return reader != nullptr ? reader->lengthInSamples : -1;
}

} // namespace

WavOutput::~WavOutput() {
    writer_.reset();
    if (temporary_ != juce::File()) temporary_.deleteFile();
}

bool WavOutput::fail(const char* what) {
    std::fprintf(stderr, "corvex-render: %s %s\n", what, target_.getFullPathName().toRawUTF8());
    failed_ = true;
    return false;
}

bool WavOutput::open(const juce::File& target, double sampleRate) {
    target_ = target;
    juce::File written = target;
    struct stat st {};
    if (::stat(target.getFullPathName().toRawUTF8(), &st) == 0 && !S_ISREG(st.st_mode)) {
        // A device takes the samples where it stands; a FIFO, socket or folder is no place for a WAV file.
        if (!S_ISCHR(st.st_mode)) return fail("will not write to what is not a regular file or a device:");
    } else {
        // Through a link, the file it names is the one replaced.
        if (target.isSymbolicLink()) target_ = target.getLinkedTarget();
        temporary_ = target_.getParentDirectory().getNonexistentChildFile("." + target_.getFileName(), ".tmp", false);
        written = temporary_;
    }
    auto stream = std::make_unique<juce::FileOutputStream>(written);
    if (!stream->openedOk()) {
        temporary_ = juce::File();
        return fail("cannot write");
    }
    juce::WavAudioFormat wav;
    writer_.reset(wav.createWriterFor(stream.get(), sampleRate, 2, 32, {}, 0));
    if (writer_ == nullptr) return fail("cannot write a WAV file to");
    stream.release(); // the writer owns it now
    return true;
}

bool WavOutput::write(const float* left, const float* right, int samples) {
    if (writer_ == nullptr || failed_) return false;
    const float* channels[2] = {left, right};
    if (!writer_->writeFromFloatArrays(channels, 2, samples)) return fail("writing failed:");
    written_ += samples;
    return true;
}

bool WavOutput::finish() {
    if (writer_ == nullptr || failed_) return false;
    writer_.reset(); // completes the header and closes the file
    if (temporary_ == juce::File()) return true;
    // The writer cannot tell of a write the disk refused at the end: the file must read back whole.
    if (framesInWav(temporary_) != written_ || !syncToDisk(temporary_)) return fail("writing failed (disk full?):");
    if (std::rename(temporary_.getFullPathName().toRawUTF8(), target_.getFullPathName().toRawUTF8()) != 0)
        return fail("cannot replace");
    temporary_ = juce::File();
    return true;
}

} // namespace corvex

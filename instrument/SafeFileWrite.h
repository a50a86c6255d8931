// Files the user keeps are replaced whole: written beside the target, then renamed over it.
#pragma once

#include <cstddef>

#include <juce_core/juce_core.h>

namespace corvex {

// Why a file could not be written, as far as the user can act on it.
enum class WriteFailure { none, diskFull, readOnly, permissionDenied, other };

// What made the last replaceFileSafely on this thread fail; none when it worked.
WriteFailure lastWriteFailure();
// The reason in words for a sentence shown to the user: "the disk is full".
juce::String describeWriteFailure(WriteFailure failure);

// Creates the missing folders, writes the bytes to a temporary sibling, flushes it to disk and renames it over
// the target. False, with a message on stderr, the reason kept for lastWriteFailure and the old file as it was,
// when any step fails.
bool replaceFileSafely(const juce::File& target, const void* data, size_t size);

inline bool replaceFileSafely(const juce::File& target, const juce::MemoryBlock& bytes) {
    return replaceFileSafely(target, bytes.getData(), bytes.getSize());
}

// Whether the file is a temporary that replaceFileSafely made for a target matching the pattern ("*.cve", or
// several joined by ';') and that a crash or a kill left before this process started: nothing will ever finish
// it. One of this run may still be on its way to its rename, so it is never taken.
bool isLeftoverTemporary(const juce::File& file, const juce::String& targetPattern = "*");
// Removes the folder's leftover temporaries (and those of its subfolders when recursive); how many went.
int removeLeftoverTemporaries(const juce::File& folder, const juce::String& targetPattern, bool recursive);

// Where a test cannot make a folder refuse writes (root writes anywhere), every replaceFileSafely on any
// thread fails as a write into a folder it may not write to would, while one of these lives.
class ScopedWriteRefusal {
public:
    ScopedWriteRefusal();
    ~ScopedWriteRefusal();
    ScopedWriteRefusal(const ScopedWriteRefusal&) = delete;
    ScopedWriteRefusal& operator=(const ScopedWriteRefusal&) = delete;
};

} // namespace corvex

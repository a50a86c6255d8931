// "plugin.prefs": the editor's preferences, text keys with text values, in the binary layout of the GUI
// library's properties files that the files saved so far have: "PROP", a 32-bit little-endian count, then each
// key and value as UTF-8 ended by a zero byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include <juce_core/juce_core.h>

namespace corvex {

// A few dozen settings take a few hundred bytes; anything far larger is not ours.
constexpr int64_t kMaxPluginPrefsBytes = 256 * 1024;

struct PluginPrefsRead {
    enum Status { kRead, kMissing, kUnreadable };
    Status status = kMissing;
    juce::StringPairArray values{false};
    // Why a file that is there could not be used, for the end of a sentence: "is empty", ...
    juce::String why;
};

// The values, or nothing when the bytes are not a whole preferences file (a count that disagrees with the
// pairs, a text without its end, bytes after the last pair). Keys compare with their case.
std::optional<juce::StringPairArray> pluginPrefsFromBytes(const void* data, size_t size);
juce::MemoryBlock pluginPrefsToBytes(const juce::StringPairArray& values);

// Reads only a regular file, and never past the bound; the file itself is never changed.
PluginPrefsRead loadPluginPrefs(const juce::File& file);
// Through the safe replace: false, with the old file as it was, when it cannot be written.
bool savePluginPrefs(const juce::File& file, const juce::StringPairArray& values);

} // namespace corvex

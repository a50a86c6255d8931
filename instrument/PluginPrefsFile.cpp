// "plugin.prefs": the editor's preferences in the binary layout of the GUI library's properties files.
#include "instrument/PluginPrefsFile.h"

#include <cstring>
#include <string_view>

#include "instrument/DiskString.h"
#include "instrument/SafeFileRead.h"
#include "instrument/SafeFileWrite.h"

namespace corvex {

namespace {

constexpr char kMagic[4] = {'P', 'R', 'O', 'P'};
constexpr size_t kHeaderBytes = 8;
// The editor keeps a dozen settings; the bound keeps a hostile file from costing the quadratic time that
// setting many keys one by one takes.
constexpr uint32_t kMaxPairs = 1024;

// The text up to the next zero byte, moving past it; nothing when no zero byte ends it.
std::optional<juce::String> nextText(std::string_view& rest) {
    const size_t end = rest.find('\0');
    if (end == std::string_view::npos) return std::nullopt;
    const juce::String text = stringFromDisk(rest.substr(0, end));
    rest.remove_prefix(end + 1);
    return text;
}

} // namespace

std::optional<juce::StringPairArray> pluginPrefsFromBytes(const void* data, size_t size) {
    if (data == nullptr || size < kHeaderBytes || std::memcmp(data, kMagic, sizeof kMagic) != 0) return std::nullopt;
    const auto* bytes = static_cast<const uint8_t*>(data);
    const uint32_t count = static_cast<uint32_t>(bytes[4]) | static_cast<uint32_t>(bytes[5]) << 8 |
                           static_cast<uint32_t>(bytes[6]) << 16 | static_cast<uint32_t>(bytes[7]) << 24;
    // Every pair takes at least its two zero bytes: a count beyond that is refused before any work.
    if (count > kMaxPairs || count > (size - kHeaderBytes) / 2) return std::nullopt;
    std::string_view rest(reinterpret_cast<const char*>(bytes + kHeaderBytes), size - kHeaderBytes);
    juce::StringPairArray values(false);
    for (uint32_t i = 0; i < count; ++i) {
        const std::optional<juce::String> key = nextText(rest);
        const std::optional<juce::String> value = key ? nextText(rest) : std::nullopt;
        if (!value) return std::nullopt;
        // The library skipped an empty key when it read one; so does this.
        if (key->isNotEmpty()) values.set(*key, *value);
    }
    if (!rest.empty()) return std::nullopt;
    return values;
}

juce::MemoryBlock pluginPrefsToBytes(const juce::StringPairArray& values) {
    juce::MemoryOutputStream out;
    out.write(kMagic, sizeof kMagic);
    out.writeInt(values.size());
    for (int i = 0; i < values.size(); ++i) {
        out.writeString(values.getAllKeys()[i]);
        out.writeString(values.getAllValues()[i]);
    }
    return out.getMemoryBlock();
}

PluginPrefsRead loadPluginPrefs(const juce::File& file) {
    PluginPrefsRead result;
    const FileRead read = readRegularFile(file, kMaxPluginPrefsBytes);
    if (read.status == FileRead::kMissing) return result;
    result.status = PluginPrefsRead::kUnreadable;
    if (read.status != FileRead::kRead) {
        result.why = whyUnread(read.status);
        return result;
    }
    if (read.bytes.isEmpty()) {
        result.why = "is empty";
        return result;
    }
    std::optional<juce::StringPairArray> values = pluginPrefsFromBytes(read.bytes.getData(), read.bytes.getSize());
    if (!values) {
        result.why = "is not a preferences file of this program, or is damaged";
        return result;
    }
    result.status = PluginPrefsRead::kRead;
    result.values = std::move(*values);
    return result;
}

bool savePluginPrefs(const juce::File& file, const juce::StringPairArray& values) {
    return replaceFileSafely(file, pluginPrefsToBytes(values));
}

} // namespace corvex

// "plugin.prefs": the editor's preferences, read at every start; what was accepted is written again when a
// setting changes, and must read back as the same values.
#include <cstdlib>

#include "fuzz/FuzzSupport.h"
#include "instrument/PluginPrefsFile.h"

using namespace corvex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const juce::File file = fuzz::freshFolder("plugin").getChildFile("plugin.prefs");
    fuzz::writeInput(file, data, size);
    const PluginPrefsRead read = loadPluginPrefs(file);
    if (read.status != PluginPrefsRead::kRead) return 0;
    const juce::MemoryBlock written = pluginPrefsToBytes(read.values);
    const std::optional<juce::StringPairArray> again = pluginPrefsFromBytes(written.getData(), written.getSize());
    if (!again || *again != read.values) std::abort();
    return 0;
}

// The map's values of a patch read from its files into a kernel program of the reader's own, as a load into
// the instrument would set them, but without the instrument: nothing reaches the kernel that plays, the
// editor or the library, so that thousands of patches are read on a worker thread while the player plays.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include <juce_core/juce_core.h>

#include "presetmap/ISoundmapSupportBase.h"
#include "presetmap/MapParameterRanges.h"

namespace corvex {

class CorvanMultiFilterManager;

// Where a patch's sound is: its own file (the patch's globals) and the files of the programs its two layers
// play. An empty file is a layer the library has no program for: its values stay as the patch before left them,
// as a load into the instrument leaves them.
struct PatchSources {
    juce::File patch, lower, upper;
    juce::String patchType, programType;
};

class PatchValueReader : public PresetValueReader {
public:
    // The sources of each key, taken now (message thread); the reader then works on whichever thread uses it.
    PatchValueReader(std::map<int64_t, PatchSources> sources, const std::vector<ParameterRange>& ranges);
    ~PatchValueReader() override;

    bool readPresetValues(int64_t key, std::vector<float>& values) override;

    // The sources of every key over the library's managers as they are now: a patch's programs are found by
    // name, and a program the library lost gives the default program, as a load does.
    static std::map<int64_t, PatchSources> collectSources(CorvanMultiFilterManager& patches,
                                                          const std::map<int64_t, juce::String>& identifiers);

private:
    struct Scratch;
    std::map<int64_t, PatchSources> sources_;
    std::vector<int> indices_;
    std::unique_ptr<Scratch> scratch_;
};

} // namespace corvex

/*
 * Reads the map's parameter values of a patch by loading its files into a scratch kernel, program
 * and parameter table of the reader's own. The constructor fixes a flat list of parameter indices
 * from the ranges. collectSources, on the message thread, resolves each key to the patch file and
 * the files of its two layer programs. readPresetValues then looks up the key, builds the scratch
 * on first use and keeps it for every later key, replays the three files in load order and reads
 * the table at each index.
 */
#include "presetmap/PatchValueReader.h"

#include "engine/kernel/CorvexKernel.h"
#include "engine/kernel/MessageRing.h"
#include "engine/program/CorvanKernelProgram.h"
#include "instrument/params/CorvanParameters.h"
#include "instrument/state/LayerChunks.h"
#include "instrument/state/MultiChunks.h"
#include "instrument/state/StateLoadListener.h"
#include "presets/CorvanMultiFilterManager.h"
#include "presets/MorvanePreset.h"
#include "presets/PresetFileFormat.h"

namespace corvex {

// A kernel that never renders, its program and a parameter table on top: what a load writes lands here.
struct PatchValueReader::Scratch : StateLoadListener {
    // The comma expression initialises the kernel before the program is built on it; kernel is
    // declared first, so it already exists here. The program is then initialised and the table
    // caches its values, all before any load writes into them.
    Scratch() : program((kernel.initialise(), kernel)), table(nullptr, program) {
        program.initialise();
        table.cacheProgramValues();
    }

    // Nobody shows these values: a load's refreshes go nowhere.
    void refreshLayerParameters(int) override {}
    void refreshGlobalParameters() override {}
    void setLoading(bool) override {}
    void reportHostParameter(int) override {}

    // part 0 is the patch's own stream, 1 and 2 the Upper and Lower layers'.
    void read(const juce::File& file, const juce::String& typeName, int part) {
        // An empty file loads nothing, so the scratch keeps what the read before left there,
        // whether of this patch or of the key read before it.
        if (file == juce::File()) return;
        std::optional<juce::MemoryBlock> bytes = presetfile::readWholeFile(file);
        // A file that cannot be read, or that fails the check, is skipped silently, as an empty
        // one is.
        if (!bytes) return;
        const std::optional<MorvanePreset::CheckedFile> checked =
            MorvanePreset::checkFile(std::move(*bytes), typeName, file);
        if (!checked) return;
        const uint8_t* data = checked->payload.data();
        const size_t size = checked->payload.size();
        if (part == 0)
            readMultiChunk(program, table, data, size, *this);
        else
            readLayerChunk(program, table, part, data, size, *this);
        // What the load posted has no audio thread to take it; dropped here, the ring never fills.
        kernel.processPendingMessages(MessageRing::kSlots);
    }

    CorvexKernel kernel;
    CorvanKernelProgram program;
    CorvanParameters table;
};

PatchValueReader::PatchValueReader(std::map<int64_t, PatchSources> sources, const std::vector<ParameterRange>& ranges)
    : sources_(std::move(sources)) {
    ParameterRangeIterator it(ranges);
    while (it.next()) indices_.push_back(it.getIndex());
}

PatchValueReader::~PatchValueReader() = default;

bool PatchValueReader::readPresetValues(int64_t key, std::vector<float>& values) {
    // The output is sized to the indices and zeroed first, so a key with no sources returns false
    // with all zeros.
    values.assign(indices_.size(), 0.0f);
    const auto found = sources_.find(key);
    if (found == sources_.end()) return false;
    // Built on the first read and kept for every later one, so values that no file overwrites
    // carry over from one key to the next.
    if (scratch_ == nullptr) scratch_ = std::make_unique<Scratch>();
    const PatchSources& sources = found->second;
    // The order of a load: Lower, Upper, then the patch.
    scratch_->read(sources.lower, sources.programType, 2);
    scratch_->read(sources.upper, sources.programType, 1);
    scratch_->read(sources.patch, sources.patchType, 0);
    // values[n] is the table's value at the n-th flattened index, in the order the ranges gave the
    // indices.
    for (size_t n = 0; n < indices_.size(); ++n) values[n] = scratch_->table.getParameter(indices_[n]);
    return true;
}

std::map<int64_t, PatchSources> PatchValueReader::collectSources(CorvanMultiFilterManager& patches,
                                                                 const std::map<int64_t, juce::String>& identifiers) {
    std::map<int64_t, PatchSources> sources;
    MorvanePresetManager* manager = patches.getPresetManager();
    MorvanePresetFilterManager* lower = patches.getLowerPrograms();
    MorvanePresetFilterManager* upper = patches.getUpperPrograms();
    // Without any one of the three managers nothing can be resolved, and the map comes back empty.
    if (manager == nullptr || lower == nullptr || upper == nullptr) return sources;
    // The default program for both layers comes from the lower layer's manager; without that
    // manager a missing program gives no file.
    MorvanePresetManager* programs = lower->getPresetManager();
    const auto programOf = [&](MorvanePresetFilterManager& layer, const MorvanePreset& patch, const char* key) {
        MorvanePreset* program = layer.getPresetByName(patch.getAttribute(key));
        if (program == nullptr && programs != nullptr) program = programs->getDefaultPreset();
        return program;
    };
    for (const auto& [key, identifier] : identifiers) {
        const MorvanePreset* patch = manager->getPresetByName(identifier);
        // A name the library no longer has gets no entry, so readPresetValues answers false for
        // that key.
        if (patch == nullptr) continue;
        PatchSources& entry = sources[key];
        entry.patch = patch->getFile();
        entry.patchType = patch->getTypeName();
        if (const MorvanePreset* program = programOf(*lower, *patch, CorvanMultiFilterManager::kLowerProgramKey)) {
            entry.lower = program->getFile();
            entry.programType = program->getTypeName();
        }
        // Both layers write the one programType field, so when both programs are found it holds
        // the upper program's type.
        if (const MorvanePreset* program = programOf(*upper, *patch, CorvanMultiFilterManager::kUpperProgramKey)) {
            entry.upper = program->getFile();
            entry.programType = program->getTypeName();
        }
    }
    return sources;
}

} // namespace corvex

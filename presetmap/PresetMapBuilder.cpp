/*
 * Builds the preset map in stages. collectPresets walks the support's keys into records and types
 * and takes a value reader. describePresets turns each patch into a weighted feature vector, the
 * scaler places the vectors, and placeRecords copies those places into the records.
 * PresetMapBuilder::run drives these stages for one rebuild, reports each stage to the progress
 * object and frees the reader and the vectors once they are spent. It then writes the cache and,
 * if asked, the background, and restores the old cache when the background cannot be written.
 */
#include "presetmap/PresetMapBuilder.h"

#include <cmath>
#include <iostream>
#include <new>
#include <optional>

#include "presetmap/ISoundmapSupportBase.h"
#include "presetmap/MapBackground.h"
#include "presetmap/scaling/CMDSScalerEngine.h"
#include "presets/SafeFileWrite.h"

namespace corvex {

namespace {

// Each value times the weight goes after whatever the vector already holds, so the sections follow
// one another in the order of the calls.
void appendScaled(std::vector<float>& feature, const std::vector<float>& values, float weight) {
    for (const float value : values) feature.push_back(value * weight);
}

bool isTypeCode(int16_t type) { return type >= 0 && type < kTypeSectionSize; }

// A file's bytes before a run replaces it, so that a run that fails half way puts it back; none when there
// was no file.
std::optional<juce::MemoryBlock> bytesOf(const juce::File& file) {
    juce::MemoryBlock bytes;
    // None also for a file above kMaxPresetCacheBytes or one that cannot be loaded; putBack then
    // deletes the file.
    if (!file.existsAsFile() || file.getSize() > kMaxPresetCacheBytes || !file.loadFileAsData(bytes)) return {};
    return bytes;
}

// With saved bytes the file is rewritten with them; without them it is deleted.
void putBack(const juce::File& file, const std::optional<juce::MemoryBlock>& bytes) {
    if (bytes.has_value())
        replaceFileSafely(file, *bytes);
    else
        file.deleteFile();
}

juce::File fileOf(const std::string& path) { return juce::File(juce::String::fromUTF8(path.c_str())); }

// Why a file could not be written, as far as the folder tells it.
juce::String writeFailure(const char* what, const std::string& path) {
    const juce::File file = fileOf(path);
    juce::String words = juce::String("The ") + what + " could not be saved as \"" + file.getFullPathName() + "\"";
    // A folder at the path explains the failure on its own; only otherwise is the parent folder's
    // write access looked at.
    if (file.isDirectory())
        words << ": a folder of that name is in the way.";
    else if (file.getParentDirectory().isDirectory() && !file.getParentDirectory().hasWriteAccess())
        words << ": the settings folder is read-only.";
    else
        words << ".";
    return words + " The map is left as it was.";
}

} // namespace

PresetAnalysisInput::PresetAnalysisInput() = default;
PresetAnalysisInput::PresetAnalysisInput(PresetAnalysisInput&&) noexcept = default;
PresetAnalysisInput::~PresetAnalysisInput() = default;

PresetAnalysisInput collectPresets(ISoundmapSupportBase& support) {
    PresetAnalysisInput input;
    support.refreshPresetKeys();
    // -1 both starts the walk and ends it.
    for (int64_t key = support.getNextPresetKey(-1); key != -1;) {
        const int16_t type = support.getPresetType(key);
        input.types.push_back(type);
        // The types list keeps the raw code, which may lie outside 0..11; the record then gets 0.
        input.records.push_back(buildMapRecord(support, key, isTypeCode(type) ? type : 0));
        // Keys rise along the walk; one that does not would walk for ever.
        const int64_t next = support.getNextPresetKey(key);
        if (next != -1 && next <= key) break;
        key = next;
    }
    input.reader = support.makePresetValueReader();
    return input;
}

bool describePresets(ISoundmapSupportBase& support, const MapWeights& weights, PresetAnalysisInput& input,
                     FeatureVectors& features, const std::function<bool()>& stop) {
    features.clear();
    features.reserve(input.records.size());
    // values and section are reused for every patch, so their capacity is allocated only as they
    // grow.
    std::vector<float> values, section;
    for (size_t n = 0; n < input.records.size(); ++n) {
        if (stop && stop()) return false;
        const int16_t type = input.types[n];
        std::vector<float> feature(kTypeSectionSize, 0.0f);
        // Example: type 3 with an instrument weight of 1 sets feature[3] to 7 and leaves the other
        // eleven at 0; a type outside the range leaves all twelve at 0.
        if (isTypeCode(type)) feature[static_cast<size_t>(type)] = weights.instrument * kTypeSectionScale;
        // The reader's answer is not checked, and whatever it left in values is used; without a
        // reader, values stays empty.
        if (input.reader != nullptr) input.reader->readPresetValues(input.records[n].key, values);
        const PresetData data{static_cast<int32_t>(values.size()), values.data()};
        // Cleared before each getter, so nothing of the previous section or patch is in the buffer
        // when the getter runs.
        section.clear();
        support.getMatrixValues(section, data);
        appendScaled(feature, section, weights.matrix);
        section.clear();
        support.getWeightedParameterValues(section, data);
        appendScaled(feature, section, weights.parameters);
        features.push_back(std::move(feature));
    }
    return true;
}

void analysePresets(ISoundmapSupportBase& support, const MapWeights& weights, FeatureVectors& features,
                    PresetMapRecords& records) {
    PresetAnalysisInput input = collectPresets(support);
    // No stop function is passed, so the analysis here always runs to the last patch.
    describePresets(support, weights, input, features);
    records = std::move(input.records);
}

bool placeRecords(PresetMapRecords& records, const MapCoordinates& places) {
    // The counts are checked before any record changes, so a mismatch leaves every record as it
    // was.
    if (places.size() != records.size()) {
        std::cerr << "Preset map : " << places.size() << " places for " << records.size()
                  << " patches, the map is left as it was\n";
        return false;
    }
    for (size_t n = 0; n < records.size(); ++n) {
        records[n].x = places[n].x;
        records[n].y = places[n].y;
    }
    return true;
}

bool writeMapCoordinates(PresetMapRecords& records, ISoundmapSupportBase& support, const MapCoordinates& places) {
    return placeRecords(records, places) && writePresetMapCache(support.getCacheFilePath(), records);
}

const char* PresetMapBuilder::stageText(int stage) {
    switch (stage) {
    case kAnalysing: return "Analysing all presets (1-2 min.)...";
    case kPlacing: return "Placing presets on map (~10 min.)...";
    case kBackground: return "Computing map background (~5 min.)...";
    default: return "Completed !";
    }
}

PresetMapBuilder::PresetMapBuilder(ISoundmapSupportBase& support, const MapWeights& weights,
                                   PresetMapBuildProgress* progress, bool withBackground)
    : support_(support), weights_(weights), progress_(progress), withBackground_(withBackground),
      cachePath_(support.getCacheFilePath()), backgroundPath_(support.getBackgroundImagePath()),
      input_(collectPresets(support)) {}

PresetMapBuilder::~PresetMapBuilder() = default;

bool PresetMapBuilder::stopRequested() { return progress_ != nullptr && progress_->threadShouldExit(); }

bool PresetMapBuilder::enterStage(int stage) {
    if (progress_ == nullptr) return true;
    if (progress_->threadShouldExit()) return false;
    // Each stage is a quarter of the bar: kPlacing shows 0.25 and kBackground 0.5.
    progress_->setProgress(stage * 0.25);
    progress_->setStatusMessage(stageText(stage));
    return true;
}

bool PresetMapBuilder::fail(const juce::String& words) {
    std::cerr << "Preset map : " << words << "\n";
    outcome_ = Outcome::kFailed;
    failure_ = words;
    return false;
}

bool PresetMapBuilder::run() {
    // Every early return that does not go through fail leaves kStopped, which is what a stop
    // request gives.
    outcome_ = Outcome::kStopped;
    failure_.clear();
    PresetMapRecords& records = input_.records;
    try {
        FeatureVectors features;
        if (!enterStage(kAnalysing)) return false;
        if (!describePresets(support_, weights_, input_, features, [this] { return stopRequested(); })) return false;
        // Once every value has been read, the reader, with whatever it holds, is freed before the
        // placing starts.
        input_.reader.reset();
        if (!enterStage(kPlacing)) return false;
        MapCoordinates places;
        CMDSScalerEngine().computeMap(places, features);
        // The vectors are released before the background is drawn, because places already holds
        // all that the scaler gives.
        features = {};
        if (!placeRecords(records, places)) return fail("The patches could not be placed on the map.");
        juce::MemoryBlock png;
        if (withBackground_) {
            if (!enterStage(kBackground)) return false;
            png = mapBackgroundPng(records);
            if (png.isEmpty()) return fail("The map background could not be drawn. The map is left as it was.");
        }
        if (stopRequested()) return false;
        const juce::File cache = fileOf(cachePath_);
        // The old cache is saved only when a background follows, since only a failed background
        // write puts the cache back.
        const std::optional<juce::MemoryBlock> oldCache = withBackground_ ? bytesOf(cache) : std::nullopt;
        if (!writePresetMapCache(cachePath_, records)) return fail(writeFailure("preset map", cachePath_));
        if (withBackground_ && !writeMapBackground(support_, png)) {
            putBack(cache, oldCache);
            return fail(writeFailure("map background", backgroundPath_));
        }
    } catch (const std::bad_alloc&) {
        return fail("There was not enough memory to place " + juce::String(records.size()) +
                    " patches. The map is left as it was.");
    }
    outcome_ = Outcome::kWritten;
    // Shows the completed stage; its return value is ignored because the files are already
    // written.
    enterStage(kCompleted);
    return true;
}

size_t countPresets(ISoundmapSupportBase& support) {
    support.refreshPresetKeys();
    size_t count = 0;
    // The same walk as collectPresets, but without building records: count rises by one for each
    // key taken.
    for (int64_t key = support.getNextPresetKey(-1); key != -1; ++count) {
        const int64_t next = support.getNextPresetKey(key);
        // A key that does not rise ends the count with the last key included, as collectPresets
        // records that key before it breaks.
        if (next != -1 && next <= key) return count + 1;
        key = next;
    }
    return count;
}

juce::String rebuildDurationText(size_t patches) {
    // From presetmap_bench's whole rebuilds on an eight-core desktop, rounded up: reading a patch and drawing
    // its glow take about 2.5 ms, placing grows with the square of the library (4.5 s for 5,000 patches).
    const double n = static_cast<double>(patches);
    // Worked: 5,000 patches give 1 + 12.5 + 5 = 18.5 s, shown as "about 20 s"; 1,000 give 3.7 s,
    // "a few seconds"; 20,000 give 131 s, rounded up to "about 3 minutes".
    const double seconds = 1.0 + n * 2.5e-3 + n * n * 2e-7;
    if (seconds < 10.0) return "a few seconds";
    // From 10 s up to 50 s, the time is rounded up to the next ten seconds, so 18.5 s becomes 20.
    if (seconds < 50.0) return "about " + juce::String(static_cast<int>(std::ceil(seconds / 10.0)) * 10) + " s";
    const int minutes = static_cast<int>(std::ceil(seconds / 60.0));
    return "about " + juce::String(minutes) + (minutes == 1 ? " minute" : " minutes");
}

PresetCacheRead loadPresetMap(ISoundmapSupportBase& support, PresetMapRecords& records) {
    // The library's current patch count is the most records the file may hold, so a cache with
    // more lines than that is refused as damaged.
    const PresetCacheRead read = readPresetMapCache(support.getCacheFilePath(), records, countPresets(support));
    if (read == PresetCacheRead::kDamaged) std::cerr << "Preset map : the map is built again\n";
    return read;
}

} // namespace corvex

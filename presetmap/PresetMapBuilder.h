// Turns every patch into a point of the preset map: reads each patch's values from its files (never through
// the instrument, so that neither the player nor the editor hears of it), describes it by a weighted feature
// vector, places the vectors by multidimensional scaling, then writes the cache file and the background
// image. What it needs of the library is taken when it is made, on the message thread; the run itself goes on
// any one thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <juce_core/juce_core.h>

#include "presetmap/MapWeights.h"
#include "presetmap/PresetMapCache.h"
#include "presetmap/PresetMapRecord.h"
#include "presetmap/scaling/CBasicScalerEngine.h"

namespace corvex {

class ISoundmapSupportBase;
class PresetValueReader;

// What a progress window shows of a run, and the user's request to stop it. Called from the run's thread.
class PresetMapBuildProgress {
public:
    virtual ~PresetMapBuildProgress() = default;
    virtual void setProgress(double progress) = 0;
    virtual void setStatusMessage(const juce::String& text) = 0;
    virtual bool threadShouldExit() = 0;
};

// Twelve values for the instrument type (the type's one is "Inst" x 7), the support's matrix section times
// "Matx", then the map parameters times "Par".
constexpr int kTypeSectionSize = 12;
constexpr float kTypeSectionScale = 7.0f;

// The patches of a rebuild as the message thread takes them: one record each (without its place), in key
// order, the type each had (outside 0..11 marks no type in its vector; its record says 0, as the cache file
// knows no other) and a reader of their values. The keys are taken afresh first, so patches saved since the
// last build are in.
struct PresetAnalysisInput {
    PresetMapRecords records;
    std::vector<int16_t> types;
    std::unique_ptr<PresetValueReader> reader;

    PresetAnalysisInput();
    PresetAnalysisInput(PresetAnalysisInput&&) noexcept;
    ~PresetAnalysisInput();
};
PresetAnalysisInput collectPresets(ISoundmapSupportBase& support);

// One feature vector per record of the input, on any thread. False, with the vectors cut short, when stop
// answers true (it is asked before each patch); stop may be empty.
bool describePresets(ISoundmapSupportBase& support, const MapWeights& weights, PresetAnalysisInput& input,
                     FeatureVectors& features, const std::function<bool()>& stop = {});

// collectPresets then describePresets, on the message thread: every feature vector and record, in key order.
void analysePresets(ISoundmapSupportBase& support, const MapWeights& weights, FeatureVectors& features,
                    PresetMapRecords& records);

// The n-th record takes the n-th place. False, changing nothing, when the counts differ.
bool placeRecords(PresetMapRecords& records, const MapCoordinates& places);

// placeRecords, then the cache file is written. False when the counts differ (nothing is written) or the
// file could not be.
bool writeMapCoordinates(PresetMapRecords& records, ISoundmapSupportBase& support, const MapCoordinates& places);

class PresetMapBuilder {
public:
    enum Stage { kAnalysing = 0, kPlacing = 1, kBackground = 2, kCompleted = 3 };
    enum class Outcome { kNotRun, kWritten, kStopped, kFailed };
    static const char* stageText(int stage);

    // Message thread: takes the patches of the library as they are now (collectPresets). progress may be
    // null: the run is then never stopped. Without the background, the run writes the cache alone.
    explicit PresetMapBuilder(ISoundmapSupportBase& support, const MapWeights& weights = mapWeights(),
                              PresetMapBuildProgress* progress = nullptr, bool withBackground = true);
    ~PresetMapBuilder();

    // All stages in turn, on any one thread: the analysis, which also asks for a stop before each patch, the
    // placing and the background, then both files, the cache first. A stop request is looked at between
    // stages; once the files are being written the run ends. A run stopped, or a file that cannot be written,
    // leaves the map of before whole (a cache written before its background failed is put back). True when
    // every file was written.
    bool run();
    // False, doing nothing, when a stop was requested; else shows the stage.
    bool enterStage(int stage);

    Outcome getOutcome() const { return outcome_; }
    // What went wrong, in words for the window; empty unless the outcome is kFailed.
    const juce::String& getFailure() const { return failure_; }
    size_t getPatchCount() const { return input_.records.size(); }

private:
    bool fail(const juce::String& words);
    bool stopRequested();

    ISoundmapSupportBase& support_;
    MapWeights weights_;
    PresetMapBuildProgress* progress_;
    bool withBackground_;
    std::string cachePath_;
    std::string backgroundPath_;
    PresetAnalysisInput input_;
    Outcome outcome_ = Outcome::kNotRun;
    juce::String failure_;
};

// The patches of the library now (the keys taken afresh).
size_t countPresets(ISoundmapSupportBase& support);

// What a rebuild of that many patches will likely take, as the question before it says it ("about a
// minute").
juce::String rebuildDurationText(size_t patches);

// The map of the cache file, as the browser opens it: a damaged file, or one of more records than the library
// has patches, is never trusted (the list is then empty) and a missing one leaves the list empty. Whoever shows
// the map builds it in both cases.
PresetCacheRead loadPresetMap(ISoundmapSupportBase& support, PresetMapRecords& records);

} // namespace corvex

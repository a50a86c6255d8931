// The map builder over a fake library: the feature vectors and their weights, the stages, what a stop or a
// failed write leaves on disk and says, the player's sound left alone, and a damaged cache left unread.
#include "presetmap/PresetMapBuilder.h"

#include <new>

#include <gtest/gtest.h>

#include "presetmap/MapBackground.h"
#include "tests/presetmap/FakeSoundmapSupport.h"
#include "tests/presets/PresetTestSupport.h"

namespace corvex {
namespace {

using testing::FakeSoundmapSupport;

// Builds a 121-entry parameter block: the given leading values, then 0.5 for every remaining
// place, so each patch differs only in its first few parameters.
std::vector<float> values(std::initializer_list<float> head) {
    std::vector<float> v(head);
    v.resize(121, 0.5f);
    return v;
}

// Records each progress value and status text; threadShouldExit turns true once stopAfterStages
// texts have been shown, so a run is asked to stop after that many stages have begun. The default
// of 100 never stops a run here.
struct RecordingProgress : PresetMapBuildProgress {
    std::vector<juce::String> texts;
    std::vector<double> progress;
    int stopAfterStages = 100;
    void setProgress(double p) override { progress.push_back(p); }
    void setStatusMessage(const juce::String& text) override { texts.push_back(text); }
    bool threadShouldExit() override { return static_cast<int>(texts.size()) >= stopAfterStages; }
};

class MapBuilder : public ::testing::Test {
protected:
    // Keys are added out of order, yet the records and features come back in key order 10, 20, 30,
    // 40. Type 15 lies outside 0..11, and matrixSection is the two-value matrix part every patch
    // reports.
    MapBuilder() {
        support.add(30, "Lead Two", 3, values({0.9f, 0.1f}), "Ann");
        support.add(10, "Lead One", 3, values({0.1f, 0.9f}), "Bob");
        support.add(20, "Plain", 0, values({0.5f}));
        support.add(40, "Odd Type", 15, values({0.2f}));
        support.matrixSection = {1.0f, -2.0f};
    }
    // Declared before support, so the temporary folder exists when support is built from a path
    // inside it; members initialise in declaration order.
    testing::TempFolder temp;
    FakeSoundmapSupport support{temp.root().getChildFile("Save")};
};

TEST_F(MapBuilder, DescribesEachPatchByItsTypeItsMatrixAndItsParametersEachWeighted) {
    MapWeights weights;
    weights.set("Inst", 2.0f);
    weights.set("Matx", 3.0f);
    FeatureVectors features;
    PresetMapRecords records;
    analysePresets(support, weights, features, records);

    EXPECT_EQ(support.readerReads.load(), 4) << "each patch read once";
    ASSERT_EQ(features.size(), 4u);
    ASSERT_EQ(records.size(), 4u);
    // Each vector is 12 type places, then 2 matrix values, then the 121 parameters.
    for (size_t n = 0; n < 4; ++n) ASSERT_EQ(features[n].size(), 12u + 2u + 121u);
    const auto section = [&](size_t n, size_t from, size_t count) {
        return std::vector<float>(features[n].begin() + from, features[n].begin() + from + count);
    };
    std::vector<float> lead(12, 0.0f), plain(12, 0.0f);
    // With an Inst weight of 2, the patch's type place holds 14 and the others 0; key 10 and key
    // 30 are type 3, key 20 is type 0.
    lead[3] = 14.0f;
    plain[0] = 14.0f;
    EXPECT_EQ(section(0, 0, 12), lead);
    EXPECT_EQ(section(1, 0, 12), plain);
    EXPECT_EQ(section(3, 0, 12), std::vector<float>(12, 0.0f)) << "a type outside 0..11 marks none";
    // The matrix {1, -2} scaled by the Matx weight of 3 gives {3, -6}.
    EXPECT_EQ(section(0, 12, 2), (std::vector<float>{3.0f, -6.0f}));
    // Under these weights each parameter is scaled by 7: key 10's block starts 0.1, 0.9 and ends
    // in the 0.5 filler at place 134.
    EXPECT_FLOAT_EQ(features[0][14], 0.1f * 7.0f);
    EXPECT_FLOAT_EQ(features[0][15], 0.9f * 7.0f);
    EXPECT_FLOAT_EQ(features[0][134], 0.5f * 7.0f);

    EXPECT_EQ(records[2].key, 30);
    EXPECT_EQ(records[2].type, 3);
    EXPECT_EQ(records[2].getName(), "Lead Two");
    EXPECT_EQ(records[2].getAuthor(), "Ann");
    EXPECT_EQ(records[3].type, 0) << "drawn as no type";

    // Without the parameters, patches of one type coincide.
    weights.set("Par", 0.0f);
    analysePresets(support, weights, features, records);
    EXPECT_EQ(features[0], features[2]);
    EXPECT_NE(features[0], features[1]);
    EXPECT_EQ(weights.get("Att"), 10.0f) << "kept, and used by nothing";
}

// The values come from the patches as stored: the instrument, the player's sound and edits, and the editor
// hear nothing of a rebuild.
TEST_F(MapBuilder, ReadsThePatchesWithoutTouchingTheInstrument) {
    // A run without a progress object; it must leave the instrument untouched and read each stored
    // patch once through a single reader.
    ASSERT_TRUE(PresetMapBuilder(support).run());
    EXPECT_TRUE(support.loads.empty());
    EXPECT_TRUE(support.instrumentSets.empty());
    EXPECT_EQ(support.keeps + support.restores, 0);
    EXPECT_EQ(support.refreshes, 1) << "patches saved since are in";
    EXPECT_EQ(support.readersMade, 1);
    EXPECT_EQ(support.readerReads.load(), 4);
}

TEST_F(MapBuilder, ARunWritesTheCacheAndTheBackgroundThroughEveryStage) {
    RecordingProgress progress;
    ASSERT_TRUE(PresetMapBuilder(support, MapWeights(), &progress).run());
    // One progress value at the start of each of the four stages.
    EXPECT_EQ(progress.progress, (std::vector<double>{0.0, 0.25, 0.5, 0.75}));
    EXPECT_EQ(progress.texts.front(), "Analysing all presets (1-2 min.)...");
    EXPECT_EQ(progress.texts.back(), "Completed !");

    PresetMapRecords records;
    ASSERT_EQ(readPresetMapCache(support.getCacheFilePath(), records), PresetCacheRead::kRead);
    ASSERT_EQ(records.size(), 4u);
    for (size_t n = 0; n < 4; ++n) {
        EXPECT_EQ(records[n].key, (std::vector<int64_t>{10, 20, 30, 40})[n]);
        // Every placed patch lands inside the 0..1023 map square.
        EXPECT_GE(records[n].x, 0.0f);
        EXPECT_LE(records[n].x, 1023.0f);
        EXPECT_GE(records[n].y, 0.0f);
        EXPECT_LE(records[n].y, 1023.0f);
    }
    const juce::Image background = juce::ImageFileFormat::loadFrom(support.backgroundFile());
    EXPECT_EQ(background.getWidth(), kMapBackgroundSize);
}

// A run stopped at any look, or one whose files cannot be written, leaves the map of before: both files,
// byte for byte; a failure says what went wrong in words.
TEST_F(MapBuilder, AStoppedOrFailedRunKeepsTheOldMap) {
    // An old one-record map and its background are written first, and their bytes are kept to
    // compare after each failed or stopped run.
    PresetMapRecord old;
    old.key = 10;
    old.setName("Old map");
    ASSERT_TRUE(writePresetMapCache(support.getCacheFilePath(), {old}));
    ASSERT_TRUE(saveMapBackground(support, {old}));
    const std::vector<uint8_t> oldCache = testing::readBytes(support.cacheFile());
    const std::vector<uint8_t> oldBackground = testing::readBytes(support.backgroundFile());

    struct Case {
        const char* name;
        int stopAfterStages; // the texts shown before the stop request
        // An rlim_t file size limit in bytes for the run; RLIM_INFINITY means none.
        rlim_t fileSizeLimit;
        PresetMapBuilder::Outcome outcome;
        const char* words;
        int reads;
    };
    constexpr rlim_t kNoLimit = RLIM_INFINITY;
    using Outcome = PresetMapBuilder::Outcome;
    // A stop after the first text comes during the analysis, so no patch is read; 50 bytes is too
    // small for the cache, while 2000 lets the cache be written but not the background.
    const Case cases[] = {
        {"stopped during the analysis: no other patch is read", 1, kNoLimit, Outcome::kStopped, "", 0},
        {"stopped while placing", 2, kNoLimit, Outcome::kStopped, "", 4},
        {"stopped while drawing the background", 3, kNoLimit, Outcome::kStopped, "", 4},
        {"the cache cannot be written", 100, 50, Outcome::kFailed, "The preset map could not be saved as", 4},
        {"the background cannot be written: the new cache is taken back", 100, 2000, Outcome::kFailed,
         "The map background could not be saved as", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingProgress progress;
        progress.stopAfterStages = c.stopAfterStages;
        // The counter is shared by every case and so is reset before each run.
        support.readerReads = 0;
        PresetMapBuilder builder(support, MapWeights(), &progress);
        {
            // The limit only exists inside this block, so it is gone before the files are read
            // back and before the next case.
            std::unique_ptr<testing::FileSizeLimit> limit;
            if (c.fileSizeLimit != kNoLimit) limit = std::make_unique<testing::FileSizeLimit>(c.fileSizeLimit);
            EXPECT_FALSE(builder.run());
        }
        EXPECT_EQ(builder.getOutcome(), c.outcome);
        // Stopped cases give an empty prefix, which any failure text starts with, so only the
        // failed cases check their words.
        EXPECT_TRUE(builder.getFailure().startsWith(c.words)) << builder.getFailure();
        if (c.outcome == Outcome::kFailed) {
            EXPECT_TRUE(builder.getFailure().endsWith("The map is left as it was."));
        }
        EXPECT_EQ(support.readerReads.load(), c.reads);
        EXPECT_EQ(testing::readBytes(support.cacheFile()), oldCache);
        EXPECT_EQ(testing::readBytes(support.backgroundFile()), oldBackground);
    }

    // A folder where the cache belongs is named as what is in the way.
    ASSERT_TRUE(support.cacheFile().deleteFile());
    ASSERT_TRUE(support.cacheFile().createDirectory());
    PresetMapBuilder blocked(support);
    EXPECT_FALSE(blocked.run());
    EXPECT_TRUE(blocked.getFailure().contains("a folder of that name is in the way")) << blocked.getFailure();
    EXPECT_EQ(testing::readBytes(support.backgroundFile()), oldBackground);
}

TEST_F(MapBuilder, AMissingOrDamagedCacheLeavesTheMapEmptyAndBuildsNothing) {
    PresetMapRecords records;
    // With no cache file yet, loading reports it missing and leaves records empty.
    EXPECT_EQ(loadPresetMap(support, records), PresetCacheRead::kMissing);
    EXPECT_TRUE(records.empty());

    ASSERT_TRUE(support.cacheFile().getParentDirectory().createDirectory());
    // A broken line, and well-formed records but more of them than the library's four patches.
    juce::String tooMany;
    // Five well-formed records, one more than the library's four patches, so the file counts as
    // damaged.
    for (int n = 1; n <= 5; ++n) tooMany << n << ",3,1.0e+01,2.0e+01,0,0,Lead,One\n";
    for (const juce::String& damaged : {juce::String("10,3,1.0e+01,2.0e+01,0,0,Lead,One\nbroken line\n"), tooMany}) {
        SCOPED_TRACE(damaged.toStdString());
        ASSERT_TRUE(support.cacheFile().replaceWithText(damaged));
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(loadPresetMap(support, records), PresetCacheRead::kDamaged);
        EXPECT_NE(::testing::internal::GetCapturedStderr().find("built again"), std::string::npos);
        EXPECT_TRUE(records.empty()) << "nothing of a damaged file is trusted";
        // Loading never makes a reader, so a damaged cache does not start a rebuild here.
        EXPECT_EQ(support.readersMade, 0) << "whoever shows the map builds it, off the message thread";
    }
}

// Zero and small libraries get the same fixed text; a large one gets an "about" estimate that
// differs between 1000 and 5000 patches.
TEST(RebuildDuration, GrowsWithTheLibrary) {
    EXPECT_EQ(rebuildDurationText(17), "a few seconds");
    EXPECT_EQ(rebuildDurationText(0), "a few seconds");
    const juce::String large = rebuildDurationText(5000);
    EXPECT_TRUE(large.startsWith("about ")) << large;
    EXPECT_NE(rebuildDurationText(1000), large);
}

} // namespace
} // namespace corvex

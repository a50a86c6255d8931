// A full rebuild over the real factory bank: every patch placed, both files written, the player's patch and
// edits untouched, patches of one type near each other, and a patch saved later on the next map; each patch's
// values read from its files as a load gives them; a library of hundreds of patches rebuilt without a word to
// the editor or the kernel that plays.
#include <cmath>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "engine/kernel/CorvexKernel.h"
#include "presetmap/ISoundmapSupportBase.h"
#include "presetmap/MapBackground.h"
#include "presetmap/PresetKey.h"
#include "presetmap/PresetMapBuilder.h"
#include "tests/presetmap/InstrumentLibrary.h"
#include "tests/support/CountingEditorHooks.h"

namespace corvex {
namespace {

TEST(FactoryBankMap, ARebuildPlacesEveryPatchAndPutsThePlayersPatchBack) {
    testing::InstrumentLibrary library;
    CorvanSoundmapAdapter& adapter = *library.adapter;
    // The player has chosen a patch and turned a knob without saving.
    library.patches().setCurrentPreset(library.patch("U_2005"), false);
    library.instrument->setParameter(12, 0.3125f);
    const float edited = library.instrument->getParameter(12);
    ASSERT_FALSE(library.folder.getSettingsFolder().getChildFile("presetCache.dat").exists());

    ASSERT_TRUE(PresetMapBuilder(adapter).run());
    library.deliverMessages();

    EXPECT_EQ(library.patches().getCurrentPreset()->getIdentifier(), "U_2005");
    EXPECT_EQ(library.instrument->getParameter(12), edited);
    EXPECT_EQ(adapter.getProcessLock()->getCount(), 0);

    PresetMapRecords records;
    ASSERT_EQ(readPresetMapCache(adapter.getCacheFilePath(), records), PresetCacheRead::kRead);
    ASSERT_EQ(records.size(), 17u);
    std::map<int64_t, int> types;
    for (const PresetMapRecord& r : records) {
        EXPECT_EQ(r.getName(), adapter.getPresetName(r.key));
        EXPECT_EQ(r.type, adapter.getPresetType(r.key));
        EXPECT_TRUE(r.x >= 0.0f && r.x <= 1023.0f && r.y >= 0.0f && r.y <= 1023.0f) << r.key;
        types[r.key] = r.type;
    }
    const juce::Image background = juce::ImageFileFormat::loadFrom(juce::File(adapter.getBackgroundImagePath()));
    EXPECT_EQ(background.getWidth(), kMapBackgroundSize);

    // Similar patches land near each other: patches of one type are closer on the map, on average, than
    // patches of different types.
    double within = 0, across = 0;
    int withinPairs = 0, acrossPairs = 0;
    for (size_t i = 0; i < records.size(); ++i)
        for (size_t j = 0; j < i; ++j) {
            const double d = std::hypot(records[i].x - records[j].x, records[i].y - records[j].y);
            if (records[i].type == records[j].type) {
                within += d;
                ++withinPairs;
            } else {
                across += d;
                ++acrossPairs;
            }
        }
    ASSERT_GT(withinPairs, 0);
    EXPECT_LT(within / withinPairs, across / acrossPairs);

    // A patch saved afterwards is on the next map.
    MorvanePreset* saved = library.saveNewPatch("Saved After");
    ASSERT_NE(saved, nullptr);
    ASSERT_TRUE(PresetMapBuilder(adapter).run());
    ASSERT_EQ(readPresetMapCache(adapter.getCacheFilePath(), records), PresetCacheRead::kRead);
    ASSERT_EQ(records.size(), 18u);
    EXPECT_EQ(records.back().key, presetKeyFromId(saved->getIdentifier()));
    EXPECT_EQ(records.back().getName(), "Saved After");
    EXPECT_EQ(library.patches().getCurrentPreset(), saved);
}

TEST(FactoryBankMap, EachPatchIsReadFromItsFilesAsALoadGivesIt) {
    testing::InstrumentLibrary library;
    CorvanSoundmapAdapter& adapter = *library.adapter;
    const std::unique_ptr<PresetValueReader> reader = adapter.makePresetValueReader();
    std::vector<float> read;
    int patches = 0;
    for (int64_t key = adapter.getNextPresetKey(-1); key != -1; key = adapter.getNextPresetKey(key), ++patches) {
        SCOPED_TRACE(adapter.getPresetName(key));
        ASSERT_TRUE(reader->readPresetValues(key, read));
        adapter.loadPreset(key);
        const PresetData loaded = adapter.buildPresetData();
        ASSERT_EQ(read.size(), static_cast<size_t>(loaded.count));
        for (int n = 0; n < loaded.count; ++n) EXPECT_FLOAT_EQ(read[static_cast<size_t>(n)], loaded.values[n]) << n;
    }
    EXPECT_EQ(patches, 17);
    EXPECT_FALSE(reader->readPresetValues(999, read));
    EXPECT_EQ(read, std::vector<float>(121, 0.0f));
}


TEST(GeneratedLibraryMap, ARebuildLeavesTheEditorTheKernelAndThePlayersEditsAlone) {
    testing::InstrumentLibrary library;
    constexpr int kSaved = 200;
    for (int n = 0; n < kSaved; ++n) {
        library.instrument->setParameter(12, static_cast<float>(n) / kSaved);
        library.instrument->setParameter(13 + 92, static_cast<float>(n % 7) / 7.0f);
        ASSERT_NE(library.saveNewPatch("Generated " + juce::String(n)), nullptr);
    }
    // The player's patch, edited and marked so, without saving.
    MorvanePreset* playing = library.patch("U_2005");
    library.patches().setCurrentPreset(playing, false);
    library.instrument->setParameter(12, 0.3125f);
    MorvanePresetFilterManager& upper = *library.instrument->getProgramFilterManager(false);
    upper.setPresetModified(upper.getCurrentPreset(), true, true);
    library.patches().setPresetModified(playing, true, true);
    library.deliverMessages();
    CorvexKernel& kernel = *library.instrument->getKernel();
    kernel.processPendingMessages(1 << 20);

    testing::CountingEditorHooks editor;
    library.instrument->setActiveEditor(&editor);
    PresetMapBuilder builder(*library.adapter);
    ASSERT_TRUE(builder.run());
    library.instrument->setActiveEditor(nullptr);

    EXPECT_EQ(builder.getPatchCount(), 17u + kSaved);
    EXPECT_EQ(editor.calls, 0) << "no echo, no refresh";
    EXPECT_EQ(kernel.pendingMessageCount(), 0) << "nothing posted to the kernel that plays";
    EXPECT_EQ(library.patches().getCurrentPreset(), playing);
    EXPECT_TRUE(playing->isModified());
    EXPECT_TRUE(upper.getCurrentPreset()->isModified());
    EXPECT_EQ(library.instrument->getParameter(12), 0.3125f);

    PresetMapRecords records;
    ASSERT_EQ(readPresetMapCache(library.adapter->getCacheFilePath(), records), PresetCacheRead::kRead);
    ASSERT_EQ(records.size(), 17u + kSaved);
    // The saved patches differ in two values only, which the map spreads out.
    std::set<std::pair<int, int>> places;
    for (const PresetMapRecord& r : records) places.insert({static_cast<int>(r.x), static_cast<int>(r.y)});
    EXPECT_GT(places.size(), 17u + kSaved / 4);
}

} // namespace
} // namespace corvex

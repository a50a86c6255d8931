// A damaged "mapBackground.png" under the map view: whatever was done to the file, the browser opens, the view
// says what was wrong, and shows (and keeps) a background drawn again from the map's records.
#include <gtest/gtest.h>

#include "presetmap/MapBackground.h"
#include "presetmap/MapBackgroundReader.h"
#include "presetmap/PresetMapCache.h"
#include "presetmap/view/CPresetBrowser.h"
#include "presetmap/view/CPresetMapComponent.h"
#include "tests/editor/ScriptedModalCalls.h"
#include "tests/presetmap/FakeSoundmapSupport.h"
#include "tests/presets/PresetTestSupport.h"
#include "tests/support/Snapshots.h"

namespace corvex {
namespace {

using Bytes = std::vector<uint8_t>;

// The map's records, and their patches in the support's library.
PresetMapRecords mapRecords(testing::FakeSoundmapSupport& support) {
    // Three records with keys 1 to 3 and types n * 4 + 1, so 1, 5 and 9; for example n = 2 gives
    // key 3 and type 9 at (900, 100). Each patch is added to the support under the same key, name
    // and type, so the map and the library agree.
    PresetMapRecords records(3);
    const float places[][2] = {{200.0f, 300.0f}, {700.0f, 650.0f}, {900.0f, 100.0f}};
    for (size_t n = 0; n < records.size(); ++n) {
        records[n].key = static_cast<int64_t>(n + 1);
        records[n].type = static_cast<int32_t>(n * 4 + 1);
        records[n].x = places[n][0];
        records[n].y = places[n][1];
        records[n].setName("Patch " + std::to_string(n + 1));
        support.add(records[n].key, "Patch " + std::to_string(n + 1), static_cast<int16_t>(records[n].type), {});
    }
    return records;
}

// Copies the block's bytes into a vector, so the result outlives the block.
Bytes bytesOf(const juce::MemoryBlock& block) {
    const auto* p = static_cast<const uint8_t*>(block.getData());
    return Bytes(p, p + block.getSize());
}

// Pumps the message loop in 10 ms slices until the rebuild ends, with no time limit.
void finish(const CPresetBrowser& browser) {
    while (browser.isRebuilding()) juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
}

// Encodes the image as PNG with JUCE's own writer, so a sound picture can be of any size.
Bytes pngOf(const juce::Image& image) {
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream(image, out);
    return bytesOf(out.getMemoryBlock());
}

TEST(DamagedMapBackground, IsNeverDecodedButDrawnAgainFromTheMap) {
    testing::TempFolder unused;
    testing::FakeSoundmapSupport library(unused.root());
    const PresetMapRecords records = mapRecords(library);
    // The file must be larger than 2000 bytes so that every cut and flip offset below falls inside
    // it, cut(200) included.
    const Bytes good = bytesOf(mapBackgroundPng(records));
    ASSERT_GT(good.size(), 2000u);
    const juce::Image expected = renderMapBackground(records);
    // Keeps the first size bytes. By the PNG layout, 8 bytes leave only the signature, 30 ends
    // inside the first chunk, and size - 12 drops exactly the 12-byte end chunk.
    const auto cut = [&](size_t size) { return Bytes(good.begin(), good.begin() + static_cast<long>(size)); };
    // Changes one byte at the offset, since any nonzero mask alters it. By the PNG layout, offset
    // 13 is in the first chunk's type name, 20 is in its header data, and size - 2 is in the end
    // chunk's CRC.
    const auto flip = [&](size_t at) {
        Bytes damaged = good;
        damaged[at] ^= 0x5A;
        return damaged;
    };
    // An old background of another size, drawn from the same map.
    const Bytes small = pngOf(expected.rescaled(512, 512));
    // A blank 1100 x 1024 picture, wider than the 1024-wide background the map draws.
    const Bytes large = pngOf(juce::Image(juce::Image::RGB, 1100, 1024, true));

    // When folder is true the background path is made a directory and bytes is ignored.
    struct Case {
        const char* what;
        Bytes bytes;
        bool folder = false;
    } cases[] = {
        {"cut after the signature", cut(8)},
        {"cut in the header", cut(30)},
        {"cut early in the data", cut(200)},
        {"cut halfway", cut(good.size() / 2)},
        {"cut before the end chunk", cut(good.size() - 12)},
        {"cut one byte short", cut(good.size() - 1)},
        {"flipped in the header", flip(20)},
        {"flipped in the first chunk's name", flip(13)},
        {"flipped early in the data", flip(60)},
        {"flipped halfway", flip(good.size() / 2)},
        {"flipped in the last CRC", flip(good.size() - 2)},
        {"larger than the map", large},
        {"not a picture", Bytes{'h', 'e', 'l', 'l', 'o'}},
        {"a folder", {}, true},
    };
    // Each case gets a fresh folder, cache and background, so nothing carries over from the case
    // before; the library is shared so the redraw finds every patch.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::TempFolder temp;
        testing::FakeSoundmapSupport support(temp.root());
        support.library = library.library;
        // The cache is written first, because the redraw draws from its records.
        ASSERT_TRUE(writePresetMapCache(support.getCacheFilePath(), records));
        if (c.folder)
            ASSERT_TRUE(support.backgroundFile().createDirectory());
        else
            ASSERT_TRUE(support.backgroundFile().replaceWithData(c.bytes.data(), c.bytes.size()));

        ScriptedModalCalls modal;
        CPresetBrowser browser(support, modal);
        CPresetMapComponent& view = browser.getMap();
        // The damaged file is turned down as the browser opens: there is no background yet, and
        // the note, closing with ")." carries the reason.
        EXPECT_FALSE(view.hasBackground());
        EXPECT_TRUE(view.getBackgroundNote().endsWith(").")) << view.getBackgroundNote();
        // With no usable background, building starts a rebuild at once.
        browser.buildMapIfMissing();
        EXPECT_TRUE(browser.isRebuilding());
        finish(browser);
        ASSERT_TRUE(view.hasBackground());
        EXPECT_TRUE(modal.alerts.empty()) << "the map says it, no alert";
        // Only the "larger than the map" case, at index 11, keeps a picture of the view; the case
        // is found by its address in the array.
        if (&c == &cases[11]) {
            EXPECT_TRUE(keepSnapshot(snapshotOf(view), "presetmap-background-redrawn.png"));
        }
        EXPECT_TRUE(view.getBackgroundNote().startsWith("The map's background picture ")) << view.getBackgroundNote();
        // Four pixels, near the first record (200, 300), just off the second (701, 649), at the
        // bottom-left corner and at the middle, must match a fresh render of the records.
        for (const auto& [x, y] : {std::pair{200, 300}, {701, 649}, {0, 1023}, {512, 512}})
            EXPECT_EQ(view.getBackground().getPixelAt(x, y), expected.getPixelAt(x, y)) << x << "," << y;

        juce::Image reread;
        std::string why;
        // A directory cannot be replaced, so it stays and the note says the redrawn picture was
        // not saved.
        if (c.folder) {
            EXPECT_TRUE(view.getBackgroundNote().endsWith("could not be saved.")) << view.getBackgroundNote();
            EXPECT_TRUE(support.backgroundFile().isDirectory());
        } else {
            EXPECT_TRUE(view.getBackgroundNote().endsWith("it was drawn again.")) << view.getBackgroundNote();
            // Otherwise the redrawn picture was written back and now reads without error; why
            // holds the reason if it does not.
            ASSERT_EQ(readMapBackground(support.backgroundFile(), reread, why), MapBackgroundRead::kRead) << why;
            EXPECT_EQ(reread.getPixelAt(701, 649), expected.getPixelAt(701, 649));
        }
    }

    // A sound picture, of whatever size the map's, is shown as it is and said nothing about.
    for (const Bytes& sound : {good, small}) {
        testing::TempFolder temp;
        testing::FakeSoundmapSupport support(temp.root());
        support.library = library.library;
        ASSERT_TRUE(writePresetMapCache(support.getCacheFilePath(), records));
        ASSERT_TRUE(support.backgroundFile().replaceWithData(sound.data(), sound.size()));
        ScriptedModalCalls modal;
        CPresetBrowser browser(support, modal);
        browser.buildMapIfMissing();
        // A picture that reads well starts no rebuild.
        EXPECT_EQ(browser.getRebuild(), nullptr);
        const CPresetMapComponent& view = browser.getMap();
        ASSERT_TRUE(view.hasBackground());
        EXPECT_TRUE(view.getBackgroundNote().isEmpty());
        // The stored size is kept: 512 for the small picture, 1024 for the map's own.
        EXPECT_EQ(view.getBackground().getWidth(), sound == small ? 512 : 1024);
        // An unchanged size shows the file was not written again.
        EXPECT_EQ(support.backgroundFile().getSize(), static_cast<int64_t>(sound.size()));
    }
}

} // namespace
} // namespace corvex

// The map's background drawn for a large library, both ways it happens: opening the map over a picture that
// cannot be used, and the tools' "Build background image". The drawing runs on the rebuild's worker in its
// "busy..." window while the message thread answers; it ends with the picture shown and saved, and "Cancel" (or
// closing the browser) keeps the map and its file as they were.
#include <memory>
#include <random>

#include <gtest/gtest.h>

#include "presetmap/MapBackground.h"
#include "presetmap/MapBackgroundReader.h"
#include "presetmap/PresetMapCache.h"
#include "presetmap/view/CPresetBrowser.h"
#include "presetmap/view/MapRebuildRunner.h"
#include "tests/editor/ScriptedModalCalls.h"
#include "tests/presetmap/FakeSoundmapSupport.h"
#include "tests/presets/PresetTestSupport.h"
#include "tests/support/MessageThreadSilence.h"
#include "tests/support/Snapshots.h"

namespace corvex {
namespace {

// A large library, so the drawing runs long enough to be watched and cancelled part way.
constexpr size_t kPatches = 3000;

// Delivers pending messages and timers for up to 10 ms.
void pump() { juce::MessageManager::getInstance()->runDispatchLoopUntil(10); }

// Loops with no time limit until the rebuild reports it has ended.
void finish(const CPresetBrowser& browser) {
    while (browser.isRebuilding()) pump();
}

enum class Start { openOverDamagedPicture, buildCommand };

class BackgroundRedraw : public ::testing::Test {
protected:
    // The 3000 records are made once for the suite with a fixed seed: keys 1 to 3000, types 0 to
    // 11, places in 0..1023 on both axes.
    static void SetUpTestSuite() {
        std::mt19937 random(17);
        std::uniform_real_distribution<float> place(0.0f, 1023.0f);
        records_ = new PresetMapRecords(kPatches);
        for (size_t n = 0; n < kPatches; ++n) {
            PresetMapRecord& r = (*records_)[n];
            r.key = static_cast<int64_t>(n + 1);
            r.type = static_cast<int32_t>(random() % 12);
            r.x = place(random);
            r.y = place(random);
            r.setName("Patch " + std::to_string(n + 1));
        }
    }
    static void TearDownTestSuite() { delete records_; }

    // Each test has its own temp folder and support, so the patches and the cache are written
    // afresh there from the shared records.
    void SetUp() override {
        for (const PresetMapRecord& r : *records_) support.add(r.key, r.name, static_cast<int16_t>(r.type), {});
        ASSERT_TRUE(writePresetMapCache(support.getCacheFilePath(), *records_));
    }

    // The picture in place before: for the command an old, sound one (of another map); for the opening the same
    // cut in half.
    void placeOldPicture(Start start) {
        // The old picture comes from one record at (100, 100), so it differs from the library's
        // picture.
        PresetMapRecord lone;
        lone.x = lone.y = 100.0f;
        lone.type = 3;
        ASSERT_TRUE(saveMapBackground(support, {lone}));
        // oldPicture holds the bytes as they end up on disk, the cut copy in the damaged case, so
        // expectFilesAsBefore compares with what was there before drawing.
        oldPicture = testing::readBytes(support.backgroundFile());
        if (start == Start::openOverDamagedPicture) {
            oldPicture.resize(oldPicture.size() / 2);
            ASSERT_TRUE(support.backgroundFile().replaceWithData(oldPicture.data(), oldPicture.size()));
        }
    }
    void openBrowser() {
        ::testing::internal::CaptureStderr();
        // Whatever the browser writes to stderr while opening is captured and dropped.
        browser = std::make_unique<CPresetBrowser>(support, modal);
        ::testing::internal::GetCapturedStderr();
    }
    void startDrawing(Start start) {
        // Opening over a damaged picture starts drawing through buildMapIfMissing; the command
        // needs its menu answer queued before the tools message arrives.
        if (start == Start::openOverDamagedPicture) {
            browser->buildMapIfMissing();
        } else {
            modal.answerMenu(CPresetBrowser::kBuildBackground);
            browser->actionListenerCallback(CPresetBrowserBar::kToolsMessage);
        }
    }
    void expectFilesAsBefore() {
        EXPECT_EQ(testing::readBytes(support.backgroundFile()), oldPicture);
        // The folder must hold exactly two entries afterwards.
        EXPECT_EQ(support.backgroundFile().getParentDirectory().findChildFiles(juce::File::findFilesAndDirectories,
                                                                                false).size(),
                  2) << "no temporary is left beside the map's two files";
    }

    // Shared by every test of the suite; created in SetUpTestSuite and deleted in
    // TearDownTestSuite.
    static PresetMapRecords* records_;
    testing::TempFolder temp;
    testing::FakeSoundmapSupport support{temp.root()};
    ScriptedModalCalls modal;
    std::unique_ptr<CPresetBrowser> browser;
    std::vector<uint8_t> oldPicture;
};

PresetMapRecords* BackgroundRedraw::records_ = nullptr;

// Both ways draw the same picture from the same map; what it looks like is the small map's test's business.
TEST_F(BackgroundRedraw, IsDrawnOnTheWorkerWhileTheMessageThreadAnswersThenShownAndSaved) {
    // The first pass's saved bytes; the second pass must save the very same file.
    std::vector<uint8_t> firstSaved;
    // Both passes run in one test over the same folder, each placing its own old picture first.
    for (const Start start : {Start::openOverDamagedPicture, Start::buildCommand}) {
        SCOPED_TRACE(start == Start::openOverDamagedPicture ? "opened over a damaged picture" : "the build command");
        placeOldPicture(start);
        openBrowser();
        // The command case's old picture is sound and loads on opening; the damaged one does not.
        EXPECT_EQ(browser->getMap().hasBackground(), start == Start::buildCommand) << "nothing is drawn while opening";
        // Painted once, as the program's windows are before any drawing starts: the typefaces are loaded.
        snapshotOf(*browser);
        // From the start of the drawing to its end, as the project import measures it.
        testing::MessageThreadSilence meter;
        startDrawing(start);
        // The drawing has already started when startDrawing returns.
        ASSERT_TRUE(browser->isRebuilding());
        MapRebuildRunner& runner = *browser->getRebuild();
        juce::Component& window = runner.getWindow();
        EXPECT_TRUE(window.isOnDesktop());
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(window.getName(), "busy...");
        // The busy window is not modal, so the message thread keeps dispatching while the worker
        // draws.
        EXPECT_EQ(juce::Component::getCurrentlyModalComponent(), nullptr);
        EXPECT_EQ(runner.getStatusText(), "Computing map background (~5 min.)...");
        finish(*browser);

        // Over the whole drawing, the message thread must work under 100 ms at a stretch, never
        // wait 2 s between ticks, and tick at least once.
        EXPECT_LT(meter.longestBusyMs(), 100.0) << "the message thread worked that long without answering";
        EXPECT_LT(meter.longestGapMs(), 2000.0) << "the message thread waited on the drawing";
        EXPECT_GT(meter.ticks(), 0);
        // RecordProperty stores the longest stretch in the test's report.
        RecordProperty(start == Start::buildCommand ? "command_longest_busy_ms" : "open_longest_busy_ms",
                       static_cast<int>(meter.longestBusyMs()));
        EXPECT_FALSE(window.isVisible());
        EXPECT_TRUE(modal.alerts.empty());

        const CPresetMapComponent& map = browser->getMap();
        ASSERT_TRUE(map.hasBackground());
        juce::Image saved;
        std::string why;
        ASSERT_EQ(readMapBackground(support.backgroundFile(), saved, why), MapBackgroundRead::kRead) << why;
        // Four pixels, two of them corners, must match between the shown picture and the file read
        // back.
        for (const auto& [x, y] : {std::pair{0, 0}, {100, 100}, {517, 263}, {1023, 1023}})
            EXPECT_EQ(map.getBackground().getPixelAt(x, y), saved.getPixelAt(x, y)) << x << "," << y;
        const std::vector<uint8_t> bytes = testing::readBytes(support.backgroundFile());
        EXPECT_NE(bytes, oldPicture);
        if (firstSaved.empty()) {
            firstSaved = bytes;
        } else {
            EXPECT_EQ(bytes, firstSaved);
        }
        const juce::String noteEnd = start == Start::openOverDamagedPicture ? "; it was drawn again." : "";
        // In the damaged case the note must end with "; it was drawn again."; for the command
        // noteEnd is empty, so endsWith always holds and the note itself must be empty.
        EXPECT_TRUE(map.getBackgroundNote().endsWith(noteEnd) && map.getBackgroundNote().isEmpty() == noteEnd.isEmpty())
            << map.getBackgroundNote();
        // The browser goes before the next pass opens a new one.
        browser.reset();
    }
}

TEST_F(BackgroundRedraw, CancelOrClosingKeepsTheMapAndItsFileAsTheyWere) {
    struct Case {
        const char* what;
        Start start;
        bool closeBrowser;
    };
    const Case cases[] = {
        {"opened over a damaged picture, Cancel", Start::openOverDamagedPicture, false},
        {"the build command, Cancel", Start::buildCommand, false},
        {"opened over a damaged picture, the browser closed", Start::openOverDamagedPicture, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        placeOldPicture(c.start);
        openBrowser();
        const CPresetMapComponent& map = browser->getMap();
        const juce::String note = map.getBackgroundNote();
        // Only the command case shows a picture on opening, so only it has a pixel to compare
        // after the cancel.
        const juce::Colour oldPixel = map.hasBackground() ? map.getBackground().getPixelAt(100, 100) : juce::Colour();
        startDrawing(c.start);
        ASSERT_TRUE(browser->isRebuilding());
        MapRebuildRunner& runner = *browser->getRebuild();
        // Well under way: the worker has drawn some of the glows.
        while (browser->isRebuilding() && runner.getShownProgress() == 0.0) pump();
        ASSERT_TRUE(browser->isRebuilding());
        if (c.start == Start::buildCommand) {
            while (browser->isRebuilding() && runner.getShownProgress() < 0.2) pump();
            EXPECT_TRUE(keepSnapshot(snapshotOf(runner.getWindow()), "presetmap-background-progress.png"));
        }
        if (c.closeBrowser) {
            // Destroying the browser mid-drawing must leave the files as they were; continue skips
            // the cancel checks.
            browser.reset();
            expectFilesAsBefore();
            continue;
        }
        runner.getCancelButton().triggerClick();
        // One pump is enough for the window's status to change after the click.
        pump();
        EXPECT_EQ(runner.getStatusText(), "Cancelling...");
        finish(*browser);

        EXPECT_FALSE(runner.getWindow().isVisible());
        EXPECT_FALSE(runner.getBackground().isValid()) << "no half picture";
        expectFilesAsBefore();
        EXPECT_TRUE(modal.alerts.empty()) << "a cancel is no failure";
        EXPECT_EQ(map.getBackgroundNote(), note);
        // After a cancel in the damaged case there is still no picture and the map is marked for a
        // redraw; the command case keeps showing its old picture.
        if (c.start == Start::openOverDamagedPicture) {
            EXPECT_FALSE(map.hasBackground());
            EXPECT_TRUE(map.needsBackgroundRedraw()) << "the next opening tries again";
        } else {
            ASSERT_TRUE(map.hasBackground());
            EXPECT_EQ(map.getBackground().getPixelAt(100, 100), oldPixel);
        }
        browser.reset();
    }
}

} // namespace
} // namespace corvex

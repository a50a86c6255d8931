// The rebuild as the browser runs it: on a worker, in the "busy..." window, while the message thread goes on
// delivering; "Cancel" and failures keep the map files byte for byte, failures are said in words, and a map
// written shows the browser anew.
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

#include <gtest/gtest.h>

#include "presetmap/MapBackground.h"
#include "presetmap/PresetMapCache.h"
#include "presetmap/view/CPresetBrowser.h"
#include "presetmap/view/MapRebuildRunner.h"
#include "tests/editor/ScriptedModalCalls.h"
#include "tests/presetmap/FakeSoundmapSupport.h"
#include "tests/presets/PresetTestSupport.h"
#include "tests/support/Snapshots.h"

namespace corvex {
namespace {

// Runs the message loop for up to 10 ms, so callers repeat it until a condition holds; anything
// the rebuild posts to the message thread is delivered only during these calls.
void pump() { juce::MessageManager::getInstance()->runDispatchLoopUntil(10); }

// Holds the worker inside the analysis, at its second patch, until the test lets it go.
class Gate {
public:
    // Sets reached before blocking, so the test's poll on reached() ends once the worker is
    // parked; the predicate covers spurious wakeups and returns at once if release already
    // happened.
    void wait() {
        std::unique_lock<std::mutex> hold(lock_);
        reached_ = true;
        open_.wait(hold, [this] { return released_; });
    }
    bool reached() {
        const std::lock_guard<std::mutex> hold(lock_);
        return reached_;
    }
    // The flag is set under the lock but the notify comes after the lock is dropped; a second
    // release changes nothing, which lets TearDown call it after a test already has.
    void release() {
        {
            const std::lock_guard<std::mutex> hold(lock_);
            released_ = true;
        }
        open_.notify_all();
    }

private:
    std::mutex lock_;
    std::condition_variable open_;
    bool reached_ = false, released_ = false;
};

class MapRebuild : public ::testing::Test {
protected:
    // Forty patches keyed 1 to 40 get type n % 12 and values (n * 7 + k * 3) % 11 / 10, so n = 0,
    // k = 1 gives 0.3; a one-record "Old map" cache and its background are then written and their
    // bytes kept for later comparison.
    void SetUp() override {
        PresetMapRecords old;
        for (int n = 0; n < 40; ++n) {
            const int64_t key = n + 1;
            std::vector<float> values(support.indices.size());
            for (size_t k = 0; k < values.size(); ++k) values[k] = static_cast<float>((n * 7 + k * 3) % 11) / 10.0f;
            support.add(key, "Patch " + std::to_string(key), static_cast<int16_t>(n % 12), values);
        }
        PresetMapRecord r;
        r.key = 1;
        r.setName("Old map");
        old.push_back(r);
        ASSERT_TRUE(writePresetMapCache(support.getCacheFilePath(), old));
        ASSERT_TRUE(saveMapBackground(support, old));
        oldCache = testing::readBytes(support.cacheFile());
        oldBackground = testing::readBytes(support.backgroundFile());
        // Reading key 2 parks the worker on the gate, so an analysis stops at its second patch;
        // tests that need no hold release the gate first.
        support.onRead = [this](int64_t key) {
            if (key == 2) gate.wait();
        };
        browser = std::make_unique<CPresetBrowser>(support, modal);
    }
    // The gate is released before the browser goes, so a worker still parked in wait can return
    // instead of holding up the browser's destruction.
    void TearDown() override {
        gate.release();
        browser.reset();
    }
    // Pumping until the browser no longer reports a rebuild lets the runner's completion messages
    // arrive on this thread.
    void finish() {
        while (browser->isRebuilding()) pump();
    }
    void expectOldFiles() {
        EXPECT_EQ(testing::readBytes(support.cacheFile()), oldCache);
        EXPECT_EQ(testing::readBytes(support.backgroundFile()), oldBackground);
    }

    testing::TempFolder temp;
    testing::FakeSoundmapSupport support{temp.root()};
    ScriptedModalCalls modal;
    Gate gate;
    std::unique_ptr<CPresetBrowser> browser;
    std::vector<uint8_t> oldCache, oldBackground;
};

TEST_F(MapRebuild, TheMessageThreadGoesOnWhileTheWorkerReadsAndCancelKeepsTheOldMap) {
    browser->rebuildMap();
    ASSERT_TRUE(browser->isRebuilding());
    // The runner is taken while the rebuild is running, and its window is still checked after the
    // rebuild ends.
    MapRebuildRunner& runner = *browser->getRebuild();
    while (!gate.reached()) pump();

    // The worker is held inside a step: messages posted now are delivered all the same, and no window is modal.
    std::atomic<int> delivered{0};
    for (int n = 0; n < 3; ++n) juce::MessageManager::callAsync([&delivered] { ++delivered; });
    while (delivered.load() < 3) pump();
    EXPECT_TRUE(browser->isRebuilding());
    EXPECT_EQ(juce::Component::getCurrentlyModalComponent(), nullptr);
    juce::Component& window = runner.getWindow();
    EXPECT_TRUE(window.isOnDesktop());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.getName(), "busy...");
    EXPECT_EQ(runner.getStatusText(), "Analysing all presets (1-2 min.)...");
    EXPECT_EQ(runner.getCancelButton().getButtonText(), "Cancel");
    EXPECT_TRUE(keepSnapshot(snapshotOf(window), "presetmap-rebuild-progress.png"));

    // Cancel is clicked while the worker is parked, so "Cancelling..." shows before the release,
    // and a read count of 2 afterwards shows key 3 was never read.
    runner.getCancelButton().triggerClick();
    pump();
    EXPECT_EQ(runner.getStatusText(), "Cancelling...");
    gate.release();
    finish();
    EXPECT_EQ(support.readerReads.load(), 2) << "no patch is read after the cancel";
    EXPECT_FALSE(window.isVisible());
    expectOldFiles();
    EXPECT_EQ(support.closes, 0) << "the browser stays over the old map";
    EXPECT_TRUE(modal.alerts.empty()) << "a cancel is no failure";
}

TEST_F(MapRebuild, AFailureIsSaidInWordsAndAWrittenMapReopensTheBrowser) {
    // With the gate open the rebuild runs straight through, and a directory at the cache path
    // makes its write fail.
    gate.release();
    // A folder where the cache belongs.
    ASSERT_TRUE(support.cacheFile().deleteFile());
    ASSERT_TRUE(support.cacheFile().createDirectory());
    browser->rebuildMap();
    finish();
    ASSERT_EQ(modal.alerts.size(), 1u);
    EXPECT_TRUE(modal.alerts[0].warning);
    EXPECT_EQ(modal.alerts[0].title, "Rebuild Preset Map");
    EXPECT_TRUE(modal.alerts[0].message.contains("a folder of that name is in the way")) << modal.alerts[0].message;
    EXPECT_EQ(testing::readBytes(support.backgroundFile()), oldBackground);
    EXPECT_EQ(support.closes, 0);

    // With the folder removed the same rebuild succeeds: the alert count stays at one and the
    // browser is closed once.
    ASSERT_TRUE(support.cacheFile().deleteRecursively());
    browser->rebuildMap();
    finish();
    EXPECT_EQ(modal.alerts.size(), 1u);
    EXPECT_EQ(support.closes, 1) << "the browser goes, and its host shows the new map";
    PresetMapRecords written;
    // Forty records are expected, one for each patch added in SetUp.
    ASSERT_EQ(readPresetMapCache(support.getCacheFilePath(), written), PresetCacheRead::kRead);
    EXPECT_EQ(written.size(), 40u);
    EXPECT_TRUE(support.loads.empty());
}

TEST_F(MapRebuild, AMissingOrDamagedMapIsBuiltWhenTheBrowserOpens) {
    gate.release();
    struct Case {
        const char* name;
        const char* cacheText; // null: no file
        bool built;
    };
    // A null text writes an empty cache that still reads, an empty text deletes the file, and the
    // third text holds a line that cannot be read.
    const Case cases[] = {
        {"a map that reads", nullptr, false},
        {"no map", "", true},
        {"a damaged map", "1,3,1.0e+01,2.0e+01,0,0,Lead,One\nbroken line\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The old browser goes first, so the new one reads the file as this case leaves it.
        browser.reset();
        if (c.cacheText == nullptr)
            ASSERT_TRUE(writePresetMapCache(support.getCacheFilePath(), {}));
        else if (*c.cacheText == '\0')
            ASSERT_TRUE(support.cacheFile().deleteFile());
        else
            ASSERT_TRUE(support.cacheFile().replaceWithText(c.cacheText));
        // support lives across all cases, so closes is counted before each one and only the
        // difference is checked.
        const int closes = support.closes;
        ::testing::internal::CaptureStderr();
        // Whatever the constructor writes to stderr is captured and dropped around this line.
        browser = std::make_unique<CPresetBrowser>(support, modal);
        ::testing::internal::GetCapturedStderr();
        // isRebuilding is checked before finish, while a started rebuild is still running.
        browser->buildMapIfMissing();
        EXPECT_EQ(browser->isRebuilding(), c.built);
        finish();
        EXPECT_EQ(support.closes - closes, c.built ? 1 : 0);
    }
}

} // namespace
} // namespace corvex

// The settings files the window's program writes, on a full disk and in a folder nobody may write to: the old
// file stays byte for byte and the window says so, once, in words that say what happened. At start the program
// removes what killed writes left behind.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "app/StandaloneAudioPreferences.h"
#include "app/StandaloneMainWindow.h"
#include "app/StandalonePrefs.h"
#include "editor/frontpanel/ProjectTransfer.h"
#include "instrument/PluginPrefsFile.h"
#include "tests/app/StreamerTestSupport.h"
#include "tests/support/AlertWindows.h"
#include "tests/support/Snapshots.h"
#include "tests/support/WriteObstacles.h"

namespace corvex {
namespace {

class SettingsWrites : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(root.createDirectory()); }
    void TearDown() override {
        testing::dismissAlerts();
        root.deleteRecursively();
    }

    std::unique_ptr<StandaloneMainWindow> openWindow() {
        return std::make_unique<StandaloneMainWindow>("Corvex2", folder, [this](juce::AudioDeviceManager& manager) {
            manager.addAudioDeviceType(std::make_unique<testing::FakeDeviceType>(true, &device));
        });
    }

    juce::File root = juce::File::createTempFile("settings");
    MorvaneFindFolder folder{root, "Corvex2"};
    testing::FakeDevice* device = nullptr;
};

void pumpUntil(const std::function<bool()>& condition) {
    for (int i = 0; i < 500 && !condition(); ++i) juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
}

// Closes the "Audio Preferences" dialog with its close button once it runs its modal loop.
struct PreferencesCloser : juce::Timer {
    PreferencesCloser() { startTimer(20); }
    void timerCallback() override {
        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            if (auto* dialog = dynamic_cast<StandaloneAudioPreferences*>(juce::Desktop::getInstance().getComponent(i)))
                if (dialog->isCurrentlyModal()) dialog->closeButtonPressed();
    }
};

// A write path of the window's program: what makes its file hold something, the change to write, and how the
// player comes to write it.
struct WritePath {
    const char* file;
    std::function<void(StandaloneMainWindow&, const juce::File&)> writeOld;
    std::function<void(StandaloneMainWindow&)> change;
    std::function<void(StandaloneMainWindow&)> write;
    const char* settings;
    // In two tries: a write the player asks for again is answered again; the editor's own writes are said once.
    int timesSaid;
};

void quit(StandaloneMainWindow& window) { window.menuItemSelected(StandaloneMainWindow::kQuitItem, 0); }

const WritePath writePaths[] = {
    {"plugin.prefs",
     [](StandaloneMainWindow& w, const juce::File&) {
         w.getEditor()->setIntSetting(guisettings::kPopupDelayTime, 1500);
         ASSERT_TRUE(w.getEditor()->savePreferences());
     },
     [](StandaloneMainWindow& w) { w.getEditor()->setStringSetting(guisettings::kShowPopupOnOver, "a longer value"); },
     quit, "editor settings", 1},
    {"midi.prefs", [](StandaloneMainWindow& w, const juce::File&) { ASSERT_TRUE(w.getFilter().saveMidiSettings()); },
     [](StandaloneMainWindow& w) { w.getFilter().getMidiManager().setChannel(7); }, quit, "MIDI settings", 2},
    {"standalone.prefs",
     [](StandaloneMainWindow& w, const juce::File& file) {
         const std::unique_ptr<juce::XmlElement> state = w.getDeviceManager().createStateXml();
         ASSERT_TRUE(writeStandalonePrefs(file, state.get()));
     },
     [](StandaloneMainWindow& w) {
         juce::AudioDeviceManager::AudioDeviceSetup setup = w.getDeviceManager().getAudioDeviceSetup();
         setup.bufferSize = 512;
         ASSERT_EQ(w.getDeviceManager().setAudioDeviceSetup(setup, true), juce::String());
     },
     [](StandaloneMainWindow& w) {
         PreferencesCloser closer;
         w.showAudioPreferences();
     },
     "audio settings", 2},
};

TEST_F(SettingsWrites, EveryWritePathKeepsItsOldFileAndTheWindowSaysSoOnce) {
    for (const WritePath& path : writePaths)
        for (const testing::WriteObstacle& obstacle : testing::writeObstacles()) {
            SCOPED_TRACE(juce::String(path.file) + " on a " + obstacle.what);
            auto window = openWindow();
            ASSERT_NE(window->getEditor(), nullptr);
            const juce::File file = folder.getSettingsFolder().getChildFile(path.file);
            path.writeOld(*window, file);
            juce::MemoryBlock before;
            ASSERT_TRUE(file.loadFileAsData(before));
            path.change(*window);

            juce::StringArray said;
            {
                testing::AlertAnswerer answerer;
                const std::shared_ptr<void> blocked = obstacle.block(folder.getSettingsFolder());
                // Twice, as a player who tries again would.
                for (int attempt = 0; attempt < 2; ++attempt) {
                    // Every try fails and says something (the quit at least for the other files): an alert that
                    // waited for its answer, or one that shows without waiting.
                    path.write(*window);
                    pumpUntil([&answerer] { return answerer.said.size() > 0 || testing::alertsShown().size() > 0; });
                    // The answerer may have answered an alert that is still on the desktop: each counts once.
                    juce::StringArray heard = answerer.said;
                    heard.addArray(testing::alertsShown());
                    heard.removeDuplicates(false);
                    said.addArray(heard);
                    answerer.said.clear();
                    testing::dismissAlerts();
                    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
                }
            }
            const juce::String message = juce::String("The ") + path.settings + " could not be saved (" +
                                         obstacle.reason + "): \"" + path.file + "\" keeps the ones saved before.";
            int times = 0;
            for (const juce::String& alert : said) {
                EXPECT_TRUE(alert.startsWith("Settings. ")) << alert;
                times += alert.contains(message) ? 1 : 0;
            }
            EXPECT_EQ(times, path.timesSaid) << said.joinIntoString("\n");
            juce::MemoryBlock after;
            ASSERT_TRUE(file.loadFileAsData(after));
            EXPECT_TRUE(after == before) << "the old file, byte for byte";
            EXPECT_EQ(folder.getSettingsFolder().getNumberOfChildFiles(juce::File::findFiles, ".*.tmp"), 0);
            window.reset();
            for (const char* name : {"plugin.prefs", "midi.prefs", "standalone.prefs"})
                folder.getSettingsFolder().getChildFile(name).deleteFile();
        }
}

// An unreadable "standalone.prefs" is set aside; when the disk then has no room for the one written in its place,
// the window says that none is there now instead of claiming it was saved.
TEST_F(SettingsWrites, AStandalonePrefsSetAsideOnAFullDiskIsNotSaidToBeSavedAfresh) {
    openWindow().reset(); // the first start installs the factory bank
    testing::dismissAlerts();
    const juce::File prefs = folder.getStandalonePrefsFile();
    ASSERT_TRUE(prefs.replaceWithText("<SomethingElse/>"));
    juce::StringArray said;
    std::unique_ptr<StandaloneMainWindow> window;
    {
        testing::FileSizeLimit full(16);
        window = openWindow();
        pumpUntil([] { return testing::alertsShown().size() > 0; });
        said = testing::alertsShown();
    }
    juce::AlertWindow* alert = testing::alertShowing();
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(keepSnapshot(snapshotOf(*alert), "settings-alert.png"));
    ASSERT_EQ(said.size(), 1);
    EXPECT_EQ(said[0], "Settings. \"standalone.prefs\" could not be read: it is kept as \"standalone.prefs.unreadable\". "
                       "The audio settings could not be saved (the disk is full): there is no \"standalone.prefs\" "
                       "now, so they start from the defaults next time.");
    EXPECT_FALSE(prefs.exists());
    EXPECT_EQ(prefs.getSiblingFile("standalone.prefs.unreadable").loadFileAsString(), "<SomethingElse/>");
}

TEST_F(SettingsWrites, AtStartTheTemporariesOfKilledWritesAreRemovedAndNothingElse) {
    const juce::File exports = root.getChildFile("Projects");
    ASSERT_TRUE(exports.createDirectory());
    juce::StringPairArray editorSettings(false);
    editorSettings.set(projecttransfer::kFolderSetting, exports.getFullPathName());
    ASSERT_TRUE(savePluginPrefs(folder.getPluginPrefsFile(), editorSettings));

    const juce::File settings = folder.getSettingsFolder();
    const juce::File killed[] = {settings.getChildFile(".midi.prefs.tmp"),
                                 settings.getChildFile(".plugin.prefs.tmp"),
                                 settings.getChildFile(".standalone.prefs2.tmp"),
                                 settings.getChildFile(".prefered_preset_1.prefs.tmp"),
                                 settings.getChildFile(".presetCache.dat.tmp"),
                                 settings.getChildFile(".mapBackground.png.tmp"),
                                 settings.getChildFile("User/.U_1.cvp.tmp"),
                                 exports.getChildFile(".export.cve.tmp")};
    const juce::File others[] = {settings.getChildFile(".other.tmp"), exports.getChildFile(".notes.txt.tmp"),
                                 exports.getChildFile("export.cve")};
    const juce::Time before = juce::Time::getCurrentTime() - juce::RelativeTime::hours(1);
    for (const juce::File& file : killed) {
        ASSERT_TRUE(file.getParentDirectory().createDirectory());
        ASSERT_TRUE(file.replaceWithText("half written"));
        ASSERT_TRUE(file.setLastModificationTime(before));
    }
    for (const juce::File& file : others) {
        ASSERT_TRUE(file.replaceWithText("not a write of ours"));
        ASSERT_TRUE(file.setLastModificationTime(before));
    }

    auto window = openWindow();
    for (const juce::File& file : killed) EXPECT_FALSE(file.exists()) << file.getFullPathName();
    for (const juce::File& file : others) EXPECT_TRUE(file.exists()) << file.getFullPathName();
}

} // namespace
} // namespace corvex

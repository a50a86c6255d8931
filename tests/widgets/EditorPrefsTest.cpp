// "plugin.prefs" behind the editor base: an unreadable file moves aside and the settings are saved afresh; a write
// that fails keeps the old file byte for byte and is said once, over the editor, until a write works again.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "EditorFixture.h"
#include "instrument/PluginPrefsFile.h"
#include "tests/support/AlertWindows.h"
#include "tests/support/WriteObstacles.h"

namespace corvex {
namespace {

// This fixture opens neither an instrument nor an editor. Each test creates the prefs file it
// needs first, and only then opens the editor.
class EditorPrefs : public EditorFixture {
protected:
    void SetUp() override { ASSERT_TRUE(folder->getSettingsFolder().createDirectory()); }

    juce::File prefs() const { return folder->getPluginPrefsFile(); }
    // A file that cannot be read fails the current test and yields an empty block.
    juce::MemoryBlock bytesOf(const juce::File& file) const {
        juce::MemoryBlock bytes;
        EXPECT_TRUE(file.loadFileAsData(bytes)) << file.getFullPathName();
        return bytes;
    }
};

TEST_F(EditorPrefs, AnUnreadableFileIsSetAsideAndTheSettingsAreSavedAfresh) {
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"emptied by a full disk", ""},
        {"in another format", "<?xml version=\"1.0\"?><PROPERTIES><VALUE name=\"MrvPopupDelayTime\" val=\"7\"/></PROPERTIES>"},
        {"cut off", std::string("PROP\x02\x00\x00\x00MrvPopupDelayTime\0" "15", 28)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with an empty settings folder. Otherwise the aside file left by an
        // earlier case would already take the name "plugin.prefs.unreadable".
        folder->getSettingsFolder().deleteRecursively();
        ASSERT_TRUE(folder->getSettingsFolder().createDirectory());
        // Created, then filled: JUCE's replaceWithData would remove the file for no bytes.
        ASSERT_TRUE(prefs().create().wasOk() && prefs().appendData(c.bytes.data(), c.bytes.size()));

        openEditor();
        EXPECT_TRUE(editor->hasPreferences());
        EXPECT_EQ(editor->getIntSetting(guisettings::kPopupDelayTime, 1000), 1000) << "the defaults serve";
        // The notice is taken, not only read: a second take must come back empty.
        const juce::String notice = editor->takePreferencesNotice();
        EXPECT_TRUE(notice.contains("it is kept as \"plugin.prefs.unreadable\" and the editor settings are saved afresh"))
            << notice;
        EXPECT_TRUE(editor->takePreferencesNotice().isEmpty()) << "said once";
        const juce::File aside = prefs().getSiblingFile("plugin.prefs.unreadable");
        EXPECT_TRUE(bytesOf(aside) == juce::MemoryBlock(c.bytes.data(), c.bytes.size())) << "the user's bytes stay";

        editor->setIntSetting(guisettings::kPopupDelayTime, 2000);
        EXPECT_TRUE(editor->savePreferences());
        closeEditor();
        // The file is read back with loadPluginPrefs, without an editor. This shows the fresh file
        // is readable in its own right.
        const PluginPrefsRead read = loadPluginPrefs(prefs());
        ASSERT_EQ(read.status, PluginPrefsRead::kRead) << read.why;
        EXPECT_EQ(read.values[guisettings::kPopupDelayTime], "2000");

        openEditor();
        EXPECT_EQ(editor->getIntSetting(guisettings::kPopupDelayTime, 1000), 2000);
        EXPECT_TRUE(editor->takePreferencesNotice().isEmpty()) << "a good file says nothing";
        closeEditor();
    }
}

// When every name it could move to is taken, the damaged file is not touched. The editor then has
// no preferences for the run.
TEST_F(EditorPrefs, AFileThatCannotEvenBeSetAsideIsLeftAloneForTheRun) {
    ASSERT_TRUE(prefs().replaceWithText("damaged"));
    // Every name it could move to is taken.
    ASSERT_TRUE(prefs().getSiblingFile("plugin.prefs.unreadable").replaceWithText("earlier"));
    // Together with the name above, this fills "plugin.prefs.unreadable" and ".2" through ".99".
    for (int n = 2; n < 100; ++n)
        ASSERT_TRUE(prefs().getSiblingFile("plugin.prefs.unreadable." + juce::String(n)).replaceWithText("earlier"));

    openEditor();
    EXPECT_FALSE(editor->hasPreferences());
    EXPECT_TRUE(editor->takePreferencesNotice().contains("is left as it is: the editor settings will not be saved"));
    editor->setIntSetting(guisettings::kPopupDelayTime, 2000);
    // The setting is still kept in memory for this run.
    EXPECT_EQ(editor->getIntSetting(guisettings::kPopupDelayTime, 1000), 2000) << "the run keeps its choice";
    EXPECT_TRUE(editor->savePreferences());
    closeEditor();
    // savePreferences reports true, but the damaged file keeps its bytes.
    EXPECT_EQ(prefs().loadFileAsString(), "damaged");
}

TEST_F(EditorPrefs, AFailedWriteKeepsTheOldFileAndIsSaidOnceUntilAWriteWorks) {
    // Each obstacle from writeObstacles must give the same result, with its own reason in the
    // notice.
    for (const testing::WriteObstacle& obstacle : testing::writeObstacles()) {
        SCOPED_TRACE(obstacle.what);
        openEditor();
        editor->setIntSetting(guisettings::kPopupDelayTime, 1500);
        ASSERT_TRUE(editor->savePreferences());
        const juce::MemoryBlock before = bytesOf(prefs());

        editor->setStringSetting(guisettings::kShowPopupOnOver, "a value long enough to pass the cap");
        juce::StringArray notices;
        {
            // The block lasts while the returned handle lives. The scope ends it before the write
            // that must succeed.
            const std::shared_ptr<void> blocked = obstacle.block(folder->getSettingsFolder());
            // Three failed saves in a row must give exactly one non-empty notice. The empty takes
            // are removed below, before counting.
            for (int attempt = 0; attempt < 3; ++attempt) {
                EXPECT_FALSE(editor->savePreferences());
                notices.add(editor->takePreferencesNotice());
            }
        }
        notices.removeEmptyStrings();
        ASSERT_EQ(notices.size(), 1) << notices.joinIntoString(" | ");
        EXPECT_EQ(notices[0], juce::String("The editor settings could not be saved (") + obstacle.reason +
                                  "): \"plugin.prefs\" keeps the ones saved before");
        EXPECT_TRUE(bytesOf(prefs()) == before) << "the old file, byte for byte";
        // A failed write must leave no ".tmp" file behind in the settings folder.
        EXPECT_EQ(folder->getSettingsFolder().getNumberOfChildFiles(juce::File::findFiles, "*.tmp"), 0);

        // Room again: the change is written; a later failure is a new one, and is said again.
        EXPECT_TRUE(editor->savePreferences());
        EXPECT_EQ(loadPluginPrefs(prefs()).values[guisettings::kShowPopupOnOver], "a value long enough to pass the cap");
        editor->setIntSetting(guisettings::kPopupDelayTime, 1700);
        {
            const std::shared_ptr<void> blocked = obstacle.block(folder->getSettingsFolder());
            EXPECT_FALSE(editor->savePreferences());
        }
        // After a successful write, the next failure is reported again.
        EXPECT_TRUE(editor->takePreferencesNotice().isNotEmpty());
        closeEditor();
        // The file is deleted so that the next obstacle starts with no prefs file.
        prefs().deleteFile();
    }
}

// The editor writes a few seconds after a change; a failure then is said in an alert over the editor, and the
// next failed write says nothing more.
TEST_F(EditorPrefs, TheDelayedWriteSaysItsFailureInAnAlertOnce) {
    openEditor();
    editor->setVisible(true);
    // The editor is shown and put on the desktop, so that the alert has an editor to appear over.
    editor->addToDesktop(0);
    editor->setIntSetting(guisettings::kPopupDelayTime, 1500);
    ASSERT_TRUE(editor->savePreferences());
    const juce::MemoryBlock before = bytesOf(prefs());
    // Waits up to four save delays, so the delayed write has time to run.
    const int waitMs = MorvaneAudioFilterEditor::kPrefsSaveDelayMs * 4;

    juce::StringArray first, second;
    {
        // While this limit holds, each write of the prefs file fails, and the alert gives the full
        // disk as the reason.
        testing::FileSizeLimit full(16);
        editor->setStringSetting(guisettings::kShowPopupOnOver, "a value long enough to pass the cap");
        // The change does not write at once. It only marks a delayed save as pending.
        EXPECT_TRUE(editor->preferencesSavePending());
        EXPECT_TRUE(pumpUntil([] { return testing::alertsShown().size() > 0; }, waitMs));
        first = testing::alertsShown();
        testing::dismissAlerts();
        // The alert is dismissed and the test waits until none is shown, so that any later alert
        // would be new.
        EXPECT_TRUE(pumpUntil([] { return testing::alertsShown().isEmpty(); }));

        editor->setStringSetting(guisettings::kShowPopupOnOver, "another value long enough to pass the cap");
        EXPECT_TRUE(pumpUntil([this] { return !editor->preferencesSavePending(); }, waitMs));
        // After the second delayed write has run, the loop runs another 50 ms so that any late
        // alert can be recorded.
        juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
        second = testing::alertsShown();
    }
    ASSERT_EQ(first.size(), 1);
    EXPECT_EQ(first[0], "Settings. The editor settings could not be saved (the disk is full): \"plugin.prefs\" keeps "
                        "the ones saved before.");
    EXPECT_TRUE(second.isEmpty()) << second.joinIntoString(" | ");
    // Neither failed write changed the file saved before the limit was set.
    EXPECT_TRUE(bytesOf(prefs()) == before);
    testing::dismissAlerts();
    editor->removeFromDesktop();
}

} // namespace
} // namespace corvex

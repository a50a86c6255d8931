// The settings folder and its files sit under the chosen root, and nothing is created before a write.
#include "instrument/MorvaneFindFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "tests/support/FileSizeLimit.h"

namespace corvex {
namespace {

// Sets or clears XDG_CONFIG_HOME for one test and puts back whatever the process had.
class XdgConfigHome {
public:
    XdgConfigHome() {
        if (const char* v = std::getenv(kName)) saved_ = v;
    }
    ~XdgConfigHome() {
        if (saved_)
            setenv(kName, saved_->c_str(), 1);
        else
            unsetenv(kName);
    }
    void set(const char* value) { setenv(kName, value, 1); }
    void clear() { unsetenv(kName); }

private:
    static constexpr const char* kName = "XDG_CONFIG_HOME";
    std::optional<std::string> saved_;
};

juce::File homeConfig() { return juce::File(juce::String(std::getenv("HOME"))).getChildFile(".config"); }

TEST(MorvaneFindFolder, FilesLieInTheProductSaveFolderUnderTheRoot) {
    juce::TemporaryFile tempRoot;
    const juce::File root = tempRoot.getFile();
    const MorvaneFindFolder finder(root, "Corvex2");

    const juce::File save = root.getChildFile("Morvane").getChildFile("Corvex2").getChildFile("Save");
    EXPECT_EQ(finder.getSettingsFolder(), save);
    EXPECT_EQ(finder.getMidiPrefsFile(), save.getChildFile("midi.prefs"));
    EXPECT_EQ(finder.getStandalonePrefsFile(), save.getChildFile("standalone.prefs"));
    EXPECT_EQ(finder.getPluginPrefsFile(), save.getChildFile("plugin.prefs"));
    EXPECT_FALSE(root.exists());

    EXPECT_TRUE(writeSettingsFile(finder.getMidiPrefsFile(), "x"));
    EXPECT_TRUE(save.isDirectory());
    EXPECT_EQ(finder.getMidiPrefsFile().loadFileAsString(), "x");
    root.deleteRecursively();
}

TEST(MorvaneFindFolder, TheRootIsXdgConfigHomeWhenSetElseDotConfig) {
    XdgConfigHome xdg;
    xdg.set("/tmp/corvex-xdg-test");
    EXPECT_EQ(MorvaneFindFolder::settingsRoot(), juce::File("/tmp/corvex-xdg-test"));
    xdg.set("");
    EXPECT_EQ(MorvaneFindFolder::settingsRoot(), homeConfig());
    xdg.set("relative/config"); // not absolute: to be ignored
    EXPECT_EQ(MorvaneFindFolder::settingsRoot(), homeConfig());
    xdg.clear();
    EXPECT_EQ(MorvaneFindFolder::settingsRoot(), homeConfig());
}

TEST(MorvaneFindFolder, TheProcessInstanceIsOneObjectUnderTheConfigFolder) {
    XdgConfigHome xdg;
    xdg.set("/tmp/corvex-xdg-instance");
    MorvaneFindFolder& a = MorvaneFindFolder::getInstance();
    EXPECT_EQ(&a, &MorvaneFindFolder::getInstance());
    // The instance may have been made by an earlier test, before the variable was set here.
    const char* before = std::getenv("XDG_CONFIG_HOME");
    const juce::String path = a.getMidiPrefsFile().getFullPathName();
    EXPECT_TRUE(path == "/tmp/corvex-xdg-instance/Morvane/Corvex2/Save/midi.prefs" ||
                a.getMidiPrefsFile() == homeConfig().getChildFile("Morvane/Corvex2/Save/midi.prefs"))
        << path << " with XDG_CONFIG_HOME " << (before ? before : "unset");
}

TEST(MorvaneFindFolder, AWriteThatCannotCreateTheFolderFails) {
    juce::TemporaryFile blocker;
    ASSERT_TRUE(blocker.getFile().replaceWithText("a file where a folder should be"));
    EXPECT_FALSE(writeSettingsFile(blocker.getFile().getChildFile("Save").getChildFile("midi.prefs"), "x"));
}

// A full disk: the write fails, says so, and the old settings stay byte for byte with no temporary left.
TEST(MorvaneFindFolder, AFailedWriteKeepsTheOldFileWhole) {
    juce::TemporaryFile folderName;
    const juce::File folder = folderName.getFile();
    ASSERT_TRUE(folder.createDirectory());
    const juce::File prefs = folder.getChildFile("midi.prefs");
    const juce::String old = "<MorvaneMidiMapping channel=\"3\"/>";
    ASSERT_TRUE(writeSettingsFile(prefs, old));
    const juce::String longer = old + juce::String::repeatedString("<CC cc_number=\"1\" param_number=\"2\"/>", 200);
    // What stderr said of a write of the longer text on a full disk; the write must fail.
    const auto writeOnAFullDisk = [&] {
        ::testing::internal::CaptureStderr();
        bool written = true;
        {
            testing::FileSizeLimit full(64);
            written = writeSettingsFile(prefs, longer);
        }
        EXPECT_FALSE(written);
        return ::testing::internal::GetCapturedStderr();
    };
    const std::string err = writeOnAFullDisk();
    EXPECT_NE(err.find("(the disk is full); the one there is kept as it was"), std::string::npos) << err;
    EXPECT_EQ(failedSettingsWrite(prefs, "MIDI settings"),
              "The MIDI settings could not be saved (the disk is full): \"midi.prefs\" keeps the ones saved before");
    EXPECT_EQ(prefs.loadFileAsString(), old);
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 1);
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFiles, "*.tmp"), 0);

    // With the file set aside before the write, nothing is there to keep, and the words say so.
    ASSERT_TRUE(prefs.deleteFile());
    const std::string none = writeOnAFullDisk();
    EXPECT_NE(none.find("(the disk is full); there is none there now"), std::string::npos) << none;
    EXPECT_EQ(failedSettingsWrite(prefs, "MIDI settings"),
              "The MIDI settings could not be saved (the disk is full): there is no \"midi.prefs\" now, so they start "
              "from the defaults next time");
    folder.deleteRecursively();
}

// An unreadable file moves aside under a name that takes nothing else's place.
TEST(MorvaneFindFolder, AnUnreadableFileIsSetAsideBesideEarlierOnes) {
    juce::TemporaryFile folderName;
    const juce::File folder = folderName.getFile();
    ASSERT_TRUE(folder.createDirectory());
    const juce::File prefs = folder.getChildFile("midi.prefs");
    const char* expected[] = {"midi.prefs.unreadable", "midi.prefs.unreadable.2", "midi.prefs.unreadable.3"};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(prefs.replaceWithText("broken " + juce::String(i)));
        const juce::File aside = setAsideUnreadable(prefs);
        EXPECT_EQ(aside.getFileName(), expected[i]);
        EXPECT_FALSE(prefs.exists());
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(folder.getChildFile(expected[i]).loadFileAsString(), "broken " + juce::String(i));
    folder.deleteRecursively();
}

} // namespace
} // namespace corvex

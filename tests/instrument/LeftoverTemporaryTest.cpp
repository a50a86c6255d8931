// What a killed write leaves: the safe replace's hidden temporaries, recognised by the name of the file they were
// to replace and removed only when they are older than this process; and the refusal tests use where a folder's
// write bits stop nothing.
#include "instrument/SafeFileWrite.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include "tests/support/SpecialFiles.h"

namespace corvex {
namespace {

class LeftoverTemporaryTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.createDirectory()); }
    void TearDown() override { folder.deleteRecursively(); }

    // A file as a kill left it, before this process started.
    juce::File leftover(const juce::String& path) {
        const juce::File file = folder.getChildFile(path);
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE(file.replaceWithText("half"));
        EXPECT_TRUE(file.setLastModificationTime(juce::Time::getCurrentTime() - juce::RelativeTime::hours(1)));
        return file;
    }

    juce::File folder = juce::File::createTempFile("leftovers");
};

TEST_F(LeftoverTemporaryTest, ANameIsOursWhenItsTargetMatches) {
    const struct {
        const char* name;
        const char* pattern;
        bool ours;
    } cases[] = {
        {".midi.prefs.tmp", "*.prefs", true},
        {".midi.prefs2.tmp", "*.prefs", true},         // the second temporary while the first was there
        {".prefered_preset_1.prefs.tmp", "*.prefs", true},
        {".take1_2.tmp", "take1", true},               // a target ending in a digit numbers after "_"
        {".take2.tmp", "take2", true},
        {".export.cve.tmp", "*.cve", true},
        {".export.cve.tmp", "*.prefs;*.cve", true},
        {".presetCache.dat.tmp", "*.prefs;presetCache.dat", true},
        {".export.cve.tmp", "*.prefs", false},
        {".other.tmp", "*.prefs;*.cve", false},        // somebody else's
        {"midi.prefs.tmp", "*.prefs", false},          // not hidden: not ours
        {".midi.prefs", "*.prefs", false},
        {".tmp", "*", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(juce::String(c.name) + " for " + c.pattern);
        EXPECT_EQ(isLeftoverTemporary(leftover(c.name), c.pattern), c.ours);
    }
}

TEST_F(LeftoverTemporaryTest, OnlyOldRegularFilesOfOursGoAndSubfoldersOnlyWhenAsked) {
    const juce::File old = leftover(".midi.prefs.tmp");
    const juce::File deeper = leftover("Sub/.plugin.prefs.tmp");
    const juce::File notOurs = leftover(".notes.txt.tmp");
    const juce::File recent = folder.getChildFile(".standalone.prefs.tmp");
    ASSERT_TRUE(recent.replaceWithText("a write of this run, on its way to its rename"));
    ASSERT_TRUE(recent.setLastModificationTime(juce::Time::getCurrentTime() + juce::RelativeTime::minutes(1)));
    const juce::File target = leftover("kept.prefs");
    const juce::File link = folder.getChildFile(".link.prefs.tmp");
    ASSERT_TRUE(testing::makeSymlink(link, target.getFullPathName().toRawUTF8()));

    EXPECT_EQ(removeLeftoverTemporaries(folder, "*.prefs", false), 1);
    EXPECT_FALSE(old.exists());
    EXPECT_TRUE(deeper.exists());
    EXPECT_TRUE(notOurs.exists());
    EXPECT_TRUE(recent.exists());
    EXPECT_TRUE(link.isSymbolicLink()) << "a link is nothing the safe replace makes";
    EXPECT_TRUE(target.exists());

    EXPECT_EQ(removeLeftoverTemporaries(folder, "*.prefs", true), 1);
    EXPECT_FALSE(deeper.exists());
    EXPECT_EQ(removeLeftoverTemporaries(folder.getChildFile("missing"), "*", true), 0);
}

TEST_F(LeftoverTemporaryTest, ARefusalFailsEveryReplaceAsAFolderWithoutWriteBitsWouldAndKeepsTheOldFile) {
    const juce::File file = folder.getChildFile("midi.prefs");
    ASSERT_TRUE(replaceFileSafely(file, "old", 3));
    {
        const ScopedWriteRefusal refusal;
        EXPECT_FALSE(replaceFileSafely(file, "new", 3));
        EXPECT_EQ(lastWriteFailure(), WriteFailure::permissionDenied);
    }
    EXPECT_EQ(file.loadFileAsString(), "old");
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFiles, "*.tmp"), 0);
    EXPECT_TRUE(replaceFileSafely(file, "new", 3));
    EXPECT_EQ(file.loadFileAsString(), "new");
}

} // namespace
} // namespace corvex

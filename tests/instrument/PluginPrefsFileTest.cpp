// "plugin.prefs" keeps the layout the GUI library's properties files have, both ways, and refuses whatever is
// not a whole file of it.
#include "instrument/PluginPrefsFile.h"

#include <gtest/gtest.h>

#include <string>

#include <juce_data_structures/juce_data_structures.h>

#include "tests/support/FileSizeLimit.h"
#include "tests/support/SpecialFiles.h"

namespace corvex {
namespace {

// Each test gets a fresh folder with "plugin.prefs" inside it; the folder is created in SetUp and
// removed with everything in it in TearDown.
class PluginPrefsFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.createDirectory()); }
    void TearDown() override { folder.deleteRecursively(); }

    // createTempFile only picks an unused name; SetUp makes that name a directory, and the
    // assertion stops the test if it can't.
    juce::File folder = juce::File::createTempFile("plugin-prefs");
    // Declared after folder so that folder is already set when this initialiser runs; swapping the
    // two members would build the path from an empty file.
    juce::File prefs = folder.getChildFile("plugin.prefs");
};

// The bytes as the file's whole content, none included (JUCE's replaceWithData removes the file for none).
bool writeBytes(const juce::File& file, const std::string& bytes) {
    // Deleting first means leftovers from the previous case never survive. For an empty string,
    // create() alone leaves the zero-byte file the "empty" case needs.
    return file.deleteFile() && file.create().wasOk() && file.appendData(bytes.data(), bytes.size());
}

juce::StringPairArray played() {
    // Keys are compared case-sensitively, so a read must keep each key's exact spelling to compare
    // equal with this array.
    juce::StringPairArray values(false);
    values.set("MrvPopupDelayTime", "1500");
    values.set("MrvShowPopupOnOver", "no");
    // A non-ASCII path makes the round trip prove that multi-byte UTF-8 survives both layouts.
    values.set("ImportExportFolder", juce::String::fromUTF8("/home/m\xc3\xbcller/Projekte"));
    return values;
}

// Files saved by earlier versions came from the library itself: they read as they were, and what is written now
// reads back in the library as well.
TEST_F(PluginPrefsFileTest, FilesOfTheGuiLibrarysBinaryLayoutReadBothWays) {
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsBinary;
    {
        juce::PropertiesFile library(prefs, options);
        for (int i = 0; i < played().size(); ++i)
            library.setValue(played().getAllKeys()[i], played().getAllValues()[i]);
        ASSERT_TRUE(library.saveIfNeeded());
    }
    const PluginPrefsRead read = loadPluginPrefs(prefs);
    ASSERT_EQ(read.status, PluginPrefsRead::kRead) << read.why;
    EXPECT_EQ(read.values, played());

    juce::MemoryBlock libraryBytes;
    ASSERT_TRUE(prefs.loadFileAsData(libraryBytes));
    // Comparing raw bytes, not parsed values, shows that the writer reproduces the library's
    // binary layout exactly.
    EXPECT_TRUE(pluginPrefsToBytes(read.values) == libraryBytes) << "the same values give the same bytes";

    juce::StringPairArray changed = played();
    changed.set("MrvPopupDelayTime", "250");
    ASSERT_TRUE(savePluginPrefs(prefs, changed));
    // Opened with the same binary options, so the library itself must parse what savePluginPrefs
    // wrote.
    const juce::PropertiesFile library(prefs, options);
    EXPECT_EQ(library.getIntValue("MrvPopupDelayTime"), 250);
    EXPECT_EQ(library.getValue("ImportExportFolder"), played()["ImportExportFolder"]);
}

TEST_F(PluginPrefsFileTest, WhatIsNoWholeFileIsRefusedWithAReason) {
    const juce::MemoryBlock good = pluginPrefsToBytes(played());
    const std::string whole(static_cast<const char*>(good.getData()), good.getSize());
    const struct {
        const char* name;
        std::string bytes;
        const char* why;
    } cases[] = {
        {"empty, as a full disk left it", "", "is empty"},
        {"cut off in the last value", whole.substr(0, whole.size() - 3), "damaged"},
        {"cut off in the count", whole.substr(0, 6), "damaged"},
        {"bytes after the last pair", whole + "x", "damaged"},
        {"a count far beyond its pairs", std::string("PROP\xff\xff\xff\x7f", 8) + std::string("a\0b\0", 4), "damaged"},
        {"the compressed layout", "CPRP" + whole.substr(4), "damaged"},
        {"XML", "<?xml version=\"1.0\"?><PROPERTIES/>", "damaged"},
        {"zeros", std::string(34, '\0'), "damaged"},
        {"too large", std::string(static_cast<size_t>(kMaxPluginPrefsBytes) + 1, 'P'), "is too large"},
    };
    // Every case overwrites the same file, so each read sees only that case's bytes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeBytes(prefs, c.bytes));
        const PluginPrefsRead read = loadPluginPrefs(prefs);
        EXPECT_EQ(read.status, PluginPrefsRead::kUnreadable);
        EXPECT_TRUE(read.why.contains(c.why)) << read.why;
        EXPECT_EQ(read.values.size(), 0);
        // A refused file keeps its exact size, so loadPluginPrefs neither truncates nor rewrites
        // what it could not read.
        EXPECT_EQ(prefs.getSize(), static_cast<juce::int64>(c.bytes.size())) << "the file itself is left alone";
    }

    // Invalid UTF-8 is made valid, so that no text from disk reaches the library undecoded.
    const std::string invalid("PROP\x01\x00\x00\x00key\0\xff\xfe\0", 15);
    const std::optional<juce::StringPairArray> mended = pluginPrefsFromBytes(invalid.data(), invalid.size());
    ASSERT_TRUE(mended.has_value());
    // The check is limited to 64 bytes, more than the mended value can use.
    EXPECT_TRUE(juce::CharPointer_UTF8::isValidString(mended->getValue("key", {}).toRawUTF8(), 64));
}

TEST_F(PluginPrefsFileTest, AMissingFileIsNoFaultAndAFifoIsNeverOpened) {
    // Checked before the FIFO exists, so kMissing is told apart from kUnreadable.
    EXPECT_EQ(loadPluginPrefs(prefs).status, PluginPrefsRead::kMissing);
    ASSERT_TRUE(testing::makeFifo(prefs));
    // Opening a FIFO for reading blocks until a writer appears, so this call returning at all
    // shows the file type is checked before any open.
    const PluginPrefsRead read = loadPluginPrefs(prefs);
    EXPECT_EQ(read.status, PluginPrefsRead::kUnreadable);
    EXPECT_EQ(read.why, "is not a regular file");
}

TEST_F(PluginPrefsFileTest, AWriteOnAFullDiskKeepsTheOldFileByteForByte) {
    ASSERT_TRUE(savePluginPrefs(prefs, played()));
    juce::MemoryBlock before;
    ASSERT_TRUE(prefs.loadFileAsData(before));
    juce::StringPairArray more = played();
    more.set("AnotherSetting", "with a value long enough to pass the cap");
    {
        // The limit lasts only for this scope, so the reads below run without it.
        testing::FileSizeLimit full(16);
        EXPECT_FALSE(savePluginPrefs(prefs, more));
    }
    juce::MemoryBlock after;
    ASSERT_TRUE(prefs.loadFileAsData(after));
    EXPECT_TRUE(after == before);
    // The failed save must also remove its temporary, not just keep the old bytes.
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFiles, "*.tmp"), 0);
}

} // namespace
} // namespace corvex

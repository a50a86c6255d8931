// Writes that cannot go wrong quietly: the bank folder appears on the first save, a failed save keeps the
// old file and says so, and copies never share an identifier or a file.
#include <functional>
#include <iostream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "PresetTestSupport.h"
#include "presets/PresetIdGenerator.h"
#include "presets/SafeFileWrite.h"

namespace corvex {
namespace {

using namespace corvex::testing;

// Scoped guard for the identifier clock. While one lives, PresetIdGenerator is given a clock that
// returns ms on every call. Its destructor calls setClock with an empty function, so the frozen
// time lasts only as long as the guard's scope.
class FrozenClock {
public:
    explicit FrozenClock(int64_t ms) { PresetIdGenerator::setClock([ms] { return ms; }); }
    ~FrozenClock() { PresetIdGenerator::setClock({}); }
};

// Later than any id the process issued so far, so the frozen time itself is the first id issued.
int64_t farFuture() { return juce::Time::currentTimeMillis() + 100000000; }

TEST(PresetWrites, ANewPresetIsWrittenIntoTheMissingBankFolder) {
    TempFolder temp;
    FakeOwner owner;
    FakeChunks chunks;
    chunks.toWrite = sampleChunkBytes();
    // The constructor that takes an extension and a bank root makes a fresh user preset. The test
    // expects its identifier to be "U_" followed by digits, its file to be
    // root/User/<identifier>.cvp, and the User folder not to exist yet.
    MorvanePreset preset(&owner, "CorvanProgram", ".cvp", temp.root());
    EXPECT_TRUE(preset.getIdentifier().startsWith("U_"));
    EXPECT_TRUE(preset.getIdentifier().substring(2).containsOnly("0123456789"));
    EXPECT_EQ(preset.getFile(), temp.root().getChildFile("User").getChildFile(preset.getIdentifier() + ".cvp"));
    // FakeOwner records each notification in order, so exactly two "changed" calls, and nothing
    // else, must come from construction.
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"changed", "changed"}));
    EXPECT_TRUE(preset.isModified());
    EXPECT_FALSE(temp.root().getChildFile("User").exists()) << "nothing is written before a save";

    // ASSERT rather than EXPECT, so the file check below only runs after a save that reports
    // success.
    ASSERT_TRUE(preset.save(&chunks));
    EXPECT_TRUE(preset.getFile().existsAsFile());
}

TEST(PresetWrites, ASaveIntoAFolderThatCannotBeMadeFailsAndKeepsWhatWasThere) {
    TempFolder temp;
    FakeOwner owner;
    FakeChunks chunks;
    const juce::File blocker = temp.root().getChildFile("User");
    // A plain file named User takes the folder's place, so the save cannot create root/User.
    blocker.replaceWithText("not a folder");
    MorvanePreset preset(&owner, "CorvanProgram", ".cvp", temp.root());
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(preset.save(&chunks));
    // Stderr is captured before the save so its message can be searched. The blocker's text must
    // be untouched and the preset still modified.
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Cannot create folder"), std::string::npos);
    EXPECT_EQ(blocker.loadFileAsString(), "not a folder");
    EXPECT_TRUE(preset.isModified());
}

TEST(PresetWrites, AWriteThatFailsHalfwayKeepsTheOldFileAndLeavesNoTemporary) {
    TempFolder temp;
    FakeOwner owner;
    FakeChunks chunks;
    chunks.toWrite = sampleChunkBytes(200);
    MorvanePreset preset(&owner, "CorvanProgram", ".cvp", temp.root());
    ASSERT_TRUE(preset.save(&chunks));
    const std::vector<uint8_t> old = readBytes(preset.getFile());

    // The longer name lengthens the header, so the second file is larger than the first. For
    // example, if the first file is 300 bytes, the limit below is 300 and the rewrite cannot
    // finish.
    preset.setName("A name long enough to push the header past the limit");
    ::testing::internal::CaptureStderr();
    bool saved = true;
    {
        // The limit is scoped to these braces, so it has ended before stderr is read and the files
        // are checked.
        FileSizeLimit limit(old.size());
        saved = preset.save(&chunks);
    }
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Cannot write"), std::string::npos);
    EXPECT_FALSE(saved);
    EXPECT_EQ(readBytes(preset.getFile()), old);
    EXPECT_TRUE(preset.isModified());
    // The preset's own file is the only file in the User folder, so the failed write left nothing
    // beside it.
    EXPECT_EQ(preset.getFile().getParentDirectory().getNumberOfChildFiles(juce::File::findFiles, "*"), 1);
}

// Why a write failed is kept for the user's message: a full disk, a folder nobody may write to, or nothing.
TEST(PresetWrites, AFailedReplaceTellsWhyAndLeavesTheOldFile) {
    // Each case pairs a label with a factory for a scoped obstacle and the failure it should
    // cause. The obstacle is held as shared_ptr<void>, so any guard type fits and its own
    // destructor still runs when the pointer is released.
    struct Case {
        const char* what;
        std::function<std::shared_ptr<void>(const juce::File&)> block;
        WriteFailure failure;
    };
    // Three cases. No obstacle, where an empty pointer means success. A 16-byte file size limit,
    // expecting diskFull. A read-only root, expecting permissionDenied.
    const Case cases[] = {
        {"room enough", [](const juce::File&) { return std::shared_ptr<void>(); }, WriteFailure::none},
        {"full disk", [](const juce::File&) { return std::make_shared<FileSizeLimit>(16); }, WriteFailure::diskFull},
        {"read-only folder", [](const juce::File& root) { return std::make_shared<ReadOnlyFolder>(root); },
         WriteFailure::permissionDenied},
    };
    // The 200-byte new content is well past the 16-byte limit of the disk-full case.
    const std::string fresh(200, 'n');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder temp;
        const juce::File target = temp.root().getChildFile("kept.cvp");
        // The three-byte "old" file is written before any obstacle exists, so every case starts
        // from the same target.
        ASSERT_TRUE(replaceFileSafely(target, "old", 3));
        bool written = false;
        {
            // The obstacle lives only inside these braces, so it is gone before the target is read
            // back.
            const std::shared_ptr<void> blocked = c.block(temp.root());
            written = replaceFileSafely(target, fresh.data(), fresh.size());
        }
        // Only the "room enough" case may report a write. lastWriteFailure must name the cause in
        // every case, including none.
        EXPECT_EQ(written, c.failure == WriteFailure::none);
        EXPECT_EQ(lastWriteFailure(), c.failure);
        EXPECT_EQ(target.loadFileAsString(), written ? juce::String(fresh) : juce::String("old"));
        EXPECT_EQ(temp.root().getNumberOfChildFiles(juce::File::findFiles, "*"), 1) << "no temporary is left";
    }
}

// The limit holds for every file the process writes, captured stderr included: a test that fills the "disk"
// must leave stderr working, and the limit lifted, for the tests after it.
TEST(PresetWrites, AFullDiskInOneTestLeavesStderrAndTheLimitAsTheyWere) {
    // The soft file size limit is recorded here, to compare once the guard has ended.
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    const std::string longMessage(64, 'x');
    ::testing::internal::CaptureStderr();
    {
        // The 64-byte line is written while the 16-byte limit holds. The test still expects the
        // whole line in what was captured.
        FileSizeLimit limit(16);
        std::cerr << longMessage << "\n";
    }
    // This line is written after the guard's scope and must also reach the capture.
    std::cerr << "after the limit\n";
    const std::string captured = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(std::cerr.good());
    EXPECT_NE(captured.find(longMessage), std::string::npos) << captured;
    EXPECT_NE(captured.find("after the limit"), std::string::npos) << captured;
    rlimit after{};
    getrlimit(RLIMIT_FSIZE, &after);
    // Only the soft limit (rlim_cur) is compared with the value from before.
    EXPECT_EQ(after.rlim_cur, before.rlim_cur);
}

TEST(PresetWrites, TwoCopiesInOneMillisecondGiveTwoFilesWithTheirOwnIds) {
    TempFolder temp;
    FakeOwner owner;
    FakeChunks chunks;
    chunks.toWrite = sampleChunkBytes();
    const juce::File factory = temp.root().getChildFile("Factory").getChildFile("f.cvp");
    // A hand-made factory file with identifier F_1, name "Src", attribute Type=Bass, flags 1 and
    // the chunk bytes deflated as its payload.
    writeBytes(factory, handMadeFile("<CorvanProgram><PresetId ids=\"F_1\" name=\"Src\"/>"
                                     "<PresetAttributes Type=\"Bass\"/></CorvanProgram>",
                                     1, zlibDeflate(chunks.toWrite)));
    const MorvanePreset source(&owner, "CorvanProgram", factory);
    const juce::File dest = temp.root().getChildFile("User");

    // A time later than any identifier issued so far, so t itself is free for the first copy.
    const int64_t t = farFuture();
    FrozenClock clock(t);
    // The disk holds t + 2 already and the library t + 3: both are stepped over.
    writeBytes(dest.getChildFile("U_" + juce::String(static_cast<juce::int64>(t + 2)) + ".cvp"), {1, 2, 3});
    owner.inUse.insert("U_" + juce::String(static_cast<juce::int64>(t + 3)));

    std::vector<std::unique_ptr<MorvanePreset>> copies;
    for (int i = 0; i < 3; ++i) {
        // Each copy is made while the clock stays at t. A null result stops the test before the
        // checks index into copies.
        copies.push_back(source.copyToFile(dest));
        ASSERT_NE(copies.back(), nullptr);
    }
    // The trace behind these values runs as follows. The first copy takes t. The second takes t+1.
    // For the third, t+2 is skipped because its file exists, and t+3 is skipped because the owner
    // reports it in use, so it takes t+4.
    const juce::int64 expected[] = {t, t + 1, t + 4};
    for (size_t i = 0; i < copies.size(); ++i) {
        SCOPED_TRACE(i);
        const MorvanePreset& copy = *copies[i];
        EXPECT_EQ(copy.getIdentifier(), "U_" + juce::String(expected[i]));
        EXPECT_EQ(copy.getFile(), dest.getChildFile(copy.getIdentifier() + ".cvp"));
        EXPECT_TRUE(copy.isUserPreset());
        EXPECT_TRUE(copy.isModified());

        // Each copy is reopened from its own file. It must carry the same identifier, the source's
        // name and attribute, and hand the chunks the same bytes the factory file held.
        MorvanePreset onDisk(&owner, "CorvanProgram", copy.getFile());
        EXPECT_EQ(onDisk.getIdentifier(), copy.getIdentifier());
        EXPECT_EQ(onDisk.getName(), "Src");
        EXPECT_EQ(onDisk.getAttribute("Type"), "Bass");
        ASSERT_TRUE(onDisk.load(&chunks));
        EXPECT_EQ(chunks.reads.back(), chunks.toWrite);
    }
    // The file already holding t+2 keeps its three bytes, so no copy wrote over it.
    EXPECT_EQ(readBytes(dest.getChildFile("U_" + juce::String(static_cast<juce::int64>(t + 2)) + ".cvp")),
              (std::vector<uint8_t>{1, 2, 3}));
    // Four files in total: the three copies and the one that was there before.
    EXPECT_EQ(dest.getNumberOfChildFiles(juce::File::findFiles, "*"), 4);
}

TEST(PresetWrites, ACopyOfAnUnsavedPresetHasNoFileYet) {
    TempFolder temp;
    FakeOwner owner;
    const MorvanePreset unsaved(&owner, "CorvanProgram", ".cvp", temp.root());
    const std::unique_ptr<MorvanePreset> copy = unsaved.copyToFile(temp.root().getChildFile("User"));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->getIdentifier(), unsaved.getIdentifier());
    // The unsaved source has no file to copy from, so the copy gets a new identifier but no file
    // on disk.
    EXPECT_FALSE(copy->getFile().exists());
}

// The embedded form is the identifier with a terminating zero, then the file size as four
// little-endian bytes, then the file itself. For example, identifier "U_5" and a 100-byte file
// give 'U','_','5',0, then 100,0,0,0, then the 100 bytes.
TEST(PresetWrites, AnEmbeddedFileIsIdentifierSizeAndBytes) {
    TempFolder temp;
    FakeOwner owner;
    FakeChunks chunks;
    MorvanePreset preset(&owner, "CorvanProgram", ".cvp", temp.root());
    // chunks.toWrite is empty here, so the saved file holds no chunk bytes. The save must succeed
    // before the file can be streamed.
    ASSERT_TRUE(preset.save(&chunks));
    juce::MemoryOutputStream out;
    ASSERT_TRUE(preset.writeFileToStream(out));

    const std::vector<uint8_t> file = readBytes(preset.getFile());
    std::vector<uint8_t> expected;
    appendText(expected, preset.getIdentifier().toStdString());
    appendInt32(expected, static_cast<int32_t>(file.size()));
    expected.insert(expected.end(), file.begin(), file.end());
    const auto* p = static_cast<const uint8_t*>(out.getData());
    EXPECT_EQ(std::vector<uint8_t>(p, p + out.getDataSize()), expected);
}

} // namespace
} // namespace corvex
